#pragma once

#include <QFileSystemWatcher>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

class CDictObj;
class CProjDoc;
class CSiteDirView;
class DeviceIds;

// The right pane of the site browser: every file (not the subfolders) of the
// folder chosen in the folder tree, with its size in whole kilobytes and its
// local modification time; sorted by a column (a second click on it turns
// the order). Files are opened, made, renamed, copied, pasted, dragged and
// dropped here. The list follows its folder: a file made, written (a page
// saved in the editor, an export), renamed or removed there, by this
// program or another, shows in it as it is.
class CSiteFileView : public QTreeWidget
{
    Q_OBJECT

public:
    enum Column : int {
        ColName = 0,
        ColSize = 1,
        ColModified = 2
    };

    explicit CSiteFileView(CSiteDirView *folders, QWidget *parent = nullptr);
    ~CSiteFileView() override;

    // Lists root joined with relative (nothing is listed again for the shown
    // folder unless forced); the first row is selected.
    void ShowFolder(CDictObj *site, const QString &root, const QString &relative, bool force);
    // Lists the shown folder again, keeping the selected names selected.
    void Refresh();
    QString folder() const;
    CDictObj *site() const { return m_site; }
    // The names, or full paths, of the selected rows in list order.
    QStringList CollectSelection(bool fullPaths) const;
    // Selects the rows of these names (ignoring case) and only those.
    void ApplySelection(const QStringList &names);

    // "<n> kB": the size raised to whole kilobytes.
    static QString SizeText(qint64 size);

    // Clicking a column's header.
    void SortByColumn(int column);
    int sortColumn() const { return s_sortColumn; }
    bool sortAscending() const { return s_ascending; }

    // The commands of the list (the site browser routes them here while the
    // list has the focus).
    void OnOpenDocument();
    void OnCopy();
    void OnPaste();
    void OnDelete();
    void OnNew();
    bool canDelete() const;

    // The drops' rule asks these for the device of a folder; tests give theirs.
    void setDeviceIds(const DeviceIds *devices) { m_devices = devices; }
    // Carries a drop of the paths out here with the effect; the effect done.
    int DropFilesHere(const QStringList &paths, int effect);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    CProjDoc *projDoc() const;
    bool readOnly() const;
    int proposedEffect(const QMimeData *data, Qt::KeyboardModifiers keys) const;
    void renamed(QTreeWidgetItem *item);
    // The palette's choose-target drag: the file under the mouse picked.
    bool searchDrag(QDropEvent *event);
    void endSearchDrag(bool picked);
    void sortRows();
    void watch(const QString &folder);
    // The folder changed on disk: the list is shown anew once the changes
    // pause (an export writes many files), and not under an edit or a drag.
    void folderChanged();

    CSiteDirView *m_folders; // not owned: the tree beside
    CDictObj *m_site = nullptr;
    QString m_root;
    QString m_relative = QStringLiteral("#");
    const DeviceIds *m_devices;
    QString m_editedName;
    bool m_dragging = false;
    bool m_searchOver = false;              // a choose-target drag is over the list
    QTreeWidgetItem *m_searchRow = nullptr; // the row it points at
    QFileSystemWatcher m_watcher;
    QTimer m_refreshSoon;

    static inline int s_sortColumn = 0;
    static inline bool s_ascending = true;
};
