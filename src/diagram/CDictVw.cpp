/*
 * Shows one diagram or matrix in a scroll area and prints it across a grid of pages. Both outputs
 * end in DrawContents and differ in the mapping: the screen uses the object's scale and the scroll
 * position, paper uses m_nPrintScale and m_ptShift. For printing, the printer's printable area
 * goes into the page size held by CDiagObj, ComputePageGrid cuts the content by it,
 * RebuildPageList adjusts the chosen pages, and PrintPage draws one page at a time.
 * PreparePrinting has to run before PrintPages, and again when the printer or the layout settings
 * change.
 */
#include "CDictVw.h"

#include "CZoomBar.h"
#include "CZunPrintDlg.h"

#include <CDlgGen.h>

#include "CDiagRel.h"
#include "CDiagObj.h"
#include "CDictVwArea.h"

#include "CDictVwObj.h"
#include "CProjDoc.h"

#include "ChildFrame.h"
#include "DcMeasureDevice.h"
#include "DcPainterDevice.h"
#include "DrawContext.h"
#include "Prompt.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// Divisions that round towards minus and plus infinity, so that a grid line
// never lies inside the content whatever the content's sign.
int floorDiv(int a, int b)
{
    // C++ division cuts towards zero, so a quotient with a remainder and unlike signs is one too
    // high: -7 / 4 gives -1 and is lowered to -2. ceilDiv(7, 4) reaches 2 by way of floorDiv(-7,
    // 4).
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int ceilDiv(int a, int b)
{
    return -floorDiv(-a, b);
}

std::vector<CDictVw *> &openViews()
{
    static std::vector<CDictVw *> views;
    return views;
}

std::optional<QPageLayout> &chosenPageLayout()
{
    static std::optional<QPageLayout> layout;
    return layout;
}

// A new printer takes the paper and orientation of Print Setup.
void applyChosenLayout(QPrinter &printer)
{
    if (const std::optional<QPageLayout> &layout = chosenPageLayout())
        printer.setPageLayout(*layout);
}

// Keeps the diagrams' printer page over a print or preview command, whose
// layout measures the printer chosen: the page in force before comes back
// however the command ends.
class PrinterPageGuard
{
public:
    PrinterPageGuard() : m_saved(CDiagObj::PrinterPageSize()) {}
    ~PrinterPageGuard() { CDiagObj::SetPrinterPageSize(m_saved); }
    PrinterPageGuard(const PrinterPageGuard &) = delete;
    PrinterPageGuard &operator=(const PrinterPageGuard &) = delete;

private:
    Size m_saved;
};

// The printable area of a printer in model units.
Size printableSize(QPrinter &printer)
{
    const int dpi = printer.resolution();
    const QRect area = printer.pageLayout().paintRectPixels(dpi);
    return Size(MulDivRound(area.width(), 720, dpi), MulDivRound(area.height(), 720, dpi));
}

// Printing to a file writes a PDF file the user names.
bool choosePdfFile(QPrinter &printer, CDictVw &view)
{
    QString folder = QDir::homePath();
    QString name = QStringLiteral("diagram");
    if (CProjDoc *doc = view.projDoc(); doc && !doc->GetPathName().isEmpty())
        folder = QFileInfo(doc->GetPathName()).absolutePath();
    if (CDictVwObj *obj = view.shownDiagram(); obj && !obj->m_name.isEmpty())
        name = obj->m_name;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString path = Prompt::current().saveFileName(
        QStringLiteral("Print to PDF"), folder + QLatin1Char('/') + name + QStringLiteral(".pdf"),
        QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
}

} // namespace

CDictVw::CDictVw(QWidget *parent)
    : View(parent), m_area(new CDictVwArea(this)), m_dpi(CDiagObj::ScreenLogPixels())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
    setFocusProxy(m_area->viewport());
    openViews().push_back(this);

    onCommand(CmdFilePrint, [this] { OnFilePrint(); });
    onCommand(CmdFilePrintPreview, [this] { OnFilePrintPreview(); });
}

CDictVw::~CDictVw()
{
    auto &views = openViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

CDictVw *CDictVw::viewOf(const CDictVwObj *obj)
{
    if (!obj)
        return nullptr;
    for (CDictVw *view : openViews()) {
        const ChildFrame *frame = view->GetParentFrame();
        if (view->m_pObj == obj && !(frame && frame->isBeingDestroyed()))
            return view;
    }
    return nullptr;
}

bool CDictVw::CloseViewOf(const CDictVwObj *obj)
{
    CDictVw *view = viewOf(obj);
    if (!view)
        return false;
    // The object goes first because the frame is destroyed later: until then the view must not
    // reach the deleted object. With the frame as context, the queued call is dropped if the frame
    // is deleted before it runs.
    view->setShownObject(nullptr);
    view->UpdateScrollSizes(false);
    if (ChildFrame *frame = view->GetParentFrame()) {
        frame->hide();
        QMetaObject::invokeMethod(
            frame, [frame] { frame->destroyFrame(); }, Qt::QueuedConnection);
    }
    return true;
}

CProjDoc *CDictVw::projDoc() const
{
    return dynamic_cast<CProjDoc *>(GetDocument());
}

void CDictVw::setShownObject(CDictVwObj *obj)
{
    m_pObj = obj;
}

int CDictVw::objectScale() const
{
    if (!m_pObj)
        return 100;
    return m_pObj->m_zoom >= 10 && m_pObj->m_zoom <= 400 ? m_pObj->m_zoom : 100;
}

void CDictVw::setZoomBar(CZoomBar *bar)
{
    m_zoomBar = bar;
}

CZoomBar *CDictVw::zoomBar() const
{
    return m_zoomBar;
}

void CDictVw::setLogPixels(int dpi)
{
    if (dpi > 0)
        m_dpi = dpi;
    UpdateScrollSizes(false);
}

// ---- Scrolling --------------------------------------------------------------

QAbstractScrollArea *CDictVw::scrollArea() const
{
    return m_area;
}

QWidget *CDictVw::viewport() const
{
    return m_area->viewport();
}

Point CDictVw::scrollPosition() const
{
    return Point(m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value());
}

void CDictVw::scrollToDevice(const Point &pos)
{
    m_area->horizontalScrollBar()->setValue(pos.x);
    m_area->verticalScrollBar()->setValue(pos.y);
}

void CDictVw::updateScrollRanges()
{
    const QSize client = viewport()->size();
    QScrollBar *h = m_area->horizontalScrollBar();
    QScrollBar *v = m_area->verticalScrollBar();
    // The range is what does not fit: 1000 pixels of content in a 400 pixel window scroll from 0
    // to 600. Content smaller than the window gives 0.
    h->setRange(0, std::max(0, m_total.cx - client.width()));
    v->setRange(0, std::max(0, m_total.cy - client.height()));
    h->setPageStep(std::max(1, client.width()));
    v->setPageStep(std::max(1, client.height()));
    h->setSingleStep(std::max(1, client.width() / 10));
    v->setSingleStep(std::max(1, client.height() / 10));
}

void CDictVw::UpdateScrollSizes(bool keepCentre)
{
    const Size oldTotal = m_total;
    const QSize client = viewport()->size();
    const Point pos = scrollPosition();
    const Point centre(pos.x + client.width() / 2, pos.y + client.height() / 2);

    Size total;
    if (m_pObj) {
        const DcMapping m = DcMapping::model(m_dpi, m_dpi, objectScale());
        total = m.sizeToDevice(Size(std::abs(m_pObj->size().cx), std::abs(m_pObj->size().cy)));
    }
    if (keepCentre && total == oldTotal)
        return;
    m_total = total;
    updateScrollRanges();
    if (keepCentre && oldTotal.cx > 0 && oldTotal.cy > 0) {
        // The centre moves in proportion to the size. At position 100 in a 400 pixel window it is
        // 300; if the total grows from 1000 to 2000 it becomes 600, and the new position is 400.
        // The ranges must be the new ones by now, or the old limit could cut that position off.
        const int cx = int(double(centre.x) * total.cx / oldTotal.cx);
        const int cy = int(double(centre.y) * total.cy / oldTotal.cy);
        scrollToDevice(Point(cx - client.width() / 2, cy - client.height() / 2));
    }
    viewport()->update();
}

void CDictVw::ScrollToModelPos(const Point &model)
{
    if (!m_pObj)
        return;
    const DcMapping m = DcMapping::model(m_dpi, m_dpi, objectScale(), m_pObj->extent().topLeft());
    // This mapping leaves out the scroll offset that mapping() adds, so the point comes out in
    // pixels from the extent's corner, which is the scroll position that brings it to the top
    // left.
    scrollToDevice(m.toDevice(model));
}

// ---- Painting -----------------------------------------------------------------

int CDictVw::ForgetObject(CObj *)
{
    return 0;
}

void CDictVw::DrawContents(DrawContext &, const Rect &, bool) {}

DcMapping CDictVw::mapping() const
{
    const Point origin = m_pObj ? m_pObj->extent().topLeft() : Point();
    DcMapping m = DcMapping::model(m_dpi, m_dpi, objectScale(), origin);
    const Point pos = scrollPosition();
    m.setViewportOrg(Point(-pos.x, -pos.y));
    return m;
}

void CDictVw::paintViewport(QPainter &painter, const QRect &area)
{
    // Around the drawing the window shows the frame's own background.
    painter.fillRect(area, palette().color(QPalette::Mid));
    DcPainterDevice device(&painter, m_dpi, m_dpi);
    DrawContext dc(&device);
    dc.setMapping(mapping());
    DrawContents(dc, dc.toLogical(Rect(area.adjusted(0, 0, 1, 1))), false);
}

void CDictVw::invalidateRect(const Rect &logical)
{
    const Rect device = mapping().toDevice(logical.normalized()).normalized();
    viewport()->update(device.toQRect().adjusted(-1, -1, 1, 1));
}

void CDictVw::InvalidateElement(CDiagRel *element)
{
    if (!element)
        return;
    // What the symbol paints, shadow and texts included, measured the way the
    // diagram measures its content.
    Rect area;
    DcMeasureDevice device(m_dpi, m_dpi);
    DrawContext dc(&device);
    dc.setMapping(DcMapping::model(m_dpi, m_dpi, 100));
    element->Draw(dc, true, &area);
    element->Draw(dc, false, &area);
    const Rect own = element->GetRect();
    if (!own.isNull())
        CDiagRel::GrowBounds(&area, own);
    if (area.isNull())
        return;
    // The handles stand outside the symbol; a line's pen reaches past its points.
    const Size handle = mapping().sizeToLogical(Size(HandleSize + 1, HandleSize + 1));
    // The handle size is fixed in pixels, so its model size grows as the scale falls: at 96 dpi, 5
    // pixels are about 37 units at 100 % and 75 at 50 %. With y up, the margin is added to the top
    // and taken from the bottom.
    const int mx = handle.cx + (element->IsLineSymbol() ? 60 : 0);
    const int my = handle.cy + (element->IsLineSymbol() ? 60 : 0);
    invalidateRect(Rect(area.left - mx, area.top + my, area.right + mx, area.bottom - my));
}

void CDictVw::viewportDragEvent(QDropEvent *event)
{
    event->ignore();
}

bool CDictVw::UpdateIfDirty(View *sender, int hint, SerialObject *obj)
{
    OnUpdate(sender, hint, obj);
    return false;
}

// ---- Print layout -------------------------------------------------------------

Rect CDictVw::ComputePageGrid(Rect content, int scale, const Size &pageSize, int *across, int *down,
                              bool anchor)
{
    const int s = scale > 0 ? scale : 100;
    const int w = std::max(1, MulDivRound(pageSize.cx, 100, s));
    const int h = std::max(1, MulDivRound(pageSize.cy, 100, s));
    // The grid is aligned to multiples of the page. With pages of 1000 by 1000 and content from
    // 250 to 2100 across and -300 to -1200 down, it spans 0 to 3000 and 0 to -2000, three pages by
    // two. Anchoring first moves the content's corner to (0, 0) and so its far corner to (1850,
    // -900), and two pages by one are enough.
    const int x0 = floorDiv(content.left, w) * w;
    const int y0 = ceilDiv(content.top, h) * h;
    if (anchor)
        content = content.translated(x0 - content.left, y0 - content.top);
    int x1 = ceilDiv(content.right, w) * w;
    int y1 = floorDiv(content.bottom, h) * h;
    if (x1 <= x0)
        x1 = x0 + w;
    if (y1 >= y0)
        y1 = y0 - h;
    if (across)
        *across = (x1 - x0) / w;
    if (down)
        *down = (y0 - y1) / h;
    return Rect(x0, y0, x1, y1);
}

namespace {
// Where the first of `pages` pages of length `page` starts before the
// content's start (0 up to the pages' slack), so that the breaks between them
// cut as few of the spans (low, high) as they can; the least such shift.
// `down` counts along a y axis that points up.
int breakShift(int start, int length, int page, int pages,
               const std::vector<std::pair<int, int>> &spans, bool down)
{
    // The pages can move back by the slack at most, or the content's end would fall off the last
    // page.
    const int slack = pages * page - length;
    if (pages < 2 || slack <= 0 || spans.empty())
        return 0;
    const auto cuts = [&](int shift) {
        int n = 0;
        for (int k = 1; k < pages; ++k) {
            const int at = down ? start + shift - k * page : start - shift + k * page;
            for (const auto &[low, high] : spans)
                n += low < at && at < high ? 1 : 0;
        }
        return n;
    };
    // Steps of a twentieth of an inch are fine enough to pass between symbols.
    constexpr int Step = 36;
    int best = 0;
    int fewest = cuts(0);
    // Trying shifts upwards and accepting just a strict improvement gives the least shift with the
    // fewest cuts. With two pages of 1000, a length of 1500 and a symbol from 980 to 1100, the
    // break at 1000 cuts it; the first step of 36 puts the break at 964, nothing is cut and the
    // loop ends.
    for (int shift = Step; shift <= slack && fewest > 0; shift += Step) {
        if (const int n = cuts(shift); n < fewest) {
            fewest = n;
            best = shift;
        }
    }
    return best;
}
} // namespace

Rect CDictVw::ComputePageGrid(const Rect &content, int scale, int *across, int *down,
                              bool anchor) const
{
    const Size page = CDiagObj::PrinterPageSize();
    int columns = 0;
    int rows = 0;
    // The anchored pass settles the number of pages; what follows merely moves the grid, so the
    // counts already answered stay right.
    const Rect anchored = ComputePageGrid(content, scale, page, &columns, &rows, true);
    if (across)
        *across = columns;
    if (down)
        *down = rows;
    if (anchor || isMatrixView())
        return anchored;
    // The pages start at the content, less the shift that spares symbols.
    const Rect grid = anchored.translated(content.left - anchored.left, content.top - anchored.top);
    std::vector<std::pair<int, int>> spansX, spansY;
    for (const Rect &r : unbreakableRects()) {
        spansX.emplace_back(r.left, r.right);
        spansY.emplace_back(r.bottom, r.top);
    }
    const int w = grid.width() / columns;
    const int h = (grid.top - grid.bottom) / rows;
    const int dx = breakShift(content.left, content.width(), w, columns, spansX, false);
    const int dy = breakShift(content.top, content.top - content.bottom, h, rows, spansY, true);
    // The grid moves left and up, leaving empty space before the content; breakShift keeps both
    // moves within the slack, so the far edges still lie on the last pages.
    return grid.translated(-dx, dy);
}

void CDictVw::chooseOrientation(QPrinter &printer) const
{
    if (chosenPageLayout() || m_bFitHorz || m_bFitVert)
        return;
    const Rect content = contentRect();
    const bool wide = content.width() > content.top - content.bottom;
    const QPageLayout::Orientation first = wide ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QPageLayout::Orientation second = wide ? QPageLayout::Portrait : QPageLayout::Landscape;
    // Page counts are at least 1, so 0 means nothing tried yet. The content's own shape is tried
    // first, and the second has to need fewer pages to replace it.
    int fewest = 0;
    QPageLayout::Orientation chosen = first;
    for (const QPageLayout::Orientation orientation : {first, second}) {
        printer.setPageOrientation(orientation);
        int across = 0;
        int down = 0;
        ComputePageGrid(content, objectScale(), printableSize(printer), &across, &down, true);
        if (fewest == 0 || across * down < fewest) {
            fewest = across * down;
            chosen = orientation;
        }
    }
    printer.setPageOrientation(chosen);
}

int CDictVw::printScaleFor(int scale) const
{
    return std::clamp(scale, 10, 400);
}

int CDictVw::FitToPages(bool horizontal, int pages)
{
    pages = std::max(1, pages);
    const Size page = CDiagObj::PrinterPageSize();
    const int length = horizontal ? std::abs(m_rcContent.right - m_rcContent.left)
                                  : std::abs(m_rcContent.bottom - m_rcContent.top);
    // The percentage is rounded, so one is taken off to keep the content from spilling over. With
    // pages of 5760 and a length of 14300 on two pages, the quotient 80.56 rounds to 81, where two
    // pages cover just 14222 units; 80 gives them 14400.
    const int wanted =
        length > 0 ? MulDivRound(int64_t(horizontal ? page.cx : page.cy) * pages, 100, length) - 1
                   : 400;
    const int scale = printScaleFor(wanted);
    // The member counts are overwritten with what the grid really takes, which can differ from
    // `pages` once the scale is clamped. A caller that needs the count asked for has to save it
    // beforehand, as PreparePrinting does.
    rcBoundPg = ComputePageGrid(m_rcContent, scale, &m_nPagesHorz, &m_nPagesVert, true);
    m_nPrintScale = scale;
    RebuildPageList();
    return wanted < scale ? 1 : 0;
}

Point CDictVw::ShiftForGrid(const Rect &grid) const
{
    const Rect &c = m_rcContent;
    Point shift = grid.topLeft();
    if (m_bFitHorz || m_bFitVert || isMatrixView())
        shift = c.topLeft();
    // Half of the grid's spare room goes before the content: with content 1500 wide on a grid of
    // 2000, the first page starts 250 units left of it. Vertically the half is added, as y points
    // up. A fitted direction keeps the content's corner.
    if (m_bCenterHorz && !m_bFitHorz)
        shift.x = c.left - std::abs(grid.width() - c.width()) / 2;
    if (m_bCenterVert && !m_bFitVert)
        shift.y = c.top + std::abs((c.top - c.bottom) - (grid.top - grid.bottom)) / 2;
    return shift;
}

void CDictVw::SetPrintLayout(const Rect &content, int pages[2])
{
    int across = 0;
    int down = 0;
    m_nPrintScale = objectScale();
    rcBoundPg = ComputePageGrid(content, m_nPrintScale, &across, &down, false);
    m_rcContent = content;
    m_nPagesHorz = across;
    m_nPagesVert = down;
    // The fit starts from the page count at the object's own scale, not from an earlier choice;
    // PreparePrinting therefore fits again with the counts it saved.
    if (m_bFitHorz) {
        FitToPages(true, m_nPagesHorz);
        down = 0;
    } else if (m_bFitVert) {
        FitToPages(false, m_nPagesVert);
        across = 0;
    }
    RebuildPageList();
    m_ptShift = ShiftForGrid(rcBoundPg);
    if (pages) {
        pages[0] = across;
        pages[1] = down;
    }
}

void CDictVw::RebuildPageList()
{
    const int a = m_nPagesHorz;
    const int d = m_nPagesVert;
    if (m_lstPages.empty()) {
        for (int c = 0; c < a; ++c) {
            for (int r = 0; r < d; ++r)
                m_lstPages.emplace_back(c, r);
        }
    } else {
        // The pages gained come in two strips that do not overlap: new columns over the old rows,
        // then new rows over all the columns. From 2 by 2 to 3 by 3 these are (2,0), (2,1) and
        // then (0,2), (1,2), (2,2). Pages of the old grid are not added again, so one the user
        // took out stays out.
        if (a > m_nPrevPagesHorz) {
            for (int c = m_nPrevPagesHorz; c < a; ++c) {
                for (int r = 0; r < m_nPrevPagesVert; ++r)
                    m_lstPages.emplace_back(c, r);
            }
        }
        if (d > m_nPrevPagesVert) {
            for (int c = 0; c < a; ++c) {
                for (int r = m_nPrevPagesVert; r < d; ++r)
                    m_lstPages.emplace_back(c, r);
            }
        }
        if (a < m_nPrevPagesHorz || d < m_nPrevPagesVert) {
            // This also removes pages the first strip added in rows that no longer exist, when the
            // grid gained columns and lost rows at once.
            std::erase_if(m_lstPages, [a, d](const std::pair<int, int> &page) {
                return page.first >= a || page.second >= d;
            });
        }
    }
    m_nPrevPagesHorz = a;
    m_nPrevPagesVert = d;
}

bool CDictVw::IsPageChosen(int column, int row) const
{
    return std::find(m_lstPages.begin(), m_lstPages.end(), std::pair(column, row))
           != m_lstPages.end();
}

void CDictVw::SetPageChosen(int column, int row, bool chosen)
{
    if (chosen) {
        m_lstPages.emplace_back(column, row);
        return;
    }
    const auto it = std::find(m_lstPages.begin(), m_lstPages.end(), std::pair(column, row));
    if (it != m_lstPages.end())
        m_lstPages.erase(it);
}

int CDictVw::PageNumberOfChosen(int n) const
{
    int chosen = 0;
    for (int r = 0; r < m_nPagesVert; ++r) {
        for (int c = 0; c < m_nPagesHorz; ++c) {
            // Scanning the grid rather than the list makes the order of m_lstPages irrelevant.
            // With three columns and (0,0), (2,0) and (1,1) chosen, the third is row 1, column 1:
            // page 1 * 3 + 1 + 1 = 5.
            if (IsPageChosen(c, r) && ++chosen == n)
                return r * m_nPagesHorz + c + 1;
        }
    }
    return NoSuchPage;
}

Size CDictVw::printPageSize() const
{
    const Size page = CDiagObj::PrinterPageSize();
    // The rounding has to match ComputePageGrid's, since PrintPage steps through the grid by this
    // size.
    const int s = m_nPrintScale > 0 ? m_nPrintScale : 100;
    return Size(std::max(1, MulDivRound(page.cx, 100, s)),
                std::max(1, MulDivRound(page.cy, 100, s)));
}

// ---- Printing -------------------------------------------------------------------

void CDictVw::PreparePrinting(QPrinter *printer)
{
    if (printer)
        CDiagObj::SetPrinterPageSize(printableSize(*printer));
    const Rect oldContent = m_rcContent;
    const Rect oldGrid = rcBoundPg;
    m_rcContent = contentRect();
    rcBoundPg = ComputePageGrid(m_rcContent, m_nPrintScale, nullptr, nullptr, false);
    // The user's page counts of a fit stay what they chose.
    const int fitAcross = m_nPagesHorz;
    const int fitDown = m_nPagesVert;
    if (m_bFitHorz)
        FitToPages(true, fitAcross);
    else if (m_bFitVert)
        FitToPages(false, fitDown);
    // A new content or grid rebuilds the layout. SetPrintLayout fits to the count at the object's
    // own scale, so the saved counts are applied once more.
    if (m_rcContent != oldContent || rcBoundPg != oldGrid) {
        SetPrintLayout(m_rcContent);
        if (m_bFitHorz)
            FitToPages(true, fitAcross);
        else if (m_bFitVert)
            FitToPages(false, fitDown);
    }
    // Set even when the layout stood: the centring flags change the shift without touching content
    // or grid.
    m_ptShift = ShiftForGrid(rcBoundPg);
}

void CDictVw::PrintPage(QPainter &painter, int dpi, int pageNumber)
{
    const Size page = printPageSize();
    const int across = std::max(1, m_nPagesHorz);
    // Undoes the numbering of PageNumberOfChosen: page 5 of a grid three across has row 4 / 3 = 1
    // and column 4 - 3 = 1, so its corner lies one page right of and one page below m_ptShift.
    const int row = (pageNumber - 1) / across;
    const int column = (pageNumber - 1) - across * row;
    const Point origin(m_ptShift.x + column * page.cx, m_ptShift.y - row * page.cy);

    DcPainterDevice device(&painter, dpi, dpi, true);
    DrawContext dc(&device);
    dc.setMapping(DcMapping::model(dpi, dpi, m_nPrintScale, origin));
    const Rect clip(origin.x, origin.y, origin.x + page.cx, origin.y - page.cy);
    dc.intersectClipRect(clip);
    DrawContents(dc, clip, false);
}

bool CDictVw::PrintPages(QPrinter &printer, bool preview)
{
    const int count = preview ? pageCount() : int(m_lstPages.size());
    if (count < 1)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = 1; i <= count; ++i) {
        const int k = preview ? i : PageNumberOfChosen(i);
        // Checked before newPage, so a list that ends early leaves no blank sheet. The first page
        // needs no newPage, as begin() has opened it.
        if (k == NoSuchPage)
            break;
        if (i > 1)
            printer.newPage();
        PrintPage(painter, printer.resolution(), k);
    }
    return painter.end();
}

bool CDictVw::OnFilePrint()
{
    const PrinterPageGuard keepPage;
    return printChosenPages();
}

bool CDictVw::printChosenPages()
{
    QPrinter printer(QPrinter::HighResolution);
    applyChosenLayout(printer);
    // The orientation comes before PreparePrinting because it changes the printable area measured
    // there.
    chooseOrientation(printer);
    PreparePrinting(&printer);
    // The user chooses the printer and the pages in the page-grid dialog.
    CZunPrintDlg dialog(this, &printer, this);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    // The PDF format is set before the layout is prepared again, so the page measured is that of
    // the output.
    if (dialog.printToFile() && !choosePdfFile(printer, *this))
        return false;
    // The printer chosen may have another page: the layout follows it.
    PreparePrinting(&printer);
    if (m_lstPages.empty()) {
        Prompt::current().messageBox(QStringLiteral("There are no pages to print!"),
                                     MsgBox::Ok | MsgBox::IconWarning, 0);
        return false;
    }
    return PrintPages(printer, false);
}

void CDictVw::OnFilePrintPreview()
{
    const PrinterPageGuard keepPage;
    QPrinter printer(QPrinter::HighResolution);
    applyChosenLayout(printer);
    chooseOrientation(printer);
    PreparePrinting(&printer);
    QPrintPreviewDialog dialog(&printer, this);
    // The signal can come more than once while the dialog runs; PrintPages itself changes nothing
    // in the layout, which was prepared above.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { PrintPages(*target, true); });
    OnSetPreviewMode(true);
    CDlgGen::runModal(dialog);
    OnSetPreviewMode(false);
}

void CDictVw::setPageLayout(const std::optional<QPageLayout> &layout)
{
    chosenPageLayout() = layout;
}
