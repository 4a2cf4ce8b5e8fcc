/*
 * Lists the products of the flow behind the element the view shows and lets the user open, delete
 * or add them. fill asks FlowProducts for the relations and builds the list and m_rows side by
 * side, so a line number is the index of its relation; code that changes one must change the
 * other. The button handlers work on the relation of the current line and leave deleting and
 * showing to the view. NoteChangedObject and RemoveObject bring the list up to date when the model
 * changes.
 */
#include "CPropPagePrd.h"

#include "CPropVw2.h"
#include "FlowProducts.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CProjDoc.h"

#include "DlgItem.h"
#include "ListUtil.h"

#include "CommandId.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CPropPagePrd::CPropPagePrd(CPropVw2 *view, QWidget *parent)
    : CDictPPg(TemplateId, parent), m_view(view), m_list(new QListWidget(this))
{
    SetDlgItemId(m_list, IdList);
    auto *properties = MakeDlgButton(QStringLiteral("-> Properties"), IdProperties, this);
    auto *remove = MakeDlgButton(QStringLiteral("Delete"), IdDelete, this);
    auto *add = MakeDlgButton(QStringLiteral("Add"), IdAdd, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(properties);
    buttons->addWidget(remove);
    buttons->addWidget(add);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CPropPagePrd::updateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CPropPagePrd::OnProperties);
    connect(properties, &QPushButton::clicked, this, &CPropPagePrd::OnProperties);
    connect(remove, &QPushButton::clicked, this, &CPropPagePrd::OnDelete);
    connect(add, &QPushButton::clicked, this, &CPropPagePrd::OnAdd);
}

QPushButton *CPropPagePrd::button(int id) const
{
    return GetDlgButton(this, id);
}

// Callers pass currentRow(), which is -1 when no line is current, and test the result for null.
CDictRel *CPropPagePrd::relationAt(int row) const
{
    return ListItemAt(m_rows, row);
}

// Worked out anew at each call, so the page keeps no pointer to a flow that may have gone. An
// element that is not a CObj gives null.
CDictObj *CPropPagePrd::flow() const
{
    SerialObject *shown = m_view->shownElement();
    return shown && shown->isKindOf(CObj::staticClass())
               ? FlowProducts::FlowOf(static_cast<CObj *>(shown))
               : nullptr;
}

// The buttons start disabled; fill ends in updateButtons, which enables those that fit the new
// list.
void CPropPagePrd::OnSetActive()
{
    button(IdProperties)->setEnabled(false);
    button(IdDelete)->setEnabled(false);
    m_view->noteActivePage(this);
    fill();
}

// There is nothing to save, since adding and deleting act on the document directly; loading means
// filling the list again.
bool CPropPagePrd::UpdateData(bool save)
{
    if (!save)
        fill();
    m_bModified = false;
    return true;
}

void CPropPagePrd::fill()
{
    const CDictRel *selected = relationAt(m_list->currentRow());
    m_list->clear();
    m_rows.clear();
    for (CDictRel *rel : FlowProducts::ProductRelations(flow())) {
        m_list->addItem(rel->m_target->GetDisplayName(1));
        m_rows.push_back(rel);
    }
    const auto it = std::find(m_rows.begin(), m_rows.end(), selected);
    if (selected && it != m_rows.end())
        m_list->setCurrentRow(int(it - m_rows.begin()));
    updateButtons();
}

void CPropPagePrd::updateButtons()
{
    // In a Qt list an item can be current without being selected, so both are asked for.
    const bool selected =
        relationAt(m_list->currentRow()) != nullptr && !m_list->selectedItems().isEmpty();
    CProjDoc *doc = m_view->projDoc();
    button(IdProperties)->setEnabled(selected);
    // Delete and Add need a writable document, whereas Properties stays available on a read-only
    // one.
    button(IdDelete)->setEnabled(selected && doc && !doc->IsReadOnly());
    button(IdAdd)->setEnabled(doc && !doc->IsReadOnly());
}

int CPropPagePrd::NoteChangedObject(SerialObject *)
{
    // A copy is needed because fill clears m_rows.
    const std::vector<CDictRel *> before = m_rows;
    fill();
    if (before.empty())
        return 1;
    // The order of lines does not count: A, B against B, A gives 1, while A, B against A, C or
    // against A alone gives 0.
    const bool same = before.size() == m_rows.size()
                      && std::all_of(m_rows.begin(), m_rows.end(), [&](CDictRel *rel) {
                             return std::find(before.begin(), before.end(), rel) != before.end();
                         });
    return same ? 1 : 0;
}

int CPropPagePrd::RemoveObject(SerialObject *obj)
{
    if (!obj || !obj->isKindOf(CDict::staticClass()))
        return 0;
    const CDictRel *selected = relationAt(m_list->currentRow());
    bool removed = false;
    // Going backwards keeps the numbers of the rows still to be visited valid after an erase. The
    // walk does not stop at the first match, because a product may be the target of several
    // relations.
    for (size_t row = m_rows.size(); row-- > 0;) {
        CDictRel *rel = m_rows[row];
        if (rel == obj || rel->m_target == obj) {
            // takeItem hands the item over to the caller, so it has to be deleted here.
            delete m_list->takeItem(int(row));
            m_rows.erase(m_rows.begin() + std::ptrdiff_t(row));
            removed = true;
        }
    }
    const auto it = std::find(m_rows.begin(), m_rows.end(), selected);
    if (selected && it != m_rows.end())
        m_list->setCurrentRow(int(it - m_rows.begin()));
    return removed ? 1 : 0;
}

// Reached from the button and from a double click; it shows the relation, not the product it leads
// to.
void CPropPagePrd::OnProperties()
{
    if (CDictRel *rel = relationAt(m_list->currentRow()))
        m_view->ShowObject(m_view->projDoc(), rel, false, nullptr, 0);
}

// The line is not taken out here; that is the work of RemoveObject or of the next fill.
void CPropPagePrd::OnDelete()
{
    CProjDoc *doc = m_view->projDoc();
    CDictRel *rel = relationAt(m_list->currentRow());
    if (!doc || doc->IsReadOnly() || !rel)
        return;
    m_view->DeleteElement(rel);
}

void CPropPagePrd::OnAdd()
{
    // The list is built again only if a product was really added.
    if (FlowProducts::AddProduct(m_view->projDoc(), flow()))
        fill();
}
