// The difference view outlives neither of its projects' objects: it holds
// keys, rebuilds when a project changes under it (an undo) and closes when
// either project goes. Also runs under AddressSanitizer.
#include "DiffTestSupport.h"

#include "CDiffFrm.h"
#include "CDiffVw.h"
#include "CDlgImpParam.h"
#include "ProjectExchange.h"

#include "AppHelp.h"
#include "RecordedHelp.h"

#include "ChildFrame.h"
#include "DocTemplate.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTreeView>

namespace {

using DiffTest::BaseSource;
using DiffTest::Projects;

QString base()
{
    return QString::fromLatin1(BaseSource);
}

// The import flow as the application runs it, with a template of its own and
// the exchange installed, so that a closing project reaches the view.
struct ImportFlow
{
    ProjectExchange exchange;
    DocTemplate diffTemplate{CDiffVw::TemplateId,
                             QString(),
                             {},
                             [] { return new CDiffFrm; },
                             [] { return new CDiffVw; }};

    ImportFlow() { ExchangeService::install(&exchange); }
    ~ImportFlow()
    {
        // The frame goes with the template that made it.
        if (CDiffVw *diffView = view()) {
            if (ChildFrame *frame = diffView->GetParentFrame())
                frame->destroyFrame();
        }
        flushDeletes();
        ExchangeService::install(nullptr);
    }
    // OK on the remembered choices: the first project as source, the second as target.
    bool run(Projects &p)
    {
        p.prompt.dialogAnswers = {[](QDialog &dialog) {
            dialog.accept();
            return dialog.result();
        }};
        return exchange.diffImport().Run({p.source.get(), p.target.get()}, &diffTemplate);
    }
    CDiffVw *view() { return exchange.diffImport().view(); }
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QStringList shownRows(CDiffVw *view)
{
    return DiffTest::shownRows(view->model());
}

TEST(CDiffVwTest, ClosingEitherProjectClosesTheView)
{
    for (const bool closeSource : {true, false}) {
        SCOPED_TRACE(closeSource ? "source" : "target");
        Projects p;
        ASSERT_TRUE(
            p.build(base() + QStringLiteral("object admin OUN \"Admin\" NUMBER \"3\"\n"), base()));
        ImportFlow flow;
        ASSERT_TRUE(flow.run(p));
        ASSERT_NE(flow.view(), nullptr);
        EXPECT_TRUE(
            shownRows(flow.view())
                .contains(QStringLiteral("Source|Admin|Organisation unit|New|Add to Target|3|")));
        (closeSource ? p.source : p.target).reset();
        // The rows went with the project, before any repaint could ask for them.
        if (flow.view()) {
            EXPECT_EQ(flow.view()->model()->rowCount(), 0);
        }
        ImportFlow::flushDeletes();
        EXPECT_EQ(flow.view(), nullptr);
        EXPECT_EQ(flow.exchange.diffImport().dialog()->params().source == nullptr, closeSource);
        EXPECT_EQ(flow.exchange.diffImport().dialog()->params().target == nullptr, !closeSource);
    }
}

TEST(CDiffVwTest, UndoInTheTargetRebuildsTheRows)
{
    Projects p;
    ASSERT_TRUE(
        p.build(base() + QStringLiteral("object admin OUN \"Admin\" NUMBER \"3\"\n"), base()));
    ImportFlow flow;
    ASSERT_TRUE(flow.run(p));
    CDiffVw *view = flow.view();
    ASSERT_NE(view, nullptr);
    const QStringList before = shownRows(view);
    ASSERT_EQ(before.size(), 1);

    // Execute All through the view's own command, as the menu sends it.
    p.prompt.boxAnswers.clear();
    ASSERT_TRUE(view->dispatchCommand(DiffRunState::CmdAll));
    EXPECT_EQ(shownRows(view),
              QStringList{QStringLiteral("Source|Admin|Organisation unit|New|Done|3|")});
    EXPECT_FALSE(view->RefreshIfStale()); // its own run is no reason to rebuild

    // The user's Undo in the target takes the copy away again.
    ASSERT_TRUE(p.target->OnEditUndo());
    EXPECT_TRUE(view->RefreshIfStale());
    EXPECT_EQ(shownRows(view), before);
    // A kind command with nothing to do shows checked and disabled.
    std::vector<DiffEntry *> collected;
    bool checked = false;
    EXPECT_FALSE(view->CanExecute(DiffRunState::CmdModifyLayout, &collected, &checked));
    EXPECT_TRUE(checked);
}

TEST(CDiffVwTest, SortingTwiceByAColumnReverses)
{
    Projects p;
    ASSERT_TRUE(p.build(base()
                            + QStringLiteral("object admin OUN \"Admin\" NUMBER \"3\"\n"
                                             "object zed OUN \"Zed\" NUMBER \"4\"\n"),
                        base() + QStringLiteral("object old POS \"Old\" NUMBER \"7\"\n")));
    ImportFlow flow;
    ASSERT_TRUE(flow.run(p));
    CDiffVw *view = flow.view();
    ASSERT_NE(view, nullptr);
    QHeaderView *header = view->list()->header();
    const auto names = [view] {
        QStringList list;
        for (const QString &row : shownRows(view))
            list << row.section(QLatin1Char('|'), 1, 1);
        return list;
    };
    Q_EMIT header->sectionClicked(DiffTableModel::ColName);
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Admin"), QStringLiteral("Old"), QStringLiteral("Zed")}));
    Q_EMIT header->sectionClicked(DiffTableModel::ColName);
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Zed"), QStringLiteral("Old"), QStringLiteral("Admin")}));
    Q_EMIT header->sectionClicked(DiffTableModel::ColNumber);
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Admin"), QStringLiteral("Zed"), QStringLiteral("Old")}));
}

} // namespace

namespace {

TEST(CDiffVwTest, ARefusedRelationDisablesExecutingUntilARebuild)
{
    Projects p;
    // The board has its one manager in the target already.
    ASSERT_TRUE(p.build(base() + QStringLiteral("relation m MGT director board\n"),
                        base()
                            + QStringLiteral("object boss POS \"Boss\" NUMBER \"9\"\n"
                                             "relation m2 MGT boss board\n")));
    ImportFlow flow;
    ASSERT_TRUE(flow.run(p));
    CDiffVw *view = flow.view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->dispatchCommand(DiffRunState::CmdAll));
    EXPECT_EQ(view->runState().errors, 1);
    std::vector<DiffEntry *> collected;
    bool checked = false;
    for (int command : {int(DiffRunState::CmdAll), int(DiffRunState::CmdAddObjects),
                        int(DiffRunState::CmdModifyRelations), int(DiffRunState::CmdSelectDelete)})
        EXPECT_FALSE(view->CanExecute(command, &collected, &checked)) << command;
    view->FindDifferences(view->params());
    EXPECT_TRUE(view->CanExecute(DiffRunState::CmdAll, &collected, &checked));
}

TEST(CDiffVwTest, HelpOpensTheViewsOwnPage)
{
    Projects p;
    ASSERT_TRUE(p.build(base(), base()));
    ImportFlow flow;
    ASSERT_TRUE(flow.run(p));
    ASSERT_NE(flow.view(), nullptr);
    RecordedHelp help;
    ASSERT_TRUE(flow.view()->dispatchCommand(CDiffVw::CmdHelp));
    EXPECT_EQ(help.calls, (QList<RecordedHelp::Call>{{CDiffVw::TemplateId, AppHelp::Index}}));
}

} // namespace
