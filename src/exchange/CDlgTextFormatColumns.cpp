// The column part of the formats dialog: the object type's candidate
// columns, the current column and its conversions, and the sample.

#include "CDlgTextFormat.h"

#include "CDlgExp.h"
#include "TextFileCodec.h"
#include "TextRecord.h"

#include <CAtrType.h>
#include <CAtrTypeDef.h>
#include <CAtrTypeVal.h>
#include <CIEFileSpec.h>
#include <CObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <ErrorTexts.h>
#include <VarConv.h>

#include <Prompt.h>
#include <Variant.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace {
constexpr int DefaultDefinition = 1;
// 65536 bytes for one read. readLine() hands out a longer line in pieces, and the preview loop
// counts each piece as a line.
constexpr qint64 MaxPreviewLineBytes = 64 * 1024;
// Entry 0 of the attribute box, which shifts the candidates by one: candidate i is entry i + 1.
const QString NotUsed = QStringLiteral("NotUsed");

// A new column's width: the attribute's length, or for a date the length of
// the date as the specification writes it.
int defaultLength(const CIEFileSpec &spec, const CAtrType *atr)
{
    // The attribute's own length wins, also for a date that has one.
    if (atr && atr->m_length > 0)
        return atr->m_length;
    if (atr && atr->m_dataType == CAtrType::DtDateTime) {
        QString display;
        QString format;
        // The display mask is as long as a written date, so a mask of 10 characters gives width
        // 10. The width is worked out when the attribute is assigned; a later change of the date
        // settings does not recompute it.
        spec.BuildDateMasks(display, format);
        return int(display.size());
    }
    return 10;
}

// Gives the number of the domain value that the type sets as default, or -1 when there is none.
// The attribute is tested first, so a null one ends here and one without domain texts is not
// looked up.
int typeDefault(const CObjType *type, const CAtrType *atr)
{
    Variant value;
    int32_t definition = DefaultDefinition;
    if (!(atr && atr->showsDomainTexts()) || !GetObjTypeAtrDefault(type, atr, value, definition))
        return -1;
    int32_t number = -1;
    VarToLong(value, number);
    return number;
}

QString fileForm(const CAtrTypeVal *value, int form)
{
    switch (form) {
    case CIEFileCol::InternalCode:
        return value->valueText();
    case CIEFileCol::Description:
        return value->descText();
    // Covers the internal number and also any form value that is not known here.
    default:
        return QString::number(value->m_numValInt);
    }
}
} // namespace

void CDlgTextFormat::SelectObjectType(int index)
{
    if (m_applying)
        return;
    // An index outside the list, such as the -1 from InitControls(), becomes the first type; with
    // no types at all it stays -1 and type is null.
    if (index < 0 || index >= int(m_typeList.size()))
        index = m_typeList.empty() ? -1 : 0;
    m_types->setCurrentIndex(index);
    CObjType *type = index >= 0 ? m_typeList[size_t(index)] : nullptr;
    // Columns belong to their object type, so another type drops them and the loop below builds a
    // new set. Choosing the same type again keeps the columns as edited.
    if (type != m_spec->m_objType.get()) {
        m_spec->m_columns.clear();
        m_spec->m_objType.set(type);
    }
    m_attribute->clear();
    m_attribute->addItem(NotUsed);
    m_candidates = ExchangeColumns(type);
    // True after a change of type, but also for a specification that has no columns yet. When
    // false, the loop just fills the attribute box.
    const bool fresh = m_spec->m_columns.empty();
    int start = 0;
    for (const ExchangeColumn &candidate : m_candidates) {
        m_attribute->addItem(candidate.heading);
        if (!fresh)
            continue;
        CIEFileCol col;
        AssignColumn(col, candidate);
        // Columns are laid end to end from 0: lengths 10, 20 and 5 give positions 0, 10 and 30.
        col.m_position = start;
        col.m_maxLength = defaultLength(*m_spec, candidate.attr);
        col.m_resultConv = typeDefault(type, candidate.attr);
        start += col.m_maxLength;
        m_spec->m_columns.push_back(col);
    }
    if (fresh || m_current >= int(m_spec->m_columns.size()))
        m_current = 0;
    rebuildSampleColumns();
    // Has to come before RefreshSample(), which saves the column controls into the current column:
    // without it, values left from the previous column would overwrite the new one.
    ShowColumn();
    RefreshSample();
}

void CDlgTextFormat::rebuildSampleColumns()
{
    // clear() removes the headers as well as the cells, which is why the headers are made anew
    // below. The table owns the items it is given.
    m_sample->clear();
    m_sample->setRowCount(0);
    m_sample->setColumnCount(int(m_spec->m_columns.size()));
    const QFontMetrics metrics(m_sample->font());
    for (int i = 0; i < int(m_spec->m_columns.size()); ++i) {
        const CIEFileCol &col = m_spec->m_columns[size_t(i)];
        auto *header = new QTableWidgetItem(col.m_name);
        m_sample->setHorizontalHeaderItem(i, header);
        // Room for one digit more than the length, plus 12 pixels: a column of length 5 is as wide
        // as "999999" and 12.
        m_sample->setColumnWidth(
            i, metrics.horizontalAdvance(QString(col.m_maxLength + 1, QLatin1Char('9'))) + 12);
    }
}

void CDlgTextFormat::setSampleCell(int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // column is not checked here; the callers stop at the table's column count, which is kept
    // equal to the number of columns in the specification.
    const CAtrType *atr = m_spec->m_columns[size_t(column)].m_attr.get();
    const int type = atr ? atr->m_dataType : 0;
    const bool right =
        type == CAtrType::DtNumber || type == CAtrType::DtDateTime || type == CAtrType::DtCurrency;
    item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    m_sample->setItem(row, column, item);
}

void CDlgTextFormat::SelectColumn(int index)
{
    if (index < 0 || index >= int(m_spec->m_columns.size()))
        return;
    // Saved while m_current still names the old column; after the change the typed values would
    // land in the new one.
    saveColumn();
    m_current = index;
    ShowColumn();
}

void CDlgTextFormat::saveColumn()
{
    if (m_current >= int(m_spec->m_columns.size()))
        return;
    CIEFileCol &col = m_spec->m_columns[size_t(m_current)];
    // Text that is not a number, or none, is stored as 0.
    col.m_position = m_start->text().toInt();
    col.m_maxLength = m_length->text().toInt();
    col.m_removeLeadingZeros = m_removeZeros->isChecked() ? 1 : 0;
    // The default box is enabled just for attributes with domain texts. For other columns it is
    // empty, and the stored default is left alone.
    if (m_default->isEnabled() && m_default->currentIndex() >= 0)
        col.m_resultConv = m_default->currentData().toInt();
}

// Loads the column controls from the current column. Everything that depends on the attribute is
// first disabled and emptied, then the part that suits its kind is enabled: domain texts get the
// form, default and conversion list, strings the case choice, numbers the removal of zeros.
void CDlgTextFormat::ShowColumn()
{
    const bool has = m_current < int(m_spec->m_columns.size());
    m_number->setText(has ? QString::number(m_current + 1) : QString());
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_removeZeros, m_default, m_conversion})
        control->setEnabled(false);
    for (QAbstractButton *button : m_caseGroup->buttons())
        button->setEnabled(false);
    for (QAbstractButton *button : m_formGroup->buttons())
        button->setEnabled(false);
    m_default->clear();
    m_conversion->clear();
    // No columns are left: the attribute box shows no entry and there is nothing to load.
    if (!has) {
        m_attribute->setCurrentIndex(-1);
        return;
    }
    const CIEFileCol &col = m_spec->m_columns[size_t(m_current)];
    int selected = 0;
    for (size_t i = 0; i < m_candidates.size(); ++i) {
        const ExchangeColumn &c = m_candidates[i];
        // Attribute, kind and related type must all agree, so candidates that share an attribute
        // are told apart. A placeholder has no attribute and stays at entry 0, "NotUsed".
        if (col.m_attr.get() && c.attr == col.m_attr.get() && c.kind == col.m_refCode
            && c.relatedType == col.m_type.get())
            selected = int(i) + 1;
    }
    m_attribute->setCurrentIndex(selected);
    m_start->setText(QString::number(col.m_position));
    m_length->setText(QString::number(col.m_maxLength));
    m_removeZeros->setChecked(col.m_removeLeadingZeros != 0);
    // button() returns null for an id that is not in the group; the earlier choice then stays.
    if (QAbstractButton *button = m_caseGroup->button(col.m_stringConv))
        button->setChecked(true);
    if (QAbstractButton *button = m_formGroup->button(col.m_codeConv))
        button->setChecked(true);

    const CAtrType *atr = col.m_attr.get();
    if (atr && atr->showsDomainTexts()) {
        for (QAbstractButton *button : m_formGroup->buttons())
            button->setEnabled(true);
        m_default->setEnabled(true);
        m_conversion->setEnabled(true);
        for (const CAtrTypeVal *value : atr->values()) {
            m_default->addItem(value->descText(), value->m_numValInt);
            if (value->m_numValInt == col.m_resultConv)
                m_default->setCurrentIndex(m_default->count() - 1);
            const QString file = fileForm(value, col.m_codeConv);
            // The arrow follows the data. For a value with code "A" and text "Active", the code
            // form shows "A -> Active" on import and "Active -> A" on export. The list is for
            // display and is not read back.
            m_conversion->addItem(isImport()
                                      ? QStringLiteral("%1 -> %2").arg(file, value->descText())
                                      : QStringLiteral("%1 -> %2").arg(value->descText(), file));
        }
    } else if (atr && atr->m_dataType == CAtrType::DtString) {
        for (QAbstractButton *button : m_caseGroup->buttons())
            button->setEnabled(true);
    } else if (atr && atr->m_dataType == CAtrType::DtNumber) {
        m_removeZeros->setEnabled(true);
    }
}

void CDlgTextFormat::ChangeAttribute(int index)
{
    if (m_current >= int(m_spec->m_columns.size()))
        return;
    CIEFileCol &col = m_spec->m_columns[size_t(m_current)];
    if (index > 0 && index <= int(m_candidates.size())) {
        // Entry 0 is "NotUsed", so entry 3 is m_candidates[2].
        const ExchangeColumn &candidate = m_candidates[size_t(index - 1)];
        AssignColumn(col, candidate);
        col.m_maxLength = defaultLength(*m_spec, candidate.attr);
    } else {
        // Attribute, kind and related type are cleared together, since ShowColumn() compares all
        // three; the column stays as a placeholder of width 10.
        col.m_attr.set(nullptr);
        col.m_refCode = 0;
        col.m_type.set(nullptr);
        col.m_name = QStringLiteral("Dummy");
        col.m_maxLength = 10;
    }
    if (QTableWidgetItem *header = m_sample->horizontalHeaderItem(m_current))
        header->setText(col.m_name);
    // Loads the new length into its edit before RefreshSample() saves that edit back; otherwise
    // the old length would return.
    ShowColumn();
    RefreshSample();
}

void CDlgTextFormat::DeleteColumn()
{
    auto &columns = m_spec->m_columns;
    if (m_current >= int(columns.size()))
        return;
    // Read before the erase, as the columns behind move left by it. With positions 0, 10, 30 and
    // lengths 10, 20, 5, deleting the middle one moves the last from 30 to 10.
    const int width = columns[size_t(m_current)].m_maxLength;
    columns.erase(columns.begin() + m_current);
    for (size_t i = size_t(m_current); i < columns.size(); ++i)
        columns[i].m_position = std::max(0, columns[i].m_position - width);
    m_sample->removeColumn(m_current);
    // The index now names the next column. Only when the last one was deleted does it step back;
    // with no columns left it stays 0, which the other methods check against the size.
    if (m_current >= int(columns.size()) && m_current > 0)
        --m_current;
    // As in the other actions, shown before the refresh, so that the deleted column's values are
    // not saved into its neighbour.
    ShowColumn();
    RefreshSample();
}

void CDlgTextFormat::InsertColumn(bool right)
{
    // A placeholder the user then gives an attribute; the columns behind it move.
    auto &columns = m_spec->m_columns;
    // Keeps the typed values before m_current moves; the new position below is also worked out
    // from the stored ones.
    saveColumn();
    size_t at = columns.empty() ? 0 : size_t(m_current) + (right ? 1 : 0);
    CIEFileCol col;
    col.m_name = QStringLiteral("Dummy");
    col.m_maxLength = 10;
    col.m_resultConv = -1;
    // The new column takes the place of the one it pushes back, or follows the last. With
    // positions 0, 10, 30 and lengths 10, 20, 5, inserting right of the second gives 30 and moves
    // the third to 40; right of the third gives 35.
    col.m_position = at < columns.size() ? columns[at].m_position
                     : columns.empty()   ? 0
                                         : columns.back().m_position + columns.back().m_maxLength;
    // Runs before the insert, so the new column itself is not moved.
    for (size_t i = at; i < columns.size(); ++i)
        columns[i].m_position += col.m_maxLength;
    columns.insert(columns.begin() + ptrdiff_t(at), col);
    m_current = int(at);
    rebuildSampleColumns();
    ShowColumn();
    RefreshSample();
}

void CDlgTextFormat::RefreshSample()
{
    if (!m_initialized || m_applying)
        return;
    // The sample is formed from the specification and not from the controls, so both parts are
    // saved first. Callers that changed m_current or its column must have called ShowColumn()
    // before.
    saveGeneral();
    saveColumn();
    const int scroll = m_sample->verticalScrollBar()->value();
    // Removes the rows but keeps the headers, and lets the sample methods append from row 0.
    m_sample->setRowCount(0);
    const QString mask = TextRecord::formatMask(*m_spec);
    if (isImport())
        sampleFromFile(mask);
    else
        sampleFromProject(mask);
    // The scroll bar limits the value to its range, so a shorter sample is no problem.
    m_sample->verticalScrollBar()->setValue(scroll);
}

void CDlgTextFormat::sampleFromFile(const QString &mask)
{
    if (!m_exchange || (m_exchange->m_pDoc && m_exchange->m_pDoc->IsReadOnly()))
        return;
    QFile file(m_exchange->m_strSrcPath);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompt::current().messageBox(GetLastErrorText(), MsgBox::IconError, 0);
        return;
    }
    const int wanted = m_spec->m_skipLines + 10;
    for (int line = 1; line <= wanted && !file.atEnd(); ++line) {
        // A line is shown up to a bound: the file may be one that never ends.
        QString text =
            TextFileCodec::decode(file.readLine(MaxPreviewLineBytes), m_spec->m_fileType);
        // The file is opened without text translation, so both "\n" and "\r\n" endings arrive here
        // and are cut off.
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        // Skipped lines still have to be read, to bring the file to the first record.
        if (line <= m_spec->m_skipLines)
            continue;
        const QStringList cells = TextRecord::PreviewTextRecord(*m_spec, text, mask);
        const int row = m_sample->rowCount();
        m_sample->insertRow(row);
        // A record can have more or fewer cells than there are columns; extra cells are dropped
        // and missing ones stay blank.
        for (int c = 0; c < cells.size() && c < m_sample->columnCount(); ++c)
            setSampleCell(row, c, cells.at(c));
    }
}

void CDlgTextFormat::sampleFromProject(const QString &mask)
{
    CProjDoc *doc = m_exchange ? m_exchange->m_pDoc : nullptr;
    const CObjType *type = m_spec->m_objType.get();
    if (!doc || !type)
        return;
    for (const auto &obj : doc->GetObjList()) {
        // The rows were cleared by RefreshSample(), so the row count is the number of objects
        // shown: at most 11, and the rest of the project is not visited.
        if (m_sample->rowCount() >= 11)
            break;
        // Compares the type pointers, so an object counts only when it has exactly the chosen
        // type.
        if (obj->type() != type)
            continue;
        const QStringList cells = TextRecord::FormatFields(*m_spec, obj.get(), mask);
        const int row = m_sample->rowCount();
        m_sample->insertRow(row);
        for (int c = 0; c < cells.size() && c < m_sample->columnCount(); ++c)
            setSampleCell(row, c, cells.at(c));
    }
}
