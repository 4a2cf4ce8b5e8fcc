/*
 * Builds the format dialog's controls and moves the general settings between them and the
 * specification; the column and sample methods it calls are in the class's other source. The
 * constructor creates the controls, InitControls() fills them once the dialog is initialised, and
 * accept() closes it only after SaveControls() succeeds. The specification is edited in place:
 * clicks and sample refreshes write to it before OK is pressed. m_current picks the column that
 * the column controls show, and m_applying and m_initialized hold back work while the controls are
 * being loaded.
 */
#include "CDlgTextFormat.h"

#include "CDlgExp.h"
#include "ExchangeColumn.h"
#include "TextFileCodec.h"

#include <CAtrType.h>
#include <CIEFileSpec.h>
#include <CObjType.h>

#include <DlgItem.h>

#include <Prompt.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int IdTypeList = 1; // the field message points at the object-type list

// With editable set the user can type an entry that is not listed, such as another separator.
QComboBox *choiceBox(QWidget *parent, const QStringList &entries, bool editable)
{
    auto *box = new QComboBox(parent);
    box->addItems(entries);
    box->setEditable(editable);
    return box;
}

// The button ids are the positions in texts, from 0. The click handlers store the id in the column
// as it is and ShowColumn() looks the button up by it, so reordering the texts changes the meaning
// of saved columns.
QButtonGroup *radioGroup(QWidget *parent, QBoxLayout *layout, const QStringList &texts)
{
    auto *group = new QButtonGroup(parent);
    for (int i = 0; i < texts.size(); ++i) {
        auto *radio = new QRadioButton(texts.at(i), parent);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return group;
}
} // namespace

// spec is used without a null check throughout, so it has to be valid and outlive the dialog.
CDlgTextFormat::CDlgTextFormat(CIEFileSpec *spec, CDlgExp *exchange, QWidget *parent)
    : CDlgGen(IDD, parent), m_spec(spec), m_exchange(exchange)
{
    buildControls();
}

CDlgTextFormat::~CDlgTextFormat() = default;

int CDlgTextFormat::commandOfDirection() const
{
    // Without an exchange dialog the direction is export; the sample then stays empty, as there is
    // no project to read.
    return m_exchange ? m_exchange->m_nCmd : CDlgExp::CmdExport;
}

bool CDlgTextFormat::isImport() const
{
    return commandOfDirection() == CDlgExp::CmdImport;
}

// Runs once, from the constructor, and sets no values from the specification. The connections use
// activated, clicked and editingFinished, which follow user action and not setCurrentIndex(),
// setChecked() or setText(); loading the controls therefore does not set off the handlers.
void CDlgTextFormat::buildControls()
{
    setWindowTitle(QStringLiteral("Text import/export formats"));
    auto *layout = new QVBoxLayout(this);
    auto *general = new QFormLayout;
    layout->addLayout(general);
    m_name = new QLineEdit(this);
    general->addRow(QStringLiteral("Specification name:"), m_name);
    m_types = new QComboBox(this);
    SetDlgItemId(m_types, IdTypeList);
    general->addRow(QStringLiteral("Object for imp/exp:"), m_types);
    connect(m_types, &QComboBox::activated, this, [this](int index) { SelectObjectType(index); });

    auto *widths = new QHBoxLayout;
    m_fixed = new QRadioButton(QStringLiteral("Fixed column width"), this);
    m_variable = new QRadioButton(QStringLiteral("Variable column width"), this);
    widths->addWidget(m_fixed);
    widths->addWidget(m_variable);
    general->addRow(widths);
    connect(m_fixed, &QRadioButton::clicked, this, [this] { setVariableLayout(false); });
    connect(m_variable, &QRadioButton::clicked, this, [this] { setVariableLayout(true); });

    m_fieldSep = choiceBox(
        this,
        {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("tab"), QStringLiteral("space")},
        true);
    general->addRow(QStringLiteral("Fieldseparator:"), m_fieldSep);
    m_textSep =
        choiceBox(this, {QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("none")}, true);
    general->addRow(QStringLiteral("Textseparator:"), m_textSep);
    m_fileType = choiceBox(this, TextFileCodec::fileTypeNames(), false);
    general->addRow(QStringLiteral("Filetype"), m_fileType);
    m_skip = new QLineEdit(this);
    // Keeps the count from 0 to 99999, so the sum of skipped and shown lines in sampleFromFile()
    // stays small and positive.
    m_skip->setValidator(new QIntValidator(0, 99999, m_skip));
    general->addRow(QStringLiteral("Skip lines:"), m_skip);
    m_dateOrder = choiceBox(this,
                            {QStringLiteral("DMY"), QStringLiteral("DYM"), QStringLiteral("MDY"),
                             QStringLiteral("MYD"), QStringLiteral("YDM"), QStringLiteral("YMD")},
                            false);
    general->addRow(QStringLiteral("Date sequence"), m_dateOrder);
    m_dateSep = new QLineEdit(this);
    general->addRow(QStringLiteral("Date separator"), m_dateSep);
    m_timeSep = new QLineEdit(this);
    general->addRow(QStringLiteral("Time separator"), m_timeSep);
    m_decimal = new QLineEdit(this);
    general->addRow(QStringLiteral("Decimal sign"), m_decimal);
    m_fourDigits = new QCheckBox(QStringLiteral("Four-digit year"), this);
    m_timeInDate = new QCheckBox(QStringLiteral("Time present in date?"), this);
    general->addRow(m_fourDigits);
    general->addRow(m_timeInDate);
    // These settings change how the sample is cut up or decoded, so a new choice redraws it at
    // once.
    for (QComboBox *box : {m_fieldSep, m_textSep, m_fileType})
        connect(box, &QComboBox::activated, this, [this] { RefreshSample(); });
    connect(m_skip, &QLineEdit::editingFinished, this, [this] { RefreshSample(); });
    connect(m_timeSep, &QLineEdit::editingFinished, this, [this] { RefreshSample(); });

    auto *column = new QGroupBox(this);
    auto *grid = new QGridLayout(column);
    m_number = new QLabel(column);
    m_sourceDest = new QLabel(column);
    grid->addWidget(m_number, 0, 0);
    grid->addWidget(m_sourceDest, 0, 1);
    m_attribute = new QComboBox(column);
    grid->addWidget(m_attribute, 0, 2);
    connect(m_attribute, &QComboBox::activated, this,
            [this](int index) { ChangeAttribute(index); });
    grid->addWidget(new QLabel(QStringLiteral("Start at position"), column), 1, 0);
    m_start = new QLineEdit(column);
    grid->addWidget(m_start, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Max. length"), column), 2, 0);
    m_length = new QLineEdit(column);
    grid->addWidget(m_length, 2, 1);
    m_removeZeros = new QCheckBox(QStringLiteral("Remove leading zero's"), column);
    grid->addWidget(m_removeZeros, 3, 0);
    auto *cases = new QVBoxLayout;
    // The case and form radio buttons share one parent. Their separate button groups keep them
    // independent; otherwise a choice in one set would clear the other.
    m_caseGroup = radioGroup(column, cases,
                             {QStringLiteral("No conversion"), QStringLiteral("To uppercase"),
                              QStringLiteral("To lowercase"), QStringLiteral("Initial capital")});
    grid->addLayout(cases, 4, 0);
    auto *forms = new QVBoxLayout;
    m_formGroup =
        radioGroup(column, forms,
                   {QStringLiteral("Use internal number"), QStringLiteral("Use internal code"),
                    QStringLiteral("Use desciption")});
    grid->addLayout(forms, 4, 1);
    connect(m_caseGroup, &QButtonGroup::idClicked, this, [this](int id) {
        // m_current is 0 even when there are no columns, so the index is checked before it is
        // used.
        if (m_current < int(m_spec->m_columns.size()))
            m_spec->m_columns[size_t(m_current)].m_stringConv = id;
        RefreshSample();
    });
    connect(m_formGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_current < int(m_spec->m_columns.size()))
            m_spec->m_columns[size_t(m_current)].m_codeConv = id;
        // The order matters: RefreshSample() first saves the typed position and length into the
        // column, then ShowColumn() reloads the controls from it. The other way round, typed
        // values would be lost. ShowColumn() is needed here because the conversion list is written
        // in the chosen form.
        RefreshSample();
        ShowColumn();
    });
    grid->addWidget(new QLabel(QStringLiteral("Default value"), column), 5, 0);
    m_default = new QComboBox(column);
    grid->addWidget(m_default, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Resulting conversion:"), column), 6, 0);
    m_conversion = new QComboBox(column);
    grid->addWidget(m_conversion, 6, 1);
    auto *columnButtons = new QHBoxLayout;
    // Action 0 inserts left, 1 inserts right and 2 deletes; the handler passes action == 1 as
    // InsertColumn()'s right flag.
    for (const auto &[text, action] :
         {std::pair{"Insert Col. Left", 0}, std::pair{"Insert Col. Right", 1},
          std::pair{"Delete Column", 2}}) {
        auto *button = new QPushButton(QString::fromLatin1(text), column);
        columnButtons->addWidget(button);
        // The init capture makes a plain copy, since a structured binding could not be captured by
        // name before C++20.
        connect(button, &QPushButton::clicked, this, [this, action = action] {
            if (action == 2)
                DeleteColumn();
            else
                InsertColumn(action == 1);
        });
    }
    grid->addLayout(columnButtons, 7, 0, 1, 3);
    layout->addWidget(column);

    m_sample = new QTableWidget(this);
    m_sample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click on a column's header in the sample makes it the current column.
    connect(m_sample->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int index) { SelectColumn(index); });
    layout->addWidget(m_sample);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTextFormat::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CDlgTextFormat::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    InitControls();
    return true;
}

// Loads the whole dialog from the specification. The two flags and the order of the steps below
// make sure that nothing is written back from half-filled controls and that the sample is drawn
// once, at the end.
void CDlgTextFormat::InitControls()
{
    m_applying = true;
    m_types->clear();
    m_typeList.clear();
    const int command = commandOfDirection();
    // Stays -1 when the specification has no type or one that is not offered for this direction;
    // SelectObjectType() then falls back to the first type in the list.
    int selected = -1;
    for (CObjType *type : ExchangeTypes(command)) {
        if (type == m_spec->m_objType.get())
            selected = m_types->count();
        m_types->addItem(type->GetTypeName(1));
        // m_typeList runs parallel to the box: entry i of one belongs to entry i of the other, and
        // SelectObjectType() relies on it.
        m_typeList.push_back(type);
    }
    m_types->setCurrentIndex(selected);
    loadGeneral();
    m_sourceDest->setText(isImport() ? QStringLiteral("Destination:") : QStringLiteral("Source:"));
    // Must be cleared before the next call, as SelectObjectType() returns at once while it is set.
    m_applying = false;
    SelectObjectType(selected);
    // Set after SelectObjectType(), so that the refresh inside that call does nothing and the one
    // below fills the sample.
    m_initialized = true;
    RefreshSample();
}

void CDlgTextFormat::loadGeneral()
{
    m_name->setText(m_spec->m_name);
    m_fixed->setChecked(m_spec->m_columnWidth == CIEFileSpec::FixedWidth);
    m_variable->setChecked(m_spec->m_columnWidth == CIEFileSpec::VariableWidth);
    m_fieldSep->setCurrentText(m_spec->m_fieldSep);
    m_textSep->setCurrentText(m_spec->m_textSep);
    // A stored number outside the list is pulled to the nearest entry: with four entries, 7
    // selects index 3 and -1 selects index 0.
    m_fileType->setCurrentIndex(qBound(0, m_spec->m_fileType, m_fileType->count() - 1));
    m_skip->setText(QString::number(m_spec->m_skipLines));
    // This box is not editable, so a stored sequence that is not in its list leaves the selection
    // as it was; the separator boxes above take any text.
    m_dateOrder->setCurrentText(m_spec->m_dateSequence);
    m_dateSep->setText(m_spec->m_dateSep);
    m_timeSep->setText(m_spec->m_timeSep);
    m_decimal->setText(m_spec->m_decimalSign);
    m_fourDigits->setChecked(m_spec->m_fourDigitYear != 0);
    m_timeInDate->setChecked(m_spec->m_timeInDate != 0);
    setVariableLayout(m_spec->m_columnWidth == CIEFileSpec::VariableWidth);
}

// Start positions apply to fixed widths and separators to variable ones, so the controls of the
// other layout are disabled. The specification is not touched here; saveGeneral() takes the choice
// from the radio button.
void CDlgTextFormat::setVariableLayout(bool variable)
{
    m_fixed->setChecked(!variable);
    m_variable->setChecked(variable);
    m_start->setEnabled(!variable);
    m_fieldSep->setEnabled(variable);
    m_textSep->setEnabled(variable);
}

// Disabled controls are saved too, so a fixed-width specification keeps its separators for a later
// switch to variable width.
void CDlgTextFormat::saveGeneral()
{
    m_spec->m_name = m_name->text();
    m_spec->m_columnWidth =
        m_variable->isChecked() ? CIEFileSpec::VariableWidth : CIEFileSpec::FixedWidth;
    m_spec->m_fieldSep = m_fieldSep->currentText();
    m_spec->m_textSep = m_textSep->currentText();
    m_spec->m_fileType = m_fileType->currentIndex();
    // An empty edit gives 0, so no lines are skipped.
    m_spec->m_skipLines = m_skip->text().toInt();
    m_spec->m_dateSequence = m_dateOrder->currentText();
    m_spec->m_dateSep = m_dateSep->text();
    m_spec->m_timeSep = m_timeSep->text();
    m_spec->m_decimalSign = m_decimal->text();
    m_spec->m_fourDigitYear = m_fourDigits->isChecked() ? 1 : 0;
    m_spec->m_timeInDate = m_timeInDate->isChecked() ? 1 : 0;
}

// Saves first and checks afterwards, so the checks see the typed values; after a refusal the
// specification already holds them.
bool CDlgTextFormat::SaveControls()
{
    saveGeneral();
    saveColumn();

    if (m_current < int(m_spec->m_columns.size())) {
        const CIEFileCol &col = m_spec->m_columns[size_t(m_current)];
        const CAtrType *atr = col.m_attr.get();
        // An attribute length of 0 sets no limit. With an attribute length of 8, a typed 12 is
        // refused and the focus goes to the length, while 8 passes.
        if (atr && atr->m_length > 0 && col.m_maxLength > atr->m_length) {
            Prompt::current().messageBox(
                QStringLiteral("This attribute can only contain %1 positions! Re-enter the length!")
                    .arg(atr->m_length),
                MsgBox::IconError, 0);
            m_length->setFocus();
            return false;
        }
    }
    if (!m_spec->m_objType.get() || m_spec->m_fieldSep.isEmpty()) {
        ShowFieldMsg(this, IdTypeList, QStringLiteral("Object for imp/exp:"));
        return false;
    }
    return true;
}

void CDlgTextFormat::accept()
{
    if (SaveControls())
        CDlgGen::accept();
}
