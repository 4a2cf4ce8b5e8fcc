#include "ObjTestSupport.h"

#include "CProjLogFile.h"

#include "COutputBar.h"

#include "DocTemplate.h"
#include "FileLock.h"
#include "FailingDisk.h"
#include "JournalTransactions.h"
#include "SaveFile.h"
#include "TornWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <cstdio>

#include <csignal>

using namespace ObjTest;

namespace {

const char *const CrashProjectVar = "KALV_CRASH_PROJECT";
const char *const CrashStageVar = "KALV_CRASH_STAGE";
const char *const LockProjectVar = "KALV_LOCK_PROJECT";
const char *const LockHeldToken = "PROJECT-LOCK-HELD";

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole transactions a journal holds, as its reader finds them.
bool askedRecovery(const ScriptedPrompt &prompt)
{
    for (const auto &box : prompt.boxes) {
        if (box.text.contains(QLatin1String("(134)")))
            return true;
    }
    return false;
}

CDictObj *findByName(const CProjDoc &doc, const QString &name)
{
    for (const auto &obj : doc.GetObjList()) {
        if (obj->isKindOf(CDictObj::staticClass()) && obj->GetName() == name)
            return static_cast<CDictObj *>(obj.get());
    }
    return nullptr;
}

// An output bar's window that notes how many boxes had been shown when it was
// shown and focused.
class BarHost : public OutputBarHost
{
public:
    explicit BarHost(const ScriptedPrompt &prompt) : m_prompt(prompt) {}
    QList<qsizetype> shownAfterBoxes, focusedAfterBoxes;
    int hidden = 0;

    int paneLineCount() const override { return 0; }
    void appendToPane(const QString &, int) override {}
    void clearPane() override {}
    void showBar() override { shownAfterBoxes.append(m_prompt.boxes.size()); }
    void hideBar() override { ++hidden; }
    void focusBar() override { focusedAfterBoxes.append(m_prompt.boxes.size()); }
    void captionChanged(const QString &) override {}
    bool pumpMessages() override { return true; }

private:
    const ScriptedPrompt &m_prompt;
};

class CProjDocLifeTest : public ObjFixture
{
protected:
    void SetUp() override
    {
        ObjFixture::SetUp();
        CProjDoc::setUndoLimit(0);
        addSiteType(m_scope.dictionary(), d);
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { ObjFixture::TearDown(); }

    // A saved project "Base" with two people, P and Q; its path.
    QString makeProject(const char *name = "Base")
    {
        const QString folder = m_dir.filePath(QString::fromLatin1(name));
        CProjDoc fresh;
        QString error;
        EXPECT_TRUE(fresh.CreateNewProject(folder, QString::fromLatin1(name), &error))
            << error.toStdString();
        const QString path = CProjDoc::NewProjectPath(folder, QString::fromLatin1(name));
        CProjDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(path, &error)) << error.toStdString();
        inTrxOf(doc, [&] { new CDictObj(&doc, d.person, QStringLiteral("P")); });
        inTrxOf(doc, [&] { new CDictObj(&doc, d.person, QStringLiteral("Q")); });
        EXPECT_TRUE(doc.OnSaveDocument(path, &error)) << error.toStdString();
        // What making the project said (its site was created) is no part of a test.
        m_prompt.boxes.clear();
        return path;
    }
    template <class F>
    void inTrxOf(CProjDoc &doc, F make)
    {
        const int32_t trx = doc.BeginUndoTrx();
        make();
        doc.EndUndoTrx(trx);
    }
    static QByteArray contents(CProjDoc &doc)
    {
        QByteArray bytes;
        EXPECT_TRUE(doc.StoreContents(&bytes));
        return bytes;
    }

    QTemporaryDir m_dir;
};

TEST_F(CProjDocLifeTest, NewProjectMakesItsFolderFileAndFoldersAndKeepsAJournalWhileOpen)
{
    const QString folder = m_dir.filePath(QStringLiteral("Project1"));
    const QString path = folder + QStringLiteral("/Project1.prj");
    const QString log = folder + QStringLiteral("/Project1.log");
    {
        CProjDoc fresh;
        QString error;
        ASSERT_TRUE(fresh.CreateNewProject(folder, QStringLiteral("Project1"), &error))
            << error.toStdString();
        EXPECT_EQ(fresh.GetPathName(), path);
    }
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/datafile")).isDir());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/sites")).isDir());
    EXPECT_FALSE(QFileInfo::exists(log)); // made and closed: no journal
    {
        // Its first site was made with it, in the sites folder.
        CProjDoc made;
        QString error;
        ASSERT_TRUE(made.OnOpenDocument(path, &error)) << error.toStdString();
        ASSERT_EQ(made.GetObjList().size(), 1u);
        const CObj *site = made.GetSite();
        ASSERT_NE(site, nullptr);
        EXPECT_EQ(site->GetName(), QStringLiteral("Site1"));
        EXPECT_EQ(site->GetAtrValueText(1106), folder + QStringLiteral("/sites/Site1"));
        EXPECT_FALSE(made.IsModified());
    }

    // An existing project is never written over; names leaving the folder are refused.
    const QByteArray before = fileBytes(path);
    for (const QString &name : {QStringLiteral("Project1"), QStringLiteral("a/b"),
                                QStringLiteral("x\\y"), QStringLiteral("n") + QChar(u'\0')}) {
        CProjDoc again;
        QString error;
        EXPECT_FALSE(again.CreateNewProject(folder, name, &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("Project1/a"))));

    {
        CProjDoc doc;
        QString error;
        ASSERT_TRUE(doc.OnOpenDocument(path, &error)) << error.toStdString();
        EXPECT_EQ(transactionsInJournal(log), 0);
        EXPECT_FALSE(doc.IsReadOnly());
    }
    EXPECT_FALSE(QFileInfo::exists(log)); // a normal close deletes it
}

TEST_F(CProjDocLifeTest, ACancelledSiteCancelsTheNewProjectAndTakesItsFolderAway)
{
    const QString folder = m_dir.filePath(QStringLiteral("Project1"));
    bool asked = false;
    services.promptNewSiteFn = [&](CProjDoc *, bool, QString *, QString *) {
        asked = true;
        return false;
    };
    CProjDoc fresh;
    QString error = QStringLiteral("stale");
    EXPECT_FALSE(fresh.CreateNewProject(folder, QStringLiteral("Project1"), &error));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(error.isEmpty()); // the user's own choice: nothing to report
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(fresh.GetObjList().empty());

    // A folder the user had already is kept, with what it held.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile(folder + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly));
    EXPECT_FALSE(fresh.CreateNewProject(folder, QStringLiteral("Project1"), &error));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/notes.txt")).isFile());
    EXPECT_FALSE(QFileInfo::exists(CProjDoc::NewProjectPath(folder, QStringLiteral("Project1"))));
}

TEST_F(CProjDocLifeTest,
       TitleShowsTheChangeMarkUntilSavedAndAnUnchangedProjectClosesWithoutAQuestion)
{
    const QString path = makeProject();
    CProjDoc doc;
    QString error;
    ASSERT_TRUE(doc.OnOpenDocument(path, &error)) << error.toStdString();
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Base.prj"));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(m_prompt.boxes.isEmpty());

    CDictObj *p = findByName(doc, QStringLiteral("P"));
    ASSERT_NE(p, nullptr);
    inTrxOf(doc, [&] {
        p->SetAtrValue(CObj::SetUndo, &doc, d.text, Variant::fromString(QStringLiteral("t")));
    });
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Base.prj *"));
    doc.SetTitle(QString()); // asked again: one mark only
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Base.prj *"));

    // A changed project asks; Cancel keeps it open.
    m_prompt.boxAnswers = {MsgBox::IdCancel};
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(m_prompt.boxes.size(), 1);

    ASSERT_TRUE(doc.OnSaveDocument(path, &error)) << error.toStdString();
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Base.prj"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(m_prompt.boxes.size(), 1);
    // The journal starts afresh after a save.
    EXPECT_EQ(transactionsInJournal(CProjLogFile::PathForProject(path)), 0);
}

TEST_F(CProjDocLifeTest, FailedSaveKeepsThePreviousFileAndTheUndoHistory)
{
    const QString path = makeProject();
    CProjDoc doc;
    QString error;
    ASSERT_TRUE(doc.OnOpenDocument(path, &error)) << error.toStdString();
    CDictObj *p = findByName(doc, QStringLiteral("P"));
    ASSERT_NE(p, nullptr);
    inTrxOf(doc, [&] {
        p->SetAtrValue(CObj::SetUndo, &doc, d.name, Variant::fromString(QStringLiteral("P2")));
    });
    const QByteArray before = fileBytes(path);
    const QByteArray logBefore = fileBytes(CProjLogFile::PathForProject(path));

    auto disk = std::make_unique<FailingDisk>(QStringLiteral("No space left on device"));
    EXPECT_FALSE(doc.OnSaveDocument(path, &error));
    EXPECT_TRUE(error.contains(QLatin1String("No space left on device"))) << error.toStdString();
    // The protocol form tells the user.
    EXPECT_FALSE(doc.OnSaveDocument(path));
    ASSERT_FALSE(m_prompt.boxes.isEmpty());
    EXPECT_TRUE(m_prompt.boxes.last().text.contains(QLatin1String("No space left on device")));
    disk.reset();

    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(fileBytes(CProjLogFile::PathForProject(path)), logBefore);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Base.prj *"));
    ASSERT_TRUE(doc.CanUndo());
    EXPECT_TRUE(doc.OnEditUndo());
    EXPECT_EQ(p->GetName(), QStringLiteral("P"));
    // No temporary file is left behind.
    const QStringList left =
        QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(left, QStringList({QStringLiteral(".Base.prj.lock"), QStringLiteral("Base.log"),
                                 QStringLiteral("Base.prj")}));
}

TEST_F(CProjDocLifeTest, OpenPathsAreComparedCanonicallyAndSaveAsMovesTheLock)
{
    const QString path = makeProject();
    const QString other = makeProject("Other");
    DocTemplate tmpl(
        1, QStringLiteral("\nProject\n\nProject files\n.prj"),
        [] { return std::make_unique<CProjDoc>(); }, [] { return nullptr; },
        [] { return nullptr; });
    auto *first = static_cast<CProjDoc *>(tmpl.CreateNewDocument());
    auto *second = static_cast<CProjDoc *>(tmpl.CreateNewDocument());
    QString error;
    ASSERT_TRUE(first->OnOpenDocument(path, &error)) << error.toStdString();

    // Another spelling of the same file is the same project.
    const QString link = m_dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(QFileInfo(path).path(), link));
    for (const QString &spelling : {path, link + QStringLiteral("/Base.prj"),
                                    QFileInfo(path).path() + QStringLiteral("/./Base.prj")}) {
        m_prompt.boxes.clear();
        EXPECT_FALSE(second->OnOpenDocument(spelling, &error)) << spelling.toStdString();
        ASSERT_EQ(m_prompt.boxes.size(), 1);
        EXPECT_EQ(m_prompt.boxes[0].text, QStringLiteral("Document already open!"));
    }
    // On Linux a name that differs in case is another file.
    EXPECT_FALSE(second->IsPathOpenElsewhere(QFileInfo(path).path() + QStringLiteral("/BASE.prj")));

    ASSERT_TRUE(second->OnOpenDocument(other, &error)) << error.toStdString();
    // Saving under the path of the other open project is refused.
    EXPECT_FALSE(second->OnSaveDocument(link + QStringLiteral("/Base.prj"), &error));
    EXPECT_EQ(error, QStringLiteral("File with this name is already open!"));

    // Save As: the lock and the journal follow the project to its new path.
    const QString moved = m_dir.filePath(QStringLiteral("Other/Moved.prj"));
    ASSERT_TRUE(second->OnSaveDocument(moved, &error)) << error.toStdString();
    EXPECT_TRUE(FileLock::isHeld(moved));
    EXPECT_FALSE(FileLock::isHeld(other));
    EXPECT_TRUE(QFileInfo::exists(CProjLogFile::PathForProject(moved)));
    EXPECT_FALSE(QFileInfo::exists(CProjLogFile::PathForProject(other)));
    EXPECT_EQ(second->GetTitle(), QStringLiteral("Moved.prj"));

    // Not while a busy function runs on it: the user is sent to the output
    // bar, shown before the message and focused after it.
    BarHost host(m_prompt);
    COutputBar bar(&host);
    COutputBar::install(&bar);
    second->setBusy(true);
    m_prompt.boxes.clear();
    second->OnCloseDocument();
    EXPECT_TRUE(tmpl.containsDocument(second));
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(m_prompt.boxes[0].text, QStringLiteral("A backgroundprocess is still busy!"));
    EXPECT_EQ(host.shownAfterBoxes, QList<qsizetype>({0}));
    EXPECT_EQ(host.focusedAfterBoxes, QList<qsizetype>({1}));
    second->setBusy(false);

    // A function of the output bar working on this project holds it open
    // too; one working on another project does not.
    BusyOptions onSecond;
    onSecond.document = second;
    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("Export"), onSecond));
    m_prompt.boxes.clear();
    second->OnCloseDocument();
    EXPECT_TRUE(tmpl.containsDocument(second));
    EXPECT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_FALSE(second->CanCloseFrame(nullptr));
    bar.EndBusy();
    BusyOptions onFirst;
    onFirst.document = first;
    ASSERT_TRUE(bar.BeginBusy(QStringLiteral("Import"), onFirst));
    second->OnCloseDocument();
    EXPECT_FALSE(tmpl.containsDocument(second));
    EXPECT_EQ(host.hidden, 0);
    // Once its function has ended, a project closes and takes its output along.
    bar.EndBusy();
    EXPECT_EQ(bar.document(), first);
    first->OnCloseDocument();
    EXPECT_FALSE(tmpl.containsDocument(first));
    EXPECT_EQ(host.hidden, 1);
    EXPECT_EQ(bar.document(), nullptr);
    EXPECT_FALSE(bar.hasRunningFunction());
    COutputBar::install(nullptr);
    EXPECT_FALSE(QFileInfo::exists(CProjLogFile::PathForProject(moved)));
    tmpl.CloseAllDocuments();
    EXPECT_FALSE(QFileInfo::exists(CProjLogFile::PathForProject(path)));
}

// ---- Crash and recovery ------------------------------------------------------

// The child half of the crash test: runs only when the parent starts this
// executable with the project in the environment. It opens the project, makes
// its changes, writes what its model holds beside the project and is killed.
TEST_F(CProjDocLifeTest, CrashChild)
{
    const QString path = qEnvironmentVariable(CrashProjectVar);
    if (path.isEmpty())
        GTEST_SKIP() << "run by the crash test only";
    const int stage = qEnvironmentVariableIntValue(CrashStageVar);
    m_prompt.boxAnswers = {MsgBox::IdYes}; // a journal found: replay it
    QString error;
    ASSERT_TRUE(doc.OnOpenDocument(path, &error)) << error.toStdString();

    if (stage == 1) {
        CDictObj *made = newObj(d.person, QStringLiteral("New"));
        // Two renames of one object in a row merge into one transaction.
        ASSERT_EQ(made->SetAtrValue(CObj::SetUndo, &doc, d.name,
                                    Variant::fromString(QStringLiteral("B"))),
                  1);
        ASSERT_EQ(made->SetAtrValue(CObj::SetUndo, &doc, d.name,
                                    Variant::fromString(QStringLiteral("C"))),
                  1);
        // An undone change must not come back.
        CDictObj *p = findByName(doc, QStringLiteral("P"));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->SetAtrValue(CObj::SetUndo, &doc, d.text,
                                 Variant::fromString(QStringLiteral("undone"))),
                  1);
        ASSERT_TRUE(doc.OnEditUndo());
        if (CDictObj *q = findByName(doc, QStringLiteral("Q")))
            inTrx([&] { q->Delete(CObj::DeleteUndo, &doc); });
    } else {
        CDictObj *p = findByName(doc, QStringLiteral("P"));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->SetAtrValue(CObj::SetUndo, &doc, d.number, Variant::fromLong(7)), 1);
        newObj(d.activity, QStringLiteral("Second"));
    }
    QFile expected(path + QStringLiteral(".expected"));
    ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
    expected.write(contents(doc));
    expected.close();
    std::raise(SIGKILL);
}

class CProjDocCrashTest : public CProjDocLifeTest
{
protected:
    // Runs the child on the project and waits for it to be killed.
    void crashChild(const QString &path, int stage)
    {
        QFile::remove(path + QStringLiteral(".expected"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CrashProjectVar), path);
        env.insert(QString::fromLatin1(CrashStageVar), QString::number(stage));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CProjDocLifeTest.CrashChild")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
        ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral(".expected"))) << output.toStdString();
        ASSERT_TRUE(QFileInfo::exists(CProjLogFile::PathForProject(path)));
    }
    QByteArray expected(const QString &path)
    {
        return fileBytes(path + QStringLiteral(".expected"));
    }
};

TEST_F(CProjDocCrashTest, KilledChangesComeBackOnYesAlsoAfterAReplayAndASecondCrash)
{
    const QString path = makeProject();
    const QString log = CProjLogFile::PathForProject(path);
    crashChild(path, 1);
    // The second child replays the first one's journal, goes on working and
    // is killed in turn.
    crashChild(path, 2);
    const QByteArray wanted = expected(path);

    {
        CProjDoc reopened;
        m_prompt.boxAnswers = {MsgBox::IdYes};
        QString error;
        ASSERT_TRUE(reopened.OnOpenDocument(path, &error)) << error.toStdString();
        EXPECT_TRUE(askedRecovery(m_prompt));
        EXPECT_TRUE(reopened.journalReplayed());
        EXPECT_EQ(contents(reopened), wanted);
        EXPECT_EQ(findByName(reopened, QStringLiteral("Q")), nullptr);
        EXPECT_NE(findByName(reopened, QStringLiteral("C")), nullptr);
        EXPECT_NE(findByName(reopened, QStringLiteral("Second")), nullptr);
        // Recovered and saved at once: a fresh journal, and nothing to ask on close.
        EXPECT_EQ(transactionsInJournal(log), 0);
        EXPECT_FALSE(reopened.IsModified());
    }
    EXPECT_FALSE(QFileInfo::exists(log));

    m_prompt.boxes.clear();
    CProjDoc again;
    QString error;
    ASSERT_TRUE(again.OnOpenDocument(path, &error)) << error.toStdString();
    EXPECT_FALSE(askedRecovery(m_prompt));
    EXPECT_EQ(contents(again), wanted);
    CDictObj *p = findByName(again, QStringLiteral("P"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetAtrValueText(d.text->m_id), QString()); // the undone text stayed undone
}

TEST_F(CProjDocCrashTest, NoDiscardsTheJournalAndCancelKeepsItForTheNextOpen)
{
    const QString path = makeProject();
    const QString log = CProjLogFile::PathForProject(path);
    const QByteArray saved = fileBytes(path);
    QByteArray savedContents;
    {
        CProjDoc plain;
        QString error;
        ASSERT_TRUE(plain.OnOpenDocument(path, &error));
        savedContents = contents(plain);
    }
    crashChild(path, 1);
    const QByteArray journal = fileBytes(log);

    {
        CProjDoc cancelled;
        m_prompt.boxAnswers = {MsgBox::IdCancel};
        QString error;
        EXPECT_FALSE(cancelled.OnOpenDocument(path, &error));
        EXPECT_TRUE(askedRecovery(m_prompt));
        EXPECT_TRUE(cancelled.loadRefusalShown());
        EXPECT_FALSE(FileLock::isHeld(path));
    }
    EXPECT_EQ(fileBytes(log), journal);

    {
        CProjDoc discarded;
        m_prompt.boxes.clear();
        m_prompt.boxAnswers = {MsgBox::IdNo};
        QString error;
        ASSERT_TRUE(discarded.OnOpenDocument(path, &error)) << error.toStdString();
        EXPECT_TRUE(askedRecovery(m_prompt));
        EXPECT_EQ(contents(discarded), savedContents);
        EXPECT_NE(findByName(discarded, QStringLiteral("Q")), nullptr);
    }
    EXPECT_EQ(fileBytes(path), saved);
    m_prompt.boxes.clear();
    CProjDoc next;
    QString error;
    ASSERT_TRUE(next.OnOpenDocument(path, &error));
    EXPECT_FALSE(askedRecovery(m_prompt));
}

// The journal's last transaction cut short in its middle: the file ending
// there, or the file's room of zeros or stale bytes where its rest should be.
TEST_F(CProjDocCrashTest, ADamagedJournalReplaysItsWholeTransactionsAndSaysSo)
{
    const QString path = makeProject();
    const QString log = CProjLogFile::PathForProject(path);
    const QString kept = QFileInfo(path).path() + QStringLiteral("/Base-damaged.log");
    const QByteArray project = fileBytes(path);
    crashChild(path, 1);
    const QByteArray journal = fileBytes(log);
    const int count = transactionsInJournal(log);
    ASSERT_GE(count, 3);
    // The last closing record ends with the document's class name and a zero
    // DWORD; zeros follow up to the end of the file's room.
    const QByteArray document(CProjDoc::staticClass()->className);
    const qsizetype last = journal.lastIndexOf(document);
    const qsizetype end = last + document.size() + 4;
    const qsizetype begin = journal.lastIndexOf(document, last - 1) + document.size() + 4;
    ASSERT_GT(begin, document.size() + 4);
    ASSERT_LT(begin, end);
    ASSERT_EQ(journal.mid(end), QByteArray(journal.size() - end, '\0'));
    for (const auto &[what, bytes] : tornWrites(journal, begin + (end - begin) / 2, end)) {
        SCOPED_TRACE(what);
        QFile::remove(kept);
        m_prompt.boxes.clear();
        for (const auto &[file, data] : {std::pair(path, project), std::pair(log, bytes)}) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(data);
        }

        CProjDoc reopened;
        m_prompt.boxAnswers = {MsgBox::IdYes};
        QString error;
        ASSERT_TRUE(reopened.OnOpenDocument(path, &error)) << error.toStdString();
        EXPECT_FALSE(reopened.journalDamage().isEmpty());
        EXPECT_TRUE(m_prompt.boxTexts().contains(
            QStringLiteral("only %1 of its %2").arg(count - 1).arg(count)))
            << qPrintable(m_prompt.boxTexts());
        // The earlier transactions are in: the new object and its merged name.
        EXPECT_NE(findByName(reopened, QStringLiteral("C")), nullptr);
        EXPECT_FALSE(reopened.IsModified()); // saved at once
        // The damaged journal is kept whole beside the project, and the user
        // was told where; the journal itself starts afresh.
        EXPECT_EQ(fileBytes(kept), bytes);
        EXPECT_TRUE(m_prompt.boxTexts().contains(kept)) << qPrintable(m_prompt.boxTexts());
        EXPECT_EQ(transactionsInJournal(log), 0);
    }
}

// A power cut during the journal's one flush may leave part of a transaction's
// bytes on disk, the rest zero or stale: bytes that may still read as records.
// Its frame's checksum tells it from a whole one.
TEST_F(CProjDocCrashTest, ATransactionNotOnDiskWholeIsNotReplayed)
{
    const QString path = makeProject();
    const QString log = CProjLogFile::PathForProject(path);
    crashChild(path, 1);
    // The last transaction deletes Q: its record names Q by id after Q's class.
    QByteArray bytes = fileBytes(log);
    const int count = transactionsInJournal(log);
    const qsizetype className = bytes.lastIndexOf(CDictObj::staticClass()->className);
    ASSERT_GT(className, 0);
    const qsizetype id = className + qsizetype(qstrlen(CDictObj::staticClass()->className));
    ASSERT_LT(id + 4, bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[id + i] = 0; // the id as a torn write leaves it: read as no object
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    CProjDoc reopened;
    m_prompt.boxAnswers = {MsgBox::IdYes};
    QString error;
    ASSERT_TRUE(reopened.OnOpenDocument(path, &error)) << error.toStdString();
    EXPECT_FALSE(reopened.journalDamage().isEmpty());
    EXPECT_TRUE(
        m_prompt.boxTexts().contains(QStringLiteral("only %1 of its %2").arg(count - 1).arg(count)))
        << qPrintable(m_prompt.boxTexts());
    EXPECT_NE(findByName(reopened, QStringLiteral("C")), nullptr);
    EXPECT_NE(findByName(reopened, QStringLiteral("Q")), nullptr);
}

// A journal as an older program left it: the transaction count in its
// header, the transactions' records one after another without frames. Its
// changes come back as the killed program left them.
TEST_F(CProjDocCrashTest, AJournalAnOlderProgramLeftIsReplayed)
{
    const QString path = makeProject();
    const QString log = CProjLogFile::PathForProject(path);
    crashChild(path, 1);
    const QByteArray framed = fileBytes(log);
    QByteArray records;
    uint32_t count = 0;
    for (qint64 at = CProjLogFile::HeaderSize; at + CProjLogFile::FrameHeaderSize <= framed.size();
         ++count) {
        const uint32_t size = qFromLittleEndian<uint32_t>(framed.constData() + at);
        if (size == 0)
            break;
        records += framed.mid(at + CProjLogFile::FrameHeaderSize, size);
        at += CProjLogFile::FrameHeaderSize + size;
    }
    ASSERT_GE(count, 3u);
    QByteArray older(8, '\0');
    qToLittleEndian<uint32_t>(1, older.data());
    qToLittleEndian<uint32_t>(count, older.data() + 4);
    older += records + QByteArray(4096, '\0');
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(older);
    }

    CProjDoc reopened;
    m_prompt.boxAnswers = {MsgBox::IdYes};
    QString error;
    ASSERT_TRUE(reopened.OnOpenDocument(path, &error)) << error.toStdString();
    EXPECT_TRUE(askedRecovery(m_prompt));
    EXPECT_TRUE(reopened.journalDamage().isEmpty()) << qPrintable(reopened.journalDamage());
    EXPECT_EQ(contents(reopened), expected(path));
}

TEST_F(CProjDocCrashTest, ARecoveryThatCannotBeSavedStaysInTheJournal)
{
    const QString path = makeProject();
    const QString log = CProjLogFile::PathForProject(path);
    crashChild(path, 1);
    const QByteArray wanted = expected(path);
    const QByteArray header = fileBytes(log).left(8);
    QByteArray kept;
    {
        CProjDoc reopened;
        m_prompt.boxAnswers = {MsgBox::IdYes};
        auto disk = std::make_unique<FailingDisk>(QStringLiteral("disk full"));
        QString error;
        ASSERT_TRUE(reopened.OnOpenDocument(path, &error)) << error.toStdString();
        disk.reset();
        EXPECT_EQ(contents(reopened), wanted);
        EXPECT_TRUE(reopened.IsModified());
        ASSERT_FALSE(m_prompt.boxes.isEmpty());
        EXPECT_TRUE(m_prompt.boxes.last().text.contains(QLatin1String("disk full")));
        // The journal still holds every recovered transaction.
        kept = fileBytes(log);
        EXPECT_EQ(kept.left(8), header);
    }
    // A crash now would leave that journal behind.
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kept);
    }
    CProjDoc again;
    m_prompt.boxAnswers = {MsgBox::IdYes};
    QString error;
    ASSERT_TRUE(again.OnOpenDocument(path, &error)) << error.toStdString();
    EXPECT_EQ(contents(again), wanted);
}

// The helper of the read-only test: holds a project's lock until it is killed.
TEST_F(CProjDocLifeTest, LockHolderChild)
{
    const QString path = qEnvironmentVariable(LockProjectVar);
    if (path.isEmpty())
        GTEST_SKIP() << "run by the read-only test only";
    FileLock lock(path);
    ASSERT_TRUE(lock.tryLock());
    std::printf("%s\n", LockHeldToken);
    std::fflush(stdout);
    for (int i = 0; i < 600; ++i)
        QThread::msleep(100);
}

TEST_F(CProjDocLifeTest, ProjectHeldByAnotherProcessOpensReadOnlyWithoutJournal)
{
    const QString path = makeProject();
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(LockProjectVar), path);
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=CProjDocLifeTest.LockHolderChild")});
    QByteArray output;
    while (!output.contains(LockHeldToken) && holder.waitForReadyRead(30000))
        output += holder.readAllStandardOutput();
    ASSERT_TRUE(output.contains(LockHeldToken)) << output.toStdString();
    ASSERT_TRUE(FileLock::isHeld(path));

    CProjDoc doc;
    m_prompt.boxAnswers = {MsgBox::IdYes};
    QString error;
    ASSERT_TRUE(doc.OnOpenDocument(path, &error)) << error.toStdString();
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_TRUE(m_prompt.boxes[0].text.contains(QLatin1String("locked by another user")));
    EXPECT_TRUE(doc.IsReadOnly());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Base.prj (Read Only)"));
    EXPECT_FALSE(QFileInfo::exists(CProjLogFile::PathForProject(path)));
    CDictObj *p = findByName(doc, QStringLiteral("P"));
    ASSERT_NE(p, nullptr);
    inTrxOf(doc, [&] {
        p->SetAtrValue(CObj::SetUndo, &doc, d.text, Variant::fromString(QStringLiteral("x")));
    });
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Base.prj (Read Only)"));
    EXPECT_FALSE(QFileInfo::exists(CProjLogFile::PathForProject(path)));
    EXPECT_TRUE(doc.SaveModified()); // no question for a read-only project
    EXPECT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_FALSE(doc.OnSaveDocument(path, &error)); // the holder's file stays theirs

    // Save offers Save As: cancelled, nothing is written; under a new name the
    // project lives on there, writable, with its journal, and the
    // application hears of the path.
    const QByteArray held = fileBytes(path);
    int pathNews = 0;
    services.pathChangedFn = [&](CProjDoc *) { ++pathNews; };
    m_prompt.fileAnswers = {QString()};
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_TRUE(doc.IsReadOnly());
    const QString copy = m_dir.filePath(QStringLiteral("Copy.prj"));
    m_prompt.fileAnswers = {copy};
    ASSERT_TRUE(doc.DoFileSave()) << (m_prompt.boxes.isEmpty()
                                          ? std::string()
                                          : m_prompt.boxes.last().text.toStdString());
    EXPECT_EQ(pathNews, 1);
    EXPECT_FALSE(doc.IsReadOnly());
    EXPECT_EQ(QFileInfo(doc.GetPathName()).canonicalFilePath(),
              QFileInfo(copy).canonicalFilePath());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("Copy.prj"));
    EXPECT_EQ(fileBytes(path), held);
    EXPECT_TRUE(QFileInfo::exists(CProjLogFile::PathForProject(copy)));

    // No: the open fails.
    CProjDoc refused;
    m_prompt.boxAnswers = {MsgBox::IdNo};
    EXPECT_FALSE(refused.OnOpenDocument(path, &error));
    EXPECT_TRUE(refused.loadRefusalShown());
    holder.kill();
    holder.waitForFinished();
}

} // namespace
