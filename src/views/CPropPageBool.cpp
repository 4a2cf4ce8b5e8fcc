/*
 * Shows the bits of one integer attribute as a list of check boxes and writes them back.
 * OnSetActive finds the object and its attribute, builds an item per attribute value and has
 * UpdateData(false) set the checks. A click reaches onItemChanged, which saves through
 * UpdateData(true). While m_loading is set, changes the page makes to the list itself are not
 * taken for clicks.
 */
#include "CPropPageBool.h"

#include "CPropVw2.h"

#include "AtrHooks.h"
#include "CAtrType.h"
#include "CAtrTypeVal.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include "Prompt.h"
#include "StringTable.h"
#include "VarConv.h"

#include <QListWidget>
#include <QVBoxLayout>

CPropPageBool::CPropPageBool(CPropVw2 *view, QWidget *parent)
    : CDictPPg(TemplateId, parent), m_view(view), m_list(new QListWidget(this))
{
    m_list->setObjectName(QStringLiteral("1160"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { onItemChanged(item); });
}

void CPropPageBool::OnSetActive()
{
    m_view->noteActivePage(this);
    SerialObject *element = m_view->modelElement();
    m_pObj =
        element && element->isKindOf(CObj::staticClass()) ? static_cast<CObj *>(element) : nullptr;
    m_pAtr = m_pObj ? FindTypeAttrOfRole2(m_pObj->type()) : nullptr;
    // The items already belong to the list when their data and check state are set, so each of
    // these calls can emit itemChanged.
    m_loading = true;
    m_list->clear();
    if (m_pAtr) {
        for (const CAtrTypeVal *val : m_pAtr->values()) {
            auto *item = new QListWidgetItem(StringTable::lookup(val->m_strIdValInt), m_list);
            item->setData(Qt::UserRole, val->m_numValInt);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    m_loading = false;
    UpdateData(false);
}

bool CPropPageBool::UpdateData(bool save)
{
    if (!m_pObj || !m_pAtr)
        return true;
    CProjDoc *doc = m_view->projDoc();
    Variant value;
    m_pObj->GetAtrValue(m_pAtr, value);
    int32_t bits = 0;
    VarToLong(value, bits);
    // Without a writable document a save turns into a load, which puts the box just clicked back
    // to the stored state.
    if (!save || !doc || doc->IsReadOnly()) {
        m_loading = true;
        for (int i = 0; i < m_list->count(); ++i) {
            QListWidgetItem *item = m_list->item(i);
            // Value number 1 is bit 0, so a stored 5 (binary 101) checks values 1 and 3. Numbers
            // outside 1 to 32 have no bit and stay unchecked.
            const int bit = item->data(Qt::UserRole).toInt() - 1;
            const bool on = bit >= 0 && bit < 32 && (uint32_t(bits) & (1u << bit));
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
        m_loading = false;
        m_bModified = false;
        return true;
    }
    // Only the bits the list shows are rebuilt from the checks.
    uint32_t rebuilt = uint32_t(bits);
    // With values 1 to 3 listed and all unchecked, a stored 9 (binary 1001) becomes 8: bit 3 has
    // no box and survives.
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        const int bit = item->data(Qt::UserRole).toInt() - 1;
        if (bit < 0 || bit >= 32)
            continue;
        if (item->checkState() == Qt::Checked)
            rebuilt |= 1u << bit;
        else
            rebuilt &= ~(1u << bit);
    }
    if (rebuilt != uint32_t(bits)) {
        LongToVar(int32_t(rebuilt), value);
        // The flag word's own check may refuse the new word: the boxes then
        // show the stored one again.
        QString error;
        AtrValidateFunc check = GetAtrValidateFunc(m_pObj, m_pAtr);
        if (check && !check(doc, m_pObj, m_pAtr, value, &error)) {
            if (!error.isEmpty())
                Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconError, 0);
            UpdateData(false);
            return false;
        }
        m_pObj->SetAtrValue(CObj::SetUndo, doc, m_pAtr, value);
    }
    m_bModified = false;
    return true;
}

void CPropPageBool::onItemChanged(QListWidgetItem *)
{
    if (m_loading)
        return;
    m_bModified = true;
    UpdateData(true);
}
