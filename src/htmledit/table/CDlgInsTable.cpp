/*
 * Asks for the size and look of a new table and turns the answers into its markup. The text fields
 * start from the defaults in m_values; OK runs accept, which goes on to the base class only when
 * readFields finds all input in range, and only then does m_values change. MakeTableHtml works
 * from a set of values alone and reads no widget, so the markup can be fetched after the dialog
 * has closed.
 */
#include "CDlgInsTable.h"
#include "HtmlStringIds.h"

#include "HtmlColorUnits.h"

#include <DlgFieldRange.h>
#include <DlgItem.h>
#include <StringTable.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Upper limit for rows, columns and border, and for a width whose unit is not percent.
constexpr int MaxCount = 65536;

QLineEdit *field(QWidget *parent, int id, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    SetDlgItemId(edit, id);
    return edit;
}
} // namespace

// m_values is declared before the widgets and so is initialised first; the fields can then take
// their first text from its defaults.
CDlgInsTable::CDlgInsTable(QWidget *parent)
    : CDlgGen(IDD, parent),
      m_unit(new QComboBox(this)),
      m_rows(field(this, IdRows, QString::number(m_values.rows))),
      m_cols(field(this, IdCols, QString::number(m_values.cols))),
      m_width(field(this, IdWidth, m_values.width)),
      m_border(field(this, IdBorder, QString::number(m_values.border))),
      m_padding(field(this, IdCellPadding, m_values.cellPadding)),
      m_spacing(field(this, IdCellSpacing, m_values.cellSpacing)),
      m_caption(field(this, IdCaption, m_values.caption))
{
    setWindowTitle(QStringLiteral("Insert Table"));
    SetDlgItemId(m_unit, IdWidthUnit);
    FillUnitCombo(m_unit);
    // Comes after the filling, since a combo box that is not editable can only select a text
    // already in its list.
    m_unit->setCurrentText(StringTable::lookup(HtmlStringId::Percent));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Rows"), m_rows);
    form->addRow(QStringLiteral("Columns"), m_cols);
    auto *width = new QHBoxLayout;
    width->addWidget(m_width);
    width->addWidget(new QLabel(QStringLiteral("in"), this));
    width->addWidget(m_unit);
    form->addRow(QStringLiteral("Width"), width);
    form->addRow(QStringLiteral("Border"), m_border);
    form->addRow(QStringLiteral("Cell Padding"), m_padding);
    form->addRow(QStringLiteral("Cell Spacing"), m_spacing);
    form->addRow(QStringLiteral("Caption"), m_caption);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgInsTable::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgInsTable::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool CDlgInsTable::OnInitDialog()
{
    return CDlgGen::OnInitDialog();
}

bool CDlgInsTable::readFields()
{
    // Collected in a local copy, so a field that fails leaves m_values as it was.
    InsTableValues read;
    // The unit first: the width's range follows it.
    read.widthUnit = m_unit->currentText();
    read.caption = m_caption->text();
    const int widthLimit =
        read.widthUnit == StringTable::lookup(HtmlStringId::Percent) ? 100 : MaxCount;
    // The first field that fails ends the chain; those after it are not read.
    if (!ReadFieldRange(m_border, 0, MaxCount, &read.border)
        || !ReadFieldRange(m_cols, 1, MaxCount, &read.cols)
        || !ReadFieldRange(m_rows, 1, MaxCount, &read.rows)
        || !ReadOptionalFieldRange(m_spacing, 0, 100, &read.cellSpacing)
        || !ReadOptionalFieldRange(m_padding, 0, 100, &read.cellPadding)
        || !ReadOptionalFieldRange(m_width, 1, widthLimit, &read.width))
        return false;
    m_values = read;
    return true;
}

void CDlgInsTable::accept()
{
    if (readFields())
        CDlgGen::accept();
}

// An empty width, spacing, padding or caption is left out, and so is a negative border; a border
// of 0 is written.
QString CDlgInsTable::MakeTableHtml(const InsTableValues &values)
{
    QString html = QStringLiteral("<TABLE COLS=\"%1\"").arg(values.cols);
    if (!values.width.isEmpty()) {
        const bool percent = values.widthUnit == StringTable::lookup(HtmlStringId::Percent);
        html += QStringLiteral(" WIDTH=\"%1%2\"").arg(values.width, percent ? "%" : "");
    }
    if (values.border >= 0)
        html += QStringLiteral(" BORDER=%1").arg(values.border);
    if (!values.cellSpacing.isEmpty())
        html += QStringLiteral(" CELLSPACING=") + values.cellSpacing;
    if (!values.cellPadding.isEmpty())
        html += QStringLiteral(" CELLPADDING=") + values.cellPadding;
    html += QLatin1Char('>');
    // Escaped, so that a caption such as a<b shows as typed instead of opening a tag.
    if (!values.caption.isEmpty())
        html += QStringLiteral("<CAPTION>") + values.caption.toHtmlEscaped()
                + QStringLiteral("</CAPTION>");
    for (int row = 0; row < values.rows; ++row) {
        html += QStringLiteral("<TR>");
        for (int col = 0; col < values.cols; ++col) {
            html += QStringLiteral("<TD");
            // The first row alone carries widths, by integer division: 3 columns give 33% each.
            // With no columns this body never runs, so nothing is divided by zero.
            if (row == 0)
                html += QStringLiteral(" width=\"%1%\"").arg(100 / values.cols);
            html += QStringLiteral("></TD>");
        }
        html += QStringLiteral("</TR>");
    }
    return html + QStringLiteral("</TABLE>");
}
