// The crash soak: a child process makes numbered changes to a project, each
// one transaction, and reports each after it ended; the parent kills it with
// SIGKILL at a random moment (in some rounds while it opens the project, that
// is while it replays the journal left by the round before and saves the
// recovered project) and checks that a reopened copy holds every reported
// change, and nothing that was never made. KALV_SOAK_ROUNDS sets the number of
// rounds (tools/soak runs long soaks); KALV_SOAK_SEED the random sequence.
#include "ObjTestSupport.h"

#include "CProjLogFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <map>

using namespace ObjTest;

namespace {

const char *const SoakProjectVar = "KALV_SOAK_PROJECT";
const QString CounterName = QStringLiteral("Counter");

// The state after changes 1..n: every change i touches the person "C<k>" as
// below and sets the counter to i, in one transaction. Names map to numbers.
//   i % 4 == 1 or 2: makes C<i> with number i
//   i % 4 == 3:      gives C<i-2> the number i
//   i % 4 == 0:      deletes C<i-2>
std::map<QString, QString> expectedState(int n)
{
    std::map<QString, QString> state;
    for (int i = 1; i <= n; ++i) {
        const bool makes = i % 4 == 1 || i % 4 == 2;
        const QString name = QStringLiteral("C%1").arg(makes ? i : i - 2);
        if (i % 4 == 0)
            state.erase(name);
        else
            state[name] = QString::number(i);
    }
    return state;
}

class CProjDocSoakTest : public ObjFixture
{
protected:
    void SetUp() override
    {
        ObjFixture::SetUp();
        CProjDoc::setUndoLimit(0);
        addSiteType(m_scope.dictionary(), d);
    }

    CDictObj *find(CProjDoc &project, const QString &name)
    {
        for (const auto &obj : project.GetObjList()) {
            if (obj->isKindOf(CDictObj::staticClass()) && obj->GetName() == name)
                return static_cast<CDictObj *>(obj.get());
        }
        return nullptr;
    }
    int counterOf(CProjDoc &project)
    {
        CDictObj *counter = find(project, CounterName);
        return counter ? counter->GetAtrValueText(d.number->m_id).toInt() : -1;
    }
    std::map<QString, QString> stateOf(CProjDoc &project)
    {
        std::map<QString, QString> state;
        for (const auto &obj : project.GetObjList()) {
            if (obj->isKindOf(CDictObj::staticClass())
                && obj->GetName().startsWith(QLatin1Char('C')) && obj->GetName() != CounterName)
                state[obj->GetName()] =
                    static_cast<CDictObj *>(obj.get())->GetAtrValueText(d.number->m_id);
        }
        return state;
    }

    // Change i of the sequence above, in one transaction of the document.
    void makeChange(int i)
    {
        const int32_t trx = doc.BeginUndoTrx();
        if (i % 4 == 1 || i % 4 == 2) {
            auto *made = new CDictObj(&doc, d.person, QStringLiteral("C%1").arg(i));
            made->SetAtrValue(CObj::SetUndo, &doc, d.number, Variant::fromLong(i));
        } else if (CDictObj *obj = find(doc, QStringLiteral("C%1").arg(i - 2))) {
            if (i % 4 == 3)
                obj->SetAtrValue(CObj::SetUndo, &doc, d.number, Variant::fromLong(i));
            else
                obj->Delete(CObj::DeleteUndo, &doc);
        }
        find(doc, CounterName)->SetAtrValue(CObj::SetUndo, &doc, d.number, Variant::fromLong(i));
        doc.EndUndoTrx(trx);
    }

    QTemporaryDir m_dir;
};

// The child: opens the project (replaying what a killed child left), then
// makes changes until it is killed, reporting each on its output.
TEST_F(CProjDocSoakTest, Child)
{
    const QString path = qEnvironmentVariable(SoakProjectVar);
    if (path.isEmpty())
        GTEST_SKIP() << "run by the soak test only";
    std::printf("opening\n");
    std::fflush(stdout);
    // The parent's word to start, so that its clock and ours start together.
    std::getchar();
    QElapsedTimer timer;
    timer.start();
    QString error;
    ASSERT_TRUE(doc.OnOpenDocument(path, &error)) << error.toStdString();
    std::printf("opened %lld\n", static_cast<long long>(timer.elapsed()));
    std::fflush(stdout);
    // A lock left by a killed child is stale: the project opens for writing,
    // with its journal.
    ASSERT_FALSE(doc.IsReadOnly());
    ASSERT_NE(doc.journal(), nullptr);
    ASSERT_NE(find(doc, CounterName), nullptr);
    for (int i = counterOf(doc) + 1; i < 1000000; ++i) {
        makeChange(i);
        std::printf("done %d\n", i);
        std::fflush(stdout);
    }
}

TEST_F(CProjDocSoakTest, KilledAtRandomNoReportedChangeIsLostAndNoneInvented)
{
    ASSERT_TRUE(m_dir.isValid());
    const int rounds = qEnvironmentVariableIsSet("KALV_SOAK_ROUNDS")
                           ? qEnvironmentVariableIntValue("KALV_SOAK_ROUNDS")
                           : 10;
    const quint32 seed = qEnvironmentVariableIsSet("KALV_SOAK_SEED")
                             ? quint32(qEnvironmentVariableIntValue("KALV_SOAK_SEED"))
                             : 20261212u;
    QRandomGenerator random(seed);

    // The project, with the counter the changes count on.
    const QString folder = m_dir.filePath(QStringLiteral("Soak"));
    QString error;
    {
        CProjDoc fresh;
        ASSERT_TRUE(fresh.CreateNewProject(folder, QStringLiteral("Soak"), &error))
            << error.toStdString();
    }
    const QString path = CProjDoc::NewProjectPath(folder, QStringLiteral("Soak"));
    {
        CProjDoc project;
        ASSERT_TRUE(project.OnOpenDocument(path, &error)) << error.toStdString();
        const int32_t trx = project.BeginUndoTrx();
        new CDictObj(&project, d.person, CounterName);
        project.EndUndoTrx(trx);
        ASSERT_TRUE(project.OnSaveDocument(path, &error)) << error.toStdString();
    }
    ASSERT_FALSE(QFileInfo::exists(CProjLogFile::PathForProject(path)));

    int reported = 0;   // the highest change a child reported
    int verified = 0;   // the counter the last check found
    qint64 openMs = 20; // how long the last complete open took
    int killedOpening = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(QStringLiteral("round %1 (seed %2)").arg(round).arg(seed).toStdString());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(SoakProjectVar), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CProjDocSoakTest.Child")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray output;
        auto readUntil = [&](auto done) {
            while (!done() && child.state() == QProcess::Running && child.waitForReadyRead(30000))
                output += child.readAllStandardOutput();
        };
        readUntil([&] { return output.contains("opening\n"); });
        child.write("\n");
        child.waitForBytesWritten(1000);
        // A third of the rounds end while the child opens: inside the replay
        // of the journal or the save of the recovered project.
        const bool whileOpening = round % 3 == 1;
        if (whileOpening) {
            QThread::usleep(random.bounded(quint32(openMs * 1000 + 1)));
        } else {
            // A change made but not reported before the last kill moves the
            // numbers on: wait for any report at or beyond the one wanted.
            const int wanted = reported + 1 + int(random.bounded(25));
            readUntil([&] {
                const qsizetype at = output.lastIndexOf("done ");
                const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
                return end > at && output.mid(at + 5, end - at - 5).toInt() >= wanted;
            });
            QThread::usleep(random.bounded(3000u));
        }
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        output += child.readAllStandardOutput();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
        bool opened = false;
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("opened ")) {
                opened = true;
                openMs = std::max<qint64>(1, line.mid(7).toLongLong());
            } else if (line.startsWith("done ")) {
                reported = std::max(reported, line.mid(5).toInt());
            }
        }
        killedOpening += opened ? 0 : 1;

        // A copy of what the crash left is opened, recovered and checked; the
        // next child finds the files as they were.
        const QString check = m_dir.filePath(QStringLiteral("check%1").arg(round));
        ASSERT_TRUE(QDir().mkpath(check));
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
            if (file.suffix() == QLatin1String("prj") || file.suffix() == QLatin1String("log")) {
                ASSERT_TRUE(
                    QFile::copy(file.filePath(), check + QLatin1Char('/') + file.fileName()));
            }
        }
        m_prompt.boxes.clear();
        CProjDoc reopened;
        // (closed with the round: its journal and lock go with it)
        ASSERT_TRUE(
            reopened.OnOpenDocument(check + QLatin1Char('/') + QFileInfo(path).fileName(), &error))
            << error.toStdString();
        for (const auto &box : m_prompt.boxes)
            EXPECT_FALSE(box.text.contains(QLatin1String("damaged"))) << box.text.toStdString();
        const int counter = counterOf(reopened);
        // A change made but killed before its report may be there (one after
        // all that were reported or found before), nothing more.
        EXPECT_GE(counter, reported) << output.right(300).toStdString();
        EXPECT_LE(counter, std::max(reported, verified) + 1);
        EXPECT_GE(counter, verified);
        EXPECT_EQ(stateOf(reopened), expectedState(counter));
        verified = counter;
        QDir(check).removeRecursively();
        if (HasFailure())
            break;
    }
    std::printf("soak: %d rounds, %d changes reported, %d killed while opening\n", rounds, reported,
                killedOpening);
}

} // namespace
