/*
 * Shows the relations of one dictionary object in two lists that act as one table, with the
 * relation on the left and its other end on the right, plus a list of the products carried by its
 * flows. Filling runs from the relation type filter to the object type filter to the rows and then
 * the products, each step using the result of the one before. Selecting a row goes through
 * selectRow, which aligns both lists and rebuilds the products. m_nFocusList remembers which list
 * was used last and so decides what Properties, Delete and Add act on. m_bFilling and m_bScrolling
 * stop the page from answering its own changes.
 */
#include "CPropPageRel.h"

#include "CListBoxNot.h"
#include "CPropVw2.h"
#include "FlowProducts.h"

#include "CDlgRelType.h"

#include "AtrId.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "SelObjRequest.h"
#include "UndoTransaction.h"
#include "TypeId.h"

#include "DlgItem.h"
#include "ListUtil.h"

#include "CommandId.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Ids of the object types whose members, subtypes included, get the products list;
// takesPartInFlows looks them up.
enum : int32_t {
    FlowPartnerType = 50,
    CommunicationPartnerType = 138,
};

const QString NoneLine = QStringLiteral("(none)");
const QString SelectedFlowHeader = QStringLiteral("-> in selected flow");
const QString OtherFlowsHeader = QStringLiteral("-> in other flows");
// Replaces the name of an other end that has been removed while the row of its relation is still
// listed.
const QString DeletedText = QStringLiteral("<deleted>");

QString typeName(const CObjType *type)
{
    return type ? type->m_name : QString();
}

// A relation type as read from the element's side: forwards where the
// element's type is the source, backwards where it is the target.
QString relTypeText(const CDictRelType *type, bool fromSource)
{
    // A type that joins an object type with itself reads the same from both sides, so both names
    // are shown. With the names "calls" and "called by" on a type Module this gives "calls /
    // called by (Module)".
    if (type->m_ref == type->m_isRef) {
        return type->m_relName + QStringLiteral(" / ") + type->m_name2 + QStringLiteral(" (")
               + typeName(type->m_ref) + QLatin1Char(')');
    }
    if (fromSource)
        return type->m_relName + QLatin1Char(' ') + typeName(type->m_isRef);
    // Without a name for the backward direction the forward one is marked, so that "calls" from a
    // type Module reads "calls (reversed) Module".
    const QString backwards =
        type->m_name2.isEmpty() ? type->m_relName + QStringLiteral(" (reversed)") : type->m_name2;
    return backwards + QLatin1Char(' ') + typeName(type->m_ref);
}

// The text of a row: the relation read from the element's side, and for a
// participation the role its intermediate object holds.
QString rowText(const CDictRel *rel, bool outgoing)
{
    const CDictRelType *type = rel->relType();
    // Unlike the filter's text, a row without a backward name shows the forward name unmarked. A
    // relation without a type gives an empty text, but still a row.
    QString text =
        type ? (outgoing || type->m_name2.isEmpty() ? type->m_relName : type->m_name2) : QString();
    if (type && type->m_sub && type->m_sub->m_id == TypeId::Participation && rel->m_intermediate)
        text += QLatin1Char(' ') + rel->m_intermediate->GetAtrValueText(AtrId::Role);
    return text;
}

// Decides whether the products list is shown at all; a missing object or type counts as no.
bool takesPartInFlows(const CObj *obj)
{
    const CObjType *type = obj ? obj->type() : nullptr;
    if (!type)
        return false;
    return type->IncludesType(FindObjTypeById(FlowPartnerType))
           || type->IncludesType(FindObjTypeById(CommunicationPartnerType));
}
} // namespace

CPropPageRel::CPropPageRel(CPropVw2 *view, QWidget *parent)
    : CDictPPg(TemplateId, parent),
      m_view(view),
      m_relTypes(new QComboBox(this)),
      m_objTypes(new QComboBox(this)),
      m_rels(new CListBoxNot(this)),
      m_others(new CListBoxNot(this)),
      m_products(new QListWidget(this)),
      m_productsLabel(new QLabel(QStringLiteral("Products"), this))
{
    SetDlgItemId(m_relTypes, IdRelTypeFilter);
    SetDlgItemId(m_objTypes, IdObjFilter);
    SetDlgItemId(m_rels, IdRelations);
    SetDlgItemId(m_others, IdOthers);
    SetDlgItemId(m_products, IdProducts);
    // Without tracking, Qt reports moves only while a button is pressed. mouseMoveEvent needs the
    // plain moves to hide the tips once the pointer is over the bare page.
    setMouseTracking(true);
    auto *properties = MakeDlgButton(QStringLiteral("-> Properties"), IdProperties, this);
    auto *remove = MakeDlgButton(QStringLiteral("Delete"), IdDelete, this);
    auto *add = MakeDlgButton(QStringLiteral("Add"), IdAdd, this);

    auto *grid = new QGridLayout;
    grid->addWidget(m_relTypes, 0, 0);
    grid->addWidget(m_objTypes, 0, 2);
    grid->addWidget(m_productsLabel, 0, 1);
    grid->addWidget(m_rels, 1, 0);
    grid->addWidget(m_products, 1, 1);
    grid->addWidget(m_others, 1, 2);
    grid->setRowStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(properties);
    buttons->addWidget(remove);
    buttons->addWidget(add);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    // The object types on offer depend on the relation type, so their combo is rebuilt before the
    // rows; that step may also reset the object filter, which the rows then use.
    connect(m_relTypes, &QComboBox::activated, this, [this] {
        m_nRelTypeFilter = m_relTypes->currentData().toInt();
        storeFilters();
        fillObjTypeCombo();
        fillRows();
    });
    connect(m_objTypes, &QComboBox::activated, this, [this] {
        m_nObjFilter = m_objTypes->currentData().toInt();
        storeFilters();
        fillRows();
    });
    // Changes made by the page itself must not move m_nFocusList, hence the test of m_bFilling in
    // these three handlers.
    connect(m_rels, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_bFilling)
            return;
        m_nFocusList = FocusRelations;
        selectRow(row);
    });
    connect(m_others, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_bFilling)
            return;
        m_nFocusList = FocusOthers;
        selectRow(row);
    });
    // Does not call selectRow, as that would rebuild the products list and lose the line just
    // chosen.
    connect(m_products, &QListWidget::currentRowChanged, this, [this] {
        if (m_bFilling)
            return;
        m_nFocusList = FocusProducts;
        updateButtons();
    });
    for (QListWidget *list :
         {static_cast<QListWidget *>(m_rels), static_cast<QListWidget *>(m_others), m_products}) {
        // A double click on a line that is already current raises no currentRowChanged, so the
        // list has to be noted here before OnProperties asks for the selected element.
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] {
            m_nFocusList = list == m_rels     ? FocusRelations
                           : list == m_others ? FocusOthers
                                              : FocusProducts;
            OnProperties();
        });
    }
    // The lists scroll together so that a relation stays level with its other end.
    connect(m_rels, &CListBoxNot::scrolled, this, [this](int v) { onScrolled(m_rels, v); });
    connect(m_others, &CListBoxNot::scrolled, this, [this](int v) { onScrolled(m_others, v); });
    m_rels->InitTooltip();
    m_others->InitTooltip();
    // One tip at a time: a move over one list hides the other's.
    m_rels->setMoveCallback([this](CListBoxNot *) { m_others->ResetTip(); });
    m_others->setMoveCallback([this](CListBoxNot *) { m_rels->ResetTip(); });
    connect(properties, &QPushButton::clicked, this, &CPropPageRel::OnProperties);
    connect(remove, &QPushButton::clicked, this, &CPropPageRel::OnDelete);
    connect(add, &QPushButton::clicked, this, &CPropPageRel::OnAdd);
}

QPushButton *CPropPageRel::button(int id) const
{
    return GetDlgButton(this, id);
}

// The three lookups by row serve callers that pass currentRow(), which is -1 without a current
// line, and that test the result for null.
CDictRel *CPropPageRel::relationAt(int row) const
{
    return ListItemAt(m_rows, row);
}

CObj *CPropPageRel::otherEndAt(int row) const
{
    return ListItemAt(m_otherEnds, row);
}

CDictRel *CPropPageRel::productRelationAt(int row) const
{
    return ListItemAt(m_productRows, row);
}

// Only sets the values; they take effect at the next fill, where a filter that is not on offer
// falls back to 0.
void CPropPageRel::setFilters(int32_t relType, int32_t objType)
{
    m_nRelTypeFilter = relType;
    m_nObjFilter = objType;
}

void CPropPageRel::storeFilters()
{
    m_view->noteRelationFilters(m_nRelTypeFilter, m_nObjFilter);
}

void CPropPageRel::OnSetActive()
{
    button(IdProperties)->setEnabled(false);
    button(IdDelete)->setEnabled(false);
    m_view->noteActivePage(this);
    fill();
}

// The tips are hidden explicitly so that none remains when the page is left.
bool CPropPageRel::OnKillActive()
{
    m_rels->ResetTip();
    m_others->ResetTip();
    return true;
}

bool CPropPageRel::UpdateData(bool save)
{
    if (!save)
        fill();
    m_bModified = false;
    return true;
}

void CPropPageRel::mouseMoveEvent(QMouseEvent *event)
{
    m_rels->ResetTip();
    m_others->ResetTip();
    CDictPPg::mouseMoveEvent(event);
}

// The order matters: the relation type combo collects m_offeredRelTypes, the object type combo is
// derived from it, and the rows need both filters settled. An element that is not a CDictObj
// leaves the lists empty.
void CPropPageRel::fill()
{
    SerialObject *element = m_view->modelElement();
    m_pObj = element && element->isKindOf(CDictObj::staticClass())
                 ? static_cast<CDictObj *>(element)
                 : nullptr;
    m_rels->ResetTip();
    m_others->ResetTip();
    fillRelTypeCombo();
    fillObjTypeCombo();
    fillRows();
}

void CPropPageRel::fillRelTypeCombo()
{
    QSignalBlocker block(m_relTypes);
    m_relTypes->clear();
    m_offeredRelTypes.clear();
    m_relTypes->addItem(QStringLiteral("All relations"), 0);
    const auto *type = m_pObj ? dynamic_cast<const CDictObjType *>(m_pObj->type()) : nullptr;
    if (type) {
        // Types with the element's type as source come first. A type that joins it with itself can
        // be in both collections and is kept once, its text being the same either way.
        for (bool fromSource : {true, false}) {
            for (CDictRelType *rel : fromSource ? type->m_refRelTypes : type->m_isRefRelTypes) {
                if (std::find(m_offeredRelTypes.begin(), m_offeredRelTypes.end(), rel)
                    != m_offeredRelTypes.end())
                    continue;
                m_offeredRelTypes.push_back(rel);
                m_relTypes->addItem(relTypeText(rel, fromSource), rel->m_id);
            }
        }
    }
    // A filter kept from another element may not be on offer here. The combo then goes to "All
    // relations", and the member is read back from it so that the two agree.
    const int index = m_relTypes->findData(m_nRelTypeFilter);
    m_relTypes->setCurrentIndex(index < 0 ? 0 : index);
    m_nRelTypeFilter = m_relTypes->currentData().toInt();
}

void CPropPageRel::fillObjTypeCombo()
{
    QSignalBlocker block(m_objTypes);
    m_objTypes->clear();
    m_objTypes->addItem(QStringLiteral("All Objects & Flows"), 0);
    const CObjType *own = m_pObj ? m_pObj->type() : nullptr;
    std::vector<const CObjType *> offered;
    // Only the relation types that pass the first filter contribute, so a chosen relation type
    // narrows this combo to its own other end.
    for (const CDictRelType *rel : m_offeredRelTypes) {
        if (m_nRelTypeFilter != 0 && rel->m_id != m_nRelTypeFilter)
            continue;
        // The end that is not the element's own type (both ends for a type
        // that joins the element's type with itself).
        const CObjType *other = rel->m_ref == own ? rel->m_isRef : rel->m_ref;
        if (!other || other->m_typeCode == TypeCode::Hidden
            || std::find(offered.begin(), offered.end(), other) != offered.end())
            continue;
        offered.push_back(other);
        m_objTypes->addItem(other->m_name, other->m_id);
    }
    const int index = m_objTypes->findData(m_nObjFilter);
    m_objTypes->setCurrentIndex(index < 0 ? 0 : index);
    m_nObjFilter = m_objTypes->currentData().toInt();
    // Stored again because the filter may just have fallen back to 0; the view would otherwise
    // keep a value that the page no longer uses.
    storeFilters();
}

// A filter of 0 lets everything through, and with both set a relation has to pass both.
bool CPropPageRel::passes(const CDictRel *rel, const CObj *other) const
{
    if (m_nRelTypeFilter != 0) {
        // If the id does not lead to a dictionary relation type, only an exact match of the type
        // id passes.
        auto *filter = dynamic_cast<CDictRelType *>(FindObjTypeById(m_nRelTypeFilter));
        if (rel->typeId() != m_nRelTypeFilter && !(filter && RelCountsAsType(rel, filter)))
            return false;
    }
    // A relation without an other end fails as soon as an object type is chosen; without that
    // filter it is listed with "(none)".
    if (m_nObjFilter != 0) {
        if (!other || !other->type())
            return false;
        if (other->typeId() != m_nObjFilter
            && !other->type()->IncludesType(FindObjTypeById(m_nObjFilter)))
            return false;
    }
    return true;
}

// Builds both lists together with m_rows and m_otherEnds. The four share one row number, so a row
// has to be added to or removed from all of them. Outgoing relations come first, then incoming
// ones.
void CPropPageRel::fillRows()
{
    // Kept only for comparison, so that the same relation can be selected again wherever it lands.
    const CDictRel *selected = relationAt(m_rels->currentRow());
    m_bFilling = true;
    m_rels->ResetTip();
    m_others->ResetTip();
    m_rels->clear();
    m_others->clear();
    m_rows.clear();
    m_otherEnds.clear();
    if (m_pObj) {
        for (bool outgoing : {true, false}) {
            for (CDictRel *rel : outgoing ? m_pObj->m_outgoing : m_pObj->m_incoming) {
                CObj *other = outgoing ? rel->m_target : rel->m_source;
                if (!passes(rel, other))
                    continue;
                m_rows.push_back(rel);
                m_otherEnds.push_back(other);
                m_rels->addItem(rowText(rel, outgoing));
                m_others->addItem(other ? static_cast<CObj *>(other)->GetDisplayName(1) : NoneLine);
            }
        }
    }
    m_bFilling = false;
    // Either branch rebuilds the products: selectRow does so itself, and without a selection
    // fillProducts is called directly. If the relation was filtered out, no row is current and the
    // products of all flows are shown.
    const auto it = std::find(m_rows.begin(), m_rows.end(), selected);
    if (selected && it != m_rows.end())
        selectRow(int(it - m_rows.begin()));
    else
        fillProducts();
    updateButtons();
}

CDictObj *CPropPageRel::selectedFlow() const
{
    return FlowProducts::FlowOf(relationAt(m_rels->currentRow()));
}

// Lists the products of the selected relation's flow first and those of the other flows below, or
// all of them together if no flow is selected. The current row of m_rels must be set beforehand,
// as the selected flow is taken from it.
void CPropPageRel::fillProducts()
{
    m_bFilling = true;
    m_products->clear();
    m_productRows.clear();
    m_productFlows.clear();
    m_nSelFlowHeader = -1;
    m_nOtherFlowsHeader = -1;
    const bool flows = takesPartInFlows(m_pObj);
    // The list and its label disappear for an object that takes no part in flows, and the lines
    // and their pointers are cleared already.
    m_products->setVisible(flows);
    m_productsLabel->setVisible(flows);
    if (!flows) {
        m_bFilling = false;
        return;
    }
    // The list, m_productRows and m_productFlows grow in step. Headers and "(none)" lines carry no
    // relation, which is how Properties and Delete recognise that they have nothing to act on.
    const auto addLine = [this](const QString &text, CDictRel *rel, CDictObj *flow) {
        m_products->addItem(text);
        m_productRows.push_back(rel);
        m_productFlows.push_back(flow);
    };
    // "(none)" under the selected flow still adds to that flow.
    const auto addProducts = [&](const std::vector<CDictObj *> &flowObjs, CDictObj *own) {
        bool any = false;
        for (CDictObj *flow : flowObjs) {
            for (CDictRel *rel : FlowProducts::ProductRelations(flow)) {
                // The element being removed may be the relation or the product, so both are
                // compared.
                if (rel == m_pRemoving || rel->m_target == m_pRemoving)
                    continue;
                addLine(rel->m_target->GetDisplayName(1), rel, flow);
                any = true;
            }
        }
        if (!any)
            addLine(NoneLine, nullptr, own);
    };
    std::vector<CDictObj *> allFlows;
    // Flows are gathered from the object's own collections and not from m_rows, so the filters do
    // not hide products here. A flow reached by several relations is entered once.
    for (const auto *list : {&m_pObj->m_outgoing, &m_pObj->m_incoming}) {
        for (const CDictRel *rel : *list) {
            if (rel == m_pRemoving)
                continue;
            CDictObj *flow = FlowProducts::FlowOf(rel);
            if (flow == m_pRemoving)
                continue;
            if (flow && std::find(allFlows.begin(), allFlows.end(), flow) == allFlows.end())
                allFlows.push_back(flow);
        }
    }
    CDictObj *selected = selectedFlow();
    m_productsLabel->setText(selected ? QStringLiteral("Products")
                                      : QStringLiteral("Products in all flows"));
    // With products A and B in the selected flow and C in another, the lines are header, A, B,
    // header, C; m_nSelFlowHeader is 0 and m_nOtherFlowsHeader is 3.
    if (selected) {
        m_nSelFlowHeader = m_products->count();
        // This header carries the flow, so Add works from it; the second header carries none, and
        // Add is disabled there.
        addLine(SelectedFlowHeader, nullptr, selected);
        addProducts({selected}, selected);
        m_nOtherFlowsHeader = m_products->count();
        addLine(OtherFlowsHeader, nullptr, nullptr);
        // Taken out so that its products are not listed again under the other flows.
        allFlows.erase(std::remove(allFlows.begin(), allFlows.end(), selected), allFlows.end());
    }
    // No flow is passed for the "(none)" line, since it would not be clear which one Add should
    // extend.
    addProducts(allFlows, nullptr);
    m_bFilling = false;
}

// Makes the row current in both lists, then rebuilds what depends on it. The flag keeps the change
// in one list from coming back through the signal of the other. m_nFocusList is left alone, so
// callers that react to the user set it first.
void CPropPageRel::selectRow(int row)
{
    m_bFilling = true;
    for (CListBoxNot *list : {m_rels, m_others}) {
        if (list->currentRow() != row)
            list->setCurrentRow(row);
    }
    m_bFilling = false;
    fillProducts();
    updateButtons();
}

// Moving the other scroll bar may raise its own scrolled signal, which would call back here;
// m_bScrolling ends that at once. Both tips go because the lines under the pointer have moved.
void CPropPageRel::onScrolled(CListBoxNot *from, int value)
{
    if (m_bScrolling)
        return;
    m_bScrolling = true;
    CListBoxNot *other = from == m_rels ? m_others : m_rels;
    other->verticalScrollBar()->setValue(value);
    from->ResetTip();
    other->ResetTip();
    m_bScrolling = false;
}

CDictObj *CPropPageRel::flowOfProductLine(int row) const
{
    return ListItemAt(m_productFlows, row);
}

// On a product line this is the relation to the product; on a header or "(none)" line it is null.
SerialObject *CPropPageRel::selectedElement() const
{
    switch (m_nFocusList) {
    case FocusRelations:
        return relationAt(m_rels->currentRow());
    case FocusOthers:
        return otherEndAt(m_others->currentRow());
    default:
        return productRelationAt(m_products->currentRow());
    }
}

void CPropPageRel::updateButtons()
{
    CProjDoc *doc = m_view->projDoc();
    const bool writable = doc && !doc->IsReadOnly();
    SerialObject *selected = selectedElement();
    button(IdProperties)->setEnabled(selected != nullptr);
    // From the list of other ends, Delete acts on the relation in the same row and not on the
    // object named there, although Properties shows that object.
    const bool deletable = m_nFocusList == FocusProducts
                               ? productRelationAt(m_products->currentRow())
                               : relationAt(m_rels->currentRow());
    button(IdDelete)->setEnabled(writable && deletable);
    // Adding a relation needs only the object, with no row selected. Adding a product needs a line
    // that carries a flow.
    bool canAdd = writable && m_pObj;
    if (m_nFocusList == FocusProducts)
        canAdd = writable && m_products->currentRow() >= 0
                 && flowOfProductLine(m_products->currentRow());
    button(IdAdd)->setEnabled(canAdd);
}

// Takes a departing element out of the lists in place. The result tells only whether the relation
// rows changed; a change in the products alone gives 0.
int CPropPageRel::RemoveObject(SerialObject *obj)
{
    if (!obj || !obj->isKindOf(CDict::staticClass()))
        return 0;
    const CDictRel *selected = relationAt(m_rels->currentRow());
    bool changed = false;
    // Taking out items can move the current row and raise signals while the lists and vectors are
    // out of step; the flag makes the handlers ignore them.
    m_bFilling = true;
    // Backwards, so that an erase does not shift the rows still to be visited.
    for (size_t row = m_rows.size(); row-- > 0;) {
        if (m_rows[row] == obj) {
            delete m_rels->takeItem(int(row));
            delete m_others->takeItem(int(row));
            m_rows.erase(m_rows.begin() + std::ptrdiff_t(row));
            m_otherEnds.erase(m_otherEnds.begin() + std::ptrdiff_t(row));
            changed = true;
        } else if (m_otherEnds[row] == obj) {
            // The relation itself still exists, so its row stays. The pointer is cleared so that
            // Properties cannot reach the object that is going.
            m_others->item(int(row))->setText(DeletedText);
            m_otherEnds[row] = nullptr;
            changed = true;
        }
    }
    m_bFilling = false;
    const auto it = std::find(m_rows.begin(), m_rows.end(), selected);
    if (selected && it != m_rows.end())
        selectRow(int(it - m_rows.begin()));
    if (takesPartInFlows(m_pObj)) {
        // The products list is built again without the element, which its
        // lists may still hold while it is being deleted.
        m_pRemoving = obj;
        fillProducts();
        m_pRemoving = nullptr;
    }
    return changed ? 1 : 0;
}

void CPropPageRel::OnProperties()
{
    if (SerialObject *element = selectedElement())
        m_view->ShowObject(m_view->projDoc(), element, true, nullptr, 0);
}

// Checks the document itself and does not rely on the button's state. Only relations are deleted
// here, also when a product line is selected: the product as such is not passed on.
void CPropPageRel::OnDelete()
{
    CProjDoc *doc = m_view->projDoc();
    if (!doc || doc->IsReadOnly())
        return;
    CDictRel *rel = m_nFocusList == FocusProducts ? productRelationAt(m_products->currentRow())
                                                  : relationAt(m_rels->currentRow());
    if (rel)
        m_view->DeleteElement(rel);
}

void CPropPageRel::OnAdd()
{
    CProjDoc *doc = m_view->projDoc();
    if (!doc || doc->IsReadOnly())
        return;
    // On the products list the new product goes to the flow of the current line; otherwise a
    // relation of the object itself is made below.
    if (m_nFocusList == FocusProducts) {
        if (FlowProducts::AddProduct(doc, flowOfProductLine(m_products->currentRow())))
            fill();
        return;
    }
    if (!m_pObj)
        return;
    CDlgRelType dialog(this);
    dialog.m_pSource = m_pObj;
    if (dialog.DoModal() != QDialog::Accepted || !dialog.m_pResult)
        return;
    CDictRelType *relType = dialog.m_pResult;
    // The direction chosen in the dialog decides which end of the type the other object must fit:
    // m_isRef if this object is the source, m_ref if it is the target.
    const bool outgoing = dialog.m_bOutgoing != 0;
    CObjType *otherType = outgoing ? static_cast<CObjType *>(relType->m_isRef)
                                   : static_cast<CObjType *>(relType->m_ref);
    // Opened only after the dialog, so cancelling there starts no undo step, but before the
    // prompt, because an object created in it must belong to the same step.
    UndoTransaction trx(doc);
    if (trx.refused())
        return;
    CDictRel *made = nullptr;
    if (CDictObj *other = PromptRelatedDictObj(doc, otherType, m_pObj)) {
        // Checked before the relation is constructed, so a refused pair never becomes a relation.
        if (ValidateNewRel(doc, m_pObj, outgoing ? 1 : 0, other, relType)) {
            // Source and target swap with the direction, so that an incoming relation runs from
            // the other object to this one.
            made = new CDictRel(doc, RelTypeToCreate(relType), nullptr, outgoing ? m_pObj : other,
                                outgoing ? other : m_pObj);
        }
    }
    if (!made) {
        // Cancelled or refused: an object made for the relation goes again.
        trx.undoOwn();
        return;
    }
    // The step is closed before the page is filled again.
    trx.end();
    fill();
    // The filters may hide the new relation; then it is not found, and the selection stays as fill
    // left it.
    const auto it = std::find(m_rows.begin(), m_rows.end(), made);
    if (it != m_rows.end())
        selectRow(int(it - m_rows.begin()));
}
