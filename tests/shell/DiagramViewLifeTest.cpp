// A diagram's view over the life of the diagram, with the program's own
// templates and hooks: opened through the document's open-view operation
// (from the tree too), closed when its diagram goes, and cut into pages of
// the printer the application examined.
#include "CZunApp.h"
#include "ZunDocTemplates.h"

#include <CDiagObj.h>
#include <CDiagVw.h>

#include <CDiagObjType.h>
#include <CDictObj.h>
#include <CDictObjType.h>
#include <CProjDoc.h>
#include <ModelState.h>
#include <TypeDictionary.h>

#include <ChildFrame.h>
#include <DocManager.h>
#include <DocTemplate.h>

#include "ProgramServices.h"
#include "ScriptedPrompt.h"

#include <OpenViewObj.h>

#include <QInputDialog>

#include <QCoreApplication>
#include <QMdiArea>
#include <QPageLayout>
#include <QPrinter>
#include <QPointer>
#include <QTemporaryDir>

#include <utility>

#include "TestClasses.h"
#include "TypeDictTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the queued frame closings and the deletions they leave behind.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class DiagramViewLifeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        m_rootType = TypeDictTest::addBareType<CDictObjType>(m_types.dictionary(), 2);
        m_chart = TypeDictTest::addBareType<CDiagObjType>(m_types.dictionary(), 12);
        m_chart->m_typeCode = 2;
        m_chart->m_refType = m_rootType;

        m_manager.setMdiArea(&m_area);
        for (auto &t :
             CreateZunDocTemplates([] { return std::make_unique<CProjDoc>(); }, m_htmlEditor))
            m_manager.AddDocTemplate(std::move(t));
        m_projects = m_manager.templates().front();
        m_doc = static_cast<CProjDoc *>(m_projects->CreateNewDocument());
        ASSERT_NE(m_doc, nullptr);
        m_services.installAll();
    }
    void TearDown() override
    {
        for (QMdiSubWindow *w : m_area.subWindowList())
            static_cast<ChildFrame *>(w)->destroyFrame();
        settle();
    }

    CDiagObj *diagram(const char *name, CDictObj *root = nullptr)
    {
        const int32_t trx = m_doc->BeginUndoTrx();
        auto *made = new CDiagObj(m_doc, m_chart, QString::fromLatin1(name));
        made->SetSize(Size(7200, 5760));
        made->m_zoom = 100;
        if (root)
            made->setRoot(root);
        m_doc->EndUndoTrx(trx);
        return made;
    }
    CDictObj *object(const char *name)
    {
        const int32_t trx = m_doc->BeginUndoTrx();
        auto *made = new CDictObj(m_doc, m_rootType, QString::fromLatin1(name));
        m_doc->EndUndoTrx(trx);
        return made;
    }
    int frames() const { return int(m_area.subWindowList().size()); }

    TypeDictionaryScope m_types{std::make_unique<TypeDictionary>()};
    CDictObjType *m_rootType = nullptr;
    CDiagObjType *m_chart = nullptr;
    ScriptedPrompt m_prompt;
    ProgramServices m_services{nullptr}; // the program's, without an application
    HtmlEditorLoader m_htmlEditor;
    QMdiArea m_area;
    DocManager m_manager;
    DocTemplate *m_projects = nullptr;
    CProjDoc *m_doc = nullptr; // owned by its template
};

TEST_F(DiagramViewLifeTest, TheViewOfADeletedDiagramClosesItsFrame)
{
    m_doc->setAutoDelete(false);
    enum How {
        DeletedUndoably,
        CreationUndone,
        DeletedAtOnce
    };
    for (How how : {DeletedUndoably, CreationUndone, DeletedAtOnce}) {
        SCOPED_TRACE(int(how));
        CDiagObj *other = diagram("Stock");
        CDiagObj *shown = diagram("Sales"); // the last transaction
        auto *view = qobject_cast<CDiagVw *>(OpenViewObj(m_doc, shown));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(OpenViewObj(m_doc, other), nullptr);
        ASSERT_EQ(frames(), 2);
        QPointer<ChildFrame> frame = view->GetParentFrame();

        switch (how) {
        case DeletedUndoably: {
            const int32_t trx = m_doc->BeginUndoTrx();
            shown->Delete(CObj::DeleteUndo, m_doc);
            m_doc->EndUndoTrx(trx);
            break;
        }
        case CreationUndone:
            // The diagram is destroyed: the views hear of the undo after it.
            ASSERT_TRUE(m_doc->OnEditUndo());
            break;
        case DeletedAtOnce:
            shown->Delete(CObj::DeleteDetach, m_doc);
            break;
        }
        // The view lets go at once and paints nothing; the frame goes with
        // the event loop, the other diagram's stays.
        EXPECT_EQ(view->diagram(), nullptr);
        EXPECT_EQ(CDictVw::viewOf(shown), nullptr);
        view->viewport()->repaint();
        settle();
        EXPECT_TRUE(frame.isNull());
        ASSERT_EQ(frames(), 1);
        EXPECT_NE(CDictVw::viewOf(other), nullptr);
        static_cast<ChildFrame *>(m_area.subWindowList().front())->destroyFrame();
        settle();
    }
}

TEST_F(DiagramViewLifeTest, OpenViewObjOpensADiagramOrLetsTheUserPickOneOfAnObjectsDiagrams)
{
    CDictObj *lonely = object("Nothing");
    CDictObj *single = object("Sales");
    CDictObj *twice = object("Stock");
    CDiagObj *salesChart = diagram("Sales chart", single);
    CDiagObj *stockA = diagram("Stock A", twice);
    CDiagObj *stockB = diagram("Stock B", twice);

    // The program's chooser is a list of the diagrams' names.
    std::vector<QStringList> offered;
    CDictVwObj *answer = nullptr;
    m_prompt.dialogs = [&](QDialog &dialog) {
        auto &list = static_cast<QInputDialog &>(dialog);
        offered.push_back(list.comboBoxItems());
        if (!answer)
            return int(QDialog::Rejected);
        list.setTextValue(answer->GetName());
        return int(QDialog::Accepted);
    };
    const auto shownBy = [](View *view) {
        auto *diagView = qobject_cast<CDiagVw *>(view);
        return diagView ? diagView->diagram() : nullptr;
    };

    // A diagram opens in its view; once open, the same view comes back.
    View *first = OpenViewObj(m_doc, stockA);
    EXPECT_EQ(shownBy(first), stockA);
    EXPECT_EQ(OpenViewObj(m_doc, stockA), first);
    // One diagram: no question. None: nothing opens.
    EXPECT_EQ(shownBy(OpenViewObj(m_doc, single)), salesChart);
    EXPECT_EQ(OpenViewObj(m_doc, lonely), nullptr);
    EXPECT_TRUE(offered.empty());
    // Two: the user picks; a cancel opens nothing.
    answer = stockB;
    EXPECT_EQ(shownBy(OpenViewObj(m_doc, twice)), stockB);
    answer = nullptr;
    EXPECT_EQ(OpenViewObj(m_doc, twice), nullptr);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], (QStringList{QStringLiteral("Stock A"), QStringLiteral("Stock B")}));
    // The diagram being shown is left out of the choice.
    EXPECT_EQ(DiagramsOf(m_doc, twice, nullptr, stockA), std::vector<CDictVwObj *>{stockB});
    EXPECT_EQ(frames(), 3);

    // The tree goes the same way.
    m_doc->setAutoDelete(false);
    for (QMdiSubWindow *w : m_area.subWindowList())
        static_cast<ChildFrame *>(w)->destroyFrame();
    settle();
    OpenViewObj(m_doc, single);
    EXPECT_NE(CDictVw::viewOf(salesChart), nullptr);

    // Objects of another project open nothing here.
    CProjDoc other;
    auto *foreign = new CDictObj(&other, m_rootType, QStringLiteral("Elsewhere"));
    EXPECT_EQ(OpenViewObj(m_doc, foreign), nullptr);
}

TEST_F(DiagramViewLifeTest, ThePrinterTheApplicationExaminedCutsTheDiagramIntoPages)
{
    CZunApp app;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(),
                                      QPageLayout::Millimeter));
    app.UpdatePrinterPageSize(&printer);
    EXPECT_EQ(CDiagObj::PrinterPageSize(), Size(app.pageWidth(), app.pageHeight()));
    EXPECT_GT(app.pageWidth(), app.pageHeight());

    auto *view = qobject_cast<CDiagVw *>(OpenViewObj(m_doc, diagram("Sales")));
    ASSERT_NE(view, nullptr);
    int across = 0;
    int down = 0;
    const Rect grid = view->ComputePageGrid(Rect(0, 0, 1, -1), 100, &across, &down, false);
    EXPECT_EQ(grid.right - grid.left, app.pageWidth());
    EXPECT_EQ(grid.top - grid.bottom, app.pageHeight());

    // Printing to an A3 file lays the pages out on A3; afterwards the
    // application's own printer (the landscape A4 examined above) holds
    // again, on the application and the diagrams alike.
    QTemporaryDir dir;
    m_prompt.fileAnswers = {dir.filePath(QStringLiteral("sales.pdf"))};
    // The page-grid print dialog is answered as it stands.
    m_prompt.dialogAnswers = {[](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    }};
    EXPECT_TRUE(view->OnFilePrint());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sales.pdf"))));
    EXPECT_GT(app.pageWidth(), app.pageHeight());
    EXPECT_EQ(CDiagObj::PrinterPageSize(), Size(app.pageWidth(), app.pageHeight()));
    CDiagObj::SetPrinterPageSize(Size(6120, 7920));
}

} // namespace
