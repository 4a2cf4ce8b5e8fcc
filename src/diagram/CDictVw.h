#pragma once

#include "SymbolView.h"

#include "ProjViewClient.h"

#include "Geom.h"
#include "View.h"

#include <QPageLayout>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CDictVwArea;
class CZoomBar;
class CObj;
class CProjDoc;
class DrawContext;
class QAbstractScrollArea;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QPrintPreviewDialog;
class QPrinter;

// The scrolling, zooming and printing base of the diagram and matrix views.
// Its client is a scroll area whose viewport paints through a drawing context
// mapped at the shown object's scale (model units of 1/720 inch, y up, the
// extent's top-left corner at the window's top-left when unscrolled).
//
// It owns the print layout: the content cut into a grid of printer pages at
// a print scale, the pages chosen for printing, fitting to a number of pages
// across or down and centring. The layout lives as long as the view; the
// print dialog edits its public fields directly. Subclasses draw through
// DrawContents, on screen, on paper and in the preview alike.
class CDictVw : public View, public ProjViewClient, public SymbolView
{
    Q_OBJECT

public:
    enum Command : int {
        CmdFilePrint = 57607,
        CmdFilePrintPreview = 57609
    };
    // PageNumberOfChosen's answer when there is no such page.
    enum : int {
        NoSuchPage = 99999
    };
    // The selection handles' size in pixels: the least margin of a repaint.
    enum : int {
        HandleSize = 4
    };

    explicit CDictVw(QWidget *parent = nullptr);
    ~CDictVw() override;

    CProjDoc *projDoc() const;
    // The open view of a diagram or matrix, or null (a view whose frame is
    // going shows nothing).
    static CDictVw *viewOf(const CDictVwObj *obj);
    // The object is being deleted: its view lets go of it at once and its
    // frame closes once control returns to the event loop, so that a document
    // whose last view this is does not close in the middle of the deletion.
    // True when a view showed the object.
    static bool CloseViewOf(const CDictVwObj *obj);
    // The shown object's scale in percent; a stored value outside 10..400
    // (or no object) reads as 100, so the mapping never divides by zero.
    int objectScale() const;
    // The screen's pixels per inch the view maps with.
    int logPixels() const { return m_dpi; }
    void setLogPixels(int dpi);

    // ---- Zoom bar -----------------------------------------------------------
    // The frame's zoom bar that shows and sets this view's scale (null when
    // the frame has none); the view tells it after its updates.
    void setZoomBar(CZoomBar *bar);
    CZoomBar *zoomBar() const;
    // What "Width" and "Height" fit into the window (model units); empty
    // when there is nothing to fit.
    virtual Rect zoomBoundRect() const { return contentRect(); }
    // Around a change of scale by the zoom bar: in-place editing ends before,
    // the selection is redrawn after.
    virtual void OnZoomChanging() {}
    virtual void OnZoomChanged() { viewport()->update(); }

    // ---- Scrolling ----------------------------------------------------------

    QAbstractScrollArea *scrollArea() const;
    QWidget *viewport() const;
    // The scroll position and the scrolled size, in pixels.
    Point scrollPosition() const;
    Size totalSize() const { return m_total; }
    // Scrolls to a position, kept within the scroll ranges.
    void scrollToDevice(const Point &pos);
    // The scroll sizes follow the shown object's size at its scale; with
    // keepCentre the model point at the window's centre stays there.
    void UpdateScrollSizes(bool keepCentre);
    // Scrolls the model point to the window's top-left corner.
    virtual void ScrollToModelPos(const Point &model);

    // ---- What the subclasses fill in ----------------------------------------

    // Drops every reference the view holds to an element being deleted;
    // 1 when it held one.
    virtual int ForgetObject(CObj *element);
    // Draws what meets the clip rectangle (model units). printStyle asks for
    // output as on paper: no off-screen buffer, no selection marks.
    virtual void DrawContents(DrawContext &dc, const Rect &clip, bool printStyle);
    // The rectangle of everything shown (model units, y up), which printing
    // cuts into pages. The base has none.
    virtual Rect contentRect() const { return Rect(); }

    // ---- The view a symbol talks to -----------------------------------------

    DcMapping mapping() const override;
    CDictVwObj *shownDiagram() const override { return m_pObj; }
    int zoomPercent() const override { return objectScale(); }
    void invalidateRect(const Rect &logical) override;
    void invalidateSymbol(CDiagRel *symbol) override { InvalidateElement(symbol); }
    // Repaints the window area the symbol covers with its texts and shadow,
    // grown by the handle size.
    void InvalidateElement(CDiagRel *element);

    // ---- Print layout -------------------------------------------------------

    // The content rounded out to whole pages of pageSize at the scale (model
    // units at 100 %); with anchor the content is first moved so that its
    // top-left corner is the grid's. Never fewer than one page each way.
    static Rect ComputePageGrid(Rect content, int scale, const Size &pageSize, int *across,
                                int *down, bool anchor);
    // The grid with the printer's page for the view: anchored at the content
    // (always for a matrix); else as few pages as hold the content, placed
    // so that page breaks cut as few symbols as they can.
    Rect ComputePageGrid(const Rect &content, int scale, int *across, int *down, bool anchor) const;
    // The rectangles a page break should not cut (model units, normalised):
    // the symbols shown. The base has none.
    virtual std::vector<Rect> unbreakableRects() const { return {}; }
    // Chooses the print scale at which the content fills `pages` pages across
    // (horizontal) or down. The scale stays within 10..400: 1 when the content
    // cannot fit that few pages even at 10 % (the grid then has more), else 0.
    int FitToPages(bool horizontal, int pages);
    // The whole layout anew at the shown object's own scale; pages (across,
    // down) are answered, the fitted direction's other count set to 0.
    void SetPrintLayout(const Rect &content, int pages[2] = nullptr);
    // Chooses the pages the grid gained and drops those it lost; an empty
    // list chooses every page.
    void RebuildPageList();
    bool IsPageChosen(int column, int row) const;
    void SetPageChosen(int column, int row, bool chosen);
    // The page number (row by row, from 1) of the n-th chosen page.
    int PageNumberOfChosen(int n) const;
    int pageCount() const { return m_nPagesHorz * m_nPagesVert; }
    // The model point printed at the top-left corner of page (0, 0) for a
    // grid: the grid's corner, the content's when fitted (or a matrix), moved
    // by half the free space when centred.
    Point ShiftForGrid(const Rect &grid) const;
    // The page's size in model units at the print scale.
    Size printPageSize() const;

    // ---- Printing -----------------------------------------------------------

    // Measures the content anew and brings the layout in line with it; the
    // printer's printable area becomes the diagrams' page size when one is
    // given (the print commands put the former size back when they end).
    void PreparePrinting(QPrinter *printer = nullptr);
    // Prints the chosen pages in page-number order, or (preview) every page
    // of the grid. False when the printer cannot be painted on.
    bool PrintPages(QPrinter &printer, bool preview);
    // Draws page k (from 1) of the grid onto a device of the given resolution
    // whose top-left corner is the page's.
    void PrintPage(QPainter &painter, int dpi, int pageNumber);
    // The print and preview commands. However they end, the diagrams'
    // printer page is the one in force before.
    bool OnFilePrint();
    void OnFilePrintPreview();
    // Entering and leaving print preview (the diagram frame hides its rulers).
    virtual void OnSetPreviewMode(bool preview) { (void)preview; }

    // Before printing the user chooses the printer in the print dialog, or
    // where no printer exists names a PDF file to print to; the pages chosen
    // are kept from before. Both dialogs run through the prompt.
    // The paper and orientation chosen in Print Setup, which every print and
    // preview starts from (none: the printer's own).
    static void setPageLayout(const std::optional<QPageLayout> &layout);

    // ---- The project's view protocol ----------------------------------------

    bool UpdateIfDirty(View *sender, int hint, SerialObject *obj) override;

    // The print layout, edited by the print dialog.
    bool m_bFitHorz = false;
    bool m_bFitVert = false;
    bool m_bCenterHorz = false;
    bool m_bCenterVert = false;
    Rect m_rcContent;
    Rect rcBoundPg;
    int m_nPrintScale = 100;
    std::vector<std::pair<int, int>> m_lstPages; // (column, row), from 0
    int m_nPagesHorz = 0;
    int m_nPagesVert = 0;
    int m_nPrevPagesHorz = 0;
    int m_nPrevPagesVert = 0;
    Point m_ptShift;

protected:
    // Set by the subclass before the first update; clears the object's tie
    // to the view when the view goes.
    void setShownObject(CDictVwObj *obj);
    // The matrix view anchors its grid at the content and prints from its
    // top-left corner.
    virtual bool isMatrixView() const { return false; }
    // The viewport's painting: the background, then DrawContents over the
    // painted area.
    virtual void paintViewport(QPainter &painter, const QRect &area);
    // The viewport's mouse and key input (the base ignores it).
    virtual void viewportMouseEvent(QMouseEvent *event) { (void)event; }
    virtual bool viewportKeyEvent(QKeyEvent *event)
    {
        (void)event;
        return false;
    }
    virtual void viewportContextMenu(const QPoint &pos) { (void)pos; }
    virtual void viewportMouseLeft() {}
    // Drag enter, move and drop over the viewport (the base refuses them).
    virtual void viewportDragEvent(QDropEvent *event);
    // A drag left the window without a drop.
    virtual void viewportDragLeft() {}

    CDictVwObj *m_pObj = nullptr; // not owned

private:
    friend class CDictVwArea;
    void updateScrollRanges();
    int printScaleFor(int scale) const;
    // Turns the printer to the orientation that takes the content on fewer
    // pages (on a tie, the one of the content's shape); a fitted layout and
    // one chosen in Print Setup are the user's.
    void chooseOrientation(QPrinter &printer) const;
    bool printChosenPages();

    CDictVwArea *m_area; // owned through the widget tree
    QPointer<CZoomBar> m_zoomBar;
    Size m_total;
    int m_dpi;
};
