// Other programs drive the program over the session bus: the application's
// methods open projects and run commands by id, a project's methods close,
// refuse and export it, a program started for callers stays hidden until
// asked and ends when its last caller leaves, and without a bus the program
// works as before.
#include "ComposedApp.h"
#include "PrivateSessionBus.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include <CMainFrame.h>
#include <COutputBarDock.h>
#include <CTreeDocTemplate.h>
#include <CZunApp.h>
#include <ZunAutomation.h>

#include <CObj.h>
#include <CProjDoc.h>

#include <FileLock.h>
#include <Prompt.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString AppInterface = QStringLiteral("org.quillbrae.Kalvenorium.Application.");
const QString DocInterface = QStringLiteral("org.quillbrae.Kalvenorium.Project.");

// The single value of a gdbus reply: "(true,)", "(136,)", "('text',)",
// "(objectpath '/a/b',)"; empty for "()".
QString value(const PrivateSessionBus::Reply &reply)
{
    static const QRegularExpression single(QStringLiteral("^\\((?:objectpath )?'?(.*?)'?,?\\)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = single.match(reply.output);
    return match.hasMatch() ? match.captured(1) : reply.output;
}

QString appCall(const QString &method, const QStringList &arguments = {})
{
    const auto reply = PrivateSessionBus::call(
        ZunAutomation::serviceName(), ZunAutomation::appPath(), AppInterface + method, arguments);
    EXPECT_TRUE(reply.ok) << qPrintable(method + QLatin1String(": ") + reply.output);
    return value(reply);
}

PrivateSessionBus::Reply docCall(const QString &path, const QString &method,
                                 const QStringList &arguments = {})
{
    return PrivateSessionBus::call(ZunAutomation::serviceName(), path, DocInterface + method,
                                   arguments);
}

int unitCount(const CProjDoc *doc)
{
    int count = 0;
    for (const auto &obj : doc->GetObjList())
        count += obj->typeId() == 3 ? 1 : 0;
    return count;
}

class AutomationTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start"; }
    // Starts the composed program on the test's bus.
    ComposedApp &start(const QStringList &arguments = {})
    {
        m_app = std::make_unique<ComposedApp>(arguments);
        EXPECT_TRUE(m_app->started()) << qPrintable(m_app->prompt().boxTexts());
        return *m_app;
    }
    // A copy of the demo in the work folder, not open; its project file.
    QString demoCopy()
    {
        CProjDoc *demo = m_app->openDemo();
        EXPECT_NE(demo, nullptr);
        if (!demo)
            return {};
        const QString path = demo->GetPathName();
        demo->OnCloseDocument();
        ComposedApp::processEvents();
        return path;
    }

    PrivateSessionBus m_bus;
    std::unique_ptr<ComposedApp> m_app;
};

TEST_F(AutomationTest, OpenProjectAnswersItsDocumentAndCommandsRunByTheirIds)
{
    ComposedApp &app = start();
    const QString project = demoCopy();
    const QString folder = QFileInfo(project).path();

    const QString doc =
        appCall(QStringLiteral("OpenProject"), {folder, QStringLiteral("DemoComp")});
    EXPECT_TRUE(doc.startsWith(ZunAutomation::appPath() + QLatin1Char('/'))) << qPrintable(doc);
    EXPECT_EQ(appCall(QStringLiteral("GetActiveDocument")), doc);
    EXPECT_EQ(appCall(QStringLiteral("OpenProject"), {folder, QStringLiteral("Missing")}),
              QStringLiteral("/"));
    EXPECT_EQ(value(docCall(doc, QStringLiteral("GetApp"))), ZunAutomation::appPath());

    // A command by its id: enabled ones are posted, others are refused and
    // say why.
    struct Case
    {
        int id;
        bool started;
        QString error;
    };
    const Case cases[] = {
        {33101, true, {}},  // the project's tree
        {33217, false, {}}, // Save Options: nothing to save
        {12345, false, QStringLiteral("Function with id 12345 could not be started!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::number(c.id);
        EXPECT_EQ(appCall(QStringLiteral("StartFunc"), {id}),
                  c.started ? QStringLiteral("true") : QStringLiteral("false"));
        EXPECT_EQ(appCall(QStringLiteral("WasFuncAllowed")),
                  c.started ? QStringLiteral("true") : QStringLiteral("false"));
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(appCall(QStringLiteral("GetLastError")).contains(c.error));
        }
    }

    // Import without a project: the numbered message 136 is the last message.
    ASSERT_TRUE(docCall(doc, QStringLiteral("Close"), {QStringLiteral("0")}).ok);
    EXPECT_TRUE(app.app().mainTemplate()->documents().isEmpty());
    EXPECT_EQ(appCall(QStringLiteral("GetActiveDocument")), QStringLiteral("/"));
    EXPECT_EQ(appCall(QStringLiteral("StartFunc"), {QStringLiteral("33158")}),
              QStringLiteral("false"));
    EXPECT_EQ(appCall(QStringLiteral("GetMsgNr")), QStringLiteral("136"));
    EXPECT_FALSE(appCall(QStringLiteral("GetLastError")).trimmed().isEmpty());

    // The closed project's path answers no more.
    const auto closed = docCall(doc, QStringLiteral("Test"));
    EXPECT_FALSE(closed.ok);
}

TEST_F(AutomationTest, NewProjectWindowsAndTheTestMethods)
{
    ComposedApp &app = start();
    ShellTest::ScopedRunner runner(ShellTest::acceptingNewSite());
    const QString folder = QDir(app.workFolder()).filePath(QStringLiteral("Made"));
    const QString doc = appCall(QStringLiteral("NewProject"), {folder, QStringLiteral("Made")});
    EXPECT_NE(doc, QStringLiteral("/"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Made.prj")));
    EXPECT_EQ(appCall(QStringLiteral("GetActiveDocument")), doc);
    // The name is taken now.
    EXPECT_EQ(appCall(QStringLiteral("NewProject"), {folder, QStringLiteral("Made")}),
              QStringLiteral("/"));
    EXPECT_TRUE(app.prompt().boxTexts().contains(QLatin1String("already exists")))
        << qPrintable(app.prompt().boxTexts());

    // Window handles: the active window and the frames of the project's
    // views by kind.
    const QString active = appCall(QStringLiteral("GetActiveWindow"));
    EXPECT_NE(active, QStringLiteral("0"));
    EXPECT_TRUE(appCall(QStringLiteral("TestGetWindowText"), {active})
                    .startsWith(QLatin1String("Kalvenorium")));
    const QString tree = appCall(QStringLiteral("TestGetView"), {QStringLiteral("1")});
    EXPECT_NE(tree, QStringLiteral("0"));
    EXPECT_TRUE(appCall(QStringLiteral("TestGetWindowText"), {tree})
                    .startsWith(QLatin1String("Tree View - Made")));
    for (const QString &kind : {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("0")})
        EXPECT_EQ(appCall(QStringLiteral("TestGetView"), {kind}), QStringLiteral("0"))
            << qPrintable(kind);
    EXPECT_EQ(appCall(QStringLiteral("TestGetWindowText"), {QStringLiteral("999")}), QString());

    // The test switches and greetings.
    app.prompt().boxes.clear();
    EXPECT_EQ(appCall(QStringLiteral("Test")), QStringLiteral("true"));
    EXPECT_EQ(value(docCall(doc, QStringLiteral("Test"))), QStringLiteral("true"));
    EXPECT_TRUE(app.prompt().boxTexts().contains(QLatin1String("Call CZunApp::Test()")));
    EXPECT_TRUE(app.prompt().boxTexts().contains(QLatin1String("Call Doc::Test")));
    appCall(QStringLiteral("TestSetAutoTest"));
    EXPECT_TRUE(app.app().autoTest());
    EXPECT_EQ(app.app().welcomeDialog(), nullptr);
    EXPECT_FALSE(app.frame()->isTimerSet(CMainFrame::TimerWelcome));
    EXPECT_FALSE(app.frame()->isTimerSet(CMainFrame::TimerStatusText));
}

TEST_F(AutomationTest, CloseSavesAChangedProjectOnlyWhenAsked)
{
    ComposedApp &app = start();
    const QString project = demoCopy();
    for (const int save : {1, 0}) {
        SCOPED_TRACE(save);
        CProjDoc *before = app.open(project);
        ASSERT_NE(before, nullptr);
        const int units = unitCount(before);
        before->OnCloseDocument();
        ComposedApp::processEvents();

        const QString doc = appCall(QStringLiteral("OpenProject"),
                                    {QFileInfo(project).path(), QStringLiteral("DemoComp.prj")});
        auto *opened = dynamic_cast<CProjDoc *>(app.app().GetActiveDoc());
        ASSERT_NE(opened, nullptr);
        // A new organisation unit, its name taken as proposed.
        app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
        EXPECT_EQ(appCall(QStringLiteral("StartFunc"), {QStringLiteral("33228")}),
                  QStringLiteral("true"));
        ASSERT_TRUE(ComposedApp::waitFor([&] { return unitCount(opened) == units + 1; }));

        ASSERT_TRUE(docCall(doc, QStringLiteral("Close"), {QString::number(save)}).ok);
        EXPECT_TRUE(app.app().mainTemplate()->documents().isEmpty());
        CProjDoc *after = app.open(project);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(unitCount(after), save ? units + 1 : units);
        after->OnCloseDocument();
        ComposedApp::processEvents();
    }
}

TEST_F(AutomationTest, ProjectMethodsRefuseWithTheirPendingMessages)
{
    ComposedApp &app = start();
    const QString project = demoCopy();
    const QString folder = QFileInfo(project).path();

    // Writable: the site must exist; the chart's unit too.
    QString doc = appCall(QStringLiteral("OpenProject"), {folder, QStringLiteral("DemoComp")});
    EXPECT_EQ(value(docCall(doc, QStringLiteral("ExportHTXML"),
                            {QStringLiteral("Nowhere"), QStringLiteral("1")})),
              QStringLiteral("false"));
    EXPECT_TRUE(appCall(QStringLiteral("GetLastError"))
                    .contains(QStringLiteral("Site 'Nowhere' not found!")));
    // An organisation chart for a unit found by its name; none for a unit
    // that does not exist.
    auto *writable = dynamic_cast<CProjDoc *>(app.app().GetActiveDoc());
    ASSERT_NE(writable, nullptr);
    const auto charts = [writable] {
        int n = 0;
        for (const auto &obj : writable->GetObjList())
            n += obj->typeId() == 11 ? 1 : 0;
        return n;
    };
    const int chartsBefore = charts();
    EXPECT_EQ(value(docCall(
                  doc, QStringLiteral("GenDiaOrg"),
                  {QStringLiteral("0"), QString(), QStringLiteral("Sales"), QStringLiteral("0")})),
              QStringLiteral("true"));
    EXPECT_EQ(charts(), chartsBefore + 1);
    EXPECT_EQ(value(docCall(
                  doc, QStringLiteral("GenDiaOrg"),
                  {QStringLiteral("0"), QString(), QStringLiteral("Nobody"), QStringLiteral("0")})),
              QStringLiteral("false"));
    EXPECT_EQ(charts(), chartsBefore + 1);
    // An import names exactly one type.
    EXPECT_EQ(value(docCall(doc, QStringLiteral("Import"),
                            {QStringLiteral("0"), QStringLiteral("units.txt"),
                             QStringLiteral("Spec"), QStringLiteral("Person;Position")})),
              QStringLiteral("false"));
    EXPECT_TRUE(appCall(QStringLiteral("GetLastError"))
                    .contains(QStringLiteral("Specify 1 type to import! (see Help - OLE)")));
    ASSERT_TRUE(docCall(doc, QStringLiteral("Close"), {QStringLiteral("0")}).ok);

    // Read-only, because another holds the project (the user said Yes).
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    {
        QFile lock(FileLock::lockFilePath(project));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(other.processId()) + '\n'
                   + QSysInfo::machineHostName().toUtf8() + '\n'
                   + QFileInfo(project).canonicalFilePath().toUtf8() + '\n');
    }
    app.prompt().boxAnswers = {MsgBox::IdYes};
    doc = appCall(QStringLiteral("OpenProject"), {folder, QStringLiteral("DemoComp")});
    auto *readOnly = dynamic_cast<CProjDoc *>(app.app().GetActiveDoc());
    ASSERT_NE(readOnly, nullptr) << qPrintable(app.prompt().boxTexts());
    ASSERT_TRUE(readOnly->IsReadOnly());
    EXPECT_EQ(value(docCall(
                  doc, QStringLiteral("GenDiaOrg"),
                  {QStringLiteral("1"), QStringLiteral("Unit"), QString(), QStringLiteral("0")})),
              QStringLiteral("false"));
    EXPECT_TRUE(appCall(QStringLiteral("GetLastError"))
                    .contains(QStringLiteral("Action not allowed: Project is ReadOnly!")));
    // Save on close is not for a read-only project: it closes unsaved.
    const QDateTime written = QFileInfo(project).lastModified();
    ASSERT_TRUE(docCall(doc, QStringLiteral("Close"), {QStringLiteral("1")}).ok);
    EXPECT_TRUE(app.app().mainTemplate()->documents().isEmpty());
    EXPECT_EQ(QFileInfo(project).lastModified(), written);
    other.kill();
    other.waitForFinished();
}

TEST_F(AutomationTest, AStartForCallersShowsNoWindowUntilAskedAndEndsWithItsCaller)
{
    for (const QString &option : {QStringLiteral("/Automation"), QStringLiteral("/Embedding")}) {
        SCOPED_TRACE(qPrintable(option));
        ComposedApp &app = start({option});
        ASSERT_NE(app.frame(), nullptr);
        EXPECT_FALSE(app.frame()->isVisible());
        EXPECT_EQ(app.app().welcomeDialog(), nullptr);

        // A caller that stays on the bus (events run while it waits).
        const QString name = QStringLiteral("caller") + option;
        {
            QDBusConnection caller = QDBusConnection::connectToBus(m_bus.address(), name);
            ASSERT_TRUE(caller.isConnected());
            const QDBusMessage reply =
                caller.call(QDBusMessage::createMethodCall(
                                ZunAutomation::serviceName(), ZunAutomation::appPath(),
                                QStringLiteral("org.quillbrae.Kalvenorium.Application"),
                                QStringLiteral("AppShow")),
                            QDBus::BlockWithGui);
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
            EXPECT_TRUE(app.frame()->isVisible());
        }
        // Shown, the program ends as the user's Exit does when its caller goes.
        QDBusConnection::disconnectFromBus(name);
        EXPECT_TRUE(
            ComposedApp::waitFor([&] { return !app.frame() || !app.frame()->isVisible(); }));
        m_app.reset();
    }
}

TEST(AutomationWithoutBusTest, TheProgramStartsAndSaysSoOnce)
{
    // The test processes' bus address leads nowhere.
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    EXPECT_EQ(app.app().automation(), nullptr);
    const QString pane = app.frame()->outputBarDock()->pane()->toPlainText();
    EXPECT_EQ(pane.count(QStringLiteral("cannot reach Kalvenorium over the session bus")), 1)
        << qPrintable(pane);
    EXPECT_TRUE(app.frame()->isVisible());
    EXPECT_NE(app.openDemo(), nullptr);
}

// The program itself, in a process of its own, on the test's bus.
class AutomationProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.isRunning()) << "dbus-daemon did not start";
        ASSERT_TRUE(m_home.isValid());
        QFile::setPermissions(m_home.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"),
                   m_home.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_caller = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("test-caller"));
        ASSERT_TRUE(m_caller.isConnected());
    }
    void TearDown() override
    {
        leave();
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }
    // Starts the program and waits for its name on the bus.
    bool startProgram(const QStringList &arguments)
    {
        m_program.start(TestPaths::binDir() + QStringLiteral("/kalvenorium"), arguments);
        if (!m_program.waitForStarted())
            return false;
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && m_program.state() == QProcess::Running) {
            if (m_caller.interface()->isServiceRegistered(ZunAutomation::serviceName()))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    QVariant call(const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            ZunAutomation::serviceName(), ZunAutomation::appPath(),
            QStringLiteral("org.quillbrae.Kalvenorium.Application"), method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_caller.call(message);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        return reply.arguments().value(0);
    }
    // The test's caller leaves the bus.
    void leave()
    {
        m_caller = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("test-caller"));
    }
    bool ended(int ms)
    {
        return m_program.waitForFinished(ms) || m_program.state() == QProcess::NotRunning;
    }

    PrivateSessionBus m_bus;
    QTemporaryDir m_home;
    QProcess m_program;
    QDBusConnection m_caller{QString()};
};

TEST_F(AutomationProcessTest, AProgramStartedForCallersEndsWhenTheLastLeaves)
{
    ASSERT_TRUE(startProgram({QStringLiteral("/Automation")}));
    EXPECT_EQ(call(QStringLiteral("GetActiveWindow")).toInt(), 0); // nothing shown
    call(QStringLiteral("AppShow"));
    const int window = call(QStringLiteral("GetActiveWindow")).toInt();
    EXPECT_NE(window, 0);
    EXPECT_TRUE(call(QStringLiteral("TestGetWindowText"), {window})
                    .toString()
                    .contains(QLatin1String("Kalvenorium")));

    // Another caller comes and goes: this one still uses the program.
    EXPECT_TRUE(PrivateSessionBus::call(ZunAutomation::serviceName(), ZunAutomation::appPath(),
                                        AppInterface + QStringLiteral("GetMsgNr"))
                    .ok);
    EXPECT_FALSE(ended(1000));

    leave();
    ASSERT_TRUE(ended(30000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
}

TEST_F(AutomationProcessTest, TheUsersProgramOutlivesItsCallersAndQuitEndsIt)
{
    ASSERT_TRUE(startProgram({}));
    EXPECT_NE(call(QStringLiteral("GetActiveWindow")).toInt(), 0);
    leave();
    EXPECT_FALSE(ended(1500));

    const auto reply =
        PrivateSessionBus::call(ZunAutomation::serviceName(), ZunAutomation::appPath(),
                                AppInterface + QStringLiteral("Quit"));
    EXPECT_TRUE(reply.ok) << qPrintable(reply.output);
    ASSERT_TRUE(ended(30000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
}

} // namespace
