/*
 * Shows one attribute and its list of values, and takes edits back into the attribute on OK. The
 * constructor builds the controls and locks those the attribute's kind doesn't let the user
 * change; OnInitDialog then fills them through LoadData. accept calls SaveData, which checks the
 * fields one after the other and writes them only when all have passed. The owner dialog, if there
 * is one, is asked whether a code or sequence number is free. A selected value opens in a dialog
 * of its own.
 */
#include "CDlgAtrDetails.h"

#include "CDlgAtrValDetails.h"
#include "CDlgObjAtr.h"

#include <CAtrType.h>
#include <CAtrTypeVal.h>

#include <DlgFieldRange.h>
#include <DlgItem.h>
#include <NumberedMessages.h>
#include <StringTable.h>

#include <Variant.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int MsgNotUserCode = 128;
constexpr int MsgCodeInUse = 121;
constexpr int MsgSeqNrInUse = 122;
const QString UserCodePrefix = QStringLiteral("UD_");

// One entry of a fixed combo box: the text comes from the string table under stringId, and value
// is the attribute's number for it, kept as the item's data.
struct Choice
{
    unsigned stringId;
    int value;
};
constexpr Choice DataTypes[] = {{282, 1}, {284, 3}, {285, 4}, {286, 5}, {287, 6}};
constexpr Choice LovTypes[] = {{289, 1}, {290, 2}, {291, 3}, {292, 4},
                               {293, 5}, {294, 6}, {295, 7}};

// One line edit of the form; maxLength limits the characters that can be typed, not the size of a
// number.
struct TextField
{
    int id;
    const char *label;
    int maxLength;
};
constexpr TextField TextFields[] = {
    {CDlgAtrDetails::IdName, "Name", 50},
    {CDlgAtrDetails::IdShortName, "Short Name", 50},
    {CDlgAtrDetails::IdLongName, "Long Name", 100},
    {CDlgAtrDetails::IdCode, "Code", 30},
    {CDlgAtrDetails::IdSeqNr, "Sequence Number", 5},
    {CDlgAtrDetails::IdLength, "Length", 5},
    {CDlgAtrDetails::IdPrecision, "Pecision", 5},
};

// Fills a combo box from the range first up to, but not including, last and selects the entry
// whose data equals current. With DataTypes, a current of 4 finds the third entry, index 2. A
// value missing from the table, such as 2, gives -1 from findData, and the box shows no choice.
QComboBox *choiceCombo(int id, const Choice *first, const Choice *last, int current,
                       QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    SetDlgItemId(combo, id);
    for (const Choice *c = first; c != last; ++c)
        combo->addItem(StringTable::lookup(c->stringId), c->value);
    combo->setCurrentIndex(combo->findData(current));
    // Shown only: the details never change how the values are kept.
    combo->setEnabled(false);
    return combo;
}

} // namespace

// atr is read already in the initializers, so it must not be null; owner may be. Both are kept as
// plain pointers and have to outlive the dialog.
CDlgAtrDetails::CDlgAtrDetails(CAtrType *atr, CDlgObjAtr *owner, QWidget *parent)
    : CDlgGen(IDD, parent),
      m_atr(atr),
      m_owner(owner),
      m_dataType(choiceCombo(IdDataType, std::begin(DataTypes), std::end(DataTypes),
                             atr->m_dataType, this)),
      m_lovType(
          choiceCombo(IdLovType, std::begin(LovTypes), std::end(LovTypes), atr->m_lovType, this)),
      m_show(new QCheckBox(QStringLiteral("Show in lists to user?"), this)),
      m_values(new QListWidget(this))
{
    QString title = QStringLiteral("Attribute details");
    if (atr->isUserDefined())
        title += QStringLiteral(" (User Defined)");
    setWindowTitle(title);
    SetDlgItemId(m_show, IdShowInLists);
    SetDlgItemId(m_values, IdValues);

    auto *form = new QFormLayout;
    for (const TextField &f : TextFields) {
        auto *edit = new QLineEdit(this);
        SetDlgItemId(edit, f.id);
        edit->setMaxLength(f.maxLength);
        // Only a user's own attribute is renamed or renumbered here.
        edit->setReadOnly(!atr->isUserDefined() || f.id == IdPrecision);
        form->addRow(QString::fromLatin1(f.label), edit);
    }
    form->addRow(QStringLiteral("Datatype"), m_dataType);
    form->addRow(QStringLiteral("Type list of values"), m_lovType);
    form->addRow(QString(), m_show);
    auto *valDetails = new QPushButton(QStringLiteral("Att Val Details"), this);
    SetDlgItemId(valDetails, IdAttValDetails);
    // Push buttons in a dialog are auto-default; without this, Enter could open the value details
    // instead of pressing OK.
    valDetails->setAutoDefault(false);
    connect(valDetails, &QPushButton::clicked, this, &CDlgAtrDetails::OnAttValDetails);
    connect(m_values, &QListWidget::itemDoubleClicked, this, &CDlgAtrDetails::OnAttValDetails);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgAtrDetails::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_values, 1);
    layout->addWidget(valDetails);
    layout->addWidget(buttons);
}

bool CDlgAtrDetails::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    LoadData();
    return true;
}

QLineEdit *CDlgAtrDetails::field(int id) const
{
    // Gives null for an id whose control isn't a line edit, such as one of the combo boxes;
    // LoadData and SaveData use the result unchecked, so they pass only ids from TextFields.
    return qobject_cast<QLineEdit *>(GetDlgItem(this, id));
}

// Copies the attribute into the controls. The member names differ from the labels: m_rowHead is
// the name, m_colHead the short name and m_prompt the long name. SaveData uses the same pairs, so
// a change to one must be made in both.
void CDlgAtrDetails::LoadData()
{
    field(IdName)->setText(m_atr->m_rowHead);
    field(IdShortName)->setText(m_atr->m_colHead);
    field(IdLongName)->setText(m_atr->m_prompt);
    field(IdCode)->setText(m_atr->m_code);
    field(IdSeqNr)->setText(QString::number(m_atr->m_seqNr));
    field(IdLength)->setText(QString::number(m_atr->m_length));
    field(IdPrecision)->setText(QString::number(m_atr->m_prec));
    m_show->setChecked(m_atr->m_bin & CAtrType::FlagShowInLists);

    m_values->clear();
    for (const CAtrTypeVal *value : m_atr->values()) {
        QString text;
        // The list kind decides which part of a value is shown. It is the same for the whole loop,
        // so either every value gets a line or none does, and OnAttValDetails can use a line's row
        // as an index into values().
        switch (m_atr->m_lovType) {
        case CAtrType::LovNumbers:
            text = QString::number(value->m_numValInt);
            break;
        case CAtrType::LovValueTexts:
            text = value->valueText();
            break;
        case CAtrType::LovDescriptions:
            text = value->descText();
            break;
        default:
            continue;
        }
        m_values->addItem(text);
    }
}

// Puts the user back on the control that was turned down, with its text selected for retyping. It
// returns false in every case, so SaveData can return its result directly.
bool CDlgAtrDetails::refuse(QWidget *control)
{
    control->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    return false;
}

bool CDlgAtrDetails::SaveData()
{
    if (m_atr->isUserDefined()) {
        // Checked in the order of the fields; the first refusal keeps the
        // dialog open on its field.
        for (int id : {int(IdName), int(IdShortName)}) {
            if (field(id)->text().isEmpty()) {
                ShowFieldMsg(this, id,
                             id == IdName ? QStringLiteral("Name") : QStringLiteral("Short Name"));
                return refuse(field(id));
            }
        }
        QLineEdit *codeField = field(IdCode);
        const QString code = codeField->text();
        if (code.isEmpty()) {
            ShowFieldMsg(this, IdCode, QStringLiteral("Code"));
            return refuse(codeField);
        }
        if (!code.startsWith(UserCodePrefix)) {
            ShowMsg1(MsgNotUserCode, Variant::fromString(code));
            return refuse(codeField);
        }
        // A temporary attribute carries the entered code, and later the sequence number, to the
        // owner's checks; m_atr itself stays untouched until all fields have passed. Without an
        // owner both checks are skipped.
        CAtrType probe;
        probe.m_code = code;
        if (m_owner && !m_owner->IsCodeFree(&probe)) {
            ShowMsg1(MsgCodeInUse, Variant::fromString(code));
            return refuse(codeField);
        }
        if (!CheckAtrCode(code))
            return refuse(codeField);
        int32_t seqNr = 0;
        // The limits go to the reader along with the field; 99999 is also the largest number that
        // fits the field's five characters.
        if (!ReadFieldRange(field(IdSeqNr), 2001, 99999, &seqNr))
            return refuse(field(IdSeqNr));
        probe.m_seqNr = seqNr;
        if (m_owner && !m_owner->IsSeqNrFree(&probe)) {
            ShowMsg(MsgSeqNrInUse);
            return refuse(field(IdSeqNr));
        }
        int32_t length = 0;
        if (!ReadFieldRange(field(IdLength), 1, 65536, &length))
            return refuse(field(IdLength));

        // Nothing above this point writes to m_atr, so a refusal leaves the attribute as it was.
        // The precision isn't taken back, as its field is read-only.
        m_atr->m_rowHead = field(IdName)->text();
        m_atr->m_colHead = field(IdShortName)->text();
        m_atr->m_prompt = field(IdLongName)->text();
        m_atr->m_code = code;
        m_atr->m_seqNr = seqNr;
        m_atr->m_length = length;
    }
    // Runs for every attribute, user-defined or not. Only this one bit of m_bin changes; the other
    // flags keep their state.
    if (m_show->isChecked())
        m_atr->m_bin |= CAtrType::FlagShowInLists;
    else
        m_atr->m_bin &= ~uint32_t(CAtrType::FlagShowInLists);
    return true;
}

void CDlgAtrDetails::OnAttValDetails()
{
    const QList<QListWidgetItem *> items = m_values->selectedItems();
    if (items.isEmpty())
        return;
    // The list holds a line for every value in order (kinds that show no text
    // have no lines at all).
    const int row = m_values->row(items.first());
    const auto &values = m_atr->values();
    if (row < 0 || size_t(row) >= values.size())
        return;
    // OK in that dialog changes the value at once, so cancelling this one afterwards doesn't undo
    // it.
    CDlgAtrValDetails details(values[size_t(row)], this);
    details.DoModal();
}

// Closes the dialog only when the fields were taken; otherwise it stays open on the refused one.
void CDlgAtrDetails::accept()
{
    if (SaveData())
        QDialog::accept();
}
