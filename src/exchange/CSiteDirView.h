#pragma once

#include <View.h>

#include <QPointer>
#include <QString>

class CDictObj;
class CProjDoc;
class CSiteFileView;
class QTreeWidget;
class QTreeWidgetItem;
class QPoint;

// The site browser's folder tree: the site's folders below the site item and
// the program's template folders below "Templates". Every expansion reads the
// disk anew. Its commands (Copy, Paste, Delete, New, Properties, Open) go to
// the pane that has the focus: this tree or the file list beside it.
class CSiteDirView : public View
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 208,
        ContextMenuId = 209,
        CmdOpenDocument = 33263,
        CmdNew = 33313,
        CmdProperties = 33023,
        CmdDelete = 57632,
        CmdCopy = 57634,
        CmdCut = 57635,
        CmdPaste = 57637,
        CmdHelp = 57670,
    };

    explicit CSiteDirView(QWidget *parent = nullptr);
    ~CSiteDirView() override;

    // The browser of the site in the project: its open one brought to the
    // front, or a new one. Null, having said why, when the site's root
    // folder does not exist.
    static CSiteDirView *OpenFor(CProjDoc *doc, CDictObj *site);
    // The open browser of the site, or null.
    static CSiteDirView *FindFor(const CProjDoc *doc, const CDictObj *site);

    void OnInitialUpdate() override;
    CProjDoc *projDoc() const;
    CDictObj *site() const;
    QString siteRoot() const { return m_root; }
    QTreeWidget *tree() const { return m_tree; }
    CSiteFileView *fileView() const;
    void setFileView(CSiteFileView *files);

    // The item's root folder and its path below it; the site, or null for the
    // Templates branch.
    CDictObj *GetItemFolder(const QTreeWidgetItem *item, QString *root, QString *relative) const;
    QString folderOf(const QTreeWidgetItem *item) const;
    // Reads the item's subfolders anew and shows its files in the list.
    void ShowFolder(QTreeWidgetItem *item, bool select, bool force);
    // Shows the document's folder with the document selected; with open
    // also opens it. False when the path lies outside the site.
    bool GotoDocument(const QString &path, bool open);
    void UpdateFrameTitle();

    // The context menu of either pane: Open Document only in the list, and
    // only Paste and New where no row or item was clicked.
    static void ShowContextMenu(QWidget *pane, bool onItem, const QPoint &globalPos);

    void OnNewFolder();
    void OnCopy();
    void OnPaste();
    void OnDelete();
    bool canDelete() const;

    // Carries a drop of the paths on the item's folder out; the effect done.
    int DropFilesOnFolder(QTreeWidgetItem *item, const QStringList &paths, int effect);

private:
    void registerCommands();
    void fill();
    int addSubfolderItems(QTreeWidgetItem *item);
    bool addPlaceholderIfSubfolders(QTreeWidgetItem *item);
    QTreeWidgetItem *newItem(QTreeWidgetItem *parent, const QString &text);
    void onExpanded(QTreeWidgetItem *item);
    void onCollapsed(QTreeWidgetItem *item);
    void onEditorClosed(bool cancelled);
    bool listHasFocus() const;

    friend class SiteFolderTree;
    QTreeWidget *m_tree;
    QPointer<CSiteFileView> m_files;
    int32_t m_siteId = 0;
    QString m_root;
    bool m_refreshing = false;
    bool m_newFolder = false;
    QTreeWidgetItem *m_edited = nullptr;
    QString m_editedText;
};
