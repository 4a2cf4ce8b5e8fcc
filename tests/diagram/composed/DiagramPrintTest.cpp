// The page-grid print dialog in the running program: fitting to pages
// across, choosing pages in the preview, and the pages that reach the PDF.
#include "DiagramEditorFixture.h"

#include <CZunPrintDlg.h>

#include <CommandId.h>
#include <DlgItem.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Prints diagrams through the print dialog and measures the PDF that comes out with the pdfinfo
// tool. A test queues the file name and a dialog answer, then runs the print command, which uses
// both. The dialog works on the view's own page settings, so the answers read the view's fields
// while the dialog is open and compare the file with them afterwards. The page count read from the
// PDF is -1 if pdfinfo does not start, takes longer than 20 seconds or prints no count.
int pdfPages(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(20000))
        return -1;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The first page's size in points, as pdfinfo tells it (empty on failure).
QSizeF pdfPageSize(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(20000))
        return {};
    // A line such as "Page size: 842 x 595 pts" gives 842 by 595, wider than high and so
    // landscape.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

class DiagramPrintTest : public FirstDiagramFixture
{
protected:
    void SetUp() override
    {
        FirstDiagramFixture::SetUp();
        // A failed ASSERT leaves just the function it stands in, so a failure in the base SetUp
        // has to be asked for here.
        if (HasFatalFailure())
            return;
        m_pdf = QDir(m_app.workFolder()).filePath(QStringLiteral("grid.pdf"));
    }

    static QWidget *item(QDialog &d, int id) { return GetDlgItem(&d, id); }
    static bool checked(QDialog &d, int id)
    {
        return qobject_cast<QCheckBox *>(item(d, id))->isChecked();
    }

    // Shows the dialog as the user sees it, with the focus in a field.
    static void showWithFocus(QDialog &d, int id)
    {
        // A field gets the keyboard focus only in an active window, and the tests depend on what
        // happens when the focus leaves the field.
        d.show();
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        item(d, id)->setFocus();
    }

    // Column and row count from 0, and the dialog itself tells where in the preview the middle of
    // that page lies.
    void click(CZunPrintDlg &d, int column, int row)
    {
        QTest::mouseClick(item(d, CZunPrintDlg::IdPreview), Qt::LeftButton, {},
                          d.pageCentre(column, row));
    }

    QString m_pdf;
};

} // namespace

TEST_F(DiagramPrintTest, ThreePagesAcrossFitsAndTheChosenPagesReachThePdf)
{
    int chosen = -1;
    m_app.prompt().fileAnswers = {m_pdf};
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto &d = dynamic_cast<CZunPrintDlg &>(dialog);
        showWithFocus(d, CZunPrintDlg::IdPagesHorz);
        auto *across = qobject_cast<QLineEdit *>(item(d, CZunPrintDlg::IdPagesHorz));
        across->selectAll();
        QTest::keyClicks(across, QStringLiteral("3"));
        // Tab moves the focus out of the field, and with that the typed number is applied to the
        // view.
        QTest::keyClick(across, Qt::Key_Tab);
        // The checks in here are EXPECTs because a failed ASSERT returns without a value, which a
        // lambda returning int does not allow.
        EXPECT_TRUE(checked(d, CZunPrintDlg::IdFitHorz));
        EXPECT_FALSE(checked(d, CZunPrintDlg::IdFitVert));
        EXPECT_TRUE(m_view->m_bFitHorz);
        EXPECT_EQ(m_view->m_nPagesHorz, 3);
        const int pages = m_view->pageCount();
        EXPECT_GE(pages, 3);

        // A page clicked twice is as it was; once, it is left out.
        click(d, 1, 0);
        EXPECT_FALSE(m_view->IsPageChosen(1, 0));
        click(d, 1, 0);
        EXPECT_TRUE(m_view->IsPageChosen(1, 0));
        click(d, 1, 0);
        // Left of the grid is no page at all.
        QTest::mouseClick(item(d, CZunPrintDlg::IdPreview), Qt::LeftButton, {},
                          d.pageCentre(0, 0)
                              - QPoint(d.pageCentre(1, 0).x() - d.pageCentre(0, 0).x(), 0));
        // The click went one column's distance to the left of page (0, 0): with centres at 120 and
        // 200 it lands at 40. The page beside it must keep its state.
        EXPECT_TRUE(m_view->IsPageChosen(0, 0));
        chosen = int(m_view->m_lstPages.size());
        // Page (1, 0) was clicked three times and so ends up left out: of 6 pages, 5 remain.
        EXPECT_EQ(chosen, pages - 1);
        d.accept();
        return d.result();
    }};
    ASSERT_TRUE(m_app.menuCommand(CommandId::FilePrint));
    ASSERT_TRUE(QFileInfo(m_pdf).isFile()) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(pdfPages(m_pdf), chosen);
}

TEST_F(DiagramPrintTest, WithNoPageChosenOkSaysSoAndTabbingToCancelAppliesNothing)
{
    bool stayed = false;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto &d = dynamic_cast<CZunPrintDlg &>(dialog);
        showWithFocus(d, CZunPrintDlg::IdPagesHorz);
        const int before = m_view->m_nPagesHorz;
        auto *across = qobject_cast<QLineEdit *>(item(d, CZunPrintDlg::IdPagesHorz));
        across->selectAll();
        QTest::keyClicks(across, QStringLiteral("4"));
        // The focus goes to Cancel: nothing is fitted.
        QWidget *cancel = nullptr;
        // The button is found by its text, with the mnemonic's ampersand taken out.
        for (QPushButton *b : d.findChildren<QPushButton *>()) {
            if (b->text().remove(QLatin1Char('&')) == QStringLiteral("Cancel"))
                cancel = b;
        }
        EXPECT_NE(cancel, nullptr);
        if (cancel)
            cancel->setFocus();
        EXPECT_FALSE(m_view->m_bFitHorz);
        EXPECT_EQ(m_view->m_nPagesHorz, before);
        // The old number goes back in the field, so that the 4 is not left there for the steps
        // below.
        across->setText(QString::number(before));

        // A click turns a page's choice round, so one click on each page empties the list, given
        // that all were chosen at the start.
        for (int c = 0; c < m_view->m_nPagesHorz; ++c)
            for (int r = 0; r < m_view->m_nPagesVert; ++r)
                click(d, c, r);
        EXPECT_TRUE(m_view->m_lstPages.empty());
        d.accept();
        // OK must not have closed the dialog with success. The reject() after it then ends the
        // dialog, and the command with it.
        stayed = d.result() != QDialog::Accepted;
        d.reject();
        return d.result();
    }};
    EXPECT_FALSE(m_app.menuCommand(CommandId::FilePrint) && QFileInfo(m_pdf).isFile());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(m_app.prompt().boxTexts(), QStringLiteral("There are no pages to print!"));
    EXPECT_FALSE(QFileInfo(m_pdf).exists());
}

// Printed with the defaults, a diagram takes as few pages as hold it, in the
// orientation that needs fewer, and the page breaks pass between symbols.
TEST_F(DiagramPrintTest, TheDefaultsTakeFewestPagesInTheBestOrientationAndCutNoSymbol)
{
    CDiagObj *flow = nullptr;
    for (CDiagObj *diagram : diagrams())
        if (diagram->GetName() == QStringLiteral("Selling a bicycle"))
            flow = diagram;
    ASSERT_NE(flow, nullptr);
    for (const int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        // An open view is closed first, so that the next one opens with the zoom set below.
        if (CDictVw *open = CDictVw::viewOf(flow)) {
            open->GetParentFrame()->close();
            ComposedApp::processEvents();
        }
        flow->m_zoom = zoom;
        CDiagVw *view = openFromTree(flow);
        ASSERT_NE(view, nullptr);

        // The fewest pages either way round, for this printer's paper.
        const Rect content = view->contentRect();
        QPrinter probe(QPrinter::HighResolution);
        int fewest = 0;
        bool landscape = false;
        // Landscape is tried first and portrait wins only with fewer pages. If both need 2,
        // landscape stays.
        for (const auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
            probe.setPageOrientation(orientation);
            const QRect area = probe.pageLayout().paintRectPixels(probe.resolution());
            // Pixels divided by the resolution are inches, and the grid is computed with 720 units
            // to the inch: 9600 pixels at 1200 per inch give 5760. Multiplying first keeps the
            // whole-number division from cutting off the fraction too early.
            const Size page(area.width() * 720 / probe.resolution(),
                            area.height() * 720 / probe.resolution());
            int across = 0, down = 0;
            CDictVw::ComputePageGrid(content, zoom, page, &across, &down, true);
            if (fewest == 0 || across * down < fewest) {
                fewest = across * down;
                landscape = orientation == QPageLayout::Landscape;
            }
        }

        int pages = 0;
        Rect grid;
        Size page;
        m_app.prompt().fileAnswers = {m_pdf};
        m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
            // Read while the dialog is open, since these are the values the pages are then printed
            // with.
            pages = view->pageCount();
            grid = view->rcBoundPg;
            page = view->printPageSize();
            dialog.accept();
            return dialog.result();
        }};
        // Both zooms print to the same path, so the earlier file has to go, or it would pass for
        // the new one.
        QFile::remove(m_pdf);
        ASSERT_TRUE(m_app.menuCommand(CommandId::FilePrint));
        ASSERT_TRUE(QFileInfo(m_pdf).isFile()) << qPrintable(m_app.prompt().boxTexts());
        EXPECT_EQ(pages, fewest);
        EXPECT_EQ(pdfPages(m_pdf), fewest);
        const QSizeF paper = pdfPageSize(m_pdf);
        EXPECT_EQ(paper.width() > paper.height(), landscape)
            << paper.width() << "x" << paper.height();

        // No page break through a symbol.
        for (CDiagRel *symbol : flow->symbols()) {
            // Lines may run across a page break; the rule is for the other symbols.
            if (symbol->IsLineSymbol())
                continue;
            const Rect r = NormalizeLogRect(symbol->GetRect());
            // Breaks lie one page width apart inside the grid: from 0 to 12000 with pages of 5000
            // they are at 5000 and 10000. A symbol from 4800 to 5200 is cut, one that starts at
            // 5000 is not, as touching a break is allowed.
            for (int x = grid.left + page.cx; x < grid.right; x += page.cx)
                EXPECT_FALSE(r.left < x && x < r.right) << qPrintable(symbol->GetDisplayName(0));
            // Rows are counted from the top down, and y gets smaller on the way.
            for (int y = grid.top - page.cy; y > grid.bottom; y -= page.cy)
                EXPECT_FALSE(r.bottom < y && y < r.top) << qPrintable(symbol->GetDisplayName(0));
        }
    }
}
