// The whole output of an analysis, kept as it is: every line of the bar and
// every check message, for the demonstration project and a generated one,
// compared with the lists in tests/data/analysis. A run that finds more,
// less, or words a finding otherwise fails here; the list it gave is left
// in the temporary folder for a person to compare.
#include "AnalysisFixture.h"

#include "TestPaths.h"

#include <CZunApp.h>

#include <ProjectGenerator.h>

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// The lines of the bar, then each check message with the line it points at.
QString findingsOf(const QStringList &lines, const CProjDoc *doc)
{
    QString out;
    QTextStream s(&out);
    for (const QString &line : lines)
        s << line << '\n';
    s << "-- check messages\n";
    for (const auto &msg : doc->checkMessages()) {
        s << msg->lineNr << ' ' << msg->msgNr << ' ' << msg->code1 << ' ' << msg->code2 << ' '
          << msg->objId << ' ' << msg->obj2Id << ' ' << msg->value1 << ' ' << msg->value2 << ' '
          << msg->value3 << " [" << msg->text1 << "] [" << msg->text2 << "]\n";
    }
    return out;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class AnalysisFindings : public AnalysisFixture
{
protected:
    // Runs the analysis with the scope (each rule switched so that every
    // check runs) and compares what it gave with the kept list.
    void expectKept(CProjDoc *doc, int scopeId, const QString &name)
    {
        ASSERT_TRUE(analyze(scopeId, {{CDlgAnalyzeObj::IdIncremental, false},
                                      {CDlgAnalyzeObj::IdActivityRule, true},
                                      {CDlgAnalyzeObj::IdFlowRule, false}}));
        const QString got = findingsOf(lines(), doc);
        const QString kept = readText(TestPaths::data(QStringLiteral("analysis/") + name));
        if (got == kept)
            return;
        // The work folder goes with the test: this run's list is kept apart.
        const QString path = QDir::temp().filePath(QStringLiteral("kalv-analysis-") + name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(got.toUtf8());
        ADD_FAILURE() << qPrintable(name) << " differs from the kept list; this run's is "
                      << qPrintable(path);
    }
};

TEST_F(AnalysisFindings, EveryLineAndCheckMessageOfTheDemoAndAGeneratedProjectStays)
{
    // The internal scopes are offered with the switch on.
    m_app.app().SetSystemAttribute(1011, Variant::fromLong(1), 0);
    CProjDoc *demo = m_app.openDemo();
    ASSERT_NE(demo, nullptr);
    expectKept(demo, CDlgAnalyzeObj::IdScopeAll, QStringLiteral("demo-all.txt"));
    expectKept(demo, CDlgAnalyzeObj::IdScopeInternal, QStringLiteral("demo-internal.txt"));

    ProjectShape shape;
    shape.objects = 350;
    shape.seed = 7;
    // Two objects more, whose names others have: found through the run's index.
    const QString twins = QStringLiteral("object twin1 ACT \"Activity 1.3\"\n"
                                         "object twin2 POS \"Position 4.2\"\n");
    CProjDoc *generated =
        m_app.buildProject(QStringLiteral("Gen"), GenerateProjectSource(shape) + twins);
    ASSERT_NE(generated, nullptr);
    expectKept(generated, CDlgAnalyzeObj::IdScopeAll, QStringLiteral("generated-all.txt"));
    expectKept(generated, CDlgAnalyzeObj::IdScopeInternal,
               QStringLiteral("generated-internal.txt"));
}
