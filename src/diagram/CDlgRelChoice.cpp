/*
 * Lets the user pick an existing relation of a given type between given objects, or ask for a new
 * one. ChooseRelation first counts the candidates and opens the dialog only if there are some;
 * IsEligible filters for both the count and the list. While the dialog is open, m_chosen follows
 * the selected row. A null result can mean no candidate, a cancel or the new-button, and ShowMsg
 * reports a different message for a choice than for the other two.
 */
#include "CDlgRelChoice.h"
#include "MessageIds.h"

#include "CRelListCtrl.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"
#include "CProjDoc.h"

#include "NumberedMessages.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum : uint32_t {
    MsgNoRelation = 15,
    MsgChosen = 16
};

// True when a relation of type 39 or 43 joins the two objects in either direction: the far end is
// the target of an outgoing relation and the source of an incoming one. The partner must not be
// null, or a relation with an empty end would match.
bool relatedToPartner(const CDictObj *carried, const CDictObj *partner)
{
    const auto joins = [partner](std::span<CDictRel *const> rels, bool outgoing) {
        return std::any_of(rels.begin(), rels.end(), [&](const CDictRel *rel) {
            const int32_t type = rel->typeId();
            return (type == 39 || type == 43)
                   && (outgoing ? rel->m_target : rel->m_source) == partner;
        });
    };
    return joins(carried->m_outgoing, true) || joins(carried->m_incoming, false);
}

} // namespace

CDlgRelChoice::CDlgRelChoice(CProjDoc *doc, const CDictVwObj *diagram, CDictRelType *type,
                             int value, CDictObj *source, CDictObj *target, CDictObj *partner,
                             QWidget *parent)
    : CDlgGen(TemplateId, parent),
      m_list(new CRelListCtrl(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      m_newAllowed(diagram != nullptr),
      m_doc(doc),
      m_diagram(diagram),
      m_value(value),
      m_type(type),
      m_source(source),
      m_target(target),
      m_partner(partner)
{
    m_list->setDocument(doc);
    m_new = m_buttons->addButton(QStringLiteral("New relation"), QDialogButtonBox::ActionRole);
    addHelpButton(m_buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CDlgRelChoice::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CDlgRelChoice::reject);
    connect(m_new, &QPushButton::clicked, this, [this] {
        // A row may still be selected, so the choice has to be cleared before the dialog closes;
        // null with an accepted dialog means a new relation.
        m_chosen = nullptr;
        accept();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CDlgRelChoice::onSelectionChanged);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        // Brings m_chosen up to date with the row before the dialog closes.
        onSelectionChanged();
        accept();
    });
}

// The type must match; a source, target, partner or diagram that is null sets no condition. Null
// is rejected, so callers can pass the result of a failed cast.
bool CDlgRelChoice::IsEligible(const CDictRel *rel) const
{
    if (!rel || rel->type() != m_type)
        return false;
    if (m_diagram) {
        // A relation that already has a symbol on this diagram is left out, so choosing can't put
        // it there a second time.
        for (const CObj *symbol : rel->symbols()) {
            if (symbol->GetHoldingView() == m_diagram)
                return false;
        }
    }
    if (m_source && rel->m_source != m_source)
        return false;
    if (m_target && rel->m_target != m_target)
        return false;
    if (m_partner && !(rel->m_intermediate && relatedToPartner(rel->m_intermediate, m_partner)))
        return false;
    return true;
}

// Stops at the second match, so the result is 0, 1 or 2, and 2 means "two or more": five eligible
// relations also give 2. If asked for, the first match in document order is returned, or null if
// there is none.
int CDlgRelChoice::CountEligibleRels(CDictRel **first) const
{
    int count = 0;
    if (first)
        *first = nullptr;
    if (!m_doc)
        return 0;
    for (const auto &obj : m_doc->GetObjList()) {
        auto *rel = dynamic_cast<CDictRel *>(obj.get());
        if (!IsEligible(rel))
            continue;
        if (++count == 1 && first)
            *first = rel;
        if (count == 2)
            break;
    }
    return count;
}

bool CDlgRelChoice::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    setWindowTitle(QStringLiteral("Found existing relation(s); Select one")
                   + (m_newAllowed ? QStringLiteral(" or press the new-button") : QString()));
    m_new->setVisible(m_newAllowed);
    m_list->InsertColumns(CRelListCtrl::Mode::Relations);
    if (m_doc) {
        for (const auto &obj : m_doc->GetObjList()) {
            auto *rel = dynamic_cast<CDictRel *>(obj.get());
            if (IsEligible(rel))
                m_list->AppendItem(rel);
        }
    }
    m_list->SortRows();
    // Sets the buttons for the opening state, without waiting for a selection signal.
    onSelectionChanged();
    return true;
}

void CDlgRelChoice::onSelectionChanged()
{
    m_chosen = dynamic_cast<CDictRel *>(m_list->selectedElement());
    QPushButton *ok = m_buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(m_chosen != nullptr);
    // Enter means OK with a row, else a new relation (or Cancel).
    ok->setDefault(m_chosen != nullptr);
    m_new->setDefault(!m_chosen && m_newAllowed);
    m_buttons->button(QDialogButtonBox::Cancel)->setDefault(!m_chosen && !m_newAllowed);
}

CDictRel *ChooseRelation(CProjDoc *doc, const CDictVwObj *diagram, CDictRelType *type, int value,
                         CDictObj *source, CDictObj *target, CDictObj *partner)
{
    CDlgRelChoice dialog(doc, diagram, type, value, source, target, partner);
    // With nothing to choose from, the dialog is not opened, not even to offer a new relation.
    if (dialog.CountEligibleRels(nullptr) == 0) {
        ShowMsg(MsgNoRelation, 0, true, true);
        return nullptr;
    }
    if (dialog.DoModal() != QDialog::Accepted) {
        ShowMsg(MessageId::Cancelled, 0, true, true);
        return nullptr;
    }
    ShowMsg(MsgChosen, 0, true, true);
    return dialog.chosen();
}
