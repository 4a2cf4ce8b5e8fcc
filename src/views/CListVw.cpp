/*
 * Shows a project's objects as sortable rows and turns mouse, keyboard and menu input into actions
 * on the selected ones. FillList takes the document's objects that pass both the kind test and the
 * document's criteria dialog, hands them to the row model and calls SortRows. OnUpdate keeps the
 * rows current as change hints arrive, and m_dirty records that the rows changed until
 * UpdateIfDirty consumes it. The sort column, its direction and the table of criteria dialogs are
 * static, so they outlive a single view. The constructor wires the widget; the document is first
 * used for filling in OnInitialUpdate.
 */
#include "CListVw.h"

#include "CDlgSelCriteria.h"
#include "ObjContextMenu.h"
#include "SelCriteria.h"

#include "ObjDragData.h"
#include "PasteObjects.h"
#include "ProgramClipboard.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "OpenViewObj.h"
#include "ViewHint.h"

#include <AppHelp.h>
#include <AtrId.h>
#include <ChildFrame.h>
#include <CommandId.h>
#include <DocTemplate.h>
#include <MdiMainWindow.h>
#include <MenuBuilder.h>

#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

// The sort state all list views share.
int s_sortColumn = 0;
// The constructor and OnColumnClick write this pair. Another list that is already open keeps its
// row order until its own next SortRows.
bool s_ascending = true;

// Owns one criteria dialog per document, keyed by the document's address. The entry has to go when
// the document does (ForgetDocument), or a later document at the same address would find the old
// dialog and its settings.
std::unordered_map<const CProjDoc *, std::unique_ptr<CDlgSelCriteria>> &criteriaDialogs()
{
    static std::unordered_map<const CProjDoc *, std::unique_ptr<CDlgSelCriteria>> dialogs;
    return dialogs;
}

// The first of two tests a row must pass, before the user's criteria. A null object and an object
// without a type both reach TypeKind as a null type.
bool listable(const CObj *obj)
{
    const int kind = SelCriteria::TypeKind(obj ? obj->type() : nullptr);
    return kind == 2 || kind == 11 || kind == 5;
}

bool isViewObj(const CObj *obj)
{
    return obj && obj->isKindOf(CDictVwObj::staticClass());
}

// View objects are excluded explicitly, so that no object counts as both plain and view;
// contextMenuId relies on the two tests being exclusive.
bool isPlainDictObj(const CObj *obj)
{
    return obj && obj->isKindOf(CDictObj::staticClass()) && !isViewObj(obj);
}

QString listedDateText(const OleDate &date)
{
    // The null test comes first, so a date that was not set gives an empty cell whatever isValid
    // says of it. Other unusable dates get the error text.
    if (date.status() == OleDate::Null)
        return QString();
    if (!date.isValid())
        return QStringLiteral("Invalid DateTime");
    return date.toLocaleText();
}

// The key a column sorts by, made once per row.
struct SortKey
{
    // SortRows fills just the member that fits the sorted column; the other two keep their
    // defaults and are not compared.
    QString text;
    qint64 number = 0;
    OleDate date = OleDate::null();
};

} // namespace

CListVw::CListVw(QWidget *parent) : CListViewEx(parent)
{
    // A new list view starts from the first column, ascending, for all.
    s_sortColumn = 0;
    s_ascending = true;
    // The order must match the Column enum: itemText, SortRows and the width loop below use the
    // enum values as indexes into these columns.
    rowsModel()->setColumns({
        {QStringLiteral("Name"), 160, Qt::AlignLeft},
        {QStringLiteral("Type"), 90, Qt::AlignLeft},
        {QStringLiteral("Ext IdNum"), 50, Qt::AlignRight},
        {QStringLiteral("Ext IdStr"), 80, Qt::AlignLeft},
        {QStringLiteral("Group"), 50, Qt::AlignLeft},
        {QStringLiteral("Last modification"), 100, Qt::AlignRight},
        {QStringLiteral("Creation"), 100, Qt::AlignRight},
    });
    // The widths given are the least: a column is as wide as its header, and
    // the dates' columns as a date with its time, in the fonts shown.
    const auto &columns = rowsModel()->columns();
    QHeaderView *header = listWidget()->header();
    // Measured on the current date and time in the locale's format, plus room for the cell's
    // margins. It is an estimate from one sample, not the widest date possible.
    const int dateWidth =
        listWidget()->fontMetrics().horizontalAdvance(listedDateText(OleDate::now()))
        + 4 * listWidget()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    for (int i = 0; i < int(columns.size()); ++i) {
        // The columns must be set before this, since the header is asked for the size of each
        // section. A column given as 50 whose header needs 72 becomes 72; a date column then also
        // grows to dateWidth if that is larger.
        int width = std::max(columns[size_t(i)].width, header->sectionSizeHint(i));
        if (i == ColModified || i == ColCreated)
            width = std::max(width, dateWidth);
        header->resizeSection(i, width);
    }
    connect(listWidget()->header(), &QHeaderView::sectionClicked, this, &CListVw::OnColumnClick);
    // Double-click and the Enter keys (see eventFilter) share openRow, so both do the same for a
    // given selection.
    connect(listWidget(), &QTreeView::doubleClicked, this, [this] { openRow(); });
    listWidget()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listWidget(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        auto *mainWindow = qobject_cast<MdiMainWindow *>(window());
        if (!mainWindow)
            return;
        // The menu is built anew for each request, because its content depends on the selection.
        // The unique_ptr deletes it once exec returns, so it does not pile up under the main
        // window, its parent.
        std::unique_ptr<QMenu> menu(createContextMenu(mainWindow->menuBuilder(), mainWindow));
        if (menu)
            menu->exec(listWidget()->viewport()->mapToGlobal(pos));
    });
    listWidget()->installEventFilter(this);
    // Returning null means there is nothing to drag, which is the answer for a read-only document
    // too. The objects are encoded by id together with their document, not as pointers.
    rowsModel()->setDragData([this](const std::vector<CObj *> &objects) -> QMimeData * {
        CProjDoc *doc = projDoc();
        if (!doc || doc->IsReadOnly() || objects.empty())
            return nullptr;
        std::vector<int32_t> ids;
        for (CObj *obj : objects)
            ids.push_back(obj->id());
        return ObjDragData::encode(doc, ids);
    });
    registerCommands();
}

// Gives back the hold on the document that OnInitialUpdate took for drag data.
CListVw::~CListVw()
{
    if (CProjDoc *doc = projDoc())
        ObjDragData::releaseDocument(doc);
}

// Null when the view has no document or one of another class, so callers test the result before
// they use it.
CProjDoc *CListVw::projDoc() const
{
    return dynamic_cast<CProjDoc *>(GetDocument());
}

int CListVw::sortColumn()
{
    return s_sortColumn;
}

bool CListVw::sortAscending()
{
    return s_ascending;
}

QString CListVw::itemText(const CObj *obj, int column) const
{
    if (!obj)
        return QString();
    switch (column) {
    case ColName:
        return obj->GetDisplayName(3);
    case ColType:
        return obj->type() ? obj->type()->m_name : QString();
    case ColIdNum:
        // Text that is no number becomes 0, so an object without a number shows "0". SortRows
        // converts in the same way, which keeps the shown order in step with the shown values.
        return QString::number(obj->GetAtrValueText(AtrId::Number).toInt());
    case ColIdStr:
        return obj->GetAtrValueText(AtrId::Key);
    case ColGroup:
        return obj->GetAtrValueText(AtrId::Group);
    case ColModified:
        return listedDateText(obj->GetModifiedDate());
    case ColCreated:
        return listedDateText(obj->GetCreatedDate());
    default:
        return QString();
    }
}

// Does the set-up that needs the document, which the constructor does not yet rely on. Whether
// rows can be dragged is decided once here; the drag callback tests the read-only state again at
// the time of the drag.
void CListVw::OnInitialUpdate()
{
    if (CProjDoc *doc = projDoc()) {
        ObjDragData::retainDocument(doc);
        listWidget()->setDragEnabled(!doc->IsReadOnly());
    }
    FillList();
    if (ChildFrame *frame = GetParentFrame())
        frame->OnUpdateFrameTitle();
}

int CListVw::FillList()
{
    CProjDoc *doc = projDoc();
    // Cleared before the document is tested, so a view without a document ends up empty instead of
    // keeping old rows.
    rowsModel()->clear();
    if (!doc)
        return 0;
    // The dialog doubles as the store of the criteria: it is not shown here, just asked about each
    // object.
    const CDlgSelCriteria *criteria = criteriaOf(doc);
    std::vector<CObj *> rows;
    for (const auto &obj : doc->GetObjList()) {
        if (listable(obj.get()) && criteria->MatchesCriteria(obj.get(), false))
            rows.push_back(obj.get());
    }
    // An empty result leaves the flag as it was; it is not lowered here.
    if (!rows.empty())
        m_dirty = true;
    rowsModel()->appendAll(rows);
    SortRows();
    return int(rows.size());
}

// Returns 1 when a row was added, otherwise 0. An object that already has a row is refused, so a
// repeated hint does not list it twice.
int CListVw::AddObjectIfMatch(CObj *obj, bool skipText)
{
    CProjDoc *doc = projDoc();
    if (!doc || !listable(obj) || !criteriaOf(doc)->MatchesCriteria(obj, skipText)
        || rowsModel()->rowOf(obj) >= 0)
        return 0;
    // Not sorted into place until the next refresh.
    AppendItem(GetItemCount(), obj);
    m_dirty = true;
    return 1;
}

// Returns 1 when a row was removed and 0 when the object was not listed, which is normal for
// objects the criteria reject.
int CListVw::RemoveObjectItem(CObj *obj)
{
    const int row = rowsModel()->rowOf(obj);
    if (row < 0)
        return 0;
    // Forgotten before the row goes. The selection handler compares this pointer with the selected
    // object, and a new object at the same address would otherwise pass for the one already shown.
    if (m_lastShown == obj)
        m_lastShown = nullptr;
    rowsModel()->removeRowAt(row);
    m_dirty = true;
    return 1;
}

// Added, removed and selected objects touch a single row. HintAll without an object refills the
// list; with an object, or for any other hint, the rows stay and are just painted again, so
// changed texts appear but the order does not change.
void CListVw::OnUpdate(View *, int hint, SerialObject *hintObject)
{
    auto *obj = dynamic_cast<CObj *>(hintObject);
    switch (hint) {
    case HintObjectAdded:
        AddObjectIfMatch(obj, false);
        return;
    case HintObjectRemoved:
        RemoveObjectItem(obj);
        return;
    case HintSelectObject:
        SelectObject(obj);
        return;
    case HintAll:
        if (!obj) {
            FillList();
            return;
        }
        break;
    default:
        break;
    }
    listWidget()->viewport()->update();
}

bool CListVw::UpdateIfDirty(View *sender, int hint, SerialObject *hintObject)
{
    const bool dirty = m_dirty;
    if (dirty) {
        // Lowered before the call, because OnUpdate can raise it again through FillList,
        // AddObjectIfMatch or RemoveObjectItem, and lowering it afterwards would lose that. The
        // caller gets the state from before.
        m_dirty = false;
        OnUpdate(sender, hint, hintObject);
    }
    return dirty;
}

// First finds the object that can have a row, then selects that row. An object that is not listed
// leaves the present selection untouched.
void CListVw::SelectObject(CObj *item)
{
    CObj *obj = item;
    if (item && item->GetHoldingView())
        obj = item->GetShownElement();
    if (auto *rel = dynamic_cast<CDictRel *>(obj)) {
        // The first end that exists wins: a relation without an intermediate object selects its
        // source, and its target only when the source is missing too.
        obj = rel->m_intermediate ? static_cast<CObj *>(rel->m_intermediate)
              : rel->m_source     ? static_cast<CObj *>(rel->m_source)
                                  : static_cast<CObj *>(rel->m_target);
    }
    const int row = obj ? rowsModel()->rowOf(obj) : -1;
    if (row < 0)
        return;
    const QModelIndex index = rowsModel()->index(row, 0);
    // Replaces the whole selection, which can also fire the selection handler set up in
    // registerCommands. Making the row current as well lets keyboard movement start from it.
    listWidget()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect
                                                      | QItemSelectionModel::Rows);
    listWidget()->setCurrentIndex(index);
    listWidget()->scrollTo(index);
}

// Clicking column 5, again 5, then 1 gives 5 ascending, 5 descending, 1 ascending. The state
// changes for all lists, but just this view's rows are sorted now.
void CListVw::OnColumnClick(int column)
{
    if (column == s_sortColumn) {
        s_ascending = !s_ascending;
    } else {
        s_sortColumn = column;
        s_ascending = true;
    }
    SortRows();
}

// Sorts a list of row numbers by prepared keys, then hands the model its objects in that order.
// Keys "b", "a", "c" give the order 1, 0, 2.
void CListVw::SortRows()
{
    const std::vector<CObj *> &rows = rowsModel()->rows();
    const int column = s_sortColumn;
    // Each row's key is made once: display names are composed from
    // attribute values, too dear to make on every comparison.
    std::vector<SortKey> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const CObj *obj = rows[i];
        switch (column) {
        case ColName:
        case ColType:
        case ColIdStr:
        case ColGroup:
            // Folded once here, so the comparison ignores case without doing that work for each
            // pair.
            keys[i].text = itemText(obj, column).toCaseFolded();
            break;
        case ColIdNum:
            keys[i].number = obj->GetAtrValueText(AtrId::Number).toInt();
            break;
        case ColModified:
            keys[i].date = obj->GetModifiedDate();
            break;
        case ColCreated:
            keys[i].date = obj->GetCreatedDate();
            break;
        default:
            break;
        }
    }
    // Takes row numbers, not objects, and returns a negative, zero or positive result. An unknown
    // column makes all rows equal, which leaves their order alone.
    const auto compare = [column, &keys](size_t a, size_t b) {
        const SortKey &ka = keys[a];
        const SortKey &kb = keys[b];
        switch (column) {
        case ColName:
        case ColType:
        case ColIdStr:
        case ColGroup:
            return ka.text.compare(kb.text);
        case ColIdNum:
            return ka.number < kb.number ? -1 : ka.number > kb.number ? 1 : 0;
        case ColModified:
        case ColCreated:
            if (!ka.date.isValid() || !kb.date.isValid())
                return 0;
            return ka.date < kb.date ? -1 : kb.date < ka.date ? 1 : 0;
        default:
            return 0;
        }
    };
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const bool ascending = s_ascending;
    // For descending order the test is turned around instead of the result being reversed.
    // Together with the stable sort, rows with equal keys keep their previous relative order in
    // both directions, so sorting by name and then by type leaves names ordered within each type.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int result = compare(a, b);
        return ascending ? result < 0 : result > 0;
    });
    // Built apart, because rows refers to the model's own vector, which reorder is about to
    // replace.
    std::vector<CObj *> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order)
        sorted.push_back(rows[i]);
    rowsModel()->reorder(std::move(sorted));
}

std::vector<CObj *> CListVw::CollectSelection() const
{
    std::vector<CObj *> objects;
    for (int row : selectedRows())
        objects.push_back(GetItemData(row));
    return objects;
}

// With several rows selected this is the last one collected, not necessarily the one clicked last.
// Null when nothing is selected.
CObj *CListVw::GetSelectedObj() const
{
    const std::vector<CObj *> selection = CollectSelection();
    return selection.empty() ? nullptr : selection.back();
}

CListVw *CListVw::listViewOf(const CProjDoc *doc)
{
    if (!doc)
        return nullptr;
    for (View *view : doc->views()) {
        if (auto *list = qobject_cast<CListVw *>(view)) {
            // A list whose frame is already being destroyed is passed over, so that OnListFind
            // opens a new list instead of refreshing one that is about to vanish. A list without a
            // frame still counts.
            const ChildFrame *frame = list->GetParentFrame();
            if (!(frame && frame->isBeingDestroyed()))
                return list;
        }
    }
    return nullptr;
}

CDlgSelCriteria *CListVw::criteriaOf(CProjDoc *doc)
{
    auto &dialogs = criteriaDialogs();
    // Indexing inserts an empty entry for a document not seen before, and the next step fills it.
    // The result is therefore not null, and callers use it unchecked.
    auto &dialog = dialogs[doc];
    if (!dialog)
        dialog = std::make_unique<CDlgSelCriteria>();
    dialog->setDocument(doc);
    return dialog.get();
}

// Destroys the document's criteria dialog, so pointers from criteriaOf are invalid afterwards. A
// document without a dialog is no error.
void CListVw::ForgetDocument(const CProjDoc *doc)
{
    criteriaDialogs().erase(doc);
}

bool CListVw::OnListFind(CProjDoc *doc)
{
    if (!doc)
        return false;
    CDlgSelCriteria *criteria = criteriaOf(doc);
    // Cancelling leaves an open list as it is and opens no new one.
    if (!criteria->Run())
        return false;
    if (CListVw *list = listViewOf(doc)) {
        list->FillList();
        if (ChildFrame *frame = list->GetParentFrame())
            frame->ActivateFrame();
        return true;
    }
    DocTemplate *tmpl = nullptr;
    // Just creates the view; its rows are filled in OnInitialUpdate, which reads the criteria
    // accepted above.
    auto *view = DocTemplate::CreateViewOf<CListVw>(doc, TemplateId, &tmpl);
    if (!view)
        return false;
    tmpl->InitialUpdateFrame(view->GetParentFrame(), doc, true);
    return true;
}

// A view without a document counts as read-only, which also turns off the commands that edit.
bool CListVw::isReadOnly() const
{
    const CProjDoc *doc = projDoc();
    return !doc || doc->IsReadOnly();
}

// Acts on the last selected object alone. View objects open in their own view, other dictionary
// objects show their properties, and anything else is ignored.
void CListVw::openRow()
{
    CProjDoc *doc = projDoc();
    const std::vector<CObj *> selection = CollectSelection();
    if (!doc || selection.empty())
        return;
    CObj *obj = selection.back();
    if (isViewObj(obj))
        OpenViewObj(doc, obj);
    else if (obj->isKindOf(CDictObj::staticClass()))
        doc->ShowProps(obj);
}

// Takes the keys before the tree widget sees them; returning true stops it from acting on them
// too. Delete goes through the EditClear command, so it shares that command's handler, while a
// combination such as Shift+Delete passes on to the base class.
bool CListVw::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == listWidget() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            dispatchCommand(CommandId::EditClear);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openRow();
            return true;
        }
    }
    return CListViewEx::eventFilter(watched, event);
}

// Two diagrams give MenuViews, a single unit gives MenuObjects, and one of each gives MenuMixed.
// Returns 0 for an empty selection, which createContextMenu turns into no menu.
int CListVw::contextMenuId() const
{
    const std::vector<CObj *> selection = CollectSelection();
    if (selection.empty())
        return 0;
    const bool anyPlain = std::any_of(selection.begin(), selection.end(), isPlainDictObj);
    const bool anyView = std::any_of(selection.begin(), selection.end(), isViewObj);
    if (!anyPlain)
        return MenuViews;
    if (!anyView)
        return MenuObjects;
    return MenuMixed;
}

QMenu *CListVw::createContextMenu(const MenuBuilder &builder, QWidget *parent) const
{
    const int menuId = contextMenuId();
    if (!menuId)
        return nullptr;
    QList<QMenu *> popups = builder.buildMenuBar(menuId, parent);
    if (popups.isEmpty())
        return nullptr;
    // The resource may hold several popups. The first becomes the context menu and passes to the
    // caller; the rest are deleted here because nobody else would take them.
    QMenu *menu = popups.takeFirst();
    qDeleteAll(popups);
    // The root command belongs to the tree and the diagram, which choose
    // the root; the list does not offer it.
    if (QAction *root = MenuBuilder::findCommandAction(menu->actions(), CmdRootAction)) {
        menu->removeAction(root);
        delete root;
    }
    // The additional entries are for one plain dictionary object, so they are left out for views,
    // mixed selections and several rows.
    if (menuId == MenuObjects) {
        const std::vector<CObj *> selection = CollectSelection();
        if (selection.size() == 1)
            ObjContextMenu::AppendObjContextMenu(menuId, menu, builder, selection.front());
    }
    return menu;
}
