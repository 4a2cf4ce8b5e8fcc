/*
 * Lists the relations a source object could get and hands back the chosen type with its direction.
 * OnInitDialog calls fill, which adds the outgoing types first and the incoming ones after them.
 * m_types runs parallel to the tree rows and m_nOutgoing marks the border between the groups, so
 * accept gets both results from the row index alone. Source, target and naming mode must be set
 * before the dialog runs.
 */
#include "CDlgRelType.h"

#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRelType.h"

#include "DlgItem.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Relation types that only the program makes (classes 2 and 4) are never
// offered; a generic one (class 1) stands for its single concrete type.
CDictRelType *offeredType(CDictRelType *type)
{
    if (!type || type->m_typeCode == 2 || type->m_typeCode == 4)
        return nullptr;
    // The cast gives null when there is no single item or it is not a relation type; fill then
    // skips the generic type.
    if (type->m_typeCode == 1)
        return dynamic_cast<CDictRelType *>(type->GetSingleListItem());
    return type;
}

// A type without a relation name is shown by its type name.
QString relationText(const CDictRelType *type)
{
    return type->m_relName.isEmpty() ? type->GetTypeName(1) : type->m_relName;
}

} // namespace

CDlgRelType::CDlgRelType(QWidget *parent)
    : CDlgGen(TemplateId, parent), m_list(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Select Type for a new relation:"));
    SetDlgItemId(m_list, IdList);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("RelationType")});
    m_list->header()->resizeSection(0, 400);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgRelType::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgRelType::reject);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CDlgRelType::accept);
}

bool CDlgRelType::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    fill();
    // Measured after fill, so the dialog cannot be made smaller than its size hint with the list
    // filled.
    m_firstSize = sizeHint();
    setMinimumSize(m_firstSize);
    return true;
}

void CDlgRelType::fill()
{
    m_list->clear();
    m_types.clear();
    m_nOutgoing = 0;
    // Without a source, or with one whose type is not a CDictObjType, the list stays empty and OK
    // does nothing.
    const auto *type = m_pSource ? dynamic_cast<const CDictObjType *>(m_pSource->type()) : nullptr;
    if (!type)
        return;
    const QString sourceName = m_pSource->GetDisplayName(m_nNamingMode);
    // Runs with 1, then 0. accept relies on this order to tell the directions apart.
    for (int outgoing = 1; outgoing >= 0; --outgoing) {
        // Starts empty for each direction: a generic type and its concrete type give one row, yet
        // a type may still appear once as outgoing and once as incoming.
        std::vector<CDictRelType *> listed;
        for (CDictRelType *candidate : outgoing ? type->m_refRelTypes : type->m_isRefRelTypes) {
            CDictRelType *relType = offeredType(candidate);
            if (!relType || std::find(listed.begin(), listed.end(), relType) != listed.end())
                continue;
            // The far end of the relation: m_isRef when the source is the referring side, m_ref
            // when it is the one referred to. With a target set, its type must be this very
            // object.
            const CDictObjType *other = outgoing ? relType->m_isRef : relType->m_ref;
            if (m_pTarget && other != m_pTarget->type())
                continue;
            listed.push_back(relType);
            QString otherText;
            // A given target is shown by name. Otherwise a placeholder names the far type, and
            // type codes 3 and 4 offer existing objects only.
            if (m_pTarget)
                otherText = m_pTarget->GetDisplayName(m_nNamingMode);
            else if (other && (other->m_typeCode == 3 || other->m_typeCode == 4))
                otherText = QStringLiteral("<Existing-") + other->GetTypeName(1) + QLatin1Char('>');
            else
                otherText = QStringLiteral("<NewOrExisting-")
                            + (other ? other->GetTypeName(1) : QString()) + QLatin1Char('>');
            const QString text = outgoing ? sourceName + QLatin1Char(' ') + relationText(relType)
                                                + QLatin1Char(' ') + otherText
                                          : otherText + QLatin1Char(' ') + relationText(relType)
                                                + QLatin1Char(' ') + sourceName;
            auto *item = new QTreeWidgetItem(m_list, {text});
            item->setData(0, Qt::UserRole, relType->m_id);
            m_types.push_back(relType);
            if (outgoing)
                ++m_nOutgoing;
        }
    }
}

void CDlgRelType::accept()
{
    QTreeWidgetItem *item = m_list->currentItem();
    // In Qt an item can be current without being selected, so both are tested.
    if (!item || !item->isSelected())
        return;
    const int index = m_list->indexOfTopLevelItem(item);
    m_pResult = m_types[size_t(index)];
    // With three outgoing rows, row 2 gives 1 and row 3, the first incoming one, gives 0.
    m_bOutgoing = index < m_nOutgoing ? 1 : 0;
    CDlgGen::accept();
}
