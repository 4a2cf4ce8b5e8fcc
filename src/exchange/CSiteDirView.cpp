/*
 * Shows a site's folder tree beside the program's Templates tree and carries out folder work on
 * them: create, rename, delete, copy, paste and drag. Items hold only names; an item's path is
 * worked out by walking up to its top item, so the tree's shape is the data. Children are read
 * from disk when an item is expanded or shown and thrown away when it is collapsed, with an empty
 * placeholder child standing in for unread ones. Nearly every change ends in ShowFolder, which
 * re-reads the item and hands the folder to the file pane, if one is set. The flags m_refreshing
 * and m_newFolder keep the tree's own signals from replacing items in the middle of such work.
 */
#include "CSiteDirView.h"

#include "CSiteFileView.h"
#include "HtmlEditorPages.h"
#include "SiteItemProperties.h"
#include "SitePaths.h"
#include "SiteTransfer.h"

#include <CDictObj.h>
#include <CProjDoc.h>
#include <SiteService.h>

#include <AppHelp.h>
#include <NumberedMessages.h>
#include <PathUtil.h>
#include <ProgramFolders.h>
#include <ShellFileOp.h>

#include <ChildFrame.h>
#include <CmdUI.h>
#include <CommandRouter.h>
#include <CommandState.h>
#include <DocTemplate.h>
#include <MdiMainWindow.h>
#include <MenuBuilder.h>
#include <Prompt.h>
#include <Variant.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragMoveEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Marks the empty child that stands for subfolders not yet read. A tree item shows its expand
// arrow only when it has children, so the placeholder makes an unread folder expandable.
constexpr int PlaceholderRole = Qt::UserRole + 1;

// An ordinary item has no data under this role; the missing value reads as false.
bool isPlaceholder(const QTreeWidgetItem *item)
{
    return item && item->data(0, PlaceholderRole).toBool();
}

// Names of one level only, hidden and system folders included. A folder that doesn't exist gives
// an empty list, the same as one without subfolders.
QStringList subfolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}
} // namespace

// The tree control itself: it refuses to rename what may not be renamed and
// carries out folder drops and drags.
class SiteFolderTree : public QTreeWidget
{
public:
    // Only stores the view: this runs from the view's initializer list, before the view's own
    // constructor body.
    explicit SiteFolderTree(CSiteDirView *view) : QTreeWidget(view), m_view(view)
    {
        setHeaderHidden(true);
        setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        setDragEnabled(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDropIndicatorShown(true);
    }

protected:
    // Qt passes AllEditTriggers when code asks for an edit, as editItem() does; key presses and
    // clicks count only if they are among the tree's triggers. Anything else goes straight to the
    // base class. While m_newFolder is set the checks on the item are skipped, because its folder
    // is not on disk yet.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        QTreeWidgetItem *item = itemFromIndex(index);
        const bool wanted =
            trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
        if (!item || !wanted)
            return QTreeWidget::edit(index, trigger, event);
        // The top items are never renamed, nor a folder an open page lies in.
        if (!m_view->m_newFolder
            && (!item->parent() || !IsPathFreeOfOpenDocuments(m_view->folderOf(item))))
            return false;
        if (!QTreeWidget::edit(index, trigger, event))
            return false;
        // Recorded only once the base class has accepted the edit. onEditorClosed needs the old
        // text to build the old path, and OnNewFolder compares m_edited with its item to learn
        // whether editing began.
        m_view->m_edited = item;
        m_view->m_editedText = item->text(0);
        return true;
    }
    // Qt sends move events only to a widget that accepted the drag on entry, so a read-only
    // project is ruled out here. Whether a particular folder can take the files is decided on each
    // move.
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasUrls() && !readOnly())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // The effect depends on the folder under the pointer and on the Ctrl key, so it is worked
        // out anew for each move. No item, or a read-only project, gives DropNone.
        QTreeWidgetItem *item = itemAt(event->position().toPoint());
        const int effect = item && !readOnly()
                               ? DropEffectFor(DroppedPaths(event->mimeData(), m_view->projDoc()),
                                               m_view->folderOf(item),
                                               event->modifiers() & Qt::ControlModifier, m_devices)
                               : DropNone;
        if (effect == DropNone) {
            event->ignore();
            return;
        }
        // The action is set to the computed effect and accepted with accept(), not
        // acceptProposedAction(), which would put back the action the drag source proposed.
        event->setDropAction(effect == DropCopy ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
        // The file pane follows the pointer, so the user sees the contents of the folder the drop
        // would go to. The tree's current item stays as it is.
        if (m_view->fileView()) {
            QString root;
            QString relative;
            CDictObj *site = m_view->GetItemFolder(item, &root, &relative);
            m_view->fileView()->ShowFolder(site, root, relative, false);
        }
    }
    void dropEvent(QDropEvent *event) override
    {
        // Worked out again from the drop event itself instead of being remembered from the last
        // move, since the keys or the position may differ by then.
        QTreeWidgetItem *item = itemAt(event->position().toPoint());
        const QStringList paths = DroppedPaths(event->mimeData(), m_view->projDoc());
        const int effect = item && !readOnly()
                               ? DropEffectFor(paths, m_view->folderOf(item),
                                               event->modifiers() & Qt::ControlModifier, m_devices)
                               : DropNone;
        // What was really done can differ from what was wanted. The result, not the wish, is
        // reported to Qt, because the drag's source acts on it: startDrag re-reads the parent
        // folder only after a move.
        const int done =
            effect == DropNone ? DropNone : m_view->DropFilesOnFolder(item, paths, effect);
        if (done == DropNone) {
            event->ignore();
            return;
        }
        event->setDropAction(done == DropCopy ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
    }
    void startDrag(Qt::DropActions) override
    {
        // Top items stand for the two root folders and can't be dragged; a folder in which a page
        // is open is refused with a message.
        QTreeWidgetItem *item = currentItem();
        if (!item || !item->parent() || readOnly())
            return;
        const QString folder = m_view->folderOf(item);
        if (!IsPathFreeOfOpenDocuments(folder)) {
            ShowMsg2(126, Variant::fromString(QStringLiteral("HTML Edit View")),
                     Variant::fromString(item->text(0) + QStringLiteral("/...")));
            return;
        }
        auto *drag = new QDrag(this);
        drag->setMimeData(MakeFileListData(m_view->projDoc(), m_view->site(), {folder}));
        QTreeWidgetItem *parent = item->parent();
        if (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction)
            m_view->ShowFolder(parent, true, false);
    }

private:
    // A view without a project document counts as read-only, so the callers need no separate null
    // check before they change anything.
    bool readOnly() const { return !m_view->projDoc() || m_view->projDoc()->IsReadOnly(); }

    CSiteDirView *m_view;
    DeviceIds m_devices;
};

CSiteDirView::CSiteDirView(QWidget *parent) : View(parent), m_tree(new SiteFolderTree(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both signals replace the item's children, which is why the other methods block the tree's
    // signals while they change items.
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CSiteDirView::onExpanded);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &CSiteDirView::onCollapsed);
    // Covers selection by mouse, keyboard and code alike. Clearing the tree can report a null
    // current item, which ShowFolder ignores.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { ShowFolder(current, false, false); });
    // Connected to the delegate the tree has now; if the delegate were replaced, this connection
    // would have to be made again. The delegate sends RevertModelCache when the user leaves the
    // editor with Escape, and that hint is read as cancelled.
    connect(m_tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                onEditorClosed(hint == QAbstractItemDelegate::RevertModelCache);
            });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        ShowContextMenu(m_tree, m_tree->itemAt(pos) != nullptr,
                        m_tree->viewport()->mapToGlobal(pos));
    });
    registerCommands();
}

CSiteDirView::~CSiteDirView() = default;

// Serves both panes: the file pane passes itself, the tree comes from this view. Without an
// MdiMainWindow as the pane's top-level window there is no menu to build and nothing happens.
void CSiteDirView::ShowContextMenu(QWidget *pane, bool onItem, const QPoint &globalPos)
{
    auto *main = qobject_cast<MdiMainWindow *>(pane->window());
    if (!main)
        return;
    QList<QMenu *> popups = main->menuBuilder().buildMenuBar(ContextMenuId, main);
    if (popups.isEmpty())
        return;
    // The first popup is the menu shown and is freed on return; the other popups belong to the
    // caller too and are deleted at once.
    std::unique_ptr<QMenu> menu(popups.takeFirst());
    qDeleteAll(popups);
    // Opening applies to files, so it is dropped for the tree and for empty space. Copy, delete
    // and properties need an item under the pointer. On empty space in the file pane all four go,
    // while new and paste stay if the menu has them.
    const bool fromTree = qobject_cast<CSiteFileView *>(pane) == nullptr;
    for (QAction *action : menu->actions()) {
        const int id = CommandRouter::commandIdOf(action);
        if ((id == CmdOpenDocument && (fromTree || !onItem))
            || (!onItem && (id == CmdCopy || id == CmdDelete || id == CmdProperties)))
            menu->removeAction(action);
    }
    // The list is fetched again after the removals, so only the commands still in the menu are
    // updated.
    main->commandRouter().updateActions(menu->actions());
    menu->exec(globalPos);
}

CSiteFileView *CSiteDirView::fileView() const
{
    return m_files;
}

void CSiteDirView::setFileView(CSiteFileView *files)
{
    m_files = files;
}

// Matches by the site's id, not by pointer, among the views of this document only.
CSiteDirView *CSiteDirView::FindFor(const CProjDoc *doc, const CDictObj *site)
{
    if (!doc || !site)
        return nullptr;
    for (View *view : doc->views())
        if (auto *folders = qobject_cast<CSiteDirView *>(view);
            folders && folders->m_siteId == site->id())
            return folders;
    return nullptr;
}

// Keeps one browser per site and document: one already open is brought to the front and returned.
// Null comes back for a missing argument, for a root folder that doesn't exist (after a warning),
// or when the view can't be created.
CSiteDirView *CSiteDirView::OpenFor(CProjDoc *doc, CDictObj *site)
{
    if (!doc || !site)
        return nullptr;
    if (CSiteDirView *open = FindFor(doc, site)) {
        open->GetParentFrame()->ActivateFrame();
        return open;
    }
    const QString root = SiteRootOf(doc, site);
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        Prompt::current().messageBox(
            QStringLiteral("The root-folder '") + root
                + QStringLiteral("' for this site does not exist! Correct this manually!"),
            MsgBox::IconWarning, 0);
        return nullptr;
    }
    DocTemplate *tmpl = nullptr;
    auto *view = DocTemplate::CreateViewOf<CSiteDirView>(doc, TemplateId, &tmpl);
    if (!view)
        return nullptr;
    // Both must be set before the initial update: fill() looks up the site by m_siteId, and the
    // paths of its items start from m_root.
    view->m_siteId = site->id();
    view->m_root = root;
    tmpl->InitialUpdateFrame(view->GetParentFrame(), doc, true);
    return view;
}

CProjDoc *CSiteDirView::projDoc() const
{
    return dynamic_cast<CProjDoc *>(GetDocument());
}

// Looked up by id on each call instead of being kept as a pointer, so the result can be null and
// callers have to allow for that.
CDictObj *CSiteDirView::site() const
{
    CProjDoc *doc = projDoc();
    return doc ? dynamic_cast<CDictObj *>(doc->FindObjInListById(m_siteId)) : nullptr;
}

void CSiteDirView::OnInitialUpdate()
{
    fill();
}

void CSiteDirView::UpdateFrameTitle()
{
    ChildFrame *frame = GetParentFrame();
    const CDictObj *s = site();
    if (frame)
        frame->setWindowTitle(QStringLiteral("Site View of ")
                              + (s ? s->GetDisplayName(1) : QString()) + QStringLiteral(" - ")
                              + m_root + QStringLiteral(" - ")
                              + (projDoc() ? projDoc()->GetPathName() : QString()));
}

// A null parent makes a top item. The item is attached to the tree at once, which folderOf relies
// on. Each item is flagged editable; the tree's edit() decides which may really be renamed.
QTreeWidgetItem *CSiteDirView::newItem(QTreeWidgetItem *parent, const QString &text)
{
    auto *item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(m_tree, {text});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// The item must already hang in its place in the tree, since its path comes from its parents.
bool CSiteDirView::addPlaceholderIfSubfolders(QTreeWidgetItem *item)
{
    if (subfolders(folderOf(item)).isEmpty())
        return false;
    QTreeWidgetItem *placeholder = newItem(item, QString());
    placeholder->setData(0, PlaceholderRole, true);
    return true;
}

// Expects the old children to be gone, as it only adds. For a folder holding a (with a subfolder
// x) and b (empty), it adds two items and returns 2; a gets a placeholder, b gets none, and x is
// not read until a is expanded.
int CSiteDirView::addSubfolderItems(QTreeWidgetItem *item)
{
    const QString folder = folderOf(item);
    // A top item whose folder is missing keeps a placeholder, so it can still be expanded later,
    // when the folder may be there. A missing folder further down just ends up without children.
    if (!QFileInfo(folder).isDir()) {
        if (!item->parent())
            newItem(item, QString())->setData(0, PlaceholderRole, true);
        return 0;
    }
    int added = 0;
    for (const QString &name : subfolders(folder)) {
        addPlaceholderIfSubfolders(newItem(item, name));
        ++added;
    }
    return added;
}

// The site's item must be added first: GetItemFolder tells the two trees apart by top-level index
// 0. Signals are left on here, so making the site current shows its folder and expanding it reads
// its subfolders.
void CSiteDirView::fill()
{
    UpdateFrameTitle();
    m_tree->clear();
    const CDictObj *s = site();
    QTreeWidgetItem *siteItem = newItem(nullptr, s ? s->GetDisplayName(1) : QString());
    addPlaceholderIfSubfolders(siteItem);
    QTreeWidgetItem *templates = newItem(nullptr, QStringLiteral("Templates"));
    addPlaceholderIfSubfolders(templates);
    m_tree->setCurrentItem(siteItem);
    siteItem->setExpanded(true);
}

void CSiteDirView::onExpanded(QTreeWidgetItem *item)
{
    // During OnNewFolder a re-read would delete the item being named, which has no folder on disk
    // yet.
    if (m_newFolder || m_refreshing)
        return;
    // Deleting children can change the current item; with signals on, that would start ShowFolder
    // in the middle of the exchange. takeChildren() passes ownership to the caller, hence the
    // explicit delete.
    const QSignalBlocker blocker(m_tree);
    qDeleteAll(item->takeChildren());
    addSubfolderItems(item);
}

// Dropping the children means the next expansion shows the disk as it is then. A top item gets its
// placeholder without a look at the disk; a lower one only if it has subfolders now.
void CSiteDirView::onCollapsed(QTreeWidgetItem *item)
{
    if (m_newFolder || m_refreshing)
        return;
    const QSignalBlocker blocker(m_tree);
    qDeleteAll(item->takeChildren());
    if (!item->parent())
        newItem(item, QString())->setData(0, PlaceholderRole, true);
    else
        addPlaceholderIfSubfolders(item);
}

// Collects names from the item upwards. For img below a below the site's item, relative becomes
// "a/img" and root is m_root; for a top item relative is empty. Below Templates the root is the
// program's template folder and the returned site is null. Either output pointer may be null.
CDictObj *CSiteDirView::GetItemFolder(const QTreeWidgetItem *item, QString *root,
                                      QString *relative) const
{
    QStringList parts;
    const QTreeWidgetItem *top = item;
    while (top && top->parent()) {
        parts.prepend(top->text(0));
        top = top->parent();
    }
    const bool isSite = top && m_tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(top)) == 0;
    if (root)
        *root = isSite ? m_root : ProgramFolders::folder(ProgramFolders::Templates);
    if (relative)
        *relative = parts.join(QLatin1Char('/'));
    return isSite ? site() : nullptr;
}

QString CSiteDirView::folderOf(const QTreeWidgetItem *item) const
{
    QString root;
    QString relative;
    GetItemFolder(item, &root, &relative);
    return JoinPath(root, relative);
}

// Replaces the item's children from disk, then passes the folder to the file pane. The item itself
// survives, but pointers to anything below it are invalid afterwards. `select` also makes the item
// current; `force` is only passed on to the file pane.
void CSiteDirView::ShowFolder(QTreeWidgetItem *item, bool select, bool force)
{
    if (m_refreshing || !item || isPlaceholder(item))
        return;
    // Stays set past the end of the blocker's scope, so that a call back into the tree from the
    // file pane does not start a second refresh or replace children.
    m_refreshing = true;
    {
        const QSignalBlocker blocker(m_tree);
        qDeleteAll(item->takeChildren());
        addSubfolderItems(item);
        if (select)
            m_tree->setCurrentItem(item);
    }
    if (m_files) {
        QString root;
        QString relative;
        CDictObj *s = GetItemFolder(item, &root, &relative);
        m_files->ShowFolder(s, root, relative, force);
    }
    m_refreshing = false;
}

void CSiteDirView::OnNewFolder()
{
    QTreeWidgetItem *parent = m_tree->currentItem();
    if (!parent)
        return;
    // Has to come before m_newFolder is set: onExpanded does nothing while the flag is on, and the
    // existing subfolders would not be read. From then on the flag protects the new item from
    // being replaced.
    parent->setExpanded(true);
    m_newFolder = true;
    QTreeWidgetItem *item = newItem(parent, QStringLiteral("New"));
    m_tree->setCurrentItem(item);
    m_tree->editItem(item);
    // edit() sets m_edited before editItem() returns, so a difference means that no editing began
    // and onEditorClosed will not tidy up. The item and the flag are then taken back here.
    if (m_edited != item) {
        delete item;
        m_tree->setCurrentItem(parent);
        m_newFolder = false;
    }
}

// Finishes both a rename and a new folder. The item already shows the committed text, while
// m_editedText holds the one before: for img renamed to pics below a, oldPath ends in a/img and
// newPath in a/pics.
void CSiteDirView::onEditorClosed(bool cancelled)
{
    QTreeWidgetItem *item = m_edited;
    // Cleared first, so that a further close signal for the same edit finds nothing to do.
    m_edited = nullptr;
    if (!item)
        return;
    const QString text = item->text(0).trimmed();
    const QString oldPath = JoinPath(folderOf(item->parent()), m_editedText);
    const QString newPath = JoinPath(folderOf(item->parent()), text);
    const bool validName = IsPlainFileName(text);
    if (m_newFolder) {
        m_newFolder = false;
        QTreeWidgetItem *parent = item->parent();
        if (cancelled || !validName) {
            delete item;
            m_tree->setCurrentItem(parent);
            return;
        }
        // The check for existence also catches a file of that name. mkdir() makes one level only,
        // which is enough as the parent is a folder shown in the tree.
        if (QFileInfo::exists(newPath) || !QDir().mkdir(newPath)) {
            delete item;
            m_tree->setCurrentItem(parent);
            ShowStatusMessage(QStringLiteral("Can't create folder %1!").arg(newPath), true, true);
            return;
        }
        // Without the blocker, making the item current would show the folder once by signal and
        // again by the call below.
        const QSignalBlocker blocker(m_tree);
        item->setText(0, text);
        m_tree->setCurrentItem(item);
        ShowFolder(item, true, false);
        return;
    }
    const QSignalBlocker blocker(m_tree);
    // Writes the old name back, which also undoes an edit that differs only in spaces around the
    // name, since `text` is trimmed.
    if (cancelled || text == m_editedText) {
        item->setText(0, m_editedText);
        return;
    }
    QString error;
    // The folder is renamed on disk before the item takes the name. A bad name, a name already in
    // use or a failed rename puts the old text back, so the item's path keeps matching a folder.
    if (validName && !QFileInfo::exists(newPath)
        && ShellFileOp(FileOp::Rename, {oldPath}, newPath, &error))
        item->setText(0, text);
    else
        item->setText(0, m_editedText);
    ShowFolder(item, true, false);
}

// True only with a file pane present, so the command handlers use m_files without a check once
// this holds.
bool CSiteDirView::listHasFocus() const
{
    return m_files && m_files->hasFocus();
}

// Top items are roots and can't be deleted, nor can a folder in which a document is open.
bool CSiteDirView::canDelete() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item && item->parent() && IsPathFreeOfOpenDocuments(folderOf(item));
}

void CSiteDirView::OnCopy()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || !projDoc() || projDoc()->IsReadOnly())
        return;
    QApplication::clipboard()->setMimeData(MakeFileListData(projDoc(), site(), {folderOf(item)}));
}

// Pasting goes the same way as a drop but copies in every case, so the source files stay.
void CSiteDirView::OnPaste()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const QStringList paths = DroppedPaths(QApplication::clipboard()->mimeData(), projDoc());
    if (item && !paths.isEmpty())
        DropFilesOnFolder(item, paths, DropCopy);
}

void CSiteDirView::OnDelete()
{
    if (!canDelete())
        return;
    QTreeWidgetItem *item = m_tree->currentItem();
    // Kept before the deletion, because re-reading the parent deletes the item. The re-read
    // happens after a failure too, so the tree shows whatever is left on disk. A failure without
    // an error text shows no message.
    QTreeWidgetItem *parent = item->parent();
    QString error;
    if (!ShellFileOp(FileOp::Delete, {folderOf(item)}, QString(), &error) && !error.isEmpty())
        Prompt::current().messageBox(error, MsgBox::IconError, 0);
    ShowFolder(parent, true, false);
}

// Shared by drops and paste. An error is shown only if nothing was done; the folder is re-read in
// any case, and the file pane is told to refresh even if it already shows this folder.
int CSiteDirView::DropFilesOnFolder(QTreeWidgetItem *item, const QStringList &paths, int effect)
{
    QString error;
    const int done = CarryOutDrop(paths, folderOf(item), effect, &error);
    if (done == DropNone && !error.isEmpty())
        Prompt::current().messageBox(error, MsgBox::IconError, 0);
    ShowFolder(item, true, true);
    return done;
}

// Walks from the site's item down to the file's folder, selects the file and optionally opens it.
// With root /s and path /s/a/b/x.html, rest is "a/b" and the walk takes two steps. True only if
// exactly one file ends up selected; a path outside the root, or a folder not found in the tree,
// gives false.
bool CSiteDirView::GotoDocument(const QString &path, bool open)
{
    const QString folder = QFileInfo(path).path();
    if (!PathIsWithin(folder, m_root))
        return false;
    const QString rest =
        QDir(CanonicalSitePath(m_root)).relativeFilePath(CanonicalSitePath(folder));
    QTreeWidgetItem *item = m_tree->topLevelItem(0);
    for (const QString &part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // A file directly in the root gives "." as its relative folder; the walk then stays on the
        // site's item.
        if (part == QLatin1String("."))
            continue;
        // An item already expanded sends no signal when expanded again, so its re-read is called
        // directly. The children are searched only afterwards, because the re-read deletes the old
        // ones.
        if (item->isExpanded())
            onExpanded(item); // the folders as they are now
        else
            item->setExpanded(true);
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i)
            if (item->child(i)->text(0) == part) // whole names: abc is not abcd
                next = item->child(i);
        if (!next)
            return false;
        item = next;
    }
    m_tree->setCurrentItem(item);
    // Needed besides setCurrentItem(), which sends no signal when the item is current already.
    ShowFolder(item, true, false);
    if (!m_files)
        return false;
    m_files->ApplySelection({QFileInfo(path).fileName()});
    // Opens only when the name matched exactly one file in the pane.
    if (open && m_files->CollectSelection(false).size() == 1)
        m_files->OnOpenDocument();
    return m_files->CollectSelection(false).size() == 1;
}

// The shared edit commands go to whichever pane has the focus: the file pane if it has it,
// otherwise the tree.
void CSiteDirView::registerCommands()
{
    const auto writable = [this] { return projDoc() && !projDoc()->IsReadOnly(); };
    onCommand(CmdNew, [this] {
        if (listHasFocus())
            m_files->OnNew();
        else
            OnNewFolder();
    });
    onUpdate(CmdNew,
             [this](CmdUI &ui) { ui.enable(m_tree->currentItem() != nullptr || listHasFocus()); });
    onCommand(CmdCopy, [this] {
        if (listHasFocus())
            m_files->OnCopy();
        else
            OnCopy();
    });
    onUpdate(CmdCopy, [this](CmdUI &ui) {
        ui.enable(listHasFocus() ? !m_files->selectedItems().isEmpty()
                                 : m_tree->currentItem() != nullptr);
    });
    // Cut is claimed with an empty handler and kept disabled.
    onCommand(CmdCut, [] {});
    onUpdate(CmdCut, [](CmdUI &ui) { ui.enable(false); });
    onCommand(CmdPaste, [this] {
        if (listHasFocus())
            m_files->OnPaste();
        else
            OnPaste();
    });
    // Enabled only while the clipboard holds something that reads as dropped paths, checked anew
    // at each update.
    onUpdate(CmdPaste, [this, writable](CmdUI &ui) {
        ui.enable(writable()
                  && !DroppedPaths(QApplication::clipboard()->mimeData(), projDoc()).isEmpty());
    });
    onCommand(CmdDelete, [this] {
        if (listHasFocus())
            m_files->OnDelete();
        else
            OnDelete();
    });
    onUpdate(CmdDelete, [this, writable](CmdUI &ui) {
        ui.enable(writable() && (listHasFocus() ? m_files->canDelete() : canDelete()));
    });
    // The analysis from the browser checks the site it shows.
    onCommand(CProjDoc::CmdHtmlDocuments, [this, writable] {
        // Without an installed service or a writable project the command is reported as not
        // handled.
        SiteService *sites = SiteService::installed();
        if (!sites || !writable()) {
            CommandState::setHandled(false);
            return;
        }
        sites->AnalyzeSiteDocuments(projDoc(), site(), QString());
    });
    onUpdate(CProjDoc::CmdHtmlDocuments, [writable](CmdUI &ui) { ui.enable(writable()); });
    onCommand(CmdOpenDocument, [this] {
        if (m_files)
            m_files->OnOpenDocument();
    });
    onCommand(CmdProperties, [this] {
        const QStringList selected =
            listHasFocus() ? m_files->CollectSelection(true) : QStringList();
        // Of several selected files only the first is described; with none selected, or with the
        // focus elsewhere, it is the tree's current folder.
        const QString path =
            selected.isEmpty() ? folderOf(m_tree->currentItem()) : selected.first();
        Prompt::current().messageBox(SiteItemPropertiesText(path), MsgBox::IconInformation, 0);
    });
    onUpdate(CmdProperties, [this](CmdUI &ui) {
        ui.enable(listHasFocus() ? !m_files->selectedItems().isEmpty()
                                 : m_tree->currentItem() != nullptr);
    });
    // Help from either pane is the site browser's page.
    onCommand(CmdHelp, [] { AppHelp::WinHelp(TemplateId, AppHelp::Index); });
    onUpdate(CmdHelp, [](CmdUI &ui) { ui.enable(true); });
}
