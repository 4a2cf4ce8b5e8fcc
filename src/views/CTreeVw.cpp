/*
 * Shows a project document as a tree in a QTreeView and turns clicks, keys and menu commands on
 * the current item into document operations. A CTreeModel supplies the nodes; it is made when the
 * view first fills with a known document, so methods test m_model and answer empty before that. An
 * index leads to a TreeNode, and TreeItemText turns the node into the object it shows or the
 * subject that commands act on. Changes arrive through OnUpdate() or the static functions for a
 * document's views, which reach a splitter's bottom pane as well. Commands sent to the top pane go
 * to the pane that commandPane() picks.
 */
#include "CTreeVw.h"

#include "NewDiagramService.h"
#include <SiteService.h>

#include "CPropDlg.h"

#include "CTreeModel.h"
#include "CTreeSVw.h"
#include "ObjContextMenu.h"
#include "ObjDragData.h"
#include "TreeItemText.h"
#include "TreeTypeIds.h"

#include "CDiagObj.h"
#include "CDiagRelOle.h"
#include "CDiagRelSim.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include "CDiagObjType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"
#include "CDictVwObjType.h"
#include "CProjDoc.h"
#include "OpenViewObj.h"
#include "ViewHint.h"
#include "DictRelValidation.h"
#include "TypeDictionary.h"
#include "SelObjRequest.h"
#include "UndoTransaction.h"

#include "AppHelp.h"
#include "ChildFrame.h"
#include "CmdUI.h"
#include "CommandId.h"
#include "CommandState.h"
#include "MdiMainWindow.h"
#include "MenuBuilder.h"
#include "PlainDialogs.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

using namespace TreeTypeIds;

namespace {

constexpr int TreeHelpContext = 123;

using NodeKind = TreeNode::Kind;
using Via = TreeNode::Via;

// A null type answers false, so callers may pass a node's type without testing it.
bool isViewType(const CObjType *type)
{
    return type && type->isKindOf(CDictVwObjType::staticClass());
}

// A CDictVwObj is refused even though it can also pass as a CDictObj, as the cast in the
// new-diagram command shows.
bool isDictObjOnly(const CObj *obj)
{
    return obj && obj->isKindOf(CDictObj::staticClass())
           && !obj->isKindOf(CDictVwObj::staticClass());
}

} // namespace

// Sets up the widget only. There is no document yet, so the model waits for ensureModel(), and the
// command tests registered here must cope with a missing model.
CTreeVw::CTreeVw(QWidget *parent) : View(parent), m_tree(new QTreeView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_tree->setHeaderHidden(true);
    // Lets the view measure one row and reuse the height. This holds as long as all rows are
    // equally high.
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setDragEnabled(true);
    // This mode also switches drops on; ensureModel() switches them off again for a read-only
    // document.
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setDefaultDropAction(Qt::CopyAction);
    m_tree->setDropIndicatorShown(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The inner tree has the keyboard focus, so its key presses reach this view only through the
    // filter.
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeView::doubleClicked, this, &CTreeVw::openItem);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &CTreeVw::showContextMenu);
    setFocusProxy(m_tree);
    registerCommands();
}

// The model is a child object and is deleted later, by the base class, so its document can still
// be read here. The release balances the one retain in ensureModel() and is skipped when no model
// was made.
CTreeVw::~CTreeVw()
{
    if (m_model)
        ObjDragData::releaseDocument(m_model->document());
}

// A document the view itself belongs to wins; m_paneDoc is the fallback for the splitter's second
// pane. The answer is null when neither is set.
CProjDoc *CTreeVw::projDoc() const
{
    if (auto *doc = dynamic_cast<CProjDoc *>(GetDocument()))
        return doc;
    return m_paneDoc;
}

// Only a top pane redirects. A bottom pane answers itself, which ends the forwarding in
// dispatchCommand() and dispatchUpdate() after one hop.
CTreeVw *CTreeVw::commandPane()
{
    const CTreeSVw *splitter = CTreeSVw::of(this);
    if (!splitter || splitter->topPane() != this || !splitter->activePane())
        return this;
    return splitter->activePane();
}

// Does its work once: later calls return at the first test, so the signals are not connected twice
// and the document is not retained twice.
void CTreeVw::ensureModel()
{
    if (m_model || !projDoc())
        return;
    m_model = new CTreeModel(projDoc(), this);
    ObjDragData::retainDocument(projDoc());
    // The model must be set before the connection below, because setModel() gives the tree a new
    // selection model and a connection to the earlier one would report nothing.
    m_tree->setModel(m_model);
    m_tree->setAcceptDrops(!projDoc()->IsReadOnly());
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current); });
    connect(m_model, &CTreeModel::dropDone, this, &CTreeVw::selectItem);
}

// --- view protocol --------------------------------------------------------------------

void CTreeVw::OnInitialUpdate()
{
    FillTree();
    if (ChildFrame *frame = GetParentFrame())
        frame->OnUpdateFrameTitle();
}

void CTreeVw::FillTree()
{
    ensureModel();
    if (!m_model)
        return;
    m_model->FillTree();
    // Cleared only when a model exists. Without a document the method has already returned, the
    // flag stays set, and the next UpdateIfDirty() tries again.
    m_dirty = false;
    m_tree->expand(m_model->rootIndex());
    m_tree->viewport()->update();
}

void CTreeVw::OnUpdate(View *sender, int hint, SerialObject *hintObject)
{
    // Null when the hint carries no object or one of another class; the cases below then change no
    // items.
    auto *obj = dynamic_cast<CObj *>(hintObject);
    switch (hint) {
    // Returns instead of breaking, so the bottom pane does not get these hints either.
    case HintTrxBegin:
    case HintDiagramSize:
        return;
    case HintObjectAdded:
        if (obj)
            NoteChangedObject(obj);
        break;
    case HintObjectRemoved:
        if (obj)
            RemoveObject(obj);
        break;
    case HintSelectObject:
        if (obj)
            SelectObjectInTree(obj);
        break;
    default:
        // The texts are asked again once per transaction.
        if (m_model)
            m_model->refreshTexts();
        m_tree->viewport()->update();
        break;
    }
    // The top pane passes the hint on. The bottom pane fails the topPane() test in its own call,
    // so the hint stops there.
    const CTreeSVw *splitter = CTreeSVw::of(this);
    if (splitter && splitter->topPane() == this && splitter->bottomPane())
        splitter->bottomPane()->OnUpdate(sender, hint, hintObject);
}

void CTreeVw::OnActivateView(bool activate, View *activated, View *deactivated)
{
    View::OnActivateView(activate, activated, deactivated);
}

// A rebuild takes the place of the hint, since it reads the document anew. The flag starts out
// true, so a notice that comes before the first fill builds the tree.
bool CTreeVw::UpdateIfDirty(View *sender, int hint, SerialObject *hintObject)
{
    if (m_dirty) {
        FillTree();
        return true;
    }
    OnUpdate(sender, hint, hintObject);
    return true;
}

CObj *CTreeVw::GetSelectedObj() const
{
    return GetActiveItemObject({}, true);
}

int CTreeVw::NoteChangedObject(CObj *obj)
{
    return m_model ? m_model->NoteChangedObject(obj) : 0;
}

int CTreeVw::RemoveObject(CObj *obj)
{
    return m_model ? m_model->RemoveObject(obj) : 0;
}

// Lists a top pane directly followed by its bottom pane, which is found through the splitter. A
// null document gives an empty list.
QList<CTreeVw *> CTreeVw::treeViewsOf(const CProjDoc *doc)
{
    QList<CTreeVw *> trees;
    if (!doc)
        return trees;
    for (View *view : doc->views()) {
        auto *tree = qobject_cast<CTreeVw *>(view);
        if (!tree)
            continue;
        trees.append(tree);
        const CTreeSVw *splitter = CTreeSVw::of(tree);
        if (splitter && splitter->topPane() == tree && splitter->bottomPane())
            trees.append(splitter->bottomPane());
    }
    return trees;
}

// Returns the answer of the last pane asked, which is 0 when a pane ignored the object and ended
// the loop.
int CTreeVw::NoteChangedObjectInViews(CProjDoc *doc, CObj *obj)
{
    int answer = 0;
    for (CTreeVw *tree : treeViewsOf(doc)) {
        // The panes agree on what they show: when the first ignores the
        // object, so do the others.
        answer = tree->NoteChangedObject(obj);
        if (!answer)
            break;
    }
    return answer;
}

// Asks all panes without stopping early and merges their answers: 0 from one pane and 1 from the
// next give 1.
int CTreeVw::RemoveObjectFromViews(CProjDoc *doc, CObj *obj)
{
    int removed = 0;
    for (CTreeVw *tree : treeViewsOf(doc))
        removed |= tree->RemoveObject(obj);
    return removed;
}

void CTreeVw::SelectObjectInViews(CProjDoc *doc, CObj *obj)
{
    for (CTreeVw *tree : treeViewsOf(doc))
        tree->SelectObjectInTree(obj);
}

// --- items ----------------------------------------------------------------------------

QModelIndex CTreeVw::currentItem() const
{
    return m_model ? m_tree->currentIndex() : QModelIndex();
}

TreeNode *CTreeVw::currentNode() const
{
    return m_model ? m_model->node(currentItem()) : nullptr;
}

// An invalid index leaves the selection as it is. A valid one makes the tree report a new current
// item, which brings onCurrentChanged() and the property window along.
void CTreeVw::selectItem(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

CObj *CTreeVw::GetActiveItemObject(const QModelIndex &item, bool subject) const
{
    if (!m_model)
        return nullptr;
    const TreeNode *n = m_model->node(item.isValid() ? item : currentItem());
    if (!n)
        return nullptr;
    return subject ? TreeItemText::subject(projDoc(), *n) : TreeItemText::object(projDoc(), *n);
}

void CTreeVw::onCurrentChanged(const QModelIndex &current)
{
    CProjDoc *doc = projDoc();
    if (!doc || !m_model)
        return;
    // A property window that follows the selection shows the object (types
    // and the root show nothing).
    const TreeNode *n = m_model->node(current);
    doc->SyncProps(n ? TreeItemText::object(doc, *n) : nullptr);
}

// Children are loaded lazily, so the node is filled before it is searched; otherwise an unopened
// branch would look empty. An invalid start gives an invalid result, which lets callers nest steps
// and test only the end. The model must exist, as SelectObjectInTree() makes sure.
QModelIndex CTreeVw::step(const QModelIndex &from, const CObjType *type, Via via)
{
    if (!from.isValid() || !type)
        return {};
    m_model->fill(from);
    m_tree->expand(from);
    return m_model->findTypeChild(from, type, via);
}

// An id of 0 means no object and ends the path. viaId names the relation an item was reached
// through and stays 0 where there is none.
QModelIndex CTreeVw::stepToObject(const QModelIndex &group, int32_t objId, int32_t viaId)
{
    if (!group.isValid() || objId == 0)
        return {};
    m_model->fill(group);
    m_tree->expand(group);
    return m_model->findObjectChild(group, objId, viaId);
}

// Matches on the relation's id, not on the object at its far end. If relations 7 and 9 both lead
// to the same object, asking for 9 finds the second item.
QModelIndex CTreeVw::stepToRelation(const QModelIndex &group, int32_t relId)
{
    if (!group.isValid())
        return {};
    m_model->fill(group);
    m_tree->expand(group);
    return m_model->findChild(
        group, [relId](const TreeNode &n) { return n.via == Via::Relation && n.viaId == relId; });
}

void CTreeVw::SelectObjectInTree(CObj *obj)
{
    if (!obj || !m_model || !m_model->rootIndex().isValid())
        return;
    m_tree->collapseAll();
    // Clears the current index too, which the commands read. When the path below breaks off, no
    // earlier item is left for them to act on.
    m_tree->selectionModel()->clear();
    const QModelIndex root = m_model->rootIndex();
    QModelIndex target;

    // A diagram stands for itself; a symbol is looked up beneath the diagram that holds it.
    // Without a holding view the object is a dictionary relation or object and is sought from the
    // root.
    CObj *diagram = obj->isKindOf(CDictVwObj::staticClass()) ? obj : obj->GetHoldingView();
    if (diagram) {
        QModelIndex item = stepToObject(step(root, diagram->m_type, Via::None), diagram->m_id);
        if (diagram == obj) {
            target = item;
        } else if (!obj->isKindOf(CDiagRelOle::staticClass())
                   && !obj->isKindOf(CDiagRelSim::staticClass())) {
            // Symbols of the two classes excluded above get no target: their diagram's branch is
            // opened but nothing is selected.
            CDict *shown = obj->GetShownElement();
            CDictObj *placed = nullptr;
            CDictRel *rel = nullptr;
            if (shown && shown->isKindOf(CDictRel::staticClass())) {
                rel = static_cast<CDictRel *>(shown);
                // A relation is listed beneath one of its ends: the source if there is one, else
                // the target. With neither, placed stays null and nothing is selected.
                placed = rel->m_source ? rel->m_source : rel->m_target;
            } else if (shown && shown->isKindOf(CDictObj::staticClass())) {
                placed = static_cast<CDictObj *>(shown);
            }
            if (placed) {
                item = stepToObject(step(item, placed->m_type, Via::None), placed->m_id);
                if (!rel) {
                    target = item;
                } else {
                    // The end chosen above decides the group. For relation 12 from object 5 to
                    // object 8 the path is diagram, type of 5, object 5, source group, relation
                    // 12; without a source it runs through object 8 and its target group.
                    const bool source = placed == rel->m_source;
                    target = stepToRelation(step(item, CTreeModel::groupTypeOf(rel, source),
                                                 source ? Via::SourceGroup : Via::TargetGroup),
                                            rel->m_id);
                }
            }
        }
    } else if (obj->isKindOf(CDictRel::staticClass())) {
        auto *rel = static_cast<CDictRel *>(obj);
        // Outside a diagram a relation is sought only beneath its source, so one without a source
        // selects nothing.
        if (rel->m_source) {
            const QModelIndex source =
                stepToObject(step(root, rel->m_source->m_type, Via::None), rel->m_source->m_id);
            target = stepToRelation(
                step(source, CTreeModel::groupTypeOf(rel, true), Via::SourceGroup), rel->m_id);
        }
    } else if (obj->isKindOf(CDictObj::staticClass())) {
        auto *dictObj = static_cast<CDictObj *>(obj);
        const CDictRel *viaInfoSystem = nullptr;
        // The first incoming relation of this type that has a source decides the path; later ones
        // are not looked at.
        for (const CDictRel *rel : dictObj->m_incoming) {
            if (rel && rel->typeId() == RelInfoSystem && rel->m_source) {
                viaInfoSystem = rel;
                break;
            }
        }
        if (viaInfoSystem) {
            // Such an object is reached by way of the relation's source: root, InfoSystem type,
            // source object, relation type, object. Passing the relation's id picks the item that
            // belongs to this very relation.
            const QModelIndex source = stepToObject(
                step(root, FindObjTypeById(InfoSystem), Via::None), viaInfoSystem->m_source->m_id);
            target = stepToObject(step(source, viaInfoSystem->m_type, Via::SourceGroup),
                                  dictObj->m_id, viaInfoSystem->m_id);
        } else {
            target = stepToObject(step(root, obj->m_type, Via::None), obj->m_id);
        }
    }
    // With an invalid target this does nothing, and the selection cleared above stays empty.
    selectItem(target);
}

// --- opening and menus ----------------------------------------------------------------

void CTreeVw::openItem(const QModelIndex &index)
{
    const TreeNode *n = m_model ? m_model->node(index) : nullptr;
    if (!n)
        return;
    CProjDoc *doc = projDoc();
    // Covers a group of diagrams directly under its type. One that has children gets no action
    // here.
    if (n->kind == NodeKind::Type && isViewType(n->type) && !n->isRelationGroup()) {
        if (!m_model->hasChildren(index)) {
            // canAdd() and onAdd() read the current node, not the index passed in, so the item
            // must be made current first.
            m_tree->setCurrentIndex(index);
            if (canAdd())
                onAdd();
        }
        return;
    }
    CObj *obj = TreeItemText::object(doc, *n);
    if (!obj)
        return;
    if (obj->isKindOf(CDictVwObj::staticClass())) {
        OpenViewObj(doc, obj);
    } else if (obj->typeId() == Site) {
        // A site's document is its folder: it opens in the site browser.
        if (SiteService *sites = SiteService::installed())
            sites->OpenSiteView(doc, dynamic_cast<CDictObj *>(obj), QString());
    } else {
        // The class tests above look at the item's object, but the properties shown are the
        // subject's, which for an item reached through a relation is the relation.
        doc->ShowProps(TreeItemText::subject(doc, *n));
    }
}

// A point beside the items has no node and gets the general object menu, as does an item without
// an object. A relation group gets the type menu even if its type is a view type.
int CTreeVw::contextMenuId(const QModelIndex &index) const
{
    const TreeNode *n = m_model ? m_model->node(index) : nullptr;
    if (!n)
        return MenuDict;
    if (n->kind == NodeKind::Type)
        return isViewType(n->type) && !n->isRelationGroup() ? MenuDiagramType : MenuDictType;
    const CObj *obj = TreeItemText::object(projDoc(), *n);
    if (obj && obj->isKindOf(CDictVwObj::staticClass()))
        return MenuDiagram;
    return MenuDict;
}

QMenu *CTreeVw::createContextMenu(const QModelIndex &index, const MenuBuilder &builder,
                                  QWidget *parent) const
{
    const int menuId = contextMenuId(index);
    QList<QMenu *> popups = builder.buildMenuBar(menuId, parent);
    if (popups.isEmpty())
        return nullptr;
    // The caller gets the first popup. It is taken out of the list before the rest is deleted, or
    // it would be deleted with them.
    QMenu *menu = popups.takeFirst();
    qDeleteAll(popups);
    const TreeNode *n = m_model ? m_model->node(index) : nullptr;
    CObj *obj = n ? TreeItemText::object(projDoc(), *n) : nullptr;
    if (menuId == MenuDiagram) {
        const auto *diagram = dynamic_cast<const CDiagObj *>(obj);
        const auto *type =
            diagram ? dynamic_cast<const CDictVwObjType *>(diagram->m_type.get()) : nullptr;
        // The same test as in canRootAction(), apart from the read-only check. A diagram of
        // another class, or one without a type, loses the root command as well.
        if (diagram && type && !type->IsGenKind1Or2()) {
            diagram->UpdateRootMenuItem(menu);
        } else if (QAction *root = MenuBuilder::findCommandAction(menu->actions(), CmdRootAction)) {
            // Tree diagrams (generation kinds 1 and 2) offer no root command.
            menu->removeAction(root);
            // QMenu::removeAction() only detaches the action, so it is deleted separately.
            delete root;
        }
    } else if (menuId == MenuDict) {
        ObjContextMenu::AppendObjContextMenu(menuId, menu, builder, obj);
    }
    return menu;
}

void CTreeVw::showContextMenu(const QPoint &pos)
{
    const QModelIndex index = m_tree->indexAt(pos);
    // The menu's commands act on the current item, so the clicked one is made current first. A
    // click beside the items keeps the selection.
    if (index.isValid())
        m_tree->setCurrentIndex(index);
    // The main window's builder routes the menu's commands.
    auto *mainWindow = qobject_cast<MdiMainWindow *>(window());
    if (!mainWindow)
        return;
    // exec() returns once the menu is closed, and the pointer then deletes it.
    std::unique_ptr<QMenu> menu(createContextMenu(index, mainWindow->menuBuilder(), mainWindow));
    if (menu)
        menu->exec(m_tree->viewport()->mapToGlobal(pos));
}

bool CTreeVw::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Delete with a modifier, such as Shift+Delete, is left to the normal key handling.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            commandPane()->dispatchCommand(CommandId::EditClear);
            return true;
        }
        // Without a current item Enter is not consumed and goes on to the base class.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && currentItem().isValid()) {
            openItem(currentItem());
            return true;
        }
    }
    return View::eventFilter(watched, event);
}

// --- commands -------------------------------------------------------------------------

namespace {

void addCommand(CommandTarget *target, int id, std::function<bool()> test,
                std::function<void()> run)
{
    target->onGuardedCommand(id, std::move(test), std::move(run));
}

} // namespace

// The chosen pane runs this same method, finds itself as its own command pane and goes on to the
// base class.
bool CTreeVw::dispatchUpdate(CmdUI &ui)
{
    CTreeVw *pane = commandPane();
    if (pane != this)
        return pane->dispatchUpdate(ui);
    return View::dispatchUpdate(ui);
}

bool CTreeVw::dispatchCommand(int id)
{
    CTreeVw *pane = commandPane();
    if (pane != this)
        return pane->dispatchCommand(id);
    return View::dispatchCommand(id);
}

void CTreeVw::registerCommands()
{
    const auto doc = [this] { return projDoc(); };
    // Looks up the current node at each call, so tests and handlers follow the selection. Handlers
    // capture these lambdas by value because the locals end with this function.
    const auto subject = [this]() -> CObj * {
        const TreeNode *n = currentNode();
        return n ? TreeItemText::subject(projDoc(), *n) : nullptr;
    };

    addCommand(
        this, CmdProperties, [doc] { return doc() != nullptr; },
        [doc, subject] { doc()->ShowProps(subject()); });
    addCommand(
        this, CmdSubProperties,
        [this, doc] {
            const TreeNode *n = currentNode();
            const CObj *rel = n ? TreeItemText::via(doc(), *n) : nullptr;
            return rel && rel->isKindOf(CDictRel::staticClass())
                   && static_cast<const CDictRel *>(rel)->m_intermediate;
        },
        [this, doc] {
            // Relies on the test above: the node exists and was reached through a CDictRel, so
            // neither the dereference nor the static cast is checked again.
            auto *rel = static_cast<CDictRel *>(TreeItemText::via(doc(), *currentNode()));
            doc()->ShowProps(rel->m_intermediate);
        });
    // On a type's item the dialog opens on that type; elsewhere the
    // application's command takes the selected object's type.
    onCommand(CmdTypeProperties, [this] {
        const TreeNode *n = currentNode();
        if (n && n->kind == NodeKind::Type && n->type)
            CPropDlg::Run(n->type, window());
        else
            CommandState::setHandled(false); // the application's handler runs
    });
    addCommand(
        this, CmdAdd, [this] { return canAdd(); }, [this] { onAdd(); });
    // The new diagram is rooted at the selected object when it may be.
    addCommand(
        this, CmdNewDiagram, [doc] { return doc() && !doc()->IsReadOnly(); },
        [doc, subject] {
            NewDiagramPresets presets;
            presets.root = dynamic_cast<CDictObj *>(subject());
            // A diagram also passes the cast to CDictObj, so it is sorted out here; the new
            // diagram then starts without a preset root.
            if (presets.root && dynamic_cast<CDictVwObj *>(presets.root))
                presets.root = nullptr;
            doc()->NewDiagram(presets);
        });
    const auto canSort = [this] {
        const TreeNode *n = currentNode();
        return n && n->hasChildrenToShow();
    };
    addCommand(this, CmdSortAscending, canSort, [this] { onSort(false); });
    addCommand(this, CmdSortDescending, canSort, [this] { onSort(true); });
    addCommand(
        this, CmdOpenDiagram, [this] { return canOpenDiagram(); },
        [doc, subject] { OpenViewObj(doc(), subject()); });
    // The other views select the element too (those that have a selection).
    addCommand(
        this, CmdSyncSelection, [subject] { return subject() != nullptr; },
        [this, doc, subject] { doc()->UpdateAllViews(this, HintSelectObject, subject()); });
    addCommand(
        this, CmdRootAction, [this] { return canRootAction(); },
        [this, doc, subject] {
            // The chooser is handed over as a callback, so ToggleRoot() can ask for a root while
            // the dialog stays with this pane.
            if (auto *diagram = dynamic_cast<CDiagObj *>(subject()))
                diagram->ToggleRoot(doc(), [this](CProjDoc *project, CObjType *rootType) {
                    return chooseRoot(project, rootType);
                });
        });
    addCommand(
        this, CmdTesting, [] { return true; },
        [this] {
            const QPoint at = m_tree->viewport()->mapFromGlobal(QCursor::pos());
            qDebug().noquote() << QString::asprintf("TreeViewclick bron op x: %d, y: %d", at.x(),
                                                    at.y())
                               << GetActiveItemObject();
        });
    addCommand(
        this, CommandId::Help, [] { return true; },
        [] { AppHelp::WinHelp(TreeHelpContext, AppHelp::Index); });
    registerEditCommands();
    // A site's folders and files in the site browser.
    const auto site = [subject]() -> CDictObj * {
        CObj *obj = subject();
        return obj && obj->typeId() == Site ? dynamic_cast<CDictObj *>(obj) : nullptr;
    };
    // Both conditions are tested because the handler uses the service and the site without
    // checking them again.
    addCommand(
        this, CmdOpenSite, [site] { return site() != nullptr && SiteService::installed(); },
        [doc, site] { SiteService::installed()->OpenSiteView(doc(), site(), QString()); });
}

bool CTreeVw::canAdd() const
{
    const TreeNode *n = currentNode();
    CProjDoc *doc = projDoc();
    if (!n || !doc || doc->IsReadOnly() || n->kind != NodeKind::Type || !n->type)
        return false;
    // onAdd() casts the owner to CDictObj without a check, so the group must hang under a plain
    // dictionary object; a group under a diagram is refused.
    if (n->isRelationGroup())
        return n->parent && isDictObjOnly(TreeItemText::object(doc, *n->parent));
    // New diagrams come with the new-diagram wizard.
    if (isViewType(n->type))
        return true;
    return n->type->isKindOf(CDictObjType::staticClass());
}

// Expects canAdd() to have answered true: the node, its type and the document are used untested.
void CTreeVw::onAdd()
{
    TreeNode *n = currentNode();
    CProjDoc *doc = projDoc();
    if (isViewType(n->type)) {
        NewDiagramPresets presets;
        presets.type = const_cast<CObjType *>(n->type);
        doc->NewDiagram(presets);
        return;
    }
    CObj *owner = n->parent ? TreeItemText::object(doc, *n->parent) : nullptr;
    // Opened before the prompts, so that an object made in a prompt and the relation made after it
    // form one undo step.
    UndoTransaction trx(doc);
    if (trx.refused())
        return;
    QModelIndex parentItem;
    // Stays 0 until something was really made; that is how the end of the method tells success
    // from a cancelled or refused prompt.
    int32_t newId = 0;
    int32_t viaId = 0;
    if (!n->isRelationGroup()) {
        if (CDictObj *made =
                PromptNewDictObj(doc, true, nullptr, const_cast<CObjType *>(n->type))) {
            newId = made->m_id;
            parentItem = m_model->indexOf(n);
            NoteChangedObjectInViews(doc, made);
        }
    } else {
        auto *relType = dynamic_cast<CDictRelType *>(const_cast<CObjType *>(n->type));
        auto *ownerObj = static_cast<CDictObj *>(owner);
        // In a source group the owner is the relation's source and the new partner its target; in
        // a target group the roles swap. The partner's type, the flag for ValidateNewRel() and the
        // order of the constructor's arguments all follow from this and must agree.
        const bool source = n->via == Via::SourceGroup;
        const CObjType *otherType = source ? static_cast<const CObjType *>(relType->m_isRef)
                                           : static_cast<const CObjType *>(relType->m_ref);
        CDictObj *other = PromptRelatedDictObj(doc, const_cast<CObjType *>(otherType), ownerObj);
        if (other && ValidateNewRel(doc, ownerObj, source ? 1 : 0, other, relType)) {
            auto *rel = new CDictRel(doc, relType, nullptr, source ? ownerObj : other,
                                     source ? other : ownerObj);
            NoteChangedObjectInViews(doc, rel);
            // A flow is listed by its flow object.
            newId = rel->m_intermediate && isFlowRelation(rel->typeId()) ? rel->m_intermediate->m_id
                                                                         : other->m_id;
            viaId = rel->m_id;
            parentItem = m_model->indexOf(n);
        }
    }
    if (!newId) {
        // Cancelled or refused: no step is left for Undo, and an object made
        // for a refused relation goes again.
        trx.undoOwn();
        return;
    }
    trx.end();
    if (parentItem.isValid()) {
        m_tree->expand(parentItem);
        // viaId is 0 for a plain object and the relation's id for a new relation, so the item of
        // the relation just made is selected even if the partner is listed there already.
        selectItem(m_model->findObjectChild(parentItem, newId, viaId));
    }
}

bool CTreeVw::canOpenDiagram() const
{
    const TreeNode *n = currentNode();
    const CObj *obj = n ? TreeItemText::subject(projDoc(), *n) : nullptr;
    if (!obj)
        return false;
    return obj->isKindOf(CDictVwObj::staticClass())
           || (obj->isKindOf(CDictObj::staticClass())
               && ObjContextMenu::TypeRootsDiagram(obj->m_type));
}

// A missing node, object or type each ends in a null type, so the document is only asked once a
// diagram was found.
bool CTreeVw::canRootAction() const
{
    const TreeNode *n = currentNode();
    const auto *diagram =
        dynamic_cast<const CDiagObj *>(n ? TreeItemText::object(projDoc(), *n) : nullptr);
    const auto *type =
        diagram ? dynamic_cast<const CDictVwObjType *>(diagram->m_type.get()) : nullptr;
    return type && !type->IsGenKind1Or2() && !projDoc()->IsReadOnly();
}

void CTreeVw::onSort(bool descending)
{
    const QModelIndex index = currentItem();
    // Children not loaded yet must be there before the sort, or there would be nothing to put in
    // order.
    m_model->fill(index);
    m_model->sortChildren(index, descending);
}

CDictObj *CTreeVw::chooseRoot(CProjDoc *doc, CObjType *rootType)
{
    // A plain list of the objects of the root type, until the select-or-create
    // dialog comes.
    std::vector<CDictObj *> candidates;
    // Runs parallel to candidates: both get their entry in the same pass, so a row in the dialog
    // is also an index into candidates.
    QStringList names;
    if (!rootType)
        return nullptr;
    for (const auto &obj : doc->GetObjList()) {
        auto *dict = dynamic_cast<CDictObj *>(obj.get());
        // Accepts objects of the root type itself and those whose type answers true to
        // IncludesType() for it.
        if (!dict || !isDictObjOnly(dict) || !dict->m_type
            || (dict->m_type != rootType && !dict->m_type->IncludesType(rootType)))
            continue;
        candidates.push_back(dict);
        names.append(dict->GetName());
    }
    const int chosen = PlainDialogs::chooseItem(
        this, QStringLiteral("Add root..."),
        QStringLiteral("Select an existing ") + rootType->GetTypeName(1), names);
    // A negative row means cancelled and gives null. With three candidates, row 1 gives the second
    // one.
    return chosen < 0 ? nullptr : candidates[size_t(chosen)];
}
