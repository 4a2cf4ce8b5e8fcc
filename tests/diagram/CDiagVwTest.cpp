// The diagram view: what it paints where (a diagram built here and the demo
// project's diagram), zooming that keeps the centre, printing to PDF one page
// per chosen page, and the view opened through the diagram template and
// closed with its diagram.
#include "CDiagVw.h"

#include "CDiagFrm.h"
#include "CDiagObj.h"
#include "CDiagRelRect.h"
#include "FilledRectSymbol.h"

#include "CProjDoc.h"
#include "DictFile.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "CabinetExtract.h"

#include "DcColor.h"
#include "DcPainterDevice.h"
#include "DrawContext.h"
#include "DocManager.h"
#include "DocTemplate.h"

#include "DemoProject.h"
#include "ScriptedPrompt.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TestClasses.h"

#include <gtest/gtest.h>

namespace {

constexpr int Dpi = 96;

QRgb rgbOf(ColorRef c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Pages of a PDF file as pdfinfo counts them; -1 when it cannot tell.
int pdfPages(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0)
        return -1;
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    const auto match = pages.match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Where a grab is kept for a person to look at: beside the test program.
QString buildTreeFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

class CDiagVwTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        CDiagObj::SetPrinterPageSize(Size(6120, 7920));
        if (HasFailure())
            m_dir.setAutoRemove(false);
    }

    // A white 10 x 8 inch diagram of the document with three filled symbols.
    CDiagObj *buildDiagram(CProjDoc &doc)
    {
        auto *diagram = new CDiagObj;
        diagram->setId(doc.NewObjId());
        doc.AddObj(diagram);
        diagram->setDocument(&doc);
        diagram->SetSize(Size(7200, 5760));
        diagram->m_zoom = 100;
        diagram->m_backColour = 0xFFFFFF;
        m_symbols = {
            rect(doc, diagram, Rect(0, 0, 1440, -720), 0x0000FF),
            rect(doc, diagram, Rect(2160, 0, 3600, -720), 0x00FF00),
            rect(doc, diagram, Rect(720, -1440, 2160, -2520), 0x80FFFF),
        };
        return diagram;
    }

    CDiagRelRect *rect(CProjDoc &doc, CDiagObj *diagram, const Rect &r, ColorRef fill)
    {
        return addFilledRect(doc, diagram, r, fill);
    }

    // A project template and the diagram template; answers the project's.
    static DocTemplate *addTemplates(DocManager &manager)
    {
        DocTemplate *projects = manager.AddDocTemplate(std::make_unique<DocTemplate>(
            1, QStringLiteral("Tree"), [] { return std::make_unique<CProjDoc>(); },
            [] { return new ChildFrame; }, [] { return new View; }));
        manager.AddDocTemplate(std::make_unique<DocTemplate>(
            CDiagVw::TemplateId, QStringLiteral("Diagram Editor"),
            [] { return std::make_unique<CProjDoc>(); }, [] { return new CDiagFrm; },
            [] { return new CDiagVw; }));
        return projects;
    }

    // The view shown at a fixed size and resolution over the diagram.
    static void show(CDiagVw &view, CDiagObj *diagram, const QSize &size)
    {
        view.setDiagram(diagram);
        view.setLogPixels(Dpi);
        view.resize(size);
        view.show();
        view.OnInitialUpdate();
    }

    QTemporaryDir m_dir;
    std::vector<CDiagRelRect *> m_symbols;
};

TEST_F(CDiagVwTest, PaintsTheSymbolsWhereTheMappingPutsThem)
{
    CProjDoc doc;
    CDiagObj *diagram = buildDiagram(doc);
    CDiagVw view;
    show(view, diagram, QSize(700, 500));
    // Scrolled a little, so that the scroll position takes part.
    view.scrollToDevice(Point(40, 30));
    ASSERT_EQ(view.scrollPosition(), Point(40, 30));

    const QImage grab = view.viewport()->grab().toImage();
    ASSERT_TRUE(grab.save(buildTreeFile(QStringLiteral("CDiagVwTest-built.png"))));
    // The diagram's top-left corner sits at the window's at scale 100.
    EXPECT_EQ(view.mapping().toDevice(diagram->extent().topLeft()), Point(-40, -30));
    for (const CDiagRelRect *s : m_symbols) {
        const QPoint centre = view.LPtoDP(s->m_rect.center()).toQPoint();
        ASSERT_TRUE(grab.rect().contains(centre));
        EXPECT_EQ(grab.pixel(centre), rgbOf(s->m_fillColour));
    }
}

TEST_F(CDiagVwTest, TheDemoDiagramShowsItsSymbols)
{
    const QString folder = m_dir.filePath(QStringLiteral("DemoComp"));
    std::unique_ptr<TypeDictionaryScope> scope; // outlives the document
    ScriptedPrompt prompt;
    CProjDoc doc;
    QString error;
    ASSERT_TRUE(DemoProject::open(doc, folder, scope, &error)) << error.toStdString();
    CDiagObj *diagram = nullptr;
    for (const auto &obj : doc.GetObjList()) {
        if ((diagram = dynamic_cast<CDiagObj *>(obj.get())))
            break;
    }
    ASSERT_NE(diagram, nullptr);

    CDiagVw view;
    show(view, diagram, QSize(1200, 900));
    // The symbols' corner of the drawing in view.
    const Rect bound = diagram->GetBoundRect();
    view.ScrollToModelPos(Point(bound.left, bound.top));
    const QImage grab = view.viewport()->grab().toImage();
    ASSERT_TRUE(grab.save(buildTreeFile(QStringLiteral("CDiagVwTest-demo.png"))));

    // The diagram drawn straight into a picture at the view's mapping: at
    // every rectangle's centre, and a quarter of the way to its corner (in
    // its fill, clear of its texts), the window shows what the symbol paints
    // there, which is not the drawing's background.
    QImage direct(grab.size(), QImage::Format_RGB32);
    direct.fill(Qt::black);
    {
        QPainter painter(&direct);
        DcPainterDevice device(&painter, Dpi, Dpi);
        DrawContext dc(&device);
        dc.setMapping(view.mapping());
        diagram->Draw(dc, diagram->extent(), true);
    }
    int checked = 0;
    for (CObj *element : diagram->m_elements) {
        auto *s = dynamic_cast<CDiagRelRect *>(element);
        if (!s)
            continue;
        const Point c = s->m_rect.center();
        const Point quarter((c.x + s->m_rect.left) / 2 + 20, (c.y + s->m_rect.top) / 2 - 20);
        for (const Point &p : {c, quarter}) {
            const QPoint pixel = view.LPtoDP(p).toQPoint();
            if (!grab.rect().contains(pixel))
                continue;
            ++checked;
            EXPECT_NE(grab.pixel(pixel), rgbOf(diagram->m_backColour)) << s->id();
            EXPECT_EQ(grab.pixel(pixel), direct.pixel(pixel)) << s->id();
        }
    }
    EXPECT_GE(checked, 6);
}

TEST_F(CDiagVwTest, ZoomingKeepsTheModelPointAtTheCentre)
{
    CProjDoc doc;
    CDiagObj *diagram = buildDiagram(doc);
    CDiagVw view;
    show(view, diagram, QSize(300, 200));
    doc.AddView(&view); // the document tells its views of the change
    view.scrollToDevice(Point(250, 180));
    const QPoint middle(view.viewport()->width() / 2, view.viewport()->height() / 2);
    const Point model = view.DPtoLP(Point(middle));

    diagram->m_zoom = 200; // what attribute 35 stores, then its change hook
    CDiagObj::OnDiagramSizeChanged(diagram);
    EXPECT_EQ(view.totalSize(), Size(1920, 1536)); // 10 x 8 inches at 96 dpi, twice
    const Point after = view.LPtoDP(model);
    EXPECT_LE(std::abs(after.x - middle.x()), 1);
    EXPECT_LE(std::abs(after.y - middle.y()), 1);

    // Back to 100 % the same point is at the centre again.
    diagram->m_zoom = 100;
    CDiagObj::OnDiagramSizeChanged(diagram);
    const Point back = view.LPtoDP(model);
    EXPECT_LE(std::abs(back.x - middle.x()), 1);
    EXPECT_LE(std::abs(back.y - middle.y()), 1);
    doc.RemoveView(&view);
}

TEST_F(CDiagVwTest, PrintsOnePdfPagePerChosenPage)
{
    CProjDoc doc;
    CDiagObj *diagram = buildDiagram(doc);
    diagram->m_zoom = 400; // the diagram prints at its own scale: several pages
    CDiagVw view;
    show(view, diagram, QSize(300, 200));

    const QString pdf = m_dir.filePath(QStringLiteral("diagram.pdf"));
    // No printer here: the user names a PDF file, having left out the first
    // page before.
    ScriptedPrompt prompt;
    QPrinter first(QPrinter::HighResolution);
    first.setOutputFormat(QPrinter::PdfFormat);
    view.PreparePrinting(&first);
    view.SetPageChosen(0, 0, false);
    prompt.fileAnswers = {pdf};
    // The page-grid print dialog is answered as it stands.
    prompt.dialogs = [](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    };
    const bool printed = view.OnFilePrint();
    ASSERT_TRUE(printed);
    ASSERT_GE(view.pageCount(), 4);
    EXPECT_EQ(int(view.m_lstPages.size()), view.pageCount() - 1);
    EXPECT_EQ(pdfPages(pdf), int(view.m_lstPages.size()));

    // Cancelled in the dialog: nothing is printed.
    QFile::remove(pdf);
    EXPECT_FALSE(view.OnFilePrint());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CDiagVwTest, OpenViewObjOpensOneFramePerDiagram)
{
    QMdiArea area;
    DocManager manager;
    manager.setMdiArea(&area);
    DocTemplate *projects = addTemplates(manager);
    auto *doc = static_cast<CProjDoc *>(projects->CreateNewDocument());
    doc->setAutoDelete(false);
    doc->SetTitle(QStringLiteral("Shop"));
    CDiagObj *diagram = buildDiagram(*doc);
    diagram->m_name = QStringLiteral("Sales");

    CDiagVw *view = CDiagVw::OpenViewObj(doc, diagram);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->diagram(), diagram);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(CDictVw::viewOf(diagram), view);
    auto *frame = qobject_cast<CDiagFrm *>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral(" editor - Shop - ")))
        << frame->windowTitle().toStdString();
    EXPECT_GT(view->totalSize().cx, 0);

    // Opened again: the same view, no second frame.
    EXPECT_EQ(CDiagVw::OpenViewObj(doc, diagram), view);
    EXPECT_EQ(area.subWindowList().size(), 1);

    // A diagram of no document, or of another, opens nothing.
    CProjDoc other;
    CDiagObj *foreign = buildDiagram(other);
    EXPECT_EQ(CDiagVw::OpenViewObj(doc, foreign), nullptr);

    frame->destroyFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CDictVw::viewOf(diagram), nullptr);
}

TEST_F(CDiagVwTest, DeletingTheDiagramClosesItsViewsFrame)
{
    QMdiArea area;
    DocManager manager;
    manager.setMdiArea(&area);
    DocTemplate *projects = addTemplates(manager);
    auto *doc = static_cast<CProjDoc *>(projects->CreateNewDocument());
    CDiagObj *diagram = buildDiagram(*doc);
    CDiagVw *view = CDiagVw::OpenViewObj(doc, diagram);
    ASSERT_NE(view, nullptr);
    QPointer<ChildFrame> frame = view->GetParentFrame();

    // The diagram and its symbols are destroyed here; the view must not
    // reach them when it paints or hears of the change.
    diagram->Delete(CObj::DeleteDetach, doc);
    EXPECT_EQ(view->diagram(), nullptr);
    view->viewport()->repaint();
    doc->UpdateAllViews(nullptr);
    // Its frame was the document's only one: the document closes with it,
    // after the deletion.
    EXPECT_TRUE(projects->documents().contains(doc));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_FALSE(projects->documents().contains(doc));
}

} // namespace
