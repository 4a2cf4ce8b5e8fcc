// The analysis of a site's pages from the Extra menu: one page fixture that
// holds one finding of every kind, the walk's limits (ignored names, a
// symbolic-link loop), the broken links as an outside link checker sees them,
// and a stop between pages.
#include "SiteFixture.h"

#include <OleDate.h>

#include <CTreeVw.h>

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>
#include <set>

namespace {
// Builds a small site on disk and in a project, runs the page analysis over it and compares the
// check messages, the log lines and the output bar's state with what the pages should yield.
// makeProject() comes first in each test, directly or through makeSite(); the run is then started
// by analyze() or the menu command, and its results are read from m_doc->checkMessages(),
// findings() and lines(). Five of the seven tests share the pages of makeSite(), so a page added
// or changed there also shifts the expected findings, page totals and link sets of those tests.
class SiteAnalysisTest : public SiteFixture
{
protected:
    // One finding of each kind, and pages the walk must pass over.
    void makeSite()
    {
        makeProject();
        const QString code = FindObjTypeById(2)->m_codeShort;
        // The numbers matter: extid_num 1 in the pages means this object, and number 2 is the one
        // whose absent page is expected as html_gen/ACT00002.htm.
        m_first = addObject(m_doc, 2, 1, QStringLiteral("Take order"));
        addObject(m_doc, 2, 2, QStringLiteral("Ship order"));       // has no page
        set(m_doc, m_first, 57, Variant::fromDate(OleDate::now())); // last changed
        const QString firstPage = PageBaseName(m_first);
        // Pages that must not count as outdated are dated a day after this, which is later than
        // the change date just set on the object.
        const QDateTime now = QDateTime::currentDateTime();
        // The two-argument arg() fills the two lowest markers, %1 and %2. The %20 in the link to
        // "with space.htm" also reads as a marker, number 20, and stays intact because no argument
        // is left for it; a third argument would be put there and spoil the link. Of all these
        // links, missing.htm is the one to be reported; the file, absolute, external and script
        // links must raise nothing.
        write(QStringLiteral("index.htm"),
              QStringLiteral(
                  "<!DOCTYPE html><html><body><a name=\"top\"></a>"
                  "<a href=\"a.htm\">a</a><a href=\"b.htm\">b</a><a href=\"c.htm\">c</a>"
                  "<a href=\"sub/d.HTML\">d</a><a href=\"sub/with%20space.htm\">w</a>"
                  "<a href=\"html_gen/ZZZ00001.htm\">z</a><a href=\"html_gen/%1.htm\">p</a>"
                  "<a href=\"missing.htm\">broken</a><a href=\"#top\">up</a>"
                  "<a href=\"http://example.invalid/x.htm\">ext</a>"
                  "<a href=\"javascript:void(0)\">js</a>"
                  "<a href=\"mailto:someone@example.invalid\">mail</a>"
                  "<a href=\"file://%2/a.htm\">file</a><a href=\"%2/b.htm#x\">root</a>"
                  "</body></html>")
                  .arg(firstPage, m_root));
        // Yields 113 for the image and 114 for the map that stand outside an element, and 118
        // because dup and DUP count as one name. The ZUN_Z image and map inside the element must
        // raise nothing.
        write(
            QStringLiteral("a.htm"),
            QStringLiteral("<html><body><a href=\"index.htm\">home</a><img name=\"ZUN_X\">"
                           "<map name=\"ZUN_Y\"></map><a name=\"dup\"></a><a name=\"DUP\"></a>"
                           "<zun:atr atrtype=\"name\" objtype=\"%1\" extid_num=\"1\">"
                           "<img name=\"ZUN_Z\"><map name=\"ZUN_Z\"></map></zun:atr></body></html>")
                .arg(code),
            now.addDays(1));
        // Older than the object it shows.
        write(QStringLiteral("b.htm"),
              QStringLiteral(
                  "<html><body><zun:atr atrtype=\"name\" objtype=\"%1\" extid_num=\"1\">x</zun:atr>"
                  "<zun:atr atrtype=\"name\" objtype=\"%1\" "
                  "extid_num=\"1\">x</zun:atr></body></html>")
                  .arg(code),
              QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
        // A diagram element without its picture file and without IMG; an
        // element of an object the model lacks.
        write(QStringLiteral("c.htm"),
              QStringLiteral("<html><body><zun:atr atrtype=\"dg_image\" objtype=\"%1\" "
                             "extid_num=\"1\"></zun:atr>"
                             "<zun:atr atrtype=\"name\" objtype=\"%1\" "
                             "extid_num=\"999\">x</zun:atr></body></html>")
                  .arg(code),
              now.addDays(1));
        // The upper-case extension must still count as a page, and the link has to be resolved
        // from the sub folder, not from the root.
        write(QStringLiteral("sub/d.HTML"),
              QStringLiteral("<html><body><a href=\"../index.htm\">up</a></body></html>"));
        write(QStringLiteral("sub/with space.htm"), QStringLiteral("<html><body>w</body></html>"));
        // Follows the naming of generated pages but fits no object, hence 137. The link from
        // index.htm keeps it from being an orphan as well.
        write(QStringLiteral("html_gen/ZZZ00001.htm"),
              QStringLiteral("<html><body>z</body></html>"));
        // The page of the first object exists, so the listing reports 138 for the second object
        // alone.
        write(QStringLiteral("html_gen/%1.htm").arg(firstPage),
              QStringLiteral("<html><body>p</body></html>"));
        // No page links here, which makes it the one expected 115.
        write(QStringLiteral("orphan.htm"), QStringLiteral("<html><body>o</body></html>"));
        // Never analysed: another extension, no extension, a dot-folder.
        const QString broken =
            QStringLiteral("<html><body><a href=\"nowhere.htm\">x</a></body></html>");
        // Each of these three holds a link to nowhere.htm, so reading one of them would show up as
        // an extra 112.
        write(QStringLiteral("z.shtml"), broken);
        write(QStringLiteral("noext"), broken);
        write(QStringLiteral(".hidden/h.htm"), broken);
        // A link back to the root: the walk must end.
        ASSERT_TRUE(QFile::link(m_root, QDir(m_root).filePath(QStringLiteral("sub/loop"))));
    }

    // The object the pages show, number 1 of its type; null until makeSite() has run.
    CDictObj *m_first = nullptr;
};

TEST_F(SiteAnalysisTest, EveryKindOfFindingIsReportedOnceWithItsElement)
{
    makeSite();
    const QString page = PageBaseName(m_first);
    // Just the two extra checks are switched on here; the other findings come from options that
    // are on unless a test turns them off. The chosen type limits the listing to activities.
    ASSERT_TRUE(
        analyze({{CDlgAnalyzeHtml::IdOrphans, true}, {CDlgAnalyzeHtml::IdListObjects, true}},
                [](CDlgAnalyzeHtml &dialog) {
                    dialog.typeCombo()->setCurrentIndex(
                        dialog.typeCombo()->findText(QStringLiteral("Activity")));
                }));
    // Compared as a vector, so order and repeats count: a finding reported twice fails the test
    // just as a lost one does.
    const std::vector<Finding> expected = {
        {112, QStringLiteral("index.htm"), QStringLiteral("A missing.htm")},
        {113, QStringLiteral("a.htm"), QStringLiteral("IMG ZUN_X")},
        {114, QStringLiteral("a.htm"), QStringLiteral("MAP ZUN_Y")},
        {115, QStringLiteral("orphan.htm"), QString()},
        {116, QStringLiteral("b.htm"), QString()},
        {117, QStringLiteral("c.htm"), QStringLiteral("atr ACT 999")},
        {118, QStringLiteral("a.htm"), QStringLiteral("A dup")},
        {123, QStringLiteral("c.htm"), QStringLiteral("IMG ZUN_") + page},
        {124, QStringLiteral("c.htm"), QStringLiteral("IMG ZUN_") + page},
        {137, QStringLiteral("html_gen/ZZZ00001.htm"), QString()},
        {138, QStringLiteral("html_gen/ACT00002.htm"), QString()},
    };
    EXPECT_EQ(findings(), expected)
        << qPrintable(lines().join(QLatin1Char('\n'))) << qPrintable(m_app.prompt().boxTexts());

    // Each finding is a numbered line that its check message points at, with
    // the indexes of the element (and of the one it repeats).
    const QStringList all = lines();
    EXPECT_EQ(all.first(),
              QStringLiteral("Analysis of all HTML-Documents in site Intranet is started!"));
    EXPECT_TRUE(all.contains(
        QStringLiteral("Warning(112): %1/index.htm: link or bookmark 'missing.htm' has no target.")
            .arg(m_root)));
    EXPECT_TRUE(all.contains(
        QStringLiteral("Warning(118): 2 or more Anchors (<A>) named 'dup' in %1/a.htm.")
            .arg(m_root)));
    for (const auto &msg : m_doc->checkMessages()) {
        EXPECT_TRUE(
            all.value(msg->lineNr - 1).startsWith(QStringLiteral("Warning(%1)").arg(msg->msgNr)))
            << msg->msgNr << " " << qPrintable(all.value(msg->lineNr - 1));
        EXPECT_EQ(msg->obj2Id, m_site->id());
        if (msg->msgNr == 118) {
            // The strict order of the two indexes also rules out an anchor reported as a repeat of
            // itself.
            EXPECT_GT(msg->value2, 0);
            EXPECT_GT(msg->value3, msg->value2);
        }
    }
    // Pages: index, a, b, c, the two generated, orphan, d.HTML, with space.
    EXPECT_TRUE(
        all.contains(QStringLiteral("HTML-documents analyzed: 9 (contents); 2 (existence)")));
    EXPECT_EQ(all.value(all.size() - 2),
              QStringLiteral("Finished Analysis of all HTML-Documents in site Intranet"));
    // The total agrees with the eleven entries of the expected list.
    EXPECT_EQ(all.last(), QStringLiteral("Finished - 0 error(s), 11 warning(s)"));
    EXPECT_EQ(dock()->bar().state(), COutputBar::Idle);
}

TEST_F(SiteAnalysisTest, BrokenLocalLinksAreThoseAnOutsideLinkCheckerFinds)
{
    makeSite();
    // A second broken link in a page reached through another.
    write(QStringLiteral("sub/with space.htm"),
          QStringLiteral("<html><body><a href=\"../gone/x.htm\">gone</a></body></html>"));
    // With the relation and uniqueness checks off, only broken links may be reported; the loop
    // below stops at any other message number.
    ASSERT_TRUE(
        analyze({{CDlgAnalyzeHtml::IdRelation, false}, {CDlgAnalyzeHtml::IdNonUnique, false}}));
    std::set<std::pair<QString, QString>> ours;
    for (const auto &msg : m_doc->checkMessages()) {
        ASSERT_EQ(msg->msgNr, 112);
        // Drops the leading "A " of the element text: "A missing.htm" becomes "missing.htm".
        const QString link = msg->text2.mid(2);
        // Resolves the link from its page's folder, so that both sides hold absolute paths:
        // ../gone/x.htm in sub/with space.htm becomes gone/x.htm under the root.
        ours.emplace(QDir::cleanPath(msg->text1),
                     QDir::cleanPath(QFileInfo(msg->text1).dir().filePath(link)));
    }
    // One from index.htm, one from the page rewritten above. The fixed count also keeps two empty
    // sets from passing as agreement.
    ASSERT_EQ(ours.size(), 2u);

    // The checker drops to user nobody (keeping the group) when run as root:
    // the site must be readable by group and others.
    std::error_code ignored;
    // Adds permission bits without removing others; the execute bits are what lets a folder be
    // entered. Errors are dropped here, and a page the checker cannot read would show as a
    // difference between the sets.
    const auto readable = [&ignored](const QString &path) {
        std::filesystem::permissions(
            path.toStdString(),
            std::filesystem::perms::others_read | std::filesystem::perms::others_exec
                | std::filesystem::perms::group_read | std::filesystem::perms::group_exec,
            std::filesystem::perm_options::add, ignored);
    };
    readable(folder());
    readable(m_root);
    // Without the FollowSymlinks flag the iterator does not descend into sub/loop, so the loop
    // ends.
    QDirIterator it(m_root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        readable(it.next());
    QProcess checker;
    checker.start(
        QStringLiteral("linkchecker"),
        {QStringLiteral("--no-status"), QStringLiteral("--no-warnings"), QStringLiteral("-o"),
         QStringLiteral("csv"),
         QUrl::fromLocalFile(QDir(m_root).filePath(QStringLiteral("index.htm"))).toString()});
    // Also false when the program cannot be started, so a machine without linkchecker fails here.
    ASSERT_TRUE(checker.waitForFinished(120000)) << "linkchecker did not finish";
    std::set<std::pair<QString, QString>> theirs;
    const QString report = QString::fromUtf8(checker.readAllStandardOutput());
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        // The size test comes first because fields 6 and 7 are read after it. The header line
        // falls out as its field 6 is "valid", and the file: test leaves out links to other
        // schemes, which the analysis does not report.
        const QStringList fields = line.split(QLatin1Char(';'));
        // urlname;parentname;base;result;warningstring;infostring;valid;url;...
        if (fields.size() < 8 || fields[6] != QLatin1String("False")
            || !fields[7].startsWith(QLatin1String("file:")))
            continue;
        // toLocalFile() decodes escapes, so a parent ending in with%20space.htm matches the plain
        // file name on our side.
        theirs.emplace(QUrl(fields[1]).toLocalFile(), QUrl(fields[7]).toLocalFile());
    }
    EXPECT_EQ(ours, theirs) << qPrintable(report);
}

// The link decodes once, %25 to a percent sign, %20 to a space and %23 to a hash, giving "50% off
// #1.htm". A file name treated as a URL again would lose everything from the hash on as a
// fragment.
TEST_F(SiteAnalysisTest, APageNamedWithHashAndPercentIsReadUnderItsOwnName)
{
    makeProject();
    write(QStringLiteral("index.htm"),
          QStringLiteral("<html><body><a href=\"50%25%20off%20%231.htm\">sale</a></body></html>"));
    write(QStringLiteral("50% off #1.htm"),
          QStringLiteral("<html><body><a href=\"index.htm\">home</a>"
                         "<a href=\"gone.htm\">x</a></body></html>"));
    // With the orphan check on, a link that failed to reach the page would also show as a 115.
    ASSERT_TRUE(analyze({{CDlgAnalyzeHtml::IdOrphans, true}}));
    // The page is read, its link found broken; the link to it is whole.
    const std::vector<Finding> expected = {
        {112, QStringLiteral("50% off #1.htm"), QStringLiteral("A gone.htm")}};
    EXPECT_EQ(findings(), expected) << qPrintable(lines().join(QLatin1Char('\n')));
}

TEST_F(SiteAnalysisTest, AStopAfterTheFirstPageClosesTheRun)
{
    makeSite();
    COutputBar &bar = dock()->bar();
    // Each line reaches the pane, and events run, as the item is done.
    bar.setPollInterval(0);
    // Runs inside the analysis, as the pane changes, and asks for the stop once the log's last
    // line announces a page. The connection lasts beyond the first run, so the closing analyze()
    // meets it too.
    QObject::connect(dock()->pane(), &CScrREdit::textChanged, dock(), [this, &bar] {
        if (bar.canStop() && lines().last().startsWith(QStringLiteral("Analyzing doc ")))
            bar.OnStopExecution();
    });
    ASSERT_TRUE(
        analyze({{CDlgAnalyzeHtml::IdOrphans, true}, {CDlgAnalyzeHtml::IdListObjects, true}}));
    const QStringList all = lines();
    // The second page is never announced, so the stop took effect before it.
    EXPECT_EQ(all.filter(QStringLiteral("Analyzing doc ")).size(), 1);
    ASSERT_GE(all.size(), 3);
    // A stopped run still writes its two closing lines, so the cancel message is third from the
    // end.
    EXPECT_EQ(all.value(all.size() - 3),
              QStringLiteral("The processing is cancelled by a request of the user!"));
    EXPECT_EQ(all.value(all.size() - 2),
              QStringLiteral("Finished Analysis of all HTML-Documents in site Intranet"));
    EXPECT_TRUE(all.last().startsWith(QStringLiteral("Finished - ")));
    // Neither the orphans nor the listing run after a stop.
    for (const auto &msg : m_doc->checkMessages())
        EXPECT_TRUE(msg->msgNr != 115 && msg->msgNr != 138) << msg->msgNr;
    EXPECT_EQ(bar.state(), COutputBar::Idle);
    // The bar takes the next busy function.
    EXPECT_TRUE(analyze());
}

TEST_F(SiteAnalysisTest, TheDialogAsksForASiteAndListingAloneOpensNoPage)
{
    makeSite();
    // The new project's own site and ours: none is preselected, and OK
    // without one asks for it.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        auto *d = dynamic_cast<CDlgAnalyzeHtml *>(&dialog);
        d->OnOK();
        // Index 0 is the entry that stands for no site; the refused OK must leave the dialog open
        // and that entry selected.
        const bool stayed = d->result() != QDialog::Accepted && d->siteCombo()->currentIndex() == 0;
        d->siteCombo()->setCurrentIndex(d->siteCombo()->findText(QStringLiteral("Intranet")));
        // These checks need page contents; with them off and the listing on, only the existence of
        // files is tested.
        for (int id : {CDlgAnalyzeHtml::IdRelation, CDlgAnalyzeHtml::IdBrokenLinks,
                       CDlgAnalyzeHtml::IdNonUnique})
            qobject_cast<QCheckBox *>(GetDlgItem(d, id))->setChecked(false);
        qobject_cast<QCheckBox *>(GetDlgItem(d, CDlgAnalyzeHtml::IdListObjects))->setChecked(true);
        d->typeCombo()->setCurrentIndex(d->typeCombo()->findText(QStringLiteral("Activity")));
        // This entry makes the listing look for the pages ending in _RM, which the count at the
        // end relies on.
        d->descriptionCombo()->setCurrentIndex(3);
        d->OnOK();
        // If the first OK was not refused, the dialog is cancelled, and the expectations on the
        // log then fail.
        return stayed ? d->result() : int(QDialog::Rejected);
    }};
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdHtmlDocuments));
    EXPECT_TRUE(m_app.prompt().boxTexts().contains(
        QStringLiteral("Please fill in the required field 'Site'!")))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(lines().filter(QStringLiteral("Analyzing doc")).isEmpty());
    EXPECT_TRUE(
        lines().contains(QStringLiteral("HTML-documents analyzed: 0 (contents); 2 (existence)")));
    // Every activity lacks its "_RM" page.
    int missing = 0;
    for (const auto &msg : m_doc->checkMessages())
        missing += msg->msgNr == 138 && msg->text1.endsWith(QStringLiteral("_RM.htm")) ? 1 : 0;
    // Both activities count, the first too: its plain page exists, but not the _RM one.
    EXPECT_EQ(missing, 2);
}
TEST_F(SiteAnalysisTest, ASiteWithoutARootFolderWalksNothing)
{
    makeProject();
    set(m_doc, m_site, 1106, Variant::fromString(QString()));
    // The working folder holds a page that must not be taken for the site's.
    write(QStringLiteral("here.htm"),
          QStringLiteral("<html><body><a href=\"gone.htm\">x</a></body></html>"));
    const QString before = QDir::currentPath();
    // An empty path given to QDir means the working folder, so a walk that did not check for an
    // empty root would find here.htm and report its broken link.
    QDir::setCurrent(m_root);
    const bool ran = analyze();
    // Restored before the assertion, because a failing ASSERT leaves the test at once and later
    // tests would run in the wrong folder.
    QDir::setCurrent(before);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(m_doc->checkMessages().empty());
    EXPECT_TRUE(
        lines().contains(QStringLiteral("HTML-documents analyzed: 0 (contents); 0 (existence)")));
}
TEST_F(SiteAnalysisTest, FromTheSiteBrowserTheDialogOffersItsSite)
{
    makeSite();
    ASSERT_TRUE(m_app.contextCommand(m_doc, m_app.treeItem(m_doc, m_site), CTreeVw::CmdOpenSite));
    QString offered;
    // The dialog is only read and then rejected, so no analysis runs. If it never appears, the
    // name stays empty and the comparison fails.
    m_app.prompt().dialogAnswers = {[&offered](QDialog &dialog) {
        offered = dynamic_cast<CDlgAnalyzeHtml &>(dialog).siteCombo()->currentText();
        return int(QDialog::Rejected);
    }};
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdHtmlDocuments));
    EXPECT_EQ(offered, m_site->GetDisplayName(1));
}
} // namespace
