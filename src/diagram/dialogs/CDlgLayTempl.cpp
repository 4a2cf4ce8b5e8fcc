/*
 * Edits one layout template in place through a reference that the caller supplies. The constructor
 * only builds and wires the controls; OnInitDialog fills them, so the public fields such as
 * m_pType must be set between the two. Colours, shape and the list of text lines change the
 * template as soon as the user picks them, and the preview draws from the same object. Name,
 * number, sizes, line width, check boxes and techniques wait in their controls until accept has
 * checked them. A caller that wants Cancel to undo everything must therefore pass a copy and drop
 * it.
 */
#include "CDlgLayTempl.h"

#include "CDlgLayTemplObj.h"
#include "ChooseColour.h"
#include "CDlgSelShape.h"
#include "ShapePictures.h"

#include "AtrTypeLookup.h"
#include "CAtrTypeDef.h"
#include "CDiagRelLineType.h"
#include "CDiagRelType.h"
#include "CDictVwObjType.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "TypeDictionary.h"

#include "CCheckListBoxNot.h"
#include "DlgItem.h"
#include "UnitConv.h"

#include "DcMapping.h"
#include "DcPainterDevice.h"
#include "DrawContext.h"
#include "Prompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Id of the attribute type whose default on the diagram type picks the unit of the two size
// fields; see unit().
constexpr int AtrUnit = 37;

// The technique flag that makes a technique apply to a diagram type.
uint32_t techniqueFlagFor(int32_t diagTypeId)
{
    // Other diagram types give 0, which OnInitDialog takes as no filter, so it then lists every
    // technique.
    switch (diagTypeId) {
    case 11:
        return 0x4;
    case 13:
        return 0x8;
    case 12:
        return 0x10;
    case 21:
        return 0x20;
    default:
        return 0;
    }
}

// The preview of the template's shape, at 720 units per inch, y up, inside
// the control shrunk by 25 units on each side.
class TemplPreview : public QWidget
{
public:
    // Keeps a reference, not a copy, so the template must outlive the widget. A change to the
    // template shows only after the next update().
    TemplPreview(const CLayTempl &templ, QWidget *parent) : QWidget(parent), m_templ(templ)
    {
        setMinimumSize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        DcPainterDevice device(&painter);
        DrawContext dc(&device);
        DcMapping mapping;
        // One inch of device pixels is set against 720 logical units, and the negative height
        // turns y upwards. At 96 pixels per inch a control of 120 by 80 pixels measures 900 by
        // -600, so the drawing area runs from (25, -25) to (875, -575).
        mapping.setViewportExt(Size(dc.logPixelsX(), dc.logPixelsY()));
        mapping.setWindowExt(Size(720, -720));
        dc.setMapping(mapping);
        const Point size = mapping.toLogical(Point(width(), height()));
        const Rect area(25, -25, size.x - 25, size.y + 25);
        // accept can store a width of -1, which is raised to 0 for the pen here.
        const DcPen oldPen = dc.selectPen(
            DcPen(m_templ.m_pen.style, std::max(0, m_templ.m_pen.widthX), m_templ.m_pen.color));
        const DcBrush oldBrush = dc.selectBrush(DcBrush::solid(m_templ.m_brush.color));
        ShapePictures::PaintInto(dc, m_templ.symRect(), m_templ.symLine(), area);
        dc.selectBrush(oldBrush);
        dc.selectPen(oldPen);
    }

private:
    const CLayTempl &m_templ;
};

} // namespace

// The controls get this dialog as parent, so Qt deletes them with it. The preview is given the
// caller's template itself and so follows edits made while the dialog is open. Nothing here may
// depend on m_pType, which is still null at this point.
CDlgLayTempl::CDlgLayTempl(CLayTempl &templ, QWidget *parent)
    : CDlgGen(TemplateId, parent),
      m_templ(templ),
      m_name(new QLineEdit(this)),
      m_number(new QLineEdit(this)),
      m_width(new QLineEdit(this)),
      m_sizeX(new QLineEdit(this)),
      m_sizeY(new QLineEdit(this)),
      m_showInLists(new QCheckBox(QStringLiteral("Show in lists to user?"), this)),
      m_shadow(new QCheckBox(QStringLiteral("Shadow?"), this)),
      m_lines(new QListWidget(this)),
      m_lineNew(new QPushButton(QStringLiteral("New..."), this)),
      m_lineDetails(new QPushButton(QStringLiteral("Details..."), this)),
      m_lineDelete(new QPushButton(QStringLiteral("Delete..."), this)),
      m_techniques(new CCheckListBoxNot(this)),
      m_preview(new TemplPreview(templ, this)),
      m_fillSwatch(new QLabel(this)),
      m_lineSwatch(new QLabel(this))
{
    setWindowTitle(QStringLiteral("LT"));
    // accept names an offending field by the id tied to its control here.
    SetDlgItemId(m_name, IdName);
    SetDlgItemId(m_number, IdNumber);
    SetDlgItemId(m_showInLists, IdShowInLists);
    SetDlgItemId(m_shadow, IdShadow);
    SetDlgItemId(m_width, IdLineWidth);
    SetDlgItemId(m_sizeX, IdSizeX);
    SetDlgItemId(m_sizeY, IdSizeY);
    SetDlgItemId(m_lines, IdLines);
    SetDlgItemId(m_lineNew, IdLineNew);
    SetDlgItemId(m_lineDetails, IdLineDetails);
    SetDlgItemId(m_lineDelete, IdLineDelete);
    SetDlgItemId(m_techniques, IdTechniques);
    SetDlgItemId(m_preview, IdPreview);
    m_fillSwatch->setFixedSize(24, 16);
    m_lineSwatch->setFixedSize(24, 16);
    auto *shape = new QPushButton(QStringLiteral("Change..."), this);
    auto *fill = new QPushButton(QStringLiteral("Set..."), this);
    auto *lineColour = new QPushButton(QStringLiteral("Set..."), this);
    SetDlgItemId(shape, IdShape);
    SetDlgItemId(fill, IdFillColour);
    SetDlgItemId(lineColour, IdLineColour);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("LT Name"), m_name);
    form->addRow(QStringLiteral("Sequence"), m_number);
    form->addRow(m_showInLists);
    form->addRow(m_shadow);
    form->addRow(QStringLiteral("Line width (points)"), m_width);
    form->addRow(QStringLiteral("Default Size Horiz."), m_sizeX);
    form->addRow(QStringLiteral("Vertical"), m_sizeY);
    form->addRow(QStringLiteral("Shape"), shape);
    auto *fillRow = new QHBoxLayout;
    fillRow->addWidget(m_fillSwatch);
    fillRow->addWidget(fill);
    form->addRow(QStringLiteral("Background color"), fillRow);
    auto *lineRow = new QHBoxLayout;
    lineRow->addWidget(m_lineSwatch);
    lineRow->addWidget(lineColour);
    form->addRow(QStringLiteral("Line Color"), lineRow);
    form->addRow(QStringLiteral("Drawing Techn.:"), m_techniques);

    auto *lineButtons = new QHBoxLayout;
    lineButtons->addWidget(m_lineNew);
    lineButtons->addWidget(m_lineDetails);
    lineButtons->addWidget(m_lineDelete);
    auto *right = new QVBoxLayout;
    right->addWidget(m_preview, 1);
    right->addWidget(m_lines, 1);
    right->addLayout(lineButtons);

    auto *columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addLayout(right);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgLayTempl::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgLayTempl::reject);
    connect(shape, &QPushButton::clicked, this, &CDlgLayTempl::OnChangeShape);
    // The address of the template's own colour is handed over, so a choice takes effect without
    // waiting for OK; only the swatches and the preview need repainting.
    connect(fill, &QPushButton::clicked, this, [this] {
        if (ChooseColour(this, &m_templ.m_brush.color))
            paintSwatches();
    });
    connect(lineColour, &QPushButton::clicked, this, [this] {
        if (ChooseColour(this, &m_templ.m_pen.color))
            paintSwatches();
    });
    connect(m_lineNew, &QPushButton::clicked, this, &CDlgLayTempl::OnNewLine);
    connect(m_lineDetails, &QPushButton::clicked, this, &CDlgLayTempl::OnLineDetails);
    connect(m_lineDelete, &QPushButton::clicked, this, &CDlgLayTempl::OnDeleteLine);
    connect(m_lines, &QListWidget::itemSelectionChanged, this, &CDlgLayTempl::updateButtons);
}

// A type set by the caller decides; without one the template counts as a line template when it
// holds a line symbol.
bool CDlgLayTempl::isLineTemplate() const
{
    return m_pType ? m_pType->isKindOf(CDiagRelLineType::staticClass())
                   : m_templ.symLine() != nullptr;
}

// The unit comes from the default that the diagram type gives to attribute AtrUnit. Without a
// symbol type, a diagram type or such a default the answer is 1. OnInitDialog and accept must both
// convert with it, or a size would change merely by passing through the dialog.
int CDlgLayTempl::unit() const
{
    Variant value;
    int32_t defType = 0;
    const CObjType *diagType = m_pType ? m_pType->m_diagType : nullptr;
    if (diagType
        && GetObjTypeAtrDefault(diagType, FindAtrTypeById(AtrUnit, nullptr), value, defType))
        return value.longValue();
    return 1;
}

bool CDlgLayTempl::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    // Only a user-defined template may change its name and number or gain text lines; the other
    // fields stay open for built-in ones too.
    const bool user = (m_templ.m_bin & CLayTempl::FlagUserDefined) != 0;
    setWindowTitle(QStringLiteral("LayoutTemplate details")
                   + (user ? QStringLiteral(" (User Defined)") : QString()));
    m_name->setText(m_templ.m_name);
    m_name->setMaxLength(50);
    m_number->setText(QString::number(m_templ.m_seqNrLt));
    m_name->setReadOnly(!user);
    m_number->setReadOnly(!user);
    m_lineNew->setEnabled(user);
    m_showInLists->setChecked(m_templ.m_bin & CLayTempl::FlagShowInLists);
    m_shadow->setChecked(m_templ.m_shadow != 0);
    // The pen width is kept in tenths of a point, so 15 is shown as 1.5. The C locale fixes the
    // decimal point, because accept parses the text with the same locale whatever the system uses.
    m_width->setText(QLocale::c().toString(m_templ.m_pen.widthX / 10.0));
    // A line template has no default size to edit. Its size fields stay hidden and unfilled, and
    // accept skips them for the same reason.
    const bool line = isLineTemplate();
    m_sizeX->setVisible(!line);
    m_sizeY->setVisible(!line);
    m_lineSwatch->setVisible(!line);
    if (!line) {
        m_sizeX->setText(QLocale::c().toString(LengthToUnits(m_templ.m_sizeX, unit()), 'f', 2));
        m_sizeY->setText(QLocale::c().toString(LengthToUnits(m_templ.m_sizeY, unit()), 'f', 2));
    }
    // Without a symbol type or diagram type the id passed is 0, which gives no flag. For diagram
    // type 13 the flag is 0x8, and only techniques with that bit are listed.
    const uint32_t flag =
        techniqueFlagFor(m_pType && m_pType->m_diagType ? m_pType->m_diagType->m_id : 0);
    for (const auto &tech : TypeDictionary::current().DrawTechList) {
        if (flag && !(tech->m_flags & flag))
            continue;
        const bool linked =
            std::find(m_templ.m_drawTechs.begin(), m_templ.m_drawTechs.end(), tech.get())
            != m_templ.m_drawTechs.end();
        // The row and its pointer are added together, after the filter, so row i of the check list
        // always belongs to m_techRows[i]. accept relies on this.
        m_techniques->addCheckItem(tech->m_name, linked);
        m_techRows.push_back(tech.get());
    }
    m_techniques->SetReadOnly(m_techRows.empty());
    paintSwatches();
    fillLines();
    return true;
}

// Repaints the preview as well, since it is drawn with the same two colours.
void CDlgLayTempl::paintSwatches()
{
    PaintSwatch(m_fillSwatch, m_templ.m_brush.color);
    PaintSwatch(m_lineSwatch, m_templ.m_pen.color);
    m_preview->update();
}

// Rows follow the order of m_objects, so a row number doubles as an index into it. Any change to
// the number or order of the text lines must be followed by a refill.
void CDlgLayTempl::fillLines()
{
    m_lines->clear();
    for (const auto &line : m_templ.m_objects)
        m_lines->addItem(line->GetDisplayName(m_templ));
    // The refill leaves no row selected, so the Details and Delete buttons have to be brought up
    // to date.
    updateButtons();
}

void CDlgLayTempl::updateButtons()
{
    // A list can have a current row that is not selected, hence both tests.
    const bool selected = m_lines->currentRow() >= 0 && !m_lines->selectedItems().isEmpty();
    m_lineDetails->setEnabled(selected);
    // Details stay open for a built-in template, but its text lines cannot be deleted.
    m_lineDelete->setEnabled(selected && (m_templ.m_bin & CLayTempl::FlagUserDefined));
}

void CDlgLayTempl::OnChangeShape()
{
    CDlgSelShape dialog(this);
    dialog.m_pType = m_pType;
    dialog.m_pDrawTech = m_pDrawTech;
    // The two symbol classes are cast to their common base because both branches of the
    // conditional need one type.
    dialog.m_pPreset = m_templ.symLine() ? static_cast<SerialObject *>(m_templ.symLine())
                                         : static_cast<SerialObject *>(m_templ.symRect());
    if (dialog.DoModal() != QDialog::Accepted || !dialog.m_pResult)
        return;
    // The class of the chosen object decides which setSymbol overload runs; a result of neither
    // class leaves the shape as it was.
    if (auto *rect = dynamic_cast<CSymRect *>(dialog.m_pResult))
        m_templ.setSymbol(rect);
    else if (auto *line = dynamic_cast<CSymLine *>(dialog.m_pResult))
        m_templ.setSymbol(line);
    m_preview->update();
}

// The title uses the template's stored name, so a new name typed in the field but not yet accepted
// does not appear in it.
bool CDlgLayTempl::editLine(CLayTemplObj &line)
{
    CDlgLayTemplObj dialog(line, m_templ, this);
    dialog.setWindowTitle(QStringLiteral("LT \"") + m_templ.m_name + QStringLiteral("\" OF ")
                          + m_contextText);
    return dialog.DoModal() == QDialog::Accepted;
}

void CDlgLayTempl::OnNewLine()
{
    // The line belongs to this function until addObject takes it over, so leaving after a
    // cancelled edit destroys it and the template stays untouched.
    auto line = std::make_unique<CLayTemplObj>();
    const bool lineTempl = isLineTemplate();
    line->m_type = lineTempl ? CLayTemplObj::SourceIntermediate : CLayTemplObj::SourceOwn;
    line->m_position = lineTempl ? 1 : 5;
    line->m_txtFont.height = 10;
    // The numbers already taken in this template are collected first, so that AssignNewId can be
    // told which ones are in use.
    std::vector<int32_t> numbers;
    for (const auto &existing : m_templ.m_objects)
        numbers.push_back(existing->m_seqNrLto);
    line->AssignNewId(numbers);
    if (!editLine(*line))
        return;
    m_templ.addObject(std::move(line));
    fillLines();
    // Selects the last row, which also enables the buttons for it through the selection signal.
    m_lines->setCurrentRow(m_lines->count() - 1);
}

void CDlgLayTempl::OnLineDetails()
{
    const int row = m_lines->currentRow();
    // Covers both an empty list, where the row is -1, and a row beyond the text lines.
    if (row < 0 || size_t(row) >= m_templ.m_objects.size())
        return;
    // The template's own text line is edited, not a copy; after OK only its caption needs a
    // refresh, so the row and selection stay.
    if (editLine(*m_templ.m_objects[size_t(row)]))
        m_lines->item(row)->setText(m_templ.m_objects[size_t(row)]->GetDisplayName(m_templ));
}

void CDlgLayTempl::OnDeleteLine()
{
    const int row = m_lines->currentRow();
    if (row < 0 || size_t(row) >= m_templ.m_objects.size())
        return;
    if (Prompt::current().messageBox(
            QStringLiteral("Do you really want to delete this LayoutTemplate Object?"),
            MsgBox::YesNo | MsgBox::IconQuestion, 0)
        != MsgBox::IdYes)
        return;
    // Row and index agree here because fillLines built the list in the same order; the refill
    // after the erase restores that match.
    m_templ.m_objects.erase(m_templ.m_objects.begin() + row);
    fillLines();
}

// Every check runs before the first write. Parsed values wait in local variables, so a refused
// field leaves the template's name, number, sizes and techniques as they were and the dialog open.
void CDlgLayTempl::accept()
{
    const bool user = (m_templ.m_bin & CLayTempl::FlagUserDefined) != 0;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        ShowFieldMsg(this, IdName, QStringLiteral("LT Name"));
        return;
    }
    bool ok = false;
    const int number = m_number->text().trimmed().toInt(&ok);
    // The number is checked only where it can be edited. It must lie between 2001 and 99999, both
    // included, and differ from the numbers in m_otherNumbers: 2000 is refused, 2001 passes if no
    // other template has it.
    if (user
        && (!ok || number < NumberMin || number > NumberMax
            || std::find(m_otherNumbers.begin(), m_otherNumbers.end(), number)
                   != m_otherNumbers.end())) {
        ShowFieldMsg(this, IdNumber, QStringLiteral("LT Name"));
        return;
    }
    const double points = QLocale::c().toDouble(m_width->text().trimmed(), &ok);
    if (!ok) {
        m_width->setFocus();
        return;
    }
    // Starts from the stored sizes, so a line template, whose size fields are empty, keeps them
    // unchanged.
    int32_t sizeX = m_templ.m_sizeX, sizeY = m_templ.m_sizeY;
    if (!isLineTemplate()) {
        bool okX = false, okY = false;
        const double x = QLocale::c().toDouble(m_sizeX->text().trimmed(), &okX);
        const double y = QLocale::c().toDouble(m_sizeY->text().trimmed(), &okY);
        // Focus goes to the first bad field: with 3 across and 0 down the vertical one gets it,
        // with 0 across the horizontal one.
        if (!okX || !okY || x <= 0 || y <= 0) {
            (okX && x > 0 ? m_sizeY : m_sizeX)->setFocus();
            return;
        }
        // Rounds to the nearest whole length unit, where a plain cast would cut the fraction off.
        sizeX = int32_t(std::lround(UnitsToLength(x, unit())));
        sizeY = int32_t(std::lround(UnitsToLength(y, unit())));
    }
    std::vector<CDrawTech *> techs;
    for (size_t i = 0; i < m_techRows.size(); ++i) {
        if (m_techniques->GetCheck(int(i)))
            techs.push_back(m_techRows[i]);
    }
    // A template needs a technique, but the rule applies only if there were rows to tick;
    // otherwise the user could never leave with OK.
    if (!m_techRows.empty() && techs.empty()) {
        Prompt::current().messageBox(QStringLiteral("Supply at least one Drawing Technique!"),
                                     MsgBox::Ok | MsgBox::IconWarning, 0);
        return;
    }
    m_templ.m_name = name;
    if (user)
        m_templ.m_seqNrLt = number;
    // Only the list flag changes; the other bits, the user-defined mark among them, are kept.
    m_templ.m_bin = m_showInLists->isChecked()
                        ? (m_templ.m_bin | CLayTempl::FlagShowInLists)
                        : (m_templ.m_bin & ~uint32_t(CLayTempl::FlagShowInLists));
    m_templ.m_shadow = m_shadow->isChecked() ? 1 : 0;
    // Widths below a tenth of a point mean no line at all.
    m_templ.m_pen.widthX = std::max<int32_t>(-1, int32_t(std::floor(points * 10 + 0.5)));
    m_templ.m_sizeX = sizeX;
    m_templ.m_sizeY = sizeY;
    // With no rows shown there was nothing to choose from, so the existing links are kept instead
    // of being emptied.
    if (!m_techRows.empty())
        m_templ.m_drawTechs = techs;
    CDlgGen::accept();
}
