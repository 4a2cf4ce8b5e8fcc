// The print layout of the scroll, zoom and print base view: the page grid's
// edges, the chosen pages as the grid grows and shrinks, the order pages are
// printed in, fitting with its lower bound on the scale, and the preview.
#include "CDictVw.h"

#include "CDiagObj.h"

#include "DrawContext.h"

#include "ScriptedPrompt.h"

#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr Size Page(6120, 7920);

// A view over a fixed content rectangle that records the window origin of
// every page it is asked to draw.
class RecordingView : public CDictVw
{
public:
    int projViewKind() const override { return KindDiagram; }
    Rect contentRect() const override { return content; }
    void DrawContents(DrawContext &dc, const Rect &, bool) override
    {
        origins.push_back(dc.mapping().windowOrg());
    }

    Rect content;
    std::vector<Point> origins;
};

class CDictVwTest : public ::testing::Test
{
protected:
    void SetUp() override { CDiagObj::SetPrinterPageSize(Page); }
    void TearDown() override { CDiagObj::SetPrinterPageSize(Size(6120, 7920)); }

    // The page (column, row) of the view's grid for an origin it printed.
    static std::pair<int, int> pageOf(const RecordingView &view, const Point &origin)
    {
        const Size page = view.printPageSize();
        return {(origin.x - view.m_ptShift.x) / page.cx, (view.m_ptShift.y - origin.y) / page.cy};
    }
};

TEST_F(CDictVwTest, PageGridRoundsTheContentOutToWholePages)
{
    struct Case
    {
        const char *what;
        Rect content;
        int scale;
        bool anchor;
        Rect grid;
        int across, down;
    };
    const Case cases[] = {
        {"exactly one page", Rect(0, 7920, 6120, 0), 100, false, Rect(0, 7920, 6120, 0), 1, 1},
        {"left edge at -1", Rect(-1, 7920, 6120, 0), 100, false, Rect(-6120, 7920, 6120, 0), 2, 1},
        // A left edge one unit short of a page line stays inside the grid.
        {"left edge at W - 1", Rect(6119, 100, 6200, 0), 100, false, Rect(0, 7920, 12240, 0), 2, 1},
        {"across a page line", Rect(0, 7921, 100, 7800), 100, false, Rect(0, 15840, 6120, 0), 1, 2},
        {"top edge at H + 1", Rect(0, 7921, 100, 7920), 100, false, Rect(0, 15840, 6120, 7920), 1,
         1},
        {"right and bottom on page lines", Rect(-100, 100, 0, 0), 100, false,
         Rect(-6120, 7920, 0, 0), 1, 1},
        {"below the origin", Rect(10, -10, 20, -8000), 100, false, Rect(0, 0, 6120, -15840), 1, 2},
        {"twice the scale", Rect(0, 7920, 6120, 0), 200, false, Rect(0, 7920, 6120, 0), 2, 2},
        {"anchored at the grid", Rect(100, 7000, 6220, 6000), 100, true, Rect(0, 7920, 6120, 0), 1,
         1},
        {"not anchored", Rect(100, 7000, 6220, 6000), 100, false, Rect(0, 7920, 12240, 0), 2, 1},
        {"empty content", Rect(), 100, false, Rect(0, 0, 6120, -7920), 1, 1},
        {"scale 0 reads as 100", Rect(0, 7920, 6120, 0), 0, false, Rect(0, 7920, 6120, 0), 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int across = -1, down = -1;
        EXPECT_EQ(CDictVw::ComputePageGrid(c.content, c.scale, Page, &across, &down, c.anchor),
                  c.grid);
        EXPECT_EQ(across, c.across);
        EXPECT_EQ(down, c.down);
    }
}

TEST_F(CDictVwTest, ChosenPagesFollowTheGridAsItGrowsAndShrinks)
{
    RecordingView view;
    // An empty list with a grid chooses every page, column by column.
    view.m_nPagesHorz = 2;
    view.m_nPagesVert = 2;
    view.RebuildPageList();
    EXPECT_EQ(view.m_lstPages, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));

    // Un-chosen pages stay un-chosen; pages of a new column are chosen.
    view.SetPageChosen(1, 1, false);
    view.m_nPagesHorz = 3;
    view.RebuildPageList();
    EXPECT_FALSE(view.IsPageChosen(1, 1));
    EXPECT_TRUE(view.IsPageChosen(2, 0));
    EXPECT_TRUE(view.IsPageChosen(2, 1));
    EXPECT_EQ(view.m_lstPages.size(), 5u);

    // Rows that go away take their chosen pages with them.
    view.m_nPagesVert = 1;
    view.RebuildPageList();
    EXPECT_EQ(view.m_lstPages, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));

    // Clicking a page twice leaves the set as it was.
    view.SetPageChosen(1, 0, !view.IsPageChosen(1, 0));
    view.SetPageChosen(1, 0, !view.IsPageChosen(1, 0));
    EXPECT_TRUE(view.IsPageChosen(1, 0));
    EXPECT_EQ(view.m_lstPages.size(), 3u);

    // Emptied by hand, the next rebuild chooses the whole grid again.
    view.m_lstPages.clear();
    view.RebuildPageList();
    EXPECT_EQ(view.m_lstPages.size(), 3u);
}

TEST_F(CDictVwTest, ChosenPagesPrintInPageNumberOrderAndThePreviewShowsAll)
{
    RecordingView view;
    view.content = Rect(0, 7920, 12240, -7920); // 2 x 2 pages
    view.PreparePrinting();
    ASSERT_EQ(view.pageCount(), 4);
    view.m_lstPages = {{1, 0}, {0, 1}};
    EXPECT_EQ(view.PageNumberOfChosen(1), 2);
    EXPECT_EQ(view.PageNumberOfChosen(2), 3);
    EXPECT_EQ(view.PageNumberOfChosen(3), CDictVw::NoSuchPage);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("order.pdf")));
    ASSERT_TRUE(view.PrintPages(printer, false));
    ASSERT_EQ(view.origins.size(), 2u);
    EXPECT_EQ(pageOf(view, view.origins[0]), std::make_pair(1, 0));
    EXPECT_EQ(pageOf(view, view.origins[1]), std::make_pair(0, 1));
    EXPECT_EQ(view.origins[0], Point(6120, 7920));

    // The preview shows every page of the grid, chosen or not.
    view.origins.clear();
    int previewPages = -1;
    ScriptedPrompt prompt;
    prompt.dialogs = [&](QDialog &dialog) {
        auto *widget = dialog.findChild<QPrintPreviewWidget *>();
        EXPECT_NE(widget, nullptr);
        if (widget) {
            widget->updatePreview();
            previewPages = widget->pageCount();
        }
        return int(QDialog::Accepted);
    };
    view.OnFilePrintPreview();
    EXPECT_EQ(previewPages, view.pageCount());
    EXPECT_EQ(int(view.origins.size()), view.pageCount());
}

// Print and preview lay the pages out on the printer's page; printed,
// cancelled or previewed, the diagrams' page is the former one afterwards.
TEST_F(CDictVwTest, PrintAndPreviewGiveTheFormerPageBack)
{
    const Size before(1000, 2000); // no printer's page
    RecordingView view;
    view.content = Rect(0, 7920, 6120, 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Size during;
    ScriptedPrompt prompt;
    // The page-grid print dialog is answered as it stands.
    prompt.dialogs = [](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    };
    for (const bool print : {true, false}) {
        CDiagObj::SetPrinterPageSize(before);
        // No printer here: the user names a PDF file, or cancels.
        prompt.files = [&] {
            during = CDiagObj::PrinterPageSize();
            return print ? dir.filePath(QStringLiteral("page.pdf")) : QString();
        };
        EXPECT_EQ(view.OnFilePrint(), print);
        EXPECT_NE(during, before) << print;
        EXPECT_EQ(CDiagObj::PrinterPageSize(), before) << print;
    }

    CDiagObj::SetPrinterPageSize(before);
    during = Size();
    prompt.dialogs = [&](QDialog &dialog) {
        dialog.findChild<QPrintPreviewWidget *>()->updatePreview();
        during = CDiagObj::PrinterPageSize();
        return int(QDialog::Accepted);
    };
    view.OnFilePrintPreview();
    EXPECT_NE(during, before);
    EXPECT_FALSE(view.origins.empty());
    EXPECT_EQ(CDiagObj::PrinterPageSize(), before);
}

TEST_F(CDictVwTest, FitToPagesChoosesTheScaleWithinItsBounds)
{
    RecordingView view;
    view.m_rcContent = Rect(0, 7920, 12240, 0); // two pages wide at 100 %
    EXPECT_EQ(view.FitToPages(true, 1), 0);
    EXPECT_EQ(view.m_nPrintScale, 49);
    EXPECT_EQ(view.m_nPagesHorz, 1);
    EXPECT_EQ(view.m_nPagesVert, 1);

    // Content twenty pages wide cannot fit one page: the scale stops at 10 %
    // and the grid keeps the pages it needs there.
    view.m_rcContent = Rect(0, 7920, 20 * 6120, 0);
    EXPECT_EQ(view.FitToPages(true, 1), 1);
    EXPECT_EQ(view.m_nPrintScale, 10);
    EXPECT_EQ(view.m_nPagesHorz, 2);
    EXPECT_EQ(view.pageCount(), int(view.m_lstPages.size()));

    // No width to fit: no division by zero.
    view.m_rcContent = Rect(0, 7920, 0, 0);
    view.FitToPages(true, 1);
    EXPECT_GE(view.m_nPrintScale, 10);
    EXPECT_LE(view.m_nPrintScale, 400);
    EXPECT_GE(view.m_nPagesHorz, 1);
}

TEST_F(CDictVwTest, FittingToFewerRowsDropsTheChosenPagesOfTheVanishedRows)
{
    RecordingView view;
    view.content = Rect(0, 7920, 6120, -15840); // three pages down at 100 %
    view.PreparePrinting();
    ASSERT_EQ(view.m_nPagesVert, 3);
    ASSERT_EQ(view.m_lstPages.size(), 3u);

    view.m_bFitVert = true;
    view.FitToPages(false, 2);
    EXPECT_EQ(view.m_nPagesVert, 2);
    EXPECT_FALSE(view.IsPageChosen(0, 2));
    // What the dialog shows and what is printed agree.
    EXPECT_EQ(int(view.m_lstPages.size()), view.pageCount());
    view.m_ptShift = view.ShiftForGrid(view.rcBoundPg);
    QImage page(100, 100, QImage::Format_RGB32);
    QPainter painter(&page);
    for (int n = 1; view.PageNumberOfChosen(n) != CDictVw::NoSuchPage; ++n)
        view.PrintPage(painter, 96, view.PageNumberOfChosen(n));
    EXPECT_EQ(int(view.origins.size()), view.pageCount());

    // The layout persists: a new run over the same content keeps the fit.
    view.PreparePrinting();
    EXPECT_EQ(view.m_nPagesVert, 2);
    EXPECT_TRUE(view.m_bFitVert);
}

TEST_F(CDictVwTest, CentringMovesTheContentByHalfTheFreeSpace)
{
    RecordingView view;
    view.m_bCenterHorz = true;
    view.m_bCenterVert = true;
    view.content = Rect(0, 7920, 4120, 1920); // 2000 free across, 1920 down
    view.PreparePrinting();
    EXPECT_EQ(view.m_ptShift, Point(-1000, 7920 + 960));
}

} // namespace
