// Other programs drive the program over the session bus: the application's
// methods open projects and run commands by id, a project's methods close,
// refuse and export it, a program started for callers stays hidden until
// asked and stays between the calls of a script, and without a bus the
// program works as before.
#include "ComposedApp.h"
#include "JournalTransactions.h"
#include "PrivateSessionBus.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include <CMainFrame.h>
#include <COutputBarDock.h>
#include <CTreeDocTemplate.h>
#include <CZunApp.h>
#include <DialogPrompt.h>
#include <ZunAutomation.h>

#include <AtrTypeLookup.h>
#include <CAtrType.h>
#include <CIEFileSpec.h>
#include <CObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <CProjLogFile.h>
#include <TypeDictionary.h>

#include <CommandId.h>
#include <FileLock.h>
#include <Prompt.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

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

    // The closed project's path answers that it has closed.
    for (const QString &method : {QStringLiteral("Test"), QStringLiteral("GetApp")}) {
        const auto closed = docCall(doc, method);
        EXPECT_FALSE(closed.ok);
        EXPECT_TRUE(closed.output.contains(QLatin1String("Error.ProjectClosed")))
            << qPrintable(closed.output);
    }
}

TEST_F(AutomationTest, MethodsOverTheBusShowNothingAndLeaveTheirReason)
{
    ComposedApp &app = start();
    const QString folder = app.workFolder();
    const QString made = QDir(folder).filePath(QStringLiteral("Made"));
    // An earlier message is never the reason of a later failure.
    EXPECT_EQ(appCall(QStringLiteral("StartFunc"), {QStringLiteral("12345")}),
              QStringLiteral("false"));
    app.prompt().boxes.clear();

    struct Case
    {
        QString method;
        QStringList arguments;
        QString answer; // empty: a project's path
        QString msgNr;  // empty: any
        QString reason;
    };
    const Case cases[] = {
        {QStringLiteral("OpenProject"),
         {folder, QStringLiteral("Missing")},
         QStringLiteral("/"),
         {},
         QStringLiteral("Missing.prj")},
        {QStringLiteral("StartFunc"),
         {QStringLiteral("33158")},
         QStringLiteral("false"),
         QStringLiteral("136"),
         QStringLiteral("Open a project first!")},
        // The new project's site is made as the New site dialog proposes it.
        {QStringLiteral("NewProject"), {made, QStringLiteral("Made")}, {}, {}, {}},
        {QStringLiteral("NewProject"),
         {made, QStringLiteral("Made")},
         QStringLiteral("/"),
         {},
         QStringLiteral("already exists")},
        {QStringLiteral("Test"),
         {},
         QStringLiteral("true"),
         {},
         QStringLiteral("Call CZunApp::Test()")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.method + QLatin1Char(' ') + c.arguments.join(QLatin1Char(' '))));
        const QString answer = appCall(c.method, c.arguments);
        if (c.answer.isEmpty())
            EXPECT_TRUE(answer.startsWith(ZunAutomation::appPath() + QLatin1Char('/')))
                << qPrintable(answer);
        else
            EXPECT_EQ(answer, c.answer);
        // Nothing waited for a person.
        EXPECT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());
        EXPECT_TRUE(app.prompt().dialogsRun.isEmpty())
            << qPrintable(app.prompt().dialogsRun.join(QLatin1Char(' ')));
        const QString error = appCall(QStringLiteral("GetLastError"));
        EXPECT_FALSE(error.contains(QLatin1String("12345"))) << qPrintable(error);
        if (!c.reason.isEmpty())
            EXPECT_TRUE(error.contains(c.reason)) << qPrintable(error);
        if (!c.msgNr.isEmpty())
            EXPECT_EQ(appCall(QStringLiteral("GetMsgNr")), c.msgNr);
    }
    EXPECT_TRUE(QFileInfo(made + QStringLiteral("/Made.prj")).isFile());
    EXPECT_TRUE(QFileInfo(made + QStringLiteral("/sites/Site1/html_gen")).isDir());
}

TEST_F(AutomationTest, NewProjectWindowsAndTheTestMethods)
{
    ComposedApp &app = start();
    const QString folder = QDir(app.workFolder()).filePath(QStringLiteral("Made"));
    const QString doc = appCall(QStringLiteral("NewProject"), {folder, QStringLiteral("Made")});
    EXPECT_NE(doc, QStringLiteral("/"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Made.prj")));
    EXPECT_EQ(appCall(QStringLiteral("GetActiveDocument")), doc);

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

    // The test switches and greetings (the last message, not a box).
    EXPECT_EQ(appCall(QStringLiteral("Test")), QStringLiteral("true"));
    EXPECT_EQ(appCall(QStringLiteral("GetLastError")), QStringLiteral("Call CZunApp::Test()"));
    EXPECT_EQ(value(docCall(doc, QStringLiteral("Test"))), QStringLiteral("true"));
    EXPECT_EQ(appCall(QStringLiteral("GetLastError")), QStringLiteral("Call Doc::Test"));
    EXPECT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());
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
    // The site that is there is exported, and the refusal before is no
    // answer to it.
    EXPECT_EQ(value(docCall(doc, QStringLiteral("ExportHTXML"),
                            {QStringLiteral("DemoComp on the web"), QStringLiteral("2")})),
              QStringLiteral("true"));
    EXPECT_EQ(appCall(QStringLiteral("GetLastError")), QString());
    EXPECT_EQ(appCall(QStringLiteral("GetMsgNr")), QStringLiteral("0"));
    // An organisation chart for a unit found by its name; none for a unit
    // that does not exist.
    auto *writable = dynamic_cast<CProjDoc *>(app.app().GetActiveDoc());
    ASSERT_NE(writable, nullptr);
    const auto chartNames = [writable] {
        QStringList names;
        for (const auto &obj : writable->GetObjList()) {
            if (obj->typeId() == 11)
                names.append(obj->GetName());
        }
        return names;
    };
    const auto charts = [&] { return int(chartNames().size()); };
    const int chartsBefore = charts();
    EXPECT_EQ(value(docCall(
                  doc, QStringLiteral("GenDiaOrg"),
                  {QStringLiteral("0"), QString(), QStringLiteral("Sales"), QStringLiteral("0")})),
              QStringLiteral("true"));
    // A success leaves no error of an earlier call behind.
    EXPECT_EQ(appCall(QStringLiteral("GetLastError")), QString());
    EXPECT_EQ(appCall(QStringLiteral("GetMsgNr")), QStringLiteral("0"));
    EXPECT_EQ(charts(), chartsBefore + 1);
    EXPECT_EQ(value(docCall(
                  doc, QStringLiteral("GenDiaOrg"),
                  {QStringLiteral("0"), QString(), QStringLiteral("Nobody"), QStringLiteral("0")})),
              QStringLiteral("false"));
    EXPECT_EQ(charts(), chartsBefore + 1);
    // By number, the chart is named after its type and its unit, without a
    // blank before.
    EXPECT_EQ(value(docCall(doc, QStringLiteral("GenDiaOrg"),
                            {QStringLiteral("1"), QString(), QString(), QStringLiteral("0")})),
              QStringLiteral("true"));
    ASSERT_EQ(charts(), chartsBefore + 2);
    EXPECT_EQ(chartNames().last(), QStringLiteral("Organisation chart DemoComp"));
    // An import names exactly one type.
    EXPECT_EQ(value(docCall(doc, QStringLiteral("Import"),
                            {QStringLiteral("0"), QStringLiteral("units.txt"),
                             QStringLiteral("Spec"), QStringLiteral("Person;Position")})),
              QStringLiteral("false"));
    EXPECT_TRUE(appCall(QStringLiteral("GetLastError"))
                    .contains(QStringLiteral("Give exactly one type to import!")));
    // A caller cannot read the output bar: an import that left records out
    // answers false, and the next that takes them all clears that.
    auto spec = std::make_unique<CIEFileSpec>();
    spec->m_name = QStringLiteral("Unit orders");
    spec->m_objType.set(FindObjTypeById(3));
    spec->m_columnWidth = CIEFileSpec::VariableWidth;
    for (const int32_t atr : {62, 1001, 1101}) {
        CIEFileCol column;
        column.m_attr.set(FindAtrTypeById(atr, spec->m_objType.get()));
        column.m_name = column.m_attr.get()->m_code;
        column.m_maxLength = 254;
        column.m_resultConv = -1;
        spec->m_columns.push_back(column);
    }
    const QString unitType = spec->m_objType->m_name;
    TypeDictionary::current().FileSpecList.push_back(std::move(spec));
    const QString records = QDir(app.workFolder()).filePath(QStringLiteral("orders.txt"));
    const auto importOver = [&](const QByteArray &lines) {
        QFile file(records);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines);
        file.close();
        return value(
            docCall(doc, QStringLiteral("Import"),
                    {QStringLiteral("99"), records, QStringLiteral("Unit orders"), unitType}));
    };
    EXPECT_EQ(importOver("901;A;1\n902;B;4294967396\n903;C;x\n904;D;4\n"), QStringLiteral("false"));
    EXPECT_TRUE(appCall(QStringLiteral("GetLastError"))
                    .startsWith(QStringLiteral("2 record(s) were rejected; the log ")));
    EXPECT_EQ(importOver("905;E;5\n"), QStringLiteral("true"));
    EXPECT_EQ(appCall(QStringLiteral("GetLastError")), QString());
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
    // A caller is not asked whether to open it read-only: the open fails
    // and says so.
    EXPECT_EQ(appCall(QStringLiteral("OpenProject"), {folder, QStringLiteral("DemoComp")}),
              QStringLiteral("/"));
    const QString refused = appCall(QStringLiteral("GetLastError"));
    EXPECT_TRUE(refused.contains(QLatin1String("locked by another user"))) << qPrintable(refused);
    EXPECT_TRUE(refused.contains(QLatin1String("answered No"))) << qPrintable(refused);
    EXPECT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());
    // The user opens it read-only (says Yes); the caller drives it.
    app.prompt().boxAnswers = {MsgBox::IdYes};
    CProjDoc *readOnly = app.open(project);
    ASSERT_NE(readOnly, nullptr) << qPrintable(app.prompt().boxTexts());
    ASSERT_TRUE(readOnly->IsReadOnly());
    doc = appCall(QStringLiteral("GetActiveDocument"));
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

TEST_F(AutomationTest, AHiddenProgramNeverLeavesADialogWaitingUnseen)
{
    ComposedApp &app = start({QStringLiteral("/Automation")});
    ASSERT_NE(app.frame(), nullptr);
    ASSERT_FALSE(app.frame()->isVisible());
    // The program's own prompt, not the test's script: a dialog or box left
    // for nobody stays up, modal, until somebody closes it.
    DialogPrompt person(app.frame());
    const ScopedPrompt unscripted(&person);
    // Whatever comes up is noted with what a later call answers while it
    // waits, and then closed, as nobody at the program would.
    QStringList leftWaiting;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        watch.stop();
        const QString later =
            appCall(QStringLiteral("StartFunc"), {QString::number(int(CommandId::AppAbout))});
        leftWaiting.append(
            QStringLiteral("'%1' waited unseen; a later StartFunc answered %2: %3")
                .arg(modal->windowTitle(), later, appCall(QStringLiteral("GetLastError"))));
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        watch.start();
    });
    watch.start();
    const struct
    {
        int id;
        const char *waiting; // what the refusal names
        const char *title;
    } cases[] = {
        {int(CommandId::AppAbout), "The dialog", "Info"},
        {int(CommandId::FileNew), "The dialog", "New project"},
        {int(CommandId::FileOpen), "The file chooser", "Open"},
        {int(CommandId::AppAbout), "The dialog", "Info"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Refused at once, with the reason, and nothing left behind.
        EXPECT_EQ(appCall(QStringLiteral("StartFunc"), {QString::number(c.id)}),
                  QStringLiteral("false"));
        const QString reason = appCall(QStringLiteral("GetLastError"));
        EXPECT_TRUE(reason.contains(QLatin1String(c.waiting))
                    && reason.contains(QLatin1String(c.title))
                    && reason.contains(QStringLiteral("needs the user's answer and is not shown "
                                                      "while another program calls "
                                                      "Kalvenorium.")))
            << qPrintable(reason);
        ComposedApp::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(leftWaiting.isEmpty()) << qPrintable(leftWaiting.join(QLatin1Char('\n')));
    EXPECT_NE(appCall(QStringLiteral("GetMsgNr")), QStringLiteral("135"));
}

TEST_F(AutomationTest, AStartForCallersShowsNoWindowUntilAskedAndThenIsTheUsers)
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
        // Shown, the program is the user's: it stays when its caller goes.
        QDBusConnection::disconnectFromBus(name);
        EXPECT_FALSE(
            ComposedApp::waitFor([&] { return !app.frame() || !app.frame()->isVisible(); }, 1500));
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
    // The method's answer; a call that waits longer than the time given (a
    // program waiting for a person) fails.
    QVariant call(const QString &method, const QVariantList &arguments = {}, int ms = -1)
    {
        return callAt(ZunAutomation::appPath(), QStringLiteral("Application"), method, arguments,
                      ms);
    }
    // The same for a method of the project at the path.
    QVariant projectCall(const QString &path, const QString &method,
                         const QVariantList &arguments = {})
    {
        return callAt(path, QStringLiteral("Project"), method, arguments, 10000);
    }
    QVariant callAt(const QString &path, const QString &interface, const QString &method,
                    const QVariantList &arguments, int ms)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            ZunAutomation::serviceName(), path,
            QStringLiteral("org.quillbrae.Kalvenorium.") + interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_caller.call(message, QDBus::Block, ms);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        // An error answer carries its text as its first argument: never an answer.
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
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

TEST_F(AutomationProcessTest, AProgramStartedForCallersServesAScriptOfOneCallPerConnection)
{
    ASSERT_TRUE(startProgram({QStringLiteral("/Automation")}));
    EXPECT_EQ(call(QStringLiteral("GetActiveWindow")).toInt(), 0); // nothing shown
    leave();
    // A script of gdbus calls: each step a connection that leaves with its
    // answer, a pause between the steps.
    const auto step = [](const QString &method, const QStringList &arguments = {}) {
        const auto reply =
            PrivateSessionBus::call(ZunAutomation::serviceName(), ZunAutomation::appPath(),
                                    AppInterface + method, arguments);
        EXPECT_TRUE(reply.ok) << qPrintable(method + QLatin1String(": ") + reply.output);
        return value(reply);
    };
    EXPECT_FALSE(ended(2000));
    const QString folder = m_home.path() + QStringLiteral("/Steps");
    const QString doc = step(QStringLiteral("NewProject"), {folder, QStringLiteral("Steps")});
    EXPECT_TRUE(doc.startsWith(ZunAutomation::appPath() + QLatin1Char('/'))) << qPrintable(doc);
    EXPECT_FALSE(ended(2000));
    EXPECT_EQ(step(QStringLiteral("GetActiveDocument")), doc);
    // With its project open it waits for the script's Quit, however long.
    EXPECT_FALSE(ended(CZunApp::CallerIdleLimitMs + 3000));
    EXPECT_TRUE(docCall(doc, QStringLiteral("Close"), {QStringLiteral("0")}).ok);
    // Nothing open and nobody calling: it ends by itself after a while.
    ASSERT_TRUE(ended(CZunApp::CallerIdleLimitMs + 30000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
}

TEST_F(AutomationProcessTest, FoldersThatCannotBeFoundAreTheAnswerOfEveryCall)
{
    // The settings name a template folder that is not there, and the
    // user's recent projects.
    const QString conf = m_home.path() + QStringLiteral("/.config/Quillbrae/Kalvenorium.conf");
    const QString recent = m_home.path() + QStringLiteral("/Mine/Mine.prj");
    {
        QSettings settings(conf, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Settings/DirAppTempl"),
                          m_home.path() + QStringLiteral("/Gone"));
        settings.setValue(QStringLiteral("Recent File List/File1"), recent);
    }

    ASSERT_TRUE(startProgram({QStringLiteral("/Automation")}));
    const QString reason = call(QStringLiteral("GetLastError")).toString();
    EXPECT_TRUE(reason.contains(QLatin1String("Template folder does not exist")))
        << qPrintable(reason);
    EXPECT_TRUE(reason.contains(m_home.path() + QStringLiteral("/Gone"))) << qPrintable(reason);
    EXPECT_EQ(call(QStringLiteral("OpenProject"), {m_home.path(), QStringLiteral("Any")}, 10000)
                  .value<QDBusObjectPath>()
                  .path(),
              QStringLiteral("/"));
    EXPECT_EQ(call(QStringLiteral("GetLastError")).toString(), reason);
    EXPECT_FALSE(call(QStringLiteral("StartFunc"), {int(CommandId::FileNew)}, 10000).toBool());
    EXPECT_EQ(call(QStringLiteral("GetLastError")).toString(), reason);
    call(QStringLiteral("Quit"), {}, 10000);
    ASSERT_TRUE(ended(30000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    // A start that never read them leaves the user's settings as they were.
    EXPECT_EQ(QSettings(conf, QSettings::IniFormat)
                  .value(QStringLiteral("Recent File List/File1"))
                  .toString(),
              recent);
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

TEST_F(AutomationProcessTest, QuitWhileAMessageWaitsForTheUserEndsTheProgram)
{
    // A damaged project on the command line: its refusal waits for the user
    // while the program serves its callers already.
    const QString project = m_home.path() + QStringLiteral("/Damaged.prj");
    ASSERT_TRUE(QFile::copy(TestPaths::data(QStringLiteral("damaged/count-more.prj")), project));
    ASSERT_TRUE(startProgram({project}));
    call(QStringLiteral("Quit"), {}, 10000);
    ASSERT_TRUE(ended(30000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
}

TEST_F(AutomationProcessTest, AHiddenProgramMakesANewProjectUnattendedAndQuitEndsIt)
{
    ASSERT_TRUE(startProgram({QStringLiteral("/Automation")}));
    const QString folder = m_home.path() + QStringLiteral("/Made");
    const QString doc = call(QStringLiteral("NewProject"), {folder, QStringLiteral("Made")}, 10000)
                            .value<QDBusObjectPath>()
                            .path();
    EXPECT_TRUE(doc.startsWith(ZunAutomation::appPath() + QLatin1Char('/'))) << qPrintable(doc);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Made.prj")).isFile());
    // Still there, with its new project, and still hidden.
    EXPECT_FALSE(ended(500));
    EXPECT_EQ(call(QStringLiteral("GetActiveDocument")).value<QDBusObjectPath>().path(), doc);
    EXPECT_EQ(call(QStringLiteral("GetActiveWindow")).toInt(), 0);

    call(QStringLiteral("Quit"), {}, 10000);
    ASSERT_TRUE(ended(30000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
}

TEST_F(AutomationProcessTest, AChangeOverTheBusIsJournalledAtOnceAndOutlivesAKill)
{
    const QString folder = m_home.path() + QStringLiteral("/DemoComp");
    const QString project = folder + QStringLiteral("/DemoComp.prj");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(
        QFile::copy(TestPaths::homeDir() + QStringLiteral("/DemoComp/DemoComp.prj"), project));
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    const QString journal = CProjLogFile::PathForProject(project);

    ASSERT_TRUE(startProgram({}));
    const QString doc =
        call(QStringLiteral("OpenProject"), {folder, QStringLiteral("DemoComp")}, 30000)
            .value<QDBusObjectPath>()
            .path();
    ASSERT_TRUE(doc.startsWith(ZunAutomation::appPath() + QLatin1Char('/'))) << qPrintable(doc);
    ASSERT_EQ(transactionsInJournal(journal), 0);
    // The levels are a 16-bit integer ("n"): Qt has no QVariant constructor
    // for short, and an int would name another method, which the bus
    // refuses (callAt fails on that error answer).
    EXPECT_TRUE(projectCall(doc, QStringLiteral("GenDiaOrg"),
                            {0, QString(), QStringLiteral("Sales"), QVariant::fromValue<short>(0)})
                    .toBool());
    // On disk when the caller has its answer, not at some later turn.
    EXPECT_GT(transactionsInJournal(journal), 0);

    m_program.kill();
    ASSERT_TRUE(m_program.waitForFinished(30000));
    leave();
    const auto charts = [](const CProjDoc *doc) {
        int count = 0;
        for (const auto &obj : doc->GetObjList())
            count += obj->typeId() == 11 ? 1 : 0;
        return count;
    };
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    // The file still holds what was saved; the journal holds the new chart.
    const QString saved = m_home.path() + QStringLiteral("/Saved.prj");
    ASSERT_TRUE(QFile::copy(project, saved));
    CProjDoc *plain = app.open(saved);
    ASSERT_NE(plain, nullptr) << qPrintable(app.prompt().boxTexts());
    const int savedCharts = charts(plain);
    plain->OnCloseDocument();
    ComposedApp::processEvents();
    app.prompt().boxAnswers = {MsgBox::IdYes};
    CProjDoc *reopened = app.open(project);
    ASSERT_NE(reopened, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_EQ(charts(reopened), savedCharts + 1) << qPrintable(app.prompt().boxTexts());
}

} // namespace
