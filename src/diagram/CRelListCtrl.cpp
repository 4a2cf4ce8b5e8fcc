/*
 * Shows objects or relations as sortable rows and leads from a row back to its element.
 * InsertColumns fixes the mode and with it the column layout that AppendItem fills, so it comes
 * before any row is added. AppendItem stores the id in column 0 and the dates as numbers beside
 * their text; elementOf uses the id, the rows' comparison uses the numbers. Appending does not
 * sort: the caller runs SortRows when the list is full, and header clicks run it again.
 */
#include "CRelListCtrl.h"

#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include "OleDate.h"
#include "Variant.h"

#include <QHeaderView>

#include <algorithm>

namespace {

constexpr int32_t CreatedAtr = 56;
constexpr int32_t ModifiedAtr = 57;

struct Column
{
    const char *header;
    int width;
    bool right;
};

constexpr Column relationColumns[] = {{"From", 180, false},
                                      {"Type", 100, false},
                                      {"To", 180, false},
                                      {"Last modification", 128, true},
                                      {"Creation", 128, true}};
constexpr Column objectColumns[] = {{"Name", 200, false},
                                    {"Type", 120, false},
                                    {"Last modification", 128, true},
                                    {"Creation", 128, true}};

// Rows compare by the column's text without regard to case, dates by time
// (rows without a valid date are neither before nor after).
class RelListItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // The number AppendItem stores under UserRole + 1 marks a date cell; the localised date text
    // would not sort by time. Cells without that number on either side are compared as text. An
    // item outside a tree has no sort column and uses column 0.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(column, Qt::UserRole + 1);
        const QVariant b = other.data(column, Qt::UserRole + 1);
        if (a.isValid() || b.isValid())
            return a.isValid() && b.isValid() && a.toDouble() < b.toDouble();
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

// The shared value is a bare column index, so it means different things by mode: 2 is 'To' in a
// relation list and 'Last modification' in an object list.
int CRelListCtrl::s_sortColumn = 0;
bool CRelListCtrl::s_ascending = true;

CRelListCtrl::CRelListCtrl(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &CRelListCtrl::onHeaderClicked);
    InsertColumns(Mode::Objects);
}

// The rows go first because their texts and date numbers sit in the columns of the previous mode.
// The counts 5 and 4 must match the lengths of the two column tables.
void CRelListCtrl::InsertColumns(Mode mode)
{
    m_mode = mode;
    clear();
    const Column *columns = mode == Mode::Relations ? relationColumns : objectColumns;
    const int count = mode == Mode::Relations ? 5 : 4;
    QStringList headers;
    for (int i = 0; i < count; ++i)
        headers.append(QString::fromLatin1(columns[i].header));
    setColumnCount(count);
    setHeaderLabels(headers);
    for (int i = 0; i < count; ++i) {
        setColumnWidth(i, columns[i].width);
        headerItem()->setTextAlignment(i, columns[i].right ? Qt::AlignRight : Qt::AlignLeft);
    }
}

// Gives an empty text when the element lacks the attribute, has no value for it or holds an
// invalid date, so the cell stays blank.
QString CRelListCtrl::dateText(const CObj *element, int atrId) const
{
    Variant value;
    const CAtrType *atr = ObjAtr(element, atrId);
    if (!atr || !element->GetAtrValue(atr, value))
        return QString();
    const OleDate date(value.dateValue());
    return date.isValid() ? date.toLocaleText() : QString();
}

void CRelListCtrl::AppendItem(CObj *element)
{
    if (!element)
        return;
    QStringList texts;
    if (m_mode == Mode::Relations) {
        // In relation mode an element that is not a relation adds no row.
        const auto *rel = dynamic_cast<const CDictRel *>(element);
        if (!rel)
            return;
        const auto *type = dynamic_cast<const CDictRelType *>(rel->type());
        const QString none = QStringLiteral("<none>");
        texts << (rel->m_source ? rel->m_source->GetDisplayName(3) : none)
              << (type ? type->m_relName : QString())
              << (rel->m_target ? rel->m_target->GetDisplayName(3) : none);
    } else {
        texts << element->GetDisplayName(3)
              << (element->type() ? element->type()->GetTypeName(1) : QString());
    }
    texts << dateText(element, ModifiedAtr) << dateText(element, CreatedAtr);
    auto *item = new RelListItem(texts);
    // The row keeps the id and not the pointer, so elementOf asks the document afresh each time
    // and yields null until setDocument has been called.
    item->setData(0, IdRole, element->id());
    // The two date columns come last in both modes: 3 and 4 for relations, 2 and 3 for objects,
    // with the modification date first.
    const int first = m_mode == Mode::Relations ? 3 : 2;
    for (int i = first; i < first + 2; ++i) {
        item->setTextAlignment(i, Qt::AlignRight);
        Variant value;
        const CAtrType *atr = ObjAtr(element, i == first ? ModifiedAtr : CreatedAtr);
        // Only a valid date gets a number; otherwise the role stays unset, which is how the
        // comparison knows a row without a date.
        if (atr && element->GetAtrValue(atr, value) && OleDate(value.dateValue()).isValid())
            item->setData(i, Qt::UserRole + 1, value.dateValue());
    }
    addTopLevelItem(item);
}

CObj *CRelListCtrl::elementOf(const QTreeWidgetItem *item) const
{
    if (!item || !m_doc)
        return nullptr;
    return m_doc->FindObjInListById(item->data(0, IdRole).toInt());
}

CObj *CRelListCtrl::selectedElement() const
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    return items.isEmpty() ? nullptr : elementOf(items.front());
}

QString CRelListCtrl::displayName(const QTreeWidgetItem *item) const
{
    return item ? item->text(0) : QString();
}

// The shared column may come from a wider list: 4, chosen among relations, becomes 3 in an object
// list with its four columns. The shared value itself is not changed, so relation lists still sort
// by 4.
void CRelListCtrl::SortRows()
{
    const int column = std::clamp(s_sortColumn, 0, columnCount() - 1);
    sortItems(column, s_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// A first click on column 2 sorts it ascending, a second one descending. Only this list is sorted
// at once; others take over the choice at their next SortRows.
void CRelListCtrl::onHeaderClicked(int column)
{
    if (column == s_sortColumn)
        s_ascending = !s_ascending;
    else {
        s_sortColumn = column;
        s_ascending = true;
    }
    SortRows();
}
