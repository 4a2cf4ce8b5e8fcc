// Undo and the journal never lose or invent model data: random sequences of
// what a user does, on the demo project and on a small generated one, each
// checked after every step and at its end (UndoSequence.h); and the
// sequences that once failed, kept as regression cases. A longer run goes by
// hand with KALV_UNDO_STEPS=<steps> (and KALV_UNDO_SEED); KALV_UNDO_REPLAY=
// "<demo|generated>|<steps as printed>" replays one sequence. A sequence
// that crashes the program is shrunk from outside: KALV_UNDO_TRACE prints
// each step before it runs.
#include "UndoSequence.h"

#include "TestPaths.h"

#include <ProjectGenerator.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using UndoSequence::Runner;
using UndoSequence::Step;

class UndoSequenceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts()); }

    static QString demoProject()
    {
        return TestPaths::homeDir() + QStringLiteral("/DemoComp/DemoComp.prj");
    }

    // A generated project of one process: a flow of 44 activities with its
    // lines, an organisation and the objects the activities use. Built once
    // and closed; each run opens a copy of its file.
    QString generatedProject()
    {
        if (!m_generated.isEmpty())
            return m_generated;
        ProjectShape shape;
        shape.objects = 70;
        shape.seed = 7;
        CProjDoc *doc =
            m_app.buildProject(QStringLiteral("Generated"), GenerateProjectSource(shape));
        if (!doc)
            return {};
        m_generated = doc->GetPathName();
        doc->OnCloseDocument();
        ComposedApp::processEvents();
        return m_generated;
    }

    QString projectNamed(const QString &name)
    {
        return name == QLatin1String("generated") ? generatedProject() : demoProject();
    }

    // Runs the steps in sequences of a run's length, on each project; the
    // failures, shrunk.
    QStringList randomRuns(int steps, uint32_t seed, int *run)
    {
        constexpr int RunLength = 40;
        QStringList failures;
        for (const QString &name : {QStringLiteral("demo"), QStringLiteral("generated")}) {
            const QString project = projectNamed(name);
            if (project.isEmpty()) {
                failures << name + QStringLiteral(": not built");
                continue;
            }
            Runner runner(m_app, project);
            for (int done = 0; done < steps / 2; done += RunLength) {
                const QList<Step> sequence =
                    UndoSequence::randomSteps(std::min(RunLength, steps / 2 - done), seed++);
                QString difference;
                const int failed = runner.run(sequence, &difference);
                if (failed == Runner::NotOpened) {
                    failures << name + QStringLiteral(": ") + difference;
                    break;
                }
                if (failed >= 0) {
                    const QList<Step> shortest = runner.shrink(sequence.mid(0, failed + 1));
                    QString shrunkDifference;
                    runner.run(shortest, &shrunkDifference);
                    failures << QStringLiteral("%1 (seed %2): %3\n  after: %4")
                                    .arg(name)
                                    .arg(seed - 1)
                                    .arg(shrunkDifference.isEmpty() ? difference : shrunkDifference,
                                         UndoSequence::describe(shortest));
                }
            }
            *run += runner.stepsRun();
            std::printf("%s: steps that changed the model: %s\n", qPrintable(name),
                        qPrintable(runner.changesMade()));
        }
        return failures;
    }

    ComposedApp m_app;
    QString m_generated;
};

} // namespace

// A short run on both projects; a long one by hand with KALV_UNDO_STEPS.
TEST_F(UndoSequenceTest, RandomEditingUndoesToTheOpenedModelAndReplaysToTheEditedOne)
{
    const int steps = qEnvironmentVariableIsSet("KALV_UNDO_STEPS")
                          ? qEnvironmentVariableIntValue("KALV_UNDO_STEPS")
                          : 240;
    const uint32_t seed = qEnvironmentVariableIsSet("KALV_UNDO_SEED")
                              ? uint32_t(qEnvironmentVariableIntValue("KALV_UNDO_SEED"))
                              : 20261216u;
    int run = 0;
    const QStringList failures = randomRuns(steps, seed, &run);
    std::printf("undo sequences: %d steps, %d failures\n", run, int(failures.size()));
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(QLatin1Char('\n')));
}

// The sequences that once failed.
TEST_F(UndoSequenceTest, SequencesThatOnceFailedPass)
{
    struct Case
    {
        const char *project;
        const char *steps;
    };
    const Case cases[] = {
        // A line drawn with the relation tool: its relation carries an object
        // made after it, which the replayed journal left unlinked.
        {"generated", "tool-relation 92641"},
        // An activity deleted at the end of a new line, then saved: the save
        // released the deleted relation, which took along its carried object
        // that another record still held (closing the project did the same).
        {"generated", "tool-relation 92641; tool-relation 18080; delete 68156; save 0"},
        // A row of the matrix deleted with its object: undoing its place in
        // the matrix stamped the matrix with a new modification date.
        {"demo", "tool-relation 33497; delete 12253"},
        // An object of a type that no diagram draws, added in the tree while
        // the property window follows it: undoing the Add left the window
        // holding it.
        {"generated", "rename 53336; add 80566"},
    };
    for (const Case &c : cases) {
        const QList<Step> steps = UndoSequence::parseSteps(QLatin1String(c.steps));
        ASSERT_EQ(UndoSequence::describe(steps), QLatin1String(c.steps));
        Runner runner(m_app, projectNamed(QLatin1String(c.project)));
        QString difference;
        EXPECT_EQ(runner.run(steps, &difference), -1) << c.project << ": " << c.steps << "\n"
                                                      << qPrintable(difference);
    }
}

// By hand, for a sequence a long run printed.
TEST_F(UndoSequenceTest, ReplaysAPrintedSequenceByHand)
{
    const QString replay = qEnvironmentVariable("KALV_UNDO_REPLAY");
    if (replay.isEmpty())
        GTEST_SKIP();
    const QList<Step> steps = UndoSequence::parseSteps(replay.section(QLatin1Char('|'), 1));
    Runner runner(m_app, projectNamed(replay.section(QLatin1Char('|'), 0, 0)));
    QString difference;
    const int failed = runner.run(steps, &difference);
    std::printf("replay of %d steps: failed at %d\n%s\n", int(steps.size()), failed,
                qPrintable(difference));
    if (failed >= 0) {
        const QList<Step> shortest =
            runner.shrink(steps.mid(0, failed + 1), std::chrono::minutes(20));
        runner.run(shortest, &difference);
        std::printf("shrunk: %s\n%s\n", qPrintable(UndoSequence::describe(shortest)),
                    qPrintable(difference));
    }
}
