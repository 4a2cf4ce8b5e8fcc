// The services the lower layers ask of the program: all installed while the
// program runs, and what the installed ones answer in it.
#include "ComposedApp.h"

#include "ProgramServices.h"

#include <CMainFrame.h>
#include <COutputBarDock.h>
#include <CZunApp.h>

#include <AtrTypeLookup.h>
#include <CAtrType.h>
#include <CAtrTypeVal.h>
#include <CDictObj.h>
#include <CDictObjAtDec.h>
#include <CDictObjAtFla.h>
#include <CDictRel.h>
#include <CObj.h>
#include <CProjDoc.h>
#include <ProjViewClient.h>
#include <ProjectServices.h>

#include <ChildFrame.h>
#include <COutputBar.h>
#include <HelpService.h>
#include <NumberedMessages.h>
#include <StringTable.h>

#include <QMdiArea>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

// Runs the composed program in the test process and looks at it from the layers below, through
// services, strings, consistency checks and window selection. The tests that need the whole
// program build a ComposedApp and require started() before they touch anything else; the last one
// builds ProgramServices by itself and supplies its own document, views and windows. The list of
// missing services is read without an object, so it is state shared by the whole process: the
// first test needs at least one service to be absent when it begins.
TEST(ServicesStartupTest, EveryServiceIsInstalledWhileTheProgramRuns)
{
    // Checked before any program exists, so that the empty list further down proves start-up did
    // the installing.
    EXPECT_FALSE(ProgramServices::servicesMissing().isEmpty());
    {
        ComposedApp app;
        ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
        EXPECT_EQ(ProgramServices::servicesMissing(), QStringList());
        // Called by hand while app is still in scope, so the list can be read after the exit but
        // before the destructor runs.
        app.app().ExitInstance();
        // QStringList compares element by element, so the order of the names counts as well as
        // their presence.
        EXPECT_EQ(ProgramServices::servicesMissing(),
                  (QStringList{
                      QStringLiteral("ProjectServices"), QStringLiteral("HelpService"),
                      QStringLiteral("AnalysisServices"), QStringLiteral("EditService"),
                      QStringLiteral("NewDiagramService"), QStringLiteral("ExchangeService"),
                      QStringLiteral("SiteService"), QStringLiteral("HtmlEditorPages"),
                      QStringLiteral("DescriptionServices"), QStringLiteral("PrinterPageSource")}));
    }
}

TEST(ServicesStartupTest, TheProgramsStringsReachTheValuesAndTheOutputBar)
{
    ComposedApp app;
    ASSERT_TRUE(app.started());
    // The texts the Parts quote by number, and the dictionary's value texts.
    EXPECT_EQ(StringTable::lookup(532), QStringLiteral("Field is required!"));
    EXPECT_EQ(StringTable::lookup(8217),
              QStringLiteral("The processing is cancelled by a request of the user!"));
    const CAtrType *role = FindAtrTypeById(1042, nullptr);
    // Fatal assertion, because the pointer is dereferenced on the next line; the same holds for
    // the one on responsible.
    ASSERT_NE(role, nullptr);
    const CAtrTypeVal *responsible = role->FindValByNum(2);
    ASSERT_NE(responsible, nullptr);
    EXPECT_EQ(responsible->valueText(), QStringLiteral("RESP"));
    EXPECT_EQ(responsible->descText(), QStringLiteral("Responsible"));
    // Compares pointers: the search by text and the search by number must end at the same value
    // object, not at two equal ones.
    EXPECT_EQ(role->FindValByText(QStringLiteral("PERF")), role->FindValByNum(3));

    COutputBar *bar = BeginBusyFunction(QStringLiteral("Check"));
    ASSERT_NE(bar, nullptr);
    // Lines are added by number and the pane must show their text: 8222 has one, while 7 has none
    // and must still leave a visible "Not Found!" line.
    bar->AddResLine(8222, 1);
    bar->AddResLine(7, 1); // none such
    // Taken while the function is still busy; EndBusy below closes what BeginBusyFunction opened.
    const QString pane = app.frame()->outputBarDock()->pane()->toPlainText();
    EXPECT_TRUE(pane.contains(QLatin1String("No Specification selected"))) << qPrintable(pane);
    EXPECT_TRUE(pane.contains(QLatin1String("Not Found!"))) << qPrintable(pane);
    bar->EndBusy();
}

namespace {
// Scans the document's list in order and returns the first object whose name matches exactly, or
// nullptr if none does. The caller gets a borrowed pointer and must not delete it.
CObj *findByName(CProjDoc *doc, const QString &name)
{
    for (const auto &obj : doc->GetObjList()) {
        if (obj->GetName() == name)
            return obj.get();
    }
    return nullptr;
}
} // namespace

// The decision of the demo's sales process leaves its symbol by two flows,
// "Yes" and "No"; the check reads their probabilities off the diagram.
TEST(ServicesStartupTest, TheDecisionChecksReadTheFlowsOffTheDiagrams)
{
    ComposedApp app;
    ASSERT_TRUE(app.started());
    CProjDoc *demo = app.openDemo();
    ASSERT_NE(demo, nullptr);
    // A dynamic_cast of nullptr is nullptr, so the one assertion below covers both a missing
    // object and one of another type.
    auto *decision = dynamic_cast<CDictObj *>(findByName(demo, QStringLiteral("Parts in stock?")));
    ASSERT_NE(decision, nullptr);
    ASSERT_NE(decision->block(), nullptr);
    std::vector<CDictObjAtFla *> flows;
    for (CDictRel *rel : decision->m_outgoing) {
        // A flow's data sits in the block of the relation's intermediate object. Relations without
        // an intermediate, or whose block is of another type, are skipped, so m_outgoing may hold
        // more than the two flows counted below.
        auto *flow = rel->m_intermediate
                         ? dynamic_cast<CDictObjAtFla *>(rel->m_intermediate->block())
                         : nullptr;
        if (flow)
            flows.push_back(flow);
    }
    ASSERT_EQ(flows.size(), 2u);

    std::vector<std::pair<uint32_t, int32_t>> findings;
    BlockCheckContext ctx;
    ctx.simulationData = true;
    ctx.ownerName = decision->GetName();
    ctx.owner = decision;
    // The callback is handed only the diagram's id; the message number has to be fetched from
    // PendingMsgNumber while the finding is being reported.
    ctx.recordFinding = [&](int32_t diagramId) {
        findings.emplace_back(PendingMsgNumber(), diagramId);
    };
    const CObj *diagram = findByName(demo, QStringLiteral("Selling a bicycle"));
    ASSERT_NE(diagram, nullptr);
    // Two zeros give 149, and 100 beside a zero gives 150. With both set, the total matters: 60
    // and 30 make 90 and give 151, while 50 and 50 make 100 and pass. A partial value beside a
    // zero, 70 and 0, passes too.
    const struct
    {
        int32_t yes, no;
        uint32_t message; // 0: passes
    } cases[] = {{0, 0, 149}, {100, 0, 150}, {60, 30, 151}, {70, 0, 0}, {50, 50, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.yes).arg(c.no).toStdString());
        // Each case overwrites both probabilities and empties findings, so no case depends on the
        // one before it.
        flows[0]->m_probability = c.yes;
        flows[1]->m_probability = c.no;
        findings.clear();
        decision->block()->CheckConsistency(ctx);
        // The block may report other findings through the same callback, so only the three
        // probability messages are counted.
        const auto checks = std::count_if(findings.begin(), findings.end(), [](const auto &f) {
            return f.first >= 149 && f.first <= 151;
        });
        if (c.message == 0) {
            EXPECT_EQ(checks, 0);
        } else {
            ASSERT_EQ(checks, 1);
            const auto it = std::find_if(findings.begin(), findings.end(),
                                         [](const auto &f) { return f.first >= 149; });
            EXPECT_EQ(it->first, c.message);
            EXPECT_EQ(it->second, diagram->m_id);
        }
    }
}

namespace {
// A project's view in a window that answers a set selection.
class SelectingView : public View, public ProjViewClient
{
public:
    int projViewKind() const override { return ProjViewClient::KindList; }
    bool UpdateIfDirty(View *, int, SerialObject *) override { return false; }
    CObj *GetSelectedObj() const override { return selected; }
    // Set directly by the test and not owned; nullptr means the view has no selection.
    CObj *selected = nullptr;
};
} // namespace

// The selection comes from the active window, or else from the newest window
// behind it that has one: never from the active one then.
TEST(ServicesWindowsTest, SelectionComesFromTheActiveWindowOrTheNewestBehindIt)
{
    CProjDoc doc;
    CObj ann;
    CObj bob;
    ProgramServices services(nullptr);
    EXPECT_EQ(services.selectedObj(&doc, true), nullptr); // no window yet
    QMdiArea area;
    area.resize(400, 300);
    area.show();
    SelectingView *views[3];
    ChildFrame *frames[3];
    for (int i = 0; i < 3; ++i) {
        views[i] = new SelectingView;
        frames[i] = new ChildFrame;
        frames[i]->OnCreateClient(views[i]);
        // The area takes ownership of the frame, so the test never deletes it.
        area.addSubWindow(frames[i]);
        frames[i]->show();
        doc.AddView(views[i]);
    }
    views[0]->selected = &ann;
    views[1]->selected = &bob;
    // Activating each in turn fixes the order: window 2 is active, with 1 and then 0 behind it.
    for (ChildFrame *frame : frames)
        area.setActiveSubWindow(frame); // the last one is active

    // With true only the active window is asked; with false only those behind it.
    EXPECT_EQ(services.selectedObj(&doc, true), nullptr); // the active view has none
    EXPECT_EQ(services.selectedObj(&doc, false), &bob);   // the newest behind it
    // Window 1 now has nothing selected, so the search must go on to window 0.
    views[1]->selected = nullptr;
    EXPECT_EQ(services.selectedObj(&doc, false), &ann);
    views[2]->selected = &bob;
    EXPECT_EQ(services.selectedObj(&doc, true), &bob);
    EXPECT_EQ(services.selectedObj(&doc, false), &ann); // never the active one
    // Window 0 becomes active, leaving 2 and then 1 behind it, so the answer is now view 2's bob.
    area.setActiveSubWindow(frames[0]);
    EXPECT_EQ(services.selectedObj(&doc, false), &bob);

    // Locals are destroyed in reverse order, the area and its windows before doc, so the views are
    // taken off the document while they still exist.
    for (SelectingView *view : views)
        doc.RemoveView(view);
}
