// XPDL packages through the export dialog of the running program: every
// package is checked against the XPDL 1.0 schema with xmllint, and its
// references (tools, performers, transitions) must name elements of the
// package.
#include "ExchangeTestSupport.h"
#include "ObjectListSupport.h"

#include <XpdlExport.h>
#include <XpdlPackage.h>

#include <CDictRel.h>
#include <CDictVwObj.h>
#include <CObjType.h>

#include <COutputBar.h>

#include <FailingDisk.h>
#include <TestPaths.h>

#include <QProcess>
#include <QTimer>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace {
// Namespace-scope initialisation: the path is worked out before main runs, so TestPaths::data has
// to work without an application object or any test set-up.
const QString SchemaPath = TestPaths::data(QStringLiteral("xpdl/TC-1025_schema_10_xpdl.xsd"));

// Answers an XPath expression over the package (prefix "x" for its namespace)
// as a number or a string.
class Package
{
public:
    // A file that cannot be parsed leaves both pointers null. number() then gives 0 and text()
    // gives an empty string, so a count expected to be 0 also holds for an unparsed file. Check
    // isValid() or the schema result before relying on such counts. XML_PARSE_NONET keeps the
    // parser from fetching anything over the network.
    explicit Package(const QString &path)
    {
        m_doc = xmlReadFile(QFile::encodeName(path).constData(), nullptr, XML_PARSE_NONET);
        if (m_doc) {
            // XPath 1.0 has no default namespace: a bare "Activity" would match only elements in
            // no namespace and find nothing here. That is why every element name in the
            // expressions carries the "x" prefix, while attributes such as @Id go without one.
            m_context = xmlXPathNewContext(m_doc);
            xmlXPathRegisterNs(m_context, BAD_CAST "x",
                               BAD_CAST "http://www.wfmc.org/2002/XPDL1.0");
        }
    }
    ~Package()
    {
        // The context refers to the document, so it is freed first.
        if (m_context)
            xmlXPathFreeContext(m_context);
        if (m_doc)
            xmlFreeDoc(m_doc);
    }
    bool isValid() const { return m_doc != nullptr; }
    // Passes through text: "count(//x:Application)" is evaluated as number(count(...)), comes back
    // as "2" and becomes 2.0. Text that is not a number becomes 0, and so does the "(no result)"
    // that evaluate() gives for an expression libxml2 rejects, so a mistyped expression can look
    // like a count of zero.
    double number(const char *expression) const
    {
        return evaluate(QStringLiteral("number(%1)").arg(QLatin1String(expression))).toDouble();
    }
    // XPath's string() takes the first node in document order and gives an empty string when
    // nothing matches. Two expressions that both miss therefore compare equal; pair such
    // comparisons with a count or a literal value.
    QString text(const char *expression) const
    {
        return evaluate(QStringLiteral("string(%1)").arg(QLatin1String(expression)));
    }

private:
    QString evaluate(const QString &expression) const
    {
        if (!m_context)
            return QString();
        // The temporary byte array from toUtf8() lives until the end of this full expression, so
        // its pointer stays good for the whole call.
        xmlXPathObjectPtr result =
            xmlXPathEvalExpression(BAD_CAST expression.toUtf8().constData(), m_context);
        if (!result)
            return QStringLiteral("(no result)");
        // The cast allocates a new string that the caller must release with xmlFree; fromUtf8 has
        // copied it by then, so the returned text depends on neither the buffer nor the result
        // object.
        xmlChar *value = xmlXPathCastToString(result);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
        xmlFree(value);
        xmlXPathFreeObject(result);
        return text;
    }

    // Both pointers belong to this object and are released by its destructor. Hand a package on by
    // reference, as expectReferencesResolve does, because a copy would hold the same pointers.
    xmlDocPtr m_doc = nullptr;
    xmlXPathContextPtr m_context = nullptr;
};

// The tests share one course: build or open a project, run the export with the answer from
// xpdlRunner, then look at the file through xmllint, through Package and, where layout matters, as
// raw text. Messages of the run are read from the output pane or from the recorded boxes.
class XpdlExportTest : public ExchangeTestBase
{
protected:
    // Chooses "XPDL" with the test's folder and the file, runs the step and
    // gives OK.
    ScriptedPrompt::DialogAnswer xpdlRunner(const QString &file, DialogStep step = {})
    {
        // The file name and the step are captured by value, because the lambda runs only after
        // this method has returned, once the dialog is up.
        return [this, file, step](QDialog &dialog) -> int {
            auto *exchange = qobject_cast<CDlgExp *>(&dialog);
            // A dialog of another kind is answered with Rejected, so a test that expects Accepted
            // fails instead of pressing buttons on the wrong window.
            if (!exchange)
                return int(QDialog::Rejected);
            exchange->OnFormatChange(exchange->formatBox()->findText(QStringLiteral("XPDL")));
            edit(*exchange, CDlgExp::IdP1Edit)->setText(folder());
            edit(*exchange, CDlgExp::IdP2Edit)->setText(file);
            // The step sees the dialog with format, folder and file already filled in. By
            // returning false it skips OK, and the dialog's current result is passed on.
            if (step && !step(*exchange))
                return exchange->result();
            exchange->OnOK();
            return exchange->result();
        };
    }

    // xmllint's complaints about the file against the XPDL 1.0 schema; empty
    // when it is valid.
    static QString schemaErrors(const QString &path)
    {
        QProcess lint;
        lint.start(QStringLiteral("xmllint"),
                   {QStringLiteral("--noout"), QStringLiteral("--schema"), SchemaPath, path});
        // waitForFinished is also false when the program could not be started, so a machine
        // without xmllint reports this text and fails the test. The limit is 30 seconds.
        if (!lint.waitForFinished(30000))
            return QStringLiteral("xmllint did not finish");
        // The exit code decides, not whether stderr is empty: xmllint writes its "validates" line
        // to stderr for a good file as well.
        if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
            return QString();
        return QString::fromLocal8Bit(lint.readAllStandardError());
    }

    // Every reference of the package names an element of it: a tool an
    // application, a performer a participant, a transition two activities of
    // its own process; and no id repeats among its kind.
    static void expectReferencesResolve(const Package &package)
    {
        // Comparing with a node-set is true when any member is equal, so not(@Id = ...) picks the
        // tools whose id matches no application at all. A tool without an Id is counted too, since
        // an empty set equals nothing.
        EXPECT_EQ(package.number(
                      "count(//x:Tool[not(@Id = /x:Package/x:Applications/x:Application/@Id)])"),
                  0);
        EXPECT_EQ(package.number(
                      "count(//x:Performer[not(. = /x:Package/x:Participants/x:Participant/@Id)])"),
                  0);
        // The ancestor step limits the search to the activities of the transition's own process;
        // an id that exists only in another process does not count as resolved.
        EXPECT_EQ(package.number(
                      "count(//x:Transition[not(@From = "
                      "ancestor::x:WorkflowProcess/x:Activities/x:Activity/@Id)"
                      " or not(@To = ancestor::x:WorkflowProcess/x:Activities/x:Activity/@Id)])"),
                  0);
        // Counts each element that has an earlier sibling with the same id: for the ids a, b, a
        // the result is 1. Only siblings are compared, so activities of two different processes
        // may share an id.
        EXPECT_EQ(package.number("count(//x:Activity[@Id = preceding-sibling::x:Activity/@Id])"),
                  0);
        EXPECT_EQ(
            package.number("count(//x:Application[@Id = preceding-sibling::x:Application/@Id])"),
            0);
        EXPECT_EQ(
            package.number("count(//x:Participant[@Id = preceding-sibling::x:Participant/@Id])"),
            0);
        EXPECT_EQ(package.number(
                      "count(//x:WorkflowProcess[@Id = preceding-sibling::x:WorkflowProcess/@Id])"),
                  0);
    }

    // A file that cannot be opened reads as empty, the same as an empty file.
    static QString contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The workflow fixture: two positions, two applications (the editor used
    // by two activities, one of which also uses the mailer), a decision, and
    // a flow diagram of them with two flows.
    CProjDoc *buildWorkflow()
    {
        // Several tests lean on details of this script. Both positions have the key "the boss", so
        // their string ids collide; "Plan" has a key and "Check" has none; tPlan1 stands before
        // tPlan2, which makes the editor the first tool of "Plan". Names and descriptions contain
        // &, < and quotes to exercise the escaping. Change any of it only together with the
        // expectations below.
        return m_app.buildProject(QStringLiteral("Workflow"), QStringLiteral(R"(project "Workflow"
object boss   POS "R&D <lead>" SHORT_DESC "Leads \"R&D\" & more" KEY "the boss"
object clerk  POS "Clerk" KEY "the boss"
object editor APP "Editor" PROG_MODULE "edit <x>.exe" PROG_PARAMETERS "-n \"%1\""
object mailer APP "Mailer"
object work   ACT "Work"
object plan   ACT "Plan" KEY "plan"
object check  ACT "Check"
object fine   DEC "Fine?"
relation ahPlan  AHI work plan
relation ahCheck AHI work check
relation tPlan1 TOO plan editor
relation tPlan2 TOO plan mailer
relation tCheck TOO check editor
relation pBoss  IAC boss plan
relation pClerk IAC clerk check
relation fPlan  FLO plan fine
relation fFine  FLO fine check
diagram flow FDI "Work & more" root work
symbol sPlan  flow S24 plan   100 -1000 1440 600
symbol sFine  flow S25 fine   100 -1900 1440 600
symbol sCheck flow S24 check  100 -2800 1440 600
line lPlan flow S74 fPlan sPlan sFine
line lFine flow S77 fFine sFine sCheck
)"));
    }
    // Gives the first match in object list order, or null. The source is the first object named in
    // the script's relation: the position for a participation ("Clerk" for pClerk), the activity
    // for a tool relation ("Plan" for tPlan1).
    static CDictRel *relationOfType(CProjDoc *doc, int typeId, const QString &sourceName)
    {
        for (const auto &obj : doc->GetObjList()) {
            auto *rel = dynamic_cast<CDictRel *>(obj.get());
            if (rel && rel->typeId() == typeId && rel->m_source
                && rel->m_source->m_name == sourceName)
                return rel;
        }
        return nullptr;
    }
    // Gives the first activity diagram in the list, which is enough because the fixture has a
    // single one; null when the project has none.
    static CDictVwObj *diagramOf(CProjDoc *doc)
    {
        for (const auto &obj : doc->GetObjList()) {
            if (obj->typeId() == XpdlPackage::TypeActivityDiagram)
                return dynamic_cast<CDictVwObj *>(obj.get());
        }
        return nullptr;
    }
    // Sets the role of a participation (its third object's).
    static void setRole(CProjDoc *doc, CDictRel *participation, int role)
    {
        // A failed ASSERT leaves only this helper, not the test that called it: the failure is
        // recorded and the test runs on with the role unset.
        ASSERT_NE(participation, nullptr);
        ASSERT_NE(participation->m_intermediate, nullptr);
        set(doc, participation->m_intermediate, 1042, Variant::fromLong(role));
    }
    // Empty lines are dropped, so last() is the last line with text even when the pane ends in a
    // line break.
    QStringList paneLines() { return pane().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};
} // namespace

TEST_F(XpdlExportTest, TheDemosFlowDiagramExportsFromTheMenuToAValidPackage)
{
    CProjDoc *demo = m_app.openDemo();
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, xpdlRunner(QStringLiteral("demo.xml"))));
    const QString path = filePath(QStringLiteral("demo.xml"));
    EXPECT_EQ(schemaErrors(path), QString());
    const Package package(path);
    ASSERT_TRUE(package.isValid());
    expectReferencesResolve(package);
}

TEST_F(XpdlExportTest, ThePackageHoldsToolsPerformersRoutesAndTheTextsAsTheyStand)
{
    CProjDoc *doc = buildWorkflow();
    ASSERT_NE(doc, nullptr);
    // The two participations get different roles, 3 and 1, so one export shows both outcomes:
    // "Plan" must get a performer and "Check" must not.
    setRole(
        doc,
        relationOfType(doc, XpdlPackage::TypeParticipationRelation, QStringLiteral("R&D <lead>")),
        3);
    setRole(doc,
            relationOfType(doc, XpdlPackage::TypeParticipationRelation, QStringLiteral("Clerk")),
            1);
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, xpdlRunner(QStringLiteral("work.xml"))),
              QDialog::Accepted)
        << qPrintable(m_prompt.boxTexts());
    const QString path = filePath(QStringLiteral("work.xml"));
    EXPECT_EQ(schemaErrors(path), QString());
    const Package package(path);
    ASSERT_TRUE(package.isValid());
    expectReferencesResolve(package);

    // An application used by two activities is listed once, with its program
    // in the wrapper of extended attributes.
    EXPECT_EQ(package.number("count(//x:Application)"), 2);
    EXPECT_EQ(package.text("//x:Application[@Name='Editor']/x:ExtendedAttributes/"
                           "x:ExtendedAttribute[@Name='PROG_MODULE']/@Value"),
              QStringLiteral("edit <x>.exe"));
    EXPECT_EQ(package.text("//x:Application[@Name='Editor']/x:ExtendedAttributes/"
                           "x:ExtendedAttribute[@Name='PROG_PARAMETERS']/@Value"),
              QStringLiteral("-n \"%1\""));
    // Of two tool relations the first names the tool.
    EXPECT_EQ(package.number("count(//x:Activity[@Name='Plan']//x:Tool)"), 1);
    // Ids are compared with each other rather than with literals, so the test does not depend on
    // how the exporter numbers its objects.
    EXPECT_EQ(package.text("//x:Activity[@Name='Plan']//x:Tool/@Id"),
              package.text("//x:Application[@Name='Editor']/@Id"));
    // Only the role 3 makes a performer.
    EXPECT_EQ(package.text("//x:Activity[@Name='Plan']/x:Performer"),
              package.text("//x:Participant[@Name='R&D <lead>']/@Id"));
    EXPECT_EQ(package.number("count(//x:Activity[@Name='Check']/x:Performer)"), 0);
    // A decision is a route, without implementation or performer.
    EXPECT_EQ(package.number("count(//x:Activity[@Name='Fine?']/*)"), 1);
    // With the count of all child elements above also being 1, this proves that the route is the
    // only child.
    EXPECT_EQ(package.number("count(//x:Activity[@Name='Fine?']/x:Route)"), 1);
    // One for each flow line of the diagram: Plan to Fine? and Fine? to Check.
    EXPECT_EQ(package.number("count(//x:Transition)"), 2);
    // Texts come back as they were written.
    EXPECT_EQ(package.text("//x:Participant[1]/x:Description"),
              QStringLiteral("Leads \"R&D\" & more"));
    EXPECT_EQ(package.text("//x:WorkflowProcess/@Name"), QStringLiteral("Work & more"));
    // These two look at the raw text because a parser would hide what they test: the exact
    // declaration, the line break after it and the four tabs before an activity.
    EXPECT_TRUE(contents(path).startsWith(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Package ")));
    EXPECT_TRUE(contents(path).contains(QStringLiteral("\n\t\t\t\t<Activity Id=\"")));
    EXPECT_TRUE(paneLines().contains(QStringLiteral("1 workflowprocesses were exported.")));
}

TEST_F(XpdlExportTest, ControlCharactersOfNamesAreWrittenAsReplacementsAndSaidPerProcess)
{
    CProjDoc *doc = buildWorkflow();
    ASSERT_NE(doc, nullptr);
    // Names pasted from a terminal: XML cannot hold their control characters.
    for (const auto &obj : doc->GetObjList()) {
        auto *named = dynamic_cast<CDictObj *>(obj.get());
        // The literals are split after \x01 and \x1F because a hex escape takes in every hex digit
        // that follows: unsplit, the "a" of "an" and the "c" of "ck" would become part of the
        // character code. \x1B needs no split, as "[" is not a hex digit.
        if (named && named->m_name == QLatin1String("Plan"))
            set(doc, named, 1001,
                Variant::fromString(QStringLiteral("Pl\x01"
                                                   "an\x1B[0m")));
        else if (named && named->m_name == QLatin1String("Check"))
            set(doc, named, 1001,
                Variant::fromString(QStringLiteral("Che\x1F"
                                                   "ck")));
    }
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, xpdlRunner(QStringLiteral("ctl.xml"))),
              QDialog::Accepted)
        << qPrintable(m_prompt.boxTexts());
    const QString path = filePath(QStringLiteral("ctl.xml"));
    EXPECT_EQ(schemaErrors(path), QString());
    const Package package(path);
    ASSERT_TRUE(package.isValid());
    // Only the control character itself is replaced; the rest of the terminal sequence, "[0m", is
    // printable and stays in the name.
    EXPECT_TRUE(contents(path).contains(QStringLiteral("Name=\"Pl\uFFFDan\uFFFD[0m\"")))
        << qPrintable(contents(path));
    EXPECT_TRUE(contents(path).contains(QStringLiteral("Name=\"Che\uFFFDck\"")));
    const CDictVwObj *diagram = diagramOf(doc);
    ASSERT_NE(diagram, nullptr);
    // The 3 is the sum over the process: \x01 and \x1B in one name, \x1F in the other. A count of
    // exactly 1 shows that they share a single warning, which names the diagram.
    EXPECT_EQ(paneLines().count(QStringLiteral("Warning: %1: 3 control character(s) that XML "
                                               "cannot hold were written as U+FFFD!")
                                    .arg(diagram->GetDisplayName(1))),
              1)
        << qPrintable(pane());
}

TEST_F(XpdlExportTest, StringIdsBecomeNameTokensThatAreNeverEmptyAndNeverRepeat)
{
    CProjDoc *doc = buildWorkflow();
    ASSERT_NE(doc, nullptr);
    setRole(doc,
            relationOfType(doc, XpdlPackage::TypeParticipationRelation, QStringLiteral("Clerk")),
            3);
    // Every type identifies its objects by their string ids.
    std::vector<std::pair<CObjType *, uint32_t>> kept;
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        // The whole flag word of every type is kept, so the loop after the export can put back
        // exactly what was there, whichever flags were set before.
        kept.emplace_back(type.get(), type->m_bin);
        type->setFlag(CObjType::FlagKeyNumber, false);
        type->setFlag(CObjType::FlagKeyText, true);
    }
    const int answer =
        exchange(doc, CDlgExp::CmdExport, nullptr, xpdlRunner(QStringLiteral("keys.xml")));
    // The flags go back before the answer is asserted: a failing ASSERT_EQ returns at once and
    // would leave the current dictionary changed.
    for (const auto &[type, bits] : kept)
        type->m_bin = bits;
    ASSERT_EQ(answer, QDialog::Accepted) << qPrintable(m_prompt.boxTexts());

    const QString path = filePath(QStringLiteral("keys.xml"));
    EXPECT_EQ(schemaErrors(path), QString());
    const Package package(path);
    ASSERT_TRUE(package.isValid());
    expectReferencesResolve(package);
    EXPECT_EQ(package.text("//x:Participant[@Name='R&D <lead>']/@Id"), QStringLiteral("the_boss"));
    // Both positions have the key "the boss". A name token cannot hold a space, so it becomes
    // "the_boss"; the second position would repeat that and gets the suffix "_2".
    EXPECT_EQ(package.text("//x:Participant[@Name='Clerk']/@Id"), QStringLiteral("the_boss_2"));
    EXPECT_EQ(package.text("//x:Activity[@Name='Check']/x:Performer"),
              QStringLiteral("the_boss_2"));
    EXPECT_EQ(package.text("//x:Activity[@Name='Plan']/@Id"), QStringLiteral("plan"));
    // "Check" has no key in the fixture, so its id has to be made up, and starts with the type's
    // short name.
    EXPECT_TRUE(package.text("//x:Activity[@Name='Check']/@Id").startsWith(QStringLiteral("ACT_")));
    EXPECT_EQ(package.number("count(//*[@Id=''])"), 0);
}

TEST_F(XpdlExportTest, WithoutActivityDiagramsThePackageHasNoProcessAndSaysSo)
{
    CProjDoc *doc = newProject(QStringLiteral("Empty"));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, xpdlRunner(QStringLiteral("empty.xml"))),
              QDialog::Accepted);
    const QString path = filePath(QStringLiteral("empty.xml"));
    EXPECT_EQ(schemaErrors(path), QString());
    const Package package(path);
    // The container element is written even when there is no process to put in it.
    EXPECT_EQ(package.number("count(/x:Package/x:WorkflowProcesses)"), 1);
    EXPECT_EQ(package.number("count(//x:WorkflowProcess)"), 0);
    const QString name = QStringLiteral("Export of ") + path;
    const QStringList lines = paneLines();
    // Searching from the end finds the start of the latest export, whatever the pane held before.
    // The assertion below keeps a -1 from reaching mid(), which would then not begin at that line.
    const qsizetype start = lines.lastIndexOf(name + QStringLiteral(" is started!"));
    ASSERT_GE(start, 0);
    EXPECT_EQ(
        lines.mid(start),
        (QStringList{name + QStringLiteral(" is started!"),
                     QStringLiteral("Note: all ActivityDiagrams in the project will be exported"),
                     QStringLiteral("0 workflowprocesses were exported."),
                     name + QStringLiteral(" is finished!")}));
}

TEST_F(XpdlExportTest, TheCreatedDateIsTheClocksWithoutLeadingZeros)
{
    CProjDoc *doc = newProject(QStringLiteral("Dated"));
    ASSERT_NE(doc, nullptr);
    // Calls the exporter directly, without the dialog, because the request lets the test supply
    // the clock.
    XpdlExportRequest request;
    request.doc = doc;
    request.path = filePath(QStringLiteral("dated.xml"));
    request.now = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)); };
    QString error;
    ASSERT_EQ(ExportXpdl(request, &error), 1) << qPrintable(error);
    const Package package(request.path);
    // The order is month, day, year: 5 March 2026 at 09:07:03 becomes "3/5/2026 9:7:3". The second
    // date shows that two-digit parts stay whole.
    EXPECT_EQ(package.text("/x:Package/x:PackageHeader/x:Created"),
              QStringLiteral("3/5/2026 9:7:3"));
    EXPECT_EQ(XpdlPackage::CreatedText(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("12/31/2025 23:59:59"));
}

TEST_F(XpdlExportTest, ATransitionThatLeavesItsProcessIsLeftOutWithALine)
{
    CProjDoc *doc = buildWorkflow();
    ASSERT_NE(doc, nullptr);
    CDictVwObj *diagram = diagramOf(doc);
    ASSERT_NE(diagram, nullptr);
    // The decision's symbol goes; both flows now end outside the process.
    CObj *decision = nullptr;
    for (CObj *symbol : diagram->m_elements) {
        if (symbol->GetShownElement()
            && symbol->GetShownElement()->GetName() == QStringLiteral("Fine?"))
            decision = symbol;
    }
    ASSERT_NE(decision, nullptr);
    // The position is remembered so the symbol can return to its old place among the elements.
    // That happens before the answer is asserted, so the diagram is complete again even if the
    // test stops there.
    const int at = diagram->IndexOfElement(decision);
    diagram->RemoveElement(decision);
    const int answer =
        exchange(doc, CDlgExp::CmdExport, nullptr, xpdlRunner(QStringLiteral("cut.xml")));
    diagram->InsertElement(decision, at);
    ASSERT_EQ(answer, QDialog::Accepted);

    const QString path = filePath(QStringLiteral("cut.xml"));
    EXPECT_EQ(schemaErrors(path), QString());
    const Package package(path);
    expectReferencesResolve(package);
    EXPECT_EQ(package.number("count(//x:Transition)"), 0);
    // Two lines, one per flow: the flow from Plan has lost its target, the flow to Check its
    // source.
    EXPECT_EQ(pane().count(QStringLiteral(
                  "of Work & more is left out: it does not join two activities of the process.")),
              2);
}

TEST_F(XpdlExportTest, NothingIsWrittenWhenTheDictionaryLacksATypeOrTheDiskFails)
{
    CProjDoc *doc = buildWorkflow();
    ASSERT_NE(doc, nullptr);
    const QString path = filePath(QStringLiteral("kept.xml"));
    writeFile(path, "old contents\n");
    // Taken after kept.xml was written, so the list includes it. Compared again at the end, it
    // shows that neither failed export left an additional file behind.
    const QStringList before = QDir(folder()).entryList(QDir::Files);

    // A dictionary without applications: said before the file is touched.
    CObjType *applications = FindObjTypeById(XpdlPackage::TypeApplication);
    ASSERT_NE(applications, nullptr);
    // With the id negated, a lookup by the real id no longer finds the type. It is restored
    // straight after the export, before any check, because the second half of the test needs a
    // complete dictionary.
    applications->m_id = -XpdlPackage::TypeApplication;
    const int answer =
        exchange(doc, CDlgExp::CmdExport, nullptr, xpdlRunner(QStringLiteral("kept.xml")));
    applications->m_id = XpdlPackage::TypeApplication;
    EXPECT_EQ(answer, QDialog::Rejected);
    EXPECT_TRUE(m_prompt.boxTexts().contains(
        QStringLiteral("The dictionary lacks type 33, which the XPDL export needs!")))
        << qPrintable(m_prompt.boxTexts());
    EXPECT_EQ(contents(path), QStringLiteral("old contents\n"));
    // No start line in the pane: the missing type is noticed before the export announces itself.
    EXPECT_FALSE(pane().contains(QStringLiteral("Export of ") + path));

    // A disk that fails at the end: the old file stays, the box names it.
    m_prompt.boxes.clear();
    {
        // The disk object lives only inside this block, so the checks after it read the folder
        // without it.
        FailingDisk disk(QStringLiteral("No space left on device"));
        EXPECT_EQ(
            exchange(doc, CDlgExp::CmdExport, nullptr, xpdlRunner(QStringLiteral("kept.xml"))),
            QDialog::Rejected);
    }
    EXPECT_TRUE(m_prompt.boxTexts().contains(QStringLiteral("No space left on device (") + path
                                             + QLatin1Char(')')))
        << qPrintable(m_prompt.boxTexts());
    EXPECT_EQ(contents(path), QStringLiteral("old contents\n"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), before);
}

TEST_F(XpdlExportTest, TheSelectedObjectGivesAProcessOnlyWhenItIsAnActivityDiagram)
{
    CProjDoc *doc = buildWorkflow();
    ASSERT_NE(doc, nullptr);
    auto selectedScope = [](CDlgExp &dialog) {
        qobject_cast<QRadioButton *>(GetDlgItem(&dialog, CDlgExp::IdScopeSelected))
            ->setChecked(true);
        return true;
    };
    CObj *plan =
        relationOfType(doc, XpdlPackage::TypeToolRelation, QStringLiteral("Plan"))->m_source;
    const struct
    {
        CObj *selected;
        // A double, because it is compared with what Package::number returns.
        double processes;
    } cases[] = {{plan, 0}, {diagramOf(doc), 1}};
    // Both rounds write the same file name, so the second also exports over an existing file.
    for (const auto &c : cases) {
        ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, c.selected,
                           xpdlRunner(QStringLiteral("selected.xml"), selectedScope)),
                  QDialog::Accepted);
        const QString path = filePath(QStringLiteral("selected.xml"));
        EXPECT_EQ(schemaErrors(path), QString());
        const Package package(path);
        EXPECT_EQ(package.number("count(//x:WorkflowProcess)"), c.processes);
        // The scope limits only the processes: participants and applications are the project's two
        // each, in both rounds.
        EXPECT_EQ(package.number("count(//x:Participant)"), 2);
        EXPECT_EQ(package.number("count(//x:Application)"), 2);
    }
    EXPECT_TRUE(pane().contains(
        QStringLiteral("Note: the selected object will be exported if it is an ActivityDiagram")));
}

// The object list never shows flow diagrams (their type code keeps them out
// of the criteria's types), so a listed activity gives no process; the
// package still holds the project's participants and applications.
TEST_F(XpdlExportTest, TheListScopeWalksTheListedObjects)
{
    CProjDoc *doc = buildWorkflow();
    ASSERT_NE(doc, nullptr);
    CListVw *list = ListObjects(m_app, doc, QStringLiteral("Plan"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    ASSERT_TRUE(menuCommand(
        CDlgExp::CmdExport, xpdlRunner(QStringLiteral("listed.xml"), [](CDlgExp &dialog) {
            auto *radio = qobject_cast<QRadioButton *>(GetDlgItem(&dialog, CDlgExp::IdScopeList));
            // EXPECT rather than ASSERT, because ASSERT returns without a value and the lambda has
            // to return a bool.
            EXPECT_TRUE(radio->isEnabled());
            radio->setChecked(true);
            return true;
        })));
    const QString path = filePath(QStringLiteral("listed.xml"));
    EXPECT_EQ(schemaErrors(path), QString());
    const Package package(path);
    EXPECT_EQ(package.number("count(//x:WorkflowProcess)"), 0);
    EXPECT_EQ(package.number("count(//x:Participant)"), 2);
    EXPECT_TRUE(pane().contains(
        QStringLiteral("Note: all ActivityDiagrams in the Listview will be exported")));
}

TEST_F(XpdlExportTest, AStopByTheUserClosesThePackageWithTheProcessesSoFar)
{
    CProjDoc *doc = buildWorkflow();
    ASSERT_NE(doc, nullptr);
    // The user presses Stop as soon as the export runs.
    QTimer stopper;
    // An interval of 0 fires whenever the event loop has nothing else to do, so the slot is called
    // many times. Until an export can be stopped, canStop() makes those calls do nothing. The test
    // relies on the export letting events through while it works.
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [] {
        COutputBar *bar = COutputBar::current();
        if (bar && bar->canStop())
            bar->OnStopExecution();
    });
    stopper.start();
    const int answer =
        exchange(doc, CDlgExp::CmdExport, nullptr, xpdlRunner(QStringLiteral("stopped.xml")));
    stopper.stop();
    ASSERT_EQ(answer, QDialog::Accepted);
    const QString path = filePath(QStringLiteral("stopped.xml"));
    // A stopped export must still leave a complete document that passes the schema, not one cut
    // off in the middle.
    EXPECT_EQ(schemaErrors(path), QString());
    EXPECT_EQ(Package(path).number("count(//x:WorkflowProcess)"), 0);
    const QStringList lines = paneLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(),
              QStringLiteral("The processing is cancelled by a request of the user!"));
    // The summary line belongs to a run that reached its end; after a stop the cancellation line
    // takes its place.
    EXPECT_FALSE(lines.contains(QStringLiteral("0 workflowprocesses were exported.")));
}
