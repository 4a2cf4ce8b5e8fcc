/*
 * Runs the print dialog as an editor of the page layout held by the view. Most handlers take the
 * same path: DoDataExchange(true) reads the controls into the view, the view works out the new
 * layout, redraw refreshes the preview, and DoDataExchange(false) shows what the view settled on.
 * Painting, clicks and pageCentre share previewMapping, so a pixel means the same page to each of
 * them. The printer's copy settings are written on OK, while layout changes reach the view at
 * once.
 */
#include "CZunPrintDlg.h"

#include "CDictVw.h"

#include "DcPainterDevice.h"
#include "DlgItem.h"
#include "DrawContext.h"
#include "Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The preview control: painted and clicked through its dialog.
class PagePreview : public QWidget
{
public:
    // The dialog is also the parent, so the plain pointer stays valid as long as the widget lives.
    explicit PagePreview(CZunPrintDlg *dialog) : QWidget(dialog), m_dialog(dialog)
    {
        setMinimumSize(220, 160);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_dialog->paintPreview(painter);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dialog->OnPreviewClick(event->position().toPoint());
    }

private:
    CZunPrintDlg *m_dialog;
};

} // namespace

// Builds and connects the controls but leaves them without values; OnInitDialog fills them from
// the printer and the view.
CZunPrintDlg::CZunPrintDlg(CDictVw *view, QPrinter *printer, QWidget *parent)
    : CDlgGen(TemplateId, parent),
      m_pView(view),
      m_printer(printer),
      m_printerCombo(new QComboBox(this)),
      m_toFile(new QCheckBox(QStringLiteral("Print to fi&le"), this)),
      m_collate(new QCheckBox(QStringLiteral("C&ollate"), this)),
      m_copies(new QSpinBox(this)),
      m_preview(new PagePreview(this)),
      m_pagesHorz(new QLineEdit(this)),
      m_pagesVert(new QLineEdit(this)),
      m_fitHorz(new QCheckBox(QStringLiteral("Fit horizontally"), this)),
      m_fitVert(new QCheckBox(QStringLiteral("Fit vertically"), this)),
      m_centerHorz(new QCheckBox(QStringLiteral("Center horizontally"), this)),
      m_centerVert(new QCheckBox(QStringLiteral("Center vertically"), this)),
      m_cancel(nullptr)
{
    setWindowTitle(QStringLiteral("Print"));
    auto *properties = new QPushButton(QStringLiteral("&Properties"), this);
    SetDlgItemId(m_printerCombo, IdPrinter);
    SetDlgItemId(properties, IdProperties);
    SetDlgItemId(m_toFile, IdPrintToFile);
    SetDlgItemId(m_copies, IdCopies);
    SetDlgItemId(m_collate, IdCollate);
    SetDlgItemId(m_preview, IdPreview);
    SetDlgItemId(m_pagesHorz, IdPagesHorz);
    SetDlgItemId(m_fitHorz, IdFitHorz);
    SetDlgItemId(m_centerHorz, IdCenterHorz);
    SetDlgItemId(m_pagesVert, IdPagesVert);
    SetDlgItemId(m_fitVert, IdFitVert);
    SetDlgItemId(m_centerVert, IdCenterVert);
    m_copies->setRange(1, 999);
    for (QLineEdit *edit : {m_pagesHorz, m_pagesVert}) {
        // The validator lets 0 and an empty field through; DoDataExchange refuses both when it
        // reads them.
        edit->setValidator(new QIntValidator(0, 999, edit));
        // The filter lets eventFilter see the focus leave, which is when a typed page count is
        // applied.
        edit->installEventFilter(this);
    }

    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("Name:"), this));
    printerRow->addWidget(m_printerCombo, 1);
    printerRow->addWidget(properties);
    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(m_toFile);
    copiesRow->addStretch();
    copiesRow->addWidget(new QLabel(QStringLiteral("Number of copies:"), this));
    copiesRow->addWidget(m_copies);
    copiesRow->addWidget(m_collate);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Pages: horizontal:"), this), 0, 0);
    grid->addWidget(m_pagesHorz, 0, 1);
    grid->addWidget(m_fitHorz, 0, 2);
    grid->addWidget(m_centerHorz, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Pages: vertical:"), this), 1, 0);
    grid->addWidget(m_pagesVert, 1, 1);
    grid->addWidget(m_fitVert, 1, 2);
    grid->addWidget(m_centerVert, 1, 3);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept so that onPagesLeft can tell when the focus is moving to Cancel.
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    addHelpButton(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(printerRow);
    layout->addLayout(copiesRow);
    layout->addWidget(new QLabel(QStringLiteral("Select pages to print:"), this));
    layout->addWidget(m_preview, 1);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CZunPrintDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CZunPrintDlg::reject);
    // textEdited and clicked report the user's actions and not setText or setChecked, so
    // DoDataExchange(false) can refill the controls without marking a count as changed or running
    // a handler again.
    connect(m_pagesHorz, &QLineEdit::textEdited, this, [this] { m_bHorzChanged = true; });
    connect(m_pagesVert, &QLineEdit::textEdited, this, [this] { m_bVertChanged = true; });
    connect(m_fitHorz, &QCheckBox::clicked, this, [this] { onFitClicked(true); });
    connect(m_fitVert, &QCheckBox::clicked, this, [this] { onFitClicked(false); });
    for (QCheckBox *centre : {m_centerHorz, m_centerVert}) {
        connect(centre, &QCheckBox::clicked, this, [this] {
            if (!DoDataExchange(true))
                return;
            redraw();
            DoDataExchange(false);
        });
    }
    connect(properties, &QPushButton::clicked, this, [this] {
        if (m_printer) {
            QPageSetupDialog setup(m_printer, this);
            CDlgGen::runModal(setup);
        }
        // Runs whether or not the setup dialog was accepted, and prepares the view for the printer
        // again.
        onPrinterChanged();
    });
}

bool CZunPrintDlg::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    m_printerCombo->addItems(printers);
    // Must stay the last entry: printToFile recognises it by its position.
    m_printerCombo->addItem(QStringLiteral("PDF file"));
    if (m_printer && printers.contains(m_printer->printerName()))
        m_printerCombo->setCurrentText(m_printer->printerName());
    // With no printer installed a file is the one way out, so the box is ticked and locked.
    m_toFile->setChecked(printers.isEmpty());
    m_toFile->setEnabled(!printers.isEmpty());
    if (m_printer)
        m_copies->setValue(std::max(1, m_printer->copyCount()));
    // Connected after the list is filled and the printer selected, since both steps move the index
    // and would prepare the view in the middle of the setup.
    connect(m_printerCombo, &QComboBox::currentIndexChanged, this, &CZunPrintDlg::onPrinterChanged);
    DoDataExchange(false);
    return true;
}

// Either sign is enough. With two printers the combo has three entries, and index 2 is the PDF
// one.
bool CZunPrintDlg::printToFile() const
{
    return m_toFile->isChecked() || m_printerCombo->currentIndex() == m_printerCombo->count() - 1;
}

// With save false the view fills the controls; with save true the controls are read into the view.
// Callers must stop on false: there is then no view, or a count was refused.
bool CZunPrintDlg::DoDataExchange(bool save)
{
    if (!m_pView)
        return false;
    if (!save) {
        const QSignalBlocker a(m_pagesHorz), b(m_pagesVert);
        m_pagesHorz->setText(QString::number(m_pView->m_nPagesHorz));
        m_pagesVert->setText(QString::number(m_pView->m_nPagesVert));
        m_fitHorz->setChecked(m_pView->m_bFitHorz);
        m_fitVert->setChecked(m_pView->m_bFitVert);
        m_centerHorz->setChecked(m_pView->m_bCenterHorz);
        m_centerVert->setChecked(m_pView->m_bCenterVert);
        return true;
    }
    // Text that is empty or no number gives 0 and is refused below. Both counts are checked before
    // the first is stored, so a refusal leaves the view's layout untouched.
    const int across = m_pagesHorz->text().trimmed().toInt();
    const int down = m_pagesVert->text().trimmed().toInt();
    if (across <= 0) {
        m_pagesHorz->setFocus();
        return false;
    }
    if (down <= 0) {
        m_pagesVert->setFocus();
        return false;
    }
    m_pView->m_nPagesHorz = across;
    m_pView->m_nPagesVert = down;
    m_pView->m_bFitHorz = m_fitHorz->isChecked();
    m_pView->m_bFitVert = m_fitVert->isChecked();
    m_pView->m_bCenterHorz = m_centerHorz->isChecked();
    m_pView->m_bCenterVert = m_centerVert->isChecked();
    return true;
}

// Notes the focus leaving a page count and still passes the event on, so that the field handles it
// as usual.
bool CZunPrintDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == m_pagesHorz || watched == m_pagesVert))
        onPagesLeft(watched == m_pagesHorz);
    return CDlgGen::eventFilter(watched, event);
}

// Applies a count the user has typed. That direction becomes the fitted one and the other is
// released, because one scale cannot in general meet both counts.
void CZunPrintDlg::onPagesLeft(bool horizontal)
{
    // A reference, so that the flag cleared below is the field's own. It is cleared after the
    // exchange succeeds; a refused count stays marked and is tried again the next time the field
    // is left.
    bool &changed = horizontal ? m_bHorzChanged : m_bVertChanged;
    // Leaving for Cancel applies nothing.
    if (!changed || QApplication::focusWidget() == m_cancel)
        return;
    if (!DoDataExchange(true))
        return;
    changed = false;
    m_pView->m_bFitHorz = horizontal;
    m_pView->m_bFitVert = !horizontal;
    m_pView->FitToPages(horizontal, horizontal ? m_pView->m_nPagesHorz : m_pView->m_nPagesVert);
    redraw();
    // The view may have settled on other values for the rest of the layout, so the fields are
    // filled from it again.
    DoDataExchange(false);
}

void CZunPrintDlg::onFitClicked(bool horizontal)
{
    if (!DoDataExchange(true))
        return;
    // The click has already switched the box and the exchange has stored it, so this is the new
    // state.
    const bool fit = horizontal ? m_pView->m_bFitHorz : m_pView->m_bFitVert;
    // Fitting a direction ends centring in it.
    if (fit) {
        (horizontal ? m_pView->m_bCenterHorz : m_pView->m_bCenterVert) = false;
        m_pView->FitToPages(horizontal, horizontal ? m_pView->m_nPagesHorz : m_pView->m_nPagesVert);
    } else {
        // Back to the shown object's own scale.
        m_pView->SetPrintLayout(m_pView->m_rcContent);
    }
    // The other direction's fit is cleared in both cases, so after a click at most one of the two
    // boxes stays ticked.
    redraw();
    (horizontal ? m_pView->m_bFitVert : m_pView->m_bFitHorz) = false;
    DoDataExchange(false);
}

void CZunPrintDlg::onPrinterChanged()
{
    // The PDF entry is no printer's name and must not be handed to the printer as one.
    if (m_printer && !printToFile())
        m_printer->setPrinterName(m_printerCombo->currentText());
    // Choosing the PDF entry ticks the box too, so both controls tell the same.
    m_toFile->setChecked(printToFile());
    m_pView->PreparePrinting(m_printer);
    redraw();
    DoDataExchange(false);
}

void CZunPrintDlg::redraw()
{
    // The shift follows from the grid, so it is worked out again whenever the layout may have
    // changed. update only asks for a repaint, which comes later through paintPreview.
    m_pView->m_ptShift = m_pView->ShiftForGrid(m_pView->rcBoundPg);
    m_preview->update();
}

// Shrinks the grid by a whole number n until it fits the area inside the border. Model units are
// 720 to the inch: a grid of 14400 by 7200 at 96 dpi is 1920 by 960 pixels. In an area of 218 by
// 158 the ratios are 8.8 and 6.1, so n is 9 and the grid is drawn about 213 by 107 pixels. n is at
// least 1, so a small grid is not enlarged.
DcMapping CZunPrintDlg::previewMapping() const
{
    const int dpi = std::max(1, m_preview->logicalDpiX());
    const QRect area = m_preview->rect().adjusted(1, 1, -1, -1);
    const Rect &grid = m_pView->rcBoundPg;
    const double gridW = std::abs(double(grid.right - grid.left)) * dpi / 720;
    const double gridH = std::abs(double(grid.top - grid.bottom)) * dpi / 720;
    const double ratio =
        std::max(gridW / std::max(1, area.width()), gridH / std::max(1, area.height()));
    const int n = std::max(1, int(std::ceil(ratio)));
    DcMapping mapping;
    mapping.setViewportExt(Size(dpi, dpi));
    // The negative height turns the y axis: model y grows upwards, pixels count downwards.
    mapping.setWindowExt(Size(720 * n, -720 * n));
    // Together the two origins put the grid's top left corner on the top left pixel of the area.
    mapping.setWindowOrg(m_pView->ShiftForGrid(grid));
    mapping.setViewportOrg(Point(area.left(), area.top()));
    return mapping;
}

QPoint CZunPrintDlg::pageCentre(int column, int row) const
{
    const Size page = m_pView->printPageSize();
    const Point shift = m_pView->ShiftForGrid(m_pView->rcBoundPg);
    // Columns add to x, but rows take away from y, as lower pages have smaller model y. With pages
    // of 5760 by 8280, column 1 and row 0 give 8640 to the right of the shift and 4140 below it.
    const Point model(shift.x + column * page.cx + page.cx / 2,
                      shift.y - row * page.cy - page.cy / 2);
    return previewMapping().toDevice(model).toQPoint();
}

void CZunPrintDlg::OnPreviewClick(const QPoint &pixel)
{
    // Reads the page counts first, so that the click is checked against what the fields now say.
    if (!DoDataExchange(true))
        return;
    // The same point previewMapping uses as its origin, so x and y below are measured from the
    // grid's top left corner.
    m_pView->m_ptShift = m_pView->ShiftForGrid(m_pView->rcBoundPg);
    const Point model = previewMapping().toLogical(Point(pixel));
    const int x = model.x - m_pView->m_ptShift.x;
    const int y = model.y - m_pView->m_ptShift.y;
    const Size page = m_pView->printPageSize();
    // Left of or above the grid is outside it, not on its first page.
    if (x >= 0 && y <= 0) {
        // With pages of 5760 by 8280, x = 7000 and y = -9000 give column 1 and row 1. Division
        // cuts towards zero, so x = -100 would also give column 0; the test above keeps it out.
        const int column = x / page.cx;
        const int row = std::abs(y / page.cy);
        if (column < m_pView->m_nPagesHorz && row < m_pView->m_nPagesVert)
            m_pView->SetPageChosen(column, row, !m_pView->IsPageChosen(column, row));
    }
    redraw();
    DoDataExchange(false);
}

void CZunPrintDlg::paintPreview(QPainter &painter)
{
    const QRect area = m_preview->rect().adjusted(1, 1, -1, -1);
    // Keeps the drawing off the one-pixel border, in the same area previewMapping fits the grid
    // to.
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    DcPainterDevice device(&painter);
    DrawContext dc(&device);
    const DcMapping mapping = previewMapping();
    dc.setMapping(mapping);
    // The contents go first, so that the page outlines and crosses lie on top of them.
    m_pView->DrawContents(dc, m_pView->rcBoundPg, true);

    m_pView->m_ptShift = m_pView->ShiftForGrid(m_pView->rcBoundPg);
    const Rect &grid = m_pView->rcBoundPg;
    const Point shift = m_pView->m_ptShift;
    // The grid moved to where the shift places it, with the bottom below the top whichever way
    // round the grid's own y values stand.
    m_rcDraw = Rect(shift.x, shift.y, shift.x + (grid.right - grid.left),
                    shift.y - std::abs(grid.top - grid.bottom));
    const Size page = m_pView->printPageSize();
    // The size of the folded corner and the inset of the cross: a fifth of the shorter side, 1152
    // for a page of 5760 by 8280.
    const int c = int(std::min(0.2 * page.cx, 0.2 * page.cy));
    // The number of pages comes from the grid's size and not from the fields: 11520 units across
    // with pages of 5760 make two columns.
    const int columns = std::abs(m_rcDraw.right - m_rcDraw.left) / page.cx;
    const int rows = std::abs(m_rcDraw.top - m_rcDraw.bottom) / page.cy;
    // Four pixels turned into model units, so that the cross looks equally thick however far the
    // grid is shrunk.
    const int redWidth = mapping.sizeToLogical(Size(4, 4)).cx;
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const int left = m_rcDraw.left + column * page.cx;
            const int top = m_rcDraw.top - row * page.cy;
            const int right = left + page.cx;
            const int bottom = top - page.cy;
            const DcPen old = dc.selectPen(DcPen(DcPen::Solid, 1, 0x000000));
            // A sheet with its top right corner folded over. The line runs over the fold's
            // diagonal twice, which lets one polyline draw both the fold and the edge. The inset
            // of 2 units keeps neighbouring pages from sharing a line.
            const Point outline[] = {
                Point(left + 2, top - 2),          Point(right - c - 2, top - 2),
                Point(right - c - 2, top - c - 2), Point(right - 2, top - c - 2),
                Point(right - c - 2, top - 2),     Point(right - 2, top - c - 2),
                Point(right - 2, bottom + 2),      Point(left + 2, bottom + 2),
                Point(left + 2, top - 2)};
            dc.polyline(outline);
            // A page that will not be printed is crossed out.
            if (!m_pView->IsPageChosen(column, row)) {
                dc.selectPen(DcPen(DcPen::Solid, redWidth, 0x0000FF));
                dc.moveTo(Point(left + c, top - c));
                dc.lineTo(Point(right - c, bottom + c));
                dc.moveTo(Point(right - c, top - c));
                dc.lineTo(Point(left + c, bottom + c));
            }
            // Puts back the pen from before the outline, also when the cross has selected another
            // in between.
            dc.selectPen(old);
        }
    }
}

// A refused count keeps the dialog open with the focus on its field. The printer is touched after
// both checks, so a refused OK leaves its copy settings alone.
void CZunPrintDlg::accept()
{
    if (!DoDataExchange(true))
        return;
    if (m_pView->m_lstPages.empty()) {
        Prompt::current().messageBox(QStringLiteral("There are no pages to print!"),
                                     MsgBox::Ok | MsgBox::IconWarning, 0);
        return;
    }
    if (m_printer) {
        m_printer->setCopyCount(m_copies->value());
        m_printer->setCollateCopies(m_collate->isChecked());
    }
    CDlgGen::accept();
}

// Refills the controls from the view, which drops counts typed but not yet applied. Layout changes
// the view has already taken stay in it.
void CZunPrintDlg::reject()
{
    DoDataExchange(false);
    CDlgGen::reject();
}
