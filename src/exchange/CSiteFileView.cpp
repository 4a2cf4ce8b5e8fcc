/*
 * Fills a list with the files of one folder and carries out the commands, drags and renames made
 * on it. Rows carry only names and sort keys, so the folder path is joined with a row's name
 * whenever a file is touched. After a change on disk the list is read again, either directly by
 * the command or through a folder watcher and a short timer; refreshing is put off while a name is
 * edited or a drag started here runs. The tree beside supplies the project document, and without
 * one the list counts as read-only.
 */
#include "CSiteFileView.h"

#include "CSiteDirView.h"
#include "SitePaths.h"
#include "SiteTransfer.h"

#include <CDiagDropSource.h>
#include <CDictObj.h>
#include <CProjDoc.h>
#include <SiteService.h>

#include <NumberedMessages.h>
#include <PathUtil.h>
#include <ShellFileOp.h>

#include <ChildFrame.h>
#include <Prompt.h>
#include <Variant.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>

namespace {
// Both sort keys are stored in column 0 of a row, whichever column shows their text.
constexpr int SizeRole = Qt::UserRole + 1;
constexpr int TimeRole = Qt::UserRole + 2;

// A row that sorts by the file's own size and time, not by their texts.
class FileRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // As texts "10 kB" would come before "9 kB"; the stored byte counts 10240 and 9216 compare
    // correctly. The name comparison also serves as the default for any other column value.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        switch (treeWidget() ? treeWidget()->sortColumn() : 0) {
        case CSiteFileView::ColSize:
            return data(0, SizeRole).toLongLong() < other.data(0, SizeRole).toLongLong();
        case CSiteFileView::ColModified:
            return data(0, TimeRole).toDateTime() < other.data(0, TimeRole).toDateTime();
        default:
            return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
        }
    }
};
} // namespace

CSiteFileView::CSiteFileView(CSiteDirView *folders, QWidget *parent)
    : QTreeWidget(parent), m_folders(folders)
{
    // Built with the first list and kept until the program ends, because the lists hold only a
    // pointer to it. setDeviceIds replaces that pointer without taking ownership.
    static const DeviceIds realDevices;
    m_devices = &realDevices;
    // Every new list starts sorted by name, ascending.
    s_sortColumn = 0;
    // The sort column and direction are static, so all lists share them: creating a list also
    // resets what an older one uses at its next sort.
    s_ascending = true;
    setRootIsDecorated(false);
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modified")});
    header()->resizeSection(ColName, 192);
    header()->resizeSection(ColSize, 60);
    header()->resizeSection(ColModified, 128);
    headerItem()->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &CSiteFileView::SortByColumn);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { OnOpenDocument(); });
    // Each directory signal restarts the 300 ms single shot, so a burst of writes leads to one
    // refresh, 300 ms after the last signal.
    m_refreshSoon.setSingleShot(true);
    m_refreshSoon.setInterval(300);
    connect(&m_refreshSoon, &QTimer::timeout, this, &CSiteFileView::folderChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_refreshSoon,
            qOverload<>(&QTimer::start));
    // The delegate commits the editor's text to the row before it closes the editor, so the row
    // already shows the new name here. Only m_editedName still knows the old one, which is why it
    // is cleared last.
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint != QAbstractItemDelegate::RevertModelCache && currentItem())
                    renamed(currentItem());
                else if (currentItem() && !m_editedName.isEmpty())
                    currentItem()->setText(ColName, m_editedName);
                m_editedName.clear();
            });
}

CSiteFileView::~CSiteFileView() = default;

CProjDoc *CSiteFileView::projDoc() const
{
    return m_folders ? m_folders->projDoc() : nullptr;
}

bool CSiteFileView::readOnly() const
{
    // No document counts as read-only, so code that has passed this check can rely on projDoc()
    // being non-null.
    return !projDoc() || projDoc()->IsReadOnly();
}

QString CSiteFileView::folder() const
{
    return JoinPath(m_root, m_relative);
}

QString CSiteFileView::SizeText(qint64 size)
{
    // Adding 1023 before the division rounds up: 0 bytes give 0 kB, 1 and 1024 give 1 kB, 1025
    // give 2 kB.
    return QStringLiteral("%1 kB").arg((quint64(size) + 1023) / 1024);
}

void CSiteFileView::ShowFolder(CDictObj *site, const QString &root, const QString &relative,
                               bool force)
{
    // Callers that know the disk has changed must pass force, since this test compares only the
    // site and the paths and not the folder's contents.
    if (!force && site == m_site && root == m_root && relative == m_relative)
        return;
    m_site = site;
    m_root = root;
    m_relative = relative;
    watch(folder());
    clear();
    // Hidden and system files have to be asked for explicitly; subfolders are left out because
    // QDir::Dirs is not given.
    const QFileInfoList files =
        QDir(folder()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        auto *row = new FileRow(this);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        row->setText(ColName, file.fileName());
        row->setText(ColSize, SizeText(file.size()));
        row->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
        const QDateTime time = file.lastModified().toLocalTime();
        row->setText(ColModified, QLocale().toString(time, QLocale::ShortFormat));
        // The exact size is kept beside the rounded text, so files of 100 and 900 bytes, both
        // shown as 1 kB, still sort by size.
        row->setData(0, SizeRole, file.size());
        row->setData(0, TimeRole, time);
    }
    // The rows are sorted before the first one is chosen, so the selection falls on the top row as
    // displayed.
    sortRows();
    if (topLevelItemCount() > 0) {
        setCurrentItem(topLevelItem(0));
        topLevelItem(0)->setSelected(true);
    }
}

void CSiteFileView::watch(const QString &path)
{
    // The watcher drops a directory that is deleted. The list of watched paths is then empty, and
    // the next call adds the folder again if it exists by then.
    const QStringList watched = m_watcher.directories();
    if (watched == QStringList{path})
        return;
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (QFileInfo(path).isDir())
        m_watcher.addPath(path);
}

void CSiteFileView::folderChanged()
{
    // Listing the folder deletes all rows, including one under an open editor. The timer is
    // started again instead, so the check repeats every 300 ms until the edit or drag is over.
    if (state() == QAbstractItemView::EditingState || m_dragging) {
        m_refreshSoon.start();
        return;
    }
    Refresh();
}

void CSiteFileView::sortRows()
{
    sortItems(s_sortColumn, s_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header()->setSortIndicator(s_sortColumn,
                               s_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header()->setSortIndicatorShown(true);
}

void CSiteFileView::SortByColumn(int column)
{
    if (column == s_sortColumn) {
        s_ascending = !s_ascending;
    } else {
        s_sortColumn = column;
        s_ascending = true;
    }
    sortRows();
}

QStringList CSiteFileView::CollectSelection(bool fullPaths) const
{
    // Walking the rows from top to bottom gives list order, which selectedItems() does not
    // promise.
    QStringList names;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = topLevelItem(i);
        if (row->isSelected())
            names.append(fullPaths ? JoinPath(folder(), row->text(ColName)) : row->text(ColName));
    }
    return names;
}

void CSiteFileView::ApplySelection(const QStringList &names)
{
    QTreeWidgetItem *first = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = topLevelItem(i);
        const bool chosen = names.contains(row->text(ColName), Qt::CaseInsensitive);
        row->setSelected(chosen);
        if (chosen && !first)
            first = row;
    }
    if (first) {
        // NoUpdate moves only the current row. The default would replace the selection just made
        // with this single row.
        setCurrentItem(first, ColName, QItemSelectionModel::NoUpdate);
        scrollToItem(first);
    }
}

void CSiteFileView::Refresh()
{
    // The names must be taken before ShowFolder, which deletes the rows and selects the first one.
    // ApplySelection then removes that selection again unless the first row was among the names,
    // so nothing stays selected if all chosen files are gone.
    const QStringList selected = CollectSelection(false);
    ShowFolder(m_site, m_root, m_relative, true);
    ApplySelection(selected);
}

void CSiteFileView::OnOpenDocument()
{
    SiteService *sites = SiteService::installed();
    if (!sites)
        return;
    // The names are collected once before the loop, so a change of the selection while a document
    // opens does not alter which names are visited.
    for (const QString &name : CollectSelection(false))
        sites->OpenSiteDocument(projDoc(), m_site, m_root, m_relative, name);
}

void CSiteFileView::OnCopy()
{
    const QStringList paths = CollectSelection(true);
    if (paths.isEmpty() || readOnly())
        return;
    QApplication::clipboard()->setMimeData(MakeFileListData(projDoc(), m_site, paths));
}

void CSiteFileView::OnPaste()
{
    const QStringList paths = DroppedPaths(QApplication::clipboard()->mimeData(), projDoc());
    // Pasting asks for a copy whatever put the paths on the clipboard. The read-only check is made
    // here because DropFilesHere does not make it.
    if (!paths.isEmpty() && !readOnly())
        DropFilesHere(paths, DropCopy);
}

bool CSiteFileView::canDelete() const
{
    // One file in use blocks the whole selection. An empty selection gives true, so callers test
    // for that themselves. Renaming uses the same check.
    for (const QString &path : CollectSelection(true))
        if (!IsPathFreeOfOpenDocuments(path))
            return false;
    return true;
}

void CSiteFileView::OnDelete()
{
    const QStringList paths = CollectSelection(true);
    if (paths.isEmpty() || !canDelete() || readOnly())
        return;
    QString error;
    if (!ShellFileOp(FileOp::Delete, paths, QString(), &error) && !error.isEmpty())
        Prompt::current().messageBox(error, MsgBox::IconError, 0);
    // Done after a failure too, as some of several files may already have been deleted.
    Refresh();
}

void CSiteFileView::OnNew()
{
    if (SiteService *sites = SiteService::installed())
        sites->NewSiteFolderOrDocument(projDoc(), m_root, m_relative, QString(), nullptr);
}

int CSiteFileView::DropFilesHere(const QStringList &paths, int effect)
{
    QString error;
    const int done = CarryOutDrop(paths, folder(), effect, &error);
    if (done == DropNone && !error.isEmpty())
        Prompt::current().messageBox(error, MsgBox::IconError, 0);
    bool folderDropped = false;
    // Looks at the result in the target: for a dropped "/a/img" and the folder "/site" it tests
    // whether "/site/img" is a directory.
    for (const QString &path : paths)
        folderDropped =
            folderDropped || QFileInfo(JoinPath(folder(), QFileInfo(path).fileName())).isDir();
    // A folder never appears in this list, so the tree has to read its subfolders again; its
    // ShowFolder also brings the files here up to date.
    if (folderDropped && m_folders)
        m_folders->ShowFolder(m_folders->tree()->currentItem(), true, true);
    else
        Refresh();
    return done;
}

int CSiteFileView::proposedEffect(const QMimeData *data, Qt::KeyboardModifiers keys) const
{
    // Refusing while m_dragging is set keeps a drag that started in this list from being dropped
    // back into it.
    if (readOnly() || m_dragging)
        return DropNone;
    return DropEffectFor(DroppedPaths(data, projDoc()), folder(), keys & Qt::ControlModifier,
                         *m_devices);
}

bool CSiteFileView::searchDrag(QDropEvent *event)
{
    // The return value means that the drag is of the choose-target kind, not that it was accepted:
    // true is also returned after ignore(), so the callers do not go on to treat it as a file
    // drag.
    if (!event->mimeData()->hasFormat(CDiagDropSource::searchMimeType()))
        return false;
    CDiagDropSource *source = CDiagDropSource::active();
    if (!source || !source->targetTakesReferences()) {
        event->ignore();
        return true;
    }
    // The frame is activated only on the first move after entering; endSearchDrag resets the flag
    // for the next entry.
    if (!m_searchOver) {
        m_searchOver = true;
        if (ChildFrame *frame = m_folders ? m_folders->GetParentFrame() : nullptr)
            frame->ActivateFrame();
    }
    QTreeWidgetItem *row = itemAt(event->position().toPoint());
    // The row is marked by its background and not by selecting it, so the user's selection
    // survives the drag. Only a change of row repaints anything.
    if (row != m_searchRow) {
        if (m_searchRow)
            m_searchRow->setBackground(0, QBrush());
        if (row)
            row->setBackground(0, palette().brush(QPalette::Highlight));
        m_searchRow = row;
    }
    const QString link =
        row ? source->referenceTo(JoinPath(folder(), row->text(0)), QString()) : QString();
    if (link.isEmpty())
        source->ApplyText();
    else
        source->SetTargetText(link);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return true;
}

void CSiteFileView::endSearchDrag(bool picked)
{
    // Leaving and dropping both end here, and the flag makes a second call do nothing.
    if (!m_searchOver)
        return;
    m_searchOver = false;
    if (m_searchRow)
        m_searchRow->setBackground(0, QBrush());
    m_searchRow = nullptr;
    CDiagDropSource *source = CDiagDropSource::active();
    if (!source || !source->targetTakesReferences())
        return;
    if (picked)
        source->ReadTargetText();
    else
        source->ApplyText();
}

void CSiteFileView::dragLeaveEvent(QDragLeaveEvent *event)
{
    endSearchDrag(false);
    QTreeWidget::dragLeaveEvent(event);
}

void CSiteFileView::dragEnterEvent(QDragEnterEvent *event)
{
    if (searchDrag(event))
        return;
    // Entering is judged loosely, by the presence of URLs; dragMoveEvent then works out the effect
    // for the actual paths and modifier keys.
    if (event->mimeData()->hasUrls() && !readOnly() && !m_dragging)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CSiteFileView::dragMoveEvent(QDragMoveEvent *event)
{
    if (searchDrag(event))
        return;
    const int effect = proposedEffect(event->mimeData(), event->modifiers());
    if (effect == DropNone) {
        event->ignore();
        return;
    }
    event->setDropAction(effect == DropCopy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void CSiteFileView::dropEvent(QDropEvent *event)
{
    if (event->mimeData()->hasFormat(CDiagDropSource::searchMimeType())) {
        endSearchDrag(true);
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    // The effect is worked out anew, since the modifier keys may differ from those at the last
    // move.
    const int effect = proposedEffect(event->mimeData(), event->modifiers());
    const int done = effect == DropNone
                         ? DropNone
                         : DropFilesHere(DroppedPaths(event->mimeData(), projDoc()), effect);
    // Reports what was really carried out, which can be less than the proposed effect, so the
    // drag's source learns of a failed drop.
    if (done == DropNone) {
        event->ignore();
        return;
    }
    event->setDropAction(done == DropCopy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void CSiteFileView::startDrag(Qt::DropActions)
{
    const QStringList paths = CollectSelection(true);
    if (paths.isEmpty() || readOnly())
        return;
    for (const QString &path : paths) {
        // The drag may end as a move, so one file held by an open document stops the whole drag
        // before it begins.
        if (!IsPathFreeOfOpenDocuments(path)) {
            ShowMsg2(126, Variant::fromString(QStringLiteral("HTML Edit View")),
                     Variant::fromString(path));
            return;
        }
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(MakeFileListData(projDoc(), m_site, paths));
    m_dragging = true; // not dropped back on itself
    // exec returns only when the drag has ended, but events are still delivered meanwhile. The
    // flag around it therefore holds back both drops on this list and refreshes by the timer.
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    m_dragging = false;
    if (done == Qt::MoveAction)
        Refresh();
}

void CSiteFileView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && state() != EditingState) {
        OnOpenDocument();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CSiteFileView::contextMenuEvent(QContextMenuEvent *event)
{
    CSiteDirView::ShowContextMenu(this, !selectedItems().isEmpty(), event->globalPos());
}

bool CSiteFileView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Qt calls this for many events that start no edit. Those, and other columns, go to the base
    // class; AllEditTriggers is what a direct call of edit(index) passes.
    const bool wanted = trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
    if (!wanted || index.column() != ColName)
        return QTreeWidget::edit(index, trigger, event);
    // One file at a time, and none an open page holds.
    if (readOnly() || selectedItems().size() != 1 || !canDelete())
        return false;
    if (!QTreeWidget::edit(index, trigger, event))
        return false;
    // The editor has committed nothing yet, so the row still holds the name the file has on disk.
    m_editedName = itemFromIndex(index)->text(ColName);
    return true;
}

void CSiteFileView::renamed(QTreeWidgetItem *item)
{
    const QString name = item->text(ColName).trimmed();
    const QString old = m_editedName;
    // An empty old name means that no edit begun through edit() is pending, so there is nothing to
    // rename.
    if (old.isEmpty() || name == old)
        return;
    const bool validName = IsPlainFileName(name);
    const QString target = JoinPath(folder(), name);
    QString error;
    // The name is checked before the disk is touched, and an existing target is never handed to
    // the rename. If any of the three conditions fails, the row gets its old name back.
    if (validName && !QFileInfo::exists(target)
        && ShellFileOp(FileOp::Rename, {JoinPath(folder(), old)}, target, &error)) {
        item->setText(ColName, name);
    } else {
        item->setText(ColName, old);
    }
}
