/*
 * Lets the user edit a set of selection criteria in an easy or an advanced layout of the same
 * dialog. m_criteria is the lasting state: writeControls, fillAttributes, fillTypes and fillFlags
 * copy it into the controls, and ReadControls parses the controls back. OK and the mode button
 * both go through ReadControls first, so a date or number that cannot be read keeps the dialog as
 * it is. The type and flag lists are tied to the criteria by row index, so their order must follow
 * m_eligible and the flag attribute's values.
 */
#include "CDlgSelCriteria.h"

#include "CAtrType.h"
#include "CAtrTypeVal.h"
#include "CObjType.h"
#include "TypeDictionary.h"

#include <CCheckListBoxNot.h>
#include <DlgItem.h>

#include <Prompt.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Attributes with this bit in m_bin are left out of the attribute combo box.
constexpr uint32_t NotSearched = 0x100;

// An invalid date shows as empty text, which readDate turns back into a null date.
QString dateText(const OleDate &date)
{
    return date.isValid() ? date.toLocaleText() : QString();
}

// An empty edit gives a null date; false when the text is no date.
bool readDate(const QString &text, OleDate *date)
{
    if (text.trimmed().isEmpty()) {
        *date = OleDate::null();
        return true;
    }
    *date = OleDate::fromLocaleText(text.trimmed());
    return date->isValid();
}

// Blank text gives 0, and writeControls shows 0 as blank again, so 0 stands for no bound. Text
// such as "12x", or 3000000000, which does not fit an int, returns false.
bool readNumber(const QString &text, int32_t *number)
{
    if (text.trimmed().isEmpty()) {
        *number = 0;
        return true;
    }
    bool ok = false;
    *number = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

CDlgSelCriteria::CDlgSelCriteria(QWidget *parent) : CDlgGen(TemplateId, parent)
{
    setWindowTitle(QStringLiteral("Criteria for selection of existing objects"));
    auto *layout = new QVBoxLayout(this);
    auto *easy = new QGridLayout;
    easy->addWidget(new QLabel(QStringLiteral("Search text"), this), 0, 0);
    m_search = new QLineEdit(this);
    SetDlgItemId(m_search, IdSearch);
    easy->addWidget(m_search, 0, 1);
    easy->addWidget(new QLabel(QStringLiteral("Search in Attributes"), this), 1, 0);
    m_attribute = new QComboBox(this);
    SetDlgItemId(m_attribute, IdAttribute);
    easy->addWidget(m_attribute, 1, 1);
    m_matchCase = new QCheckBox(QStringLiteral("Macth case"), this);
    SetDlgItemId(m_matchCase, IdMatchCase);
    easy->addWidget(m_matchCase, 2, 0, 1, 2);
    m_negative = new QCheckBox(
        QStringLiteral("Negative search (select objects NOT matching the criteria)"), this);
    SetDlgItemId(m_negative, IdNegative);
    easy->addWidget(m_negative, 3, 0, 1, 2);
    layout->addLayout(easy);

    m_advancedPart = new QWidget(this);
    auto *adv = new QGridLayout(m_advancedPart);
    adv->setContentsMargins(0, 0, 0, 0);
    adv->addWidget(new QLabel(QStringLiteral("Objecttypes:"), m_advancedPart), 0, 0);
    m_types = new CCheckListBoxNot(m_advancedPart);
    SetDlgItemId(m_types, IdTypes);
    adv->addWidget(m_types, 1, 0, 1, 3);
    auto *selectAll = new QPushButton(QStringLiteral("Select All"), m_advancedPart);
    SetDlgItemId(selectAll, IdSelectAll);
    auto *deselectAll = new QPushButton(QStringLiteral("Deselect All"), m_advancedPart);
    SetDlgItemId(deselectAll, IdDeselectAll);
    adv->addWidget(selectAll, 2, 0);
    adv->addWidget(deselectAll, 2, 1);
    adv->addWidget(new QLabel(QStringLiteral("If you selected one Objecttype, you can select "
                                             "with Attr (bool):"),
                              m_advancedPart),
                   3, 0, 1, 3);
    m_flags = new CCheckListBoxNot(m_advancedPart);
    SetDlgItemId(m_flags, IdFlags);
    adv->addWidget(m_flags, 4, 0, 1, 3);
    adv->addWidget(new QLabel(QStringLiteral("From"), m_advancedPart), 5, 1);
    adv->addWidget(new QLabel(QStringLiteral("To"), m_advancedPart), 5, 2);
    const QString rows[] = {QStringLiteral("Creation date"), QStringLiteral("Last update date"),
                            QStringLiteral("Identification (num)"),
                            QStringLiteral("Identification (str)")};
    // Even indexes are the From edits in column 1, odd ones the To edits in column 2. For i = 5
    // the edit is the To of "Identification (num)": grid row 6 + 5 / 2 = 8, column 2, id 1005.
    // writeControls and ReadControls use the same numbering.
    for (int i = 0; i < 8; ++i) {
        m_ranges[i] = new QLineEdit(m_advancedPart);
        SetDlgItemId(m_ranges[i], IdCreatedFrom + i);
        if (i % 2 == 0)
            adv->addWidget(new QLabel(rows[i / 2], m_advancedPart), 6 + i / 2, 0);
        adv->addWidget(m_ranges[i], 6 + i / 2, 1 + i % 2);
    }
    layout->addWidget(m_advancedPart);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_advancedButton = buttons->addButton(QStringLiteral("Advanced"), QDialogButtonBox::ActionRole);
    SetDlgItemId(m_advancedButton, IdAdvanced);
    addHelpButton(buttons);
    layout->addWidget(buttons);
    // OK goes to this class's accept, which reads the controls before it lets the dialog close.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSelCriteria::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_advancedButton, &QPushButton::clicked, this, &CDlgSelCriteria::ToggleMode);
    // The flags offered depend on which types are checked, so a click on a type builds them anew.
    connect(m_types, &CCheckListBoxNot::checkClicked, this, &CDlgSelCriteria::fillFlags);
    const auto checkAll = [this](bool on) {
        for (int row = 0; row < m_types->count(); ++row)
            m_types->SetCheck(row, on);
        // The mask goes together with the flag rows; bits left in it would tick rows again when
        // fillFlags next builds them.
        m_criteria.m_flagMask = 0;
        m_flags->clear();
    };
    connect(selectAll, &QPushButton::clicked, this, [checkAll] { checkAll(true); });
    connect(deselectAll, &QPushButton::clicked, this, [checkAll] { checkAll(false); });
}

bool CDlgSelCriteria::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    fillAttributes();
    writeControls();
    layoutMode();
    return true;
}

// Each item carries its attribute's id as data, with 0 for "All"; ReadControls finds the attribute
// again by that id. Without the site type only "All" is offered.
void CDlgSelCriteria::fillAttributes()
{
    m_attribute->clear();
    m_attribute->addItem(QStringLiteral("All"), QVariant::fromValue<qlonglong>(0));
    m_attribute->setCurrentIndex(0);
    const CObjType *site = FindObjTypeById(SiteTypeId);
    if (!site)
        return;
    for (const CAtrType *atr : site->m_atrTypes) {
        // Only attributes of data type 1 are offered. From sequence number 300 on, the meta type
        // must be 1 as well: with meta type 2, number 299 is listed and number 300 is not.
        if (!atr || (atr->m_bin & NotSearched) || atr->m_dataType != 1
            || (atr->m_seqNr >= 300 && atr->m_metaType != 1))
            continue;
        m_attribute->addItem(atr->m_prompt.isEmpty() ? atr->m_code : atr->m_prompt,
                             QVariant::fromValue<qlonglong>(atr->m_id));
        // Selects the attribute of the stored criteria again; if it is not in the list, "All"
        // stays selected.
        if (atr == m_criteria.m_searchAtr)
            m_attribute->setCurrentIndex(m_attribute->count() - 1);
    }
}

// Adds one row for each eligible type in the order of m_eligible. fillFlags and ReadControls use a
// row number as an index into that vector, so skipping or sorting rows here would pick wrong
// types.
void CDlgSelCriteria::fillTypes()
{
    m_types->clear();
    for (CObjType *type : m_criteria.m_eligible) {
        const bool chosen = std::find(m_criteria.m_chosen.begin(), m_criteria.m_chosen.end(), type)
                            != m_criteria.m_chosen.end();
        m_types->addCheckItem(type->m_namePl.isEmpty() ? type->m_name : type->m_namePl, chosen);
    }
}

// Counts the checked types and remembers the first. Flag values belong to one type's attribute, so
// the list stays empty unless exactly one type is checked.
void CDlgSelCriteria::fillFlags()
{
    m_flags->clear();
    int checked = 0;
    int first = -1;
    for (int row = 0; row < m_types->count(); ++row) {
        if (m_types->GetCheck(row)) {
            ++checked;
            if (first < 0)
                first = row;
        }
    }
    if (checked != 1)
        return;
    const CAtrType *flagAtr = FindTypeAttrOfRole2(m_criteria.m_eligible[size_t(first)]);
    if (!flagAtr)
        return;
    for (const CAtrTypeVal *value : flagAtr->values()) {
        // Value n is kept in bit n - 1: value 1 is mask 0x1, value 3 is mask 0x4. The range test
        // keeps the shift within the 32 bits of the mask; a value outside 1 to 32 gets a row that
        // starts unchecked.
        const int bit = value->m_numValInt - 1;
        m_flags->addCheckItem(value->descText(),
                              bit >= 0 && bit < 32 && (m_criteria.m_flagMask & (1u << bit)));
    }
}

// Fills the search options and the ranges; the attribute combo box and the two check lists have
// their own fill methods.
void CDlgSelCriteria::writeControls()
{
    m_search->setText(m_criteria.searchText());
    m_matchCase->setChecked(m_criteria.matchCase());
    m_negative->setChecked(m_criteria.m_negative);
    m_ranges[0]->setText(dateText(m_criteria.m_createdFrom));
    m_ranges[1]->setText(dateText(m_criteria.m_createdTo));
    m_ranges[2]->setText(dateText(m_criteria.m_updatedFrom));
    m_ranges[3]->setText(dateText(m_criteria.m_updatedTo));
    m_ranges[4]->setText(m_criteria.m_numFrom ? QString::number(m_criteria.m_numFrom) : QString());
    m_ranges[5]->setText(m_criteria.m_numTo ? QString::number(m_criteria.m_numTo) : QString());
    m_ranges[6]->setText(m_criteria.m_strFrom);
    m_ranges[7]->setText(m_criteria.m_strTo);
}

// Works in two steps: dates and numbers are first parsed into locals, and only when all of them
// can be read are the criteria changed. A refusal therefore leaves the criteria untouched and puts
// the focus on the field at fault. The ranges are read in easy mode too, though they are hidden
// then.
bool CDlgSelCriteria::ReadControls()
{
    OleDate dates[4];
    int32_t numbers[2];
    for (int i = 0; i < 4; ++i) {
        if (!readDate(m_ranges[i]->text(), &dates[i])) {
            Prompt::current().messageBox(QStringLiteral("Please enter a valid date and time."),
                                         MsgBox::Ok | MsgBox::IconWarning, 0);
            m_ranges[i]->setFocus();
            return false;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (!readNumber(m_ranges[4 + i]->text(), &numbers[i])) {
            Prompt::current().messageBox(QStringLiteral("Please enter an integer."),
                                         MsgBox::Ok | MsgBox::IconWarning, 0);
            m_ranges[4 + i]->setFocus();
            return false;
        }
    }
    SelCriteria &c = m_criteria;
    c.setSearchText(m_search->text(), m_matchCase->isChecked());
    c.m_negative = m_negative->isChecked();
    c.m_createdFrom = dates[0];
    c.m_createdTo = dates[1];
    c.m_updatedFrom = dates[2];
    c.m_updatedTo = dates[3];
    c.m_numFrom = numbers[0];
    c.m_numTo = numbers[1];
    c.m_strFrom = m_ranges[6]->text();
    c.m_strTo = m_ranges[7]->text();
    const int32_t atrId = int32_t(m_attribute->currentData().toLongLong());
    const CObjType *site = FindObjTypeById(SiteTypeId);
    // Id 0, the "All" item, gives a null attribute.
    c.m_searchAtr = atrId && site ? site->findAtr(atrId) : nullptr;
    // The type list is filled only in advanced mode. The count test guards the row-to-type
    // mapping: a list that does not match m_eligible in length is not read, and the earlier choice
    // of types stays.
    if (c.m_advanced && m_types->count() == int(c.m_eligible.size())) {
        c.m_chosen.clear();
        for (int row = 0; row < m_types->count(); ++row) {
            if (m_types->GetCheck(row))
                c.m_chosen.push_back(c.m_eligible[size_t(row)]);
        }
        // The mask is built from zero, so flags of an earlier type do not linger when the choice
        // is now none, several or another type.
        c.m_flagMask = 0;
        const CAtrType *flagAtr =
            c.m_chosen.size() == 1 ? FindTypeAttrOfRole2(c.m_chosen.front()) : nullptr;
        if (flagAtr) {
            const auto &values = flagAtr->values();
            // fillFlags added the rows in the order of values(), so row and value share an index;
            // the double bound covers a flag list that is empty or shorter.
            for (int row = 0; row < m_flags->count() && row < int(values.size()); ++row) {
                const int bit = values[size_t(row)]->m_numValInt - 1;
                if (m_flags->GetCheck(row) && bit >= 0 && bit < 32)
                    c.m_flagMask |= 1u << bit;
            }
        }
    }
    return true;
}

void CDlgSelCriteria::layoutMode()
{
    m_advancedPart->setVisible(m_criteria.m_advanced);
    m_advancedButton->setText(m_criteria.m_advanced ? QStringLiteral("Easy search")
                                                    : QStringLiteral("Advanced"));
    // fillFlags counts the checks that fillTypes has just set, so it must come second.
    if (m_criteria.m_advanced) {
        fillTypes();
        fillFlags();
    }
    adjustSize();
}

// Reads before it flips the mode, because ReadControls takes the check lists only while m_advanced
// is still set. layoutMode then refills them from the criteria, so the choices survive a change to
// easy mode and back.
void CDlgSelCriteria::ToggleMode()
{
    if (!ReadControls())
        return;
    m_criteria.m_advanced = !m_criteria.m_advanced;
    layoutMode();
    writeControls();
}

// Without a successful read the dialog stays open, with the message already shown.
void CDlgSelCriteria::accept()
{
    if (ReadControls())
        QDialog::accept();
}

bool CDlgSelCriteria::Run()
{
    ensureInitialized();
    // The criteria can be changed through criteria() between runs, so the controls are filled from
    // them again each time.
    fillAttributes();
    writeControls();
    layoutMode();
    // OK reads the controls; a script that answers for the user does not
    // press it, so they are read here again.
    return DoModal() == QDialog::Accepted && ReadControls();
}
