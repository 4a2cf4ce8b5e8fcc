// Repairs of a site's pages from the context menu of a finding in the output
// bar: what a repaired page keeps, which findings go, a finding that no
// longer holds, and a repair that cannot be made.
#include "SiteFixture.h"

#include <OleDate.h>

#include <QMenu>

namespace {
// Each test writes pages into the site's folder, runs the analysis, and repairs what it found
// through the menu of an output bar line. The order is fixed: makeProject() sets the root, write()
// needs that root, and the helpers here need the lines and check messages that analyze() leaves
// behind. A finding is picked by text in its line, and its repair is started by the start of a
// menu entry's text. The outcome is then read from up to three places that must agree: the page on
// disk, the project's check messages and the text of the pane.
class SiteUpdateTest : public SiteFixture
{
protected:
    // The entry of the finding's menu whose text starts so, triggered as a
    // click does; false when the menu or the entry is missing.
    bool repairFrom(const QString &findingLine, const QString &entry)
    {
        // lineOf() gives 0 when no line has the text, and lineMenu() is then not asked at all.
        // With several matching lines the first one is used.
        const int line = lineOf(findingLine);
        // The menu is owned here, so its actions live until the return; trigger() and the event
        // run both happen before that.
        std::unique_ptr<QMenu> menu(line > 0 ? dock()->lineMenu(line) : nullptr);
        if (!menu)
            return false;
        for (QAction *action : menu->actions()) {
            // A prefix is enough, so "Delete 1 Map" also finds "Delete 1 Map (ZUN_Y)". A disabled
            // entry is passed over and counts as missing, as a user could not click it.
            if (action->text().startsWith(entry) && action->isEnabled()) {
                action->trigger();
                // Events still pending from the repair run now, so the caller reads the pane and
                // the messages after them.
                ComposedApp::processEvents();
                return true;
            }
        }
        return false;
    }
    // The texts of the whole menu in its order, disabled entries included; an empty list when
    // there is no menu.
    QStringList entries(const QString &findingLine)
    {
        std::unique_ptr<QMenu> menu(dock()->lineMenu(lineOf(findingLine)));
        QStringList texts;
        for (const QAction *action : menu ? menu->actions() : QList<QAction *>())
            texts.append(action->text());
        return texts;
    }
    // Counts messages by number whether they are resolved or not: a finding that a repair merely
    // marks as resolved still counts, one that is removed from the list does not.
    int count(int number) const
    {
        int n = 0;
        for (const auto &msg : m_doc->checkMessages())
            n += msg->msgNr == number ? 1 : 0;
        return n;
    }
};

TEST_F(SiteUpdateTest, RemovingDuplicatesKeepsTheFirstAndThePageAroundIt)
{
    makeProject();
    // A hand-made page in Windows-1252 with text outside its root element.
    const QByteArray page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<!-- made by hand -->\n"
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=windows-1252\"></head>"
        "<body><p>caf\xe9</p><map name=\"M\"><area href=\"a.htm\"></map><map name=\"M\"></map>"
        "<map name=\"m\"></map><a href=\"missing.htm\">x</a></body></html>\n<!-- after -->\n";
    // Written as raw bytes, because write() encodes as UTF-8 and would turn the single byte E9
    // into two, against the charset the page declares.
    writeFile(QDir(m_root).filePath(QStringLiteral("m.htm")), page);
    ASSERT_TRUE(analyze({{CDlgAnalyzeHtml::IdRelation, false}}));
    // Three maps give two findings, one for each map after the first. The "m" is among them, so
    // names are compared without regard to case.
    ASSERT_EQ(count(118), 2);
    ASSERT_EQ(count(112), 1);
    // mid(1) leaves out the menu's first entry; the rest must match in text and order.
    EXPECT_EQ(entries(QStringLiteral("Warning(118)")).mid(1),
              (QStringList{QStringLiteral("Select Intranet"), QStringLiteral("Select Doc. m.htm"),
                           QStringLiteral("Select M - 1"), QStringLiteral("Select M - 2"),
                           QStringLiteral("Delete 1 Dup. Object (M)"),
                           QStringLiteral("Delete All Dup. Objects")}));

    // Started from the first 118 line, yet the repair has to cover both findings of that number.
    ASSERT_TRUE(
        repairFrom(QStringLiteral("Warning(118)"), QStringLiteral("Delete All Dup. Objects")));
    // Read as bytes for the same reason as it was written so: read() decodes UTF-8 and would lose
    // the lone E9.
    const QByteArray after = [this] {
        QFile file(QDir(m_root).filePath(QStringLiteral("m.htm")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // "<map" does not match the closing "</map>", so this counts elements: 3 before, 1 now.
    EXPECT_EQ(after.count("<map"), 1) << after.constData();
    // Of the three maps just the first had an area, which tells which one was kept.
    EXPECT_TRUE(after.contains("<area")) << "the first map stays";
    EXPECT_TRUE(after.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"))
        << after.constData();
    EXPECT_TRUE(after.contains("<!-- made by hand -->"));
    EXPECT_TRUE(after.contains("<!-- after -->"));
    EXPECT_TRUE(after.contains("caf\xe9")) << "still Windows-1252";
    // No backup or temporary file may be left beside the page. QDir passes over hidden files
    // unless asked, hence the Hidden flag.
    EXPECT_EQ(QDir(m_root).entryList({QStringLiteral("*.bck"), QStringLiteral("*.tmp*")},
                                     QDir::Files | QDir::Hidden),
              QStringList());

    // Only the repaired findings go; the broken link keeps a line of its own.
    EXPECT_EQ(count(118), 0);
    ASSERT_EQ(count(112), 1);
    const QStringList all = lines();
    // lineNr counts from 1 and the list from 0. value() yields an empty string for an index out of
    // range, so a wrong number fails the check instead of breaking the run.
    EXPECT_TRUE(all.value(m_doc->checkMessages().front()->lineNr - 1)
                    .startsWith(QStringLiteral("Warning(112)")));
    // The count is of pages, not findings: two maps went, but from one page.
    EXPECT_TRUE(all.contains(QStringLiteral("1 HTML-documents updated.")));
    EXPECT_EQ(all.last(), QStringLiteral("Finished Remove of all duplicate objects (maps, anchors, "
                                         "diagrams) - 0 error(s), 0 warning(s)"));
    EXPECT_EQ(dock()->bar().state(), COutputBar::Idle);
}

TEST_F(SiteUpdateTest, OneMapGoesOnceAndAFindingThatNoLongerHoldsChangesNothing)
{
    makeProject();
    write(
        QStringLiteral("p.htm"),
        QStringLiteral("<html><body><map name=\"ZUN_Y\"></map><img name=\"ZUN_X\"></body></html>"));
    ASSERT_TRUE(analyze({{CDlgAnalyzeHtml::IdBrokenLinks, false}}));
    ASSERT_EQ(count(114), 1);
    // The single repair answers with a message box, unlike the "All" repairs, whose outcome is
    // read from the pane.
    ASSERT_TRUE(repairFrom(QStringLiteral("Warning(114)"), QStringLiteral("Delete 1 Map (ZUN_Y)")));
    EXPECT_EQ(m_app.prompt().boxTexts().trimmed(), QStringLiteral("Done!"));
    EXPECT_FALSE(read(QStringLiteral("p.htm")).contains(QStringLiteral("<map")));
    EXPECT_TRUE(read(QStringLiteral("p.htm")).contains(QStringLiteral("ZUN_X")));
    // A single repair leaves its message in the list and sets its resolved mark; messages of other
    // numbers must stay unmarked. Because the line remains too, the same finding can be tried
    // again below.
    for (const auto &msg : m_doc->checkMessages())
        EXPECT_EQ(msg->resolved, msg->msgNr == 114) << msg->msgNr;

    // The same finding again: the map is gone, and the page stays as it is.
    const QString before = read(QStringLiteral("p.htm"));
    // Without this the first repair's "Done!" would still be among the texts checked next.
    m_app.prompt().boxes.clear();
    ASSERT_TRUE(repairFrom(QStringLiteral("Warning(114)"), QStringLiteral("Delete 1 Map")));
    EXPECT_TRUE(m_app.prompt().boxTexts().contains(
        QStringLiteral("Done! Not all documents could be processed!")));
    EXPECT_EQ(read(QStringLiteral("p.htm")), before);

    // A picture that names no diagram cannot be made anew: the line says why.
    ASSERT_TRUE(repairFrom(QStringLiteral("Warning(113)"), QStringLiteral("Update all diagrams")));
    const QStringList all = lines();
    EXPECT_EQ(all.filter(QStringLiteral("Error Updating doc ")
                         + QDir(m_root).filePath(QStringLiteral("p.htm")) + QStringLiteral(" - "))
                  .size(),
              1)
        << qPrintable(all.join(QLatin1Char('\n')));
    EXPECT_TRUE(all.contains(QStringLiteral("Not all documents could be processed!")));
    // The page that failed is counted as an error in the closing line.
    EXPECT_EQ(all.last(),
              QStringLiteral("Finished Update of all Diagrams - 1 error(s), 0 warning(s)"));
    EXPECT_EQ(count(113), 1) << "a finding that was not repaired stays";
}

TEST_F(SiteUpdateTest, APageOlderThanItsObjectIsBroughtUpToDate)
{
    makeProject();
    // Type 2 and number 1 are what the page's tag refers to, through objtype and extid_num; with
    // other values the tag would not lead to this object.
    CDictObj *obj = addObject(m_doc, 2, 1, QStringLiteral("Take order"));
    set(m_doc, obj, 57, Variant::fromDate(OleDate::now()));
    write(QStringLiteral("b.htm"),
          QStringLiteral("<html><body><zun:atr atrtype=\"NAME\" objtype=\"%1\" extid_num=\"1\">old "
                         "name</zun:atr></body></html>")
              .arg(FindObjTypeById(2)->m_codeShort),
          QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
    ASSERT_TRUE(analyze({{CDlgAnalyzeHtml::IdBrokenLinks, false}}));
    ASSERT_EQ(count(116), 1);
    ASSERT_TRUE(
        repairFrom(QStringLiteral("Warning(116)"), QStringLiteral("Make All docs Up-to-date")));
    EXPECT_TRUE(read(QStringLiteral("b.htm")).contains(QStringLiteral("zun:atr"))) << "still bound";
    // A year after 2001 shows that the file was written again, since write() had set its time
    // back.
    EXPECT_GT(
        QFileInfo(QDir(m_root).filePath(QStringLiteral("b.htm"))).lastModified().date().year(),
        2001);
    // A fresh analysis judges the page from disk, so the 116 has to be gone by its own merits and
    // not just from the old list.
    ASSERT_TRUE(analyze({{CDlgAnalyzeHtml::IdBrokenLinks, false}}));
    EXPECT_EQ(count(116), 0);
}
TEST_F(SiteUpdateTest, AStopKeepsTheRepairsOfThePageAtHand)
{
    makeProject();
    const QString twoMaps =
        QStringLiteral("<html><body><map name=\"M\"></map><map name=\"M\"></map></body></html>");
    write(QStringLiteral("p1.htm"), twoMaps);
    write(QStringLiteral("p2.htm"), twoMaps);
    ASSERT_TRUE(
        analyze({{CDlgAnalyzeHtml::IdRelation, false}, {CDlgAnalyzeHtml::IdBrokenLinks, false}}));
    // One finding for each page, as each has one map too many.
    ASSERT_EQ(count(118), 2);
    COutputBar &bar = dock()->bar();
    // Each line reaches the pane, and events run, as the item is done.
    bar.setPollInterval(0);
    // Connected after the analysis, so that it acts on the repair run alone. The stop is asked for
    // as soon as the first "Updating doc " line appears, while that page is still being worked on.
    QObject::connect(dock()->pane(), &CScrREdit::textChanged, dock(), [this, &bar] {
        if (bar.canStop() && lines().last().startsWith(QStringLiteral("Updating doc ")))
            bar.OnStopExecution();
    });
    ASSERT_TRUE(
        repairFrom(QStringLiteral("Warning(118)"), QStringLiteral("Delete All Dup. Objects")));
    const QStringList all = lines();
    // A second such line would mean that the run went on to the next page after the stop.
    EXPECT_EQ(all.filter(QStringLiteral("Updating doc ")).size(), 1);
    EXPECT_TRUE(
        all.contains(QStringLiteral("The processing is cancelled by a request of the user!")));
    EXPECT_TRUE(all.filter(QStringLiteral("HTML-documents updated.")).isEmpty());
    // The first page was written with its repair; the second is untouched
    // and its finding stays.
    const QString first = all.filter(QStringLiteral("Updating doc ")).first().mid(13);
    // "Updating doc " has 13 characters, so mid(13) above leaves the path. Which page comes first
    // is not assumed; the other one is worked out from it.
    const QString other = first.endsWith(QStringLiteral("p1.htm")) ? QStringLiteral("p2.htm")
                                                                   : QStringLiteral("p1.htm");
    // read() takes a path relative to the site's root, and both pages lie directly in it.
    EXPECT_EQ(read(QFileInfo(first).fileName()).count(QStringLiteral("<map")), 1);
    EXPECT_EQ(read(other).count(QStringLiteral("<map")), 2);
    ASSERT_EQ(count(118), 1);
    EXPECT_TRUE(m_doc->checkMessages().front()->text1.endsWith(other));
    EXPECT_EQ(bar.state(), COutputBar::Idle);
}

// A page with two maps of one name and, after them, `depth` nested DIVs
// around a paragraph that ends the page.
QString nestedPage(int depth)
{
    // The maps stand before the DIVs, so a page cut off at some depth would still show its maps
    // repaired; the missing paragraph or tags would give it away. With depth 2 the paragraph sits
    // in "<div><div><p>the end</p></div></div>".
    return QStringLiteral("<html><body><map name=\"M\"></map><map name=\"M\"></map>")
           + QStringLiteral("<div>").repeated(depth) + QStringLiteral("<p>the end</p>")
           + QStringLiteral("</div>").repeated(depth) + QStringLiteral("</body></html>");
}

TEST_F(SiteUpdateTest, ADeepPageIsRepairedWhole)
{
    makeProject();
    write(QStringLiteral("deep.htm"), nestedPage(300)); // deeper than libxml2's default
    ASSERT_TRUE(
        analyze({{CDlgAnalyzeHtml::IdRelation, false}, {CDlgAnalyzeHtml::IdBrokenLinks, false}}));
    ASSERT_EQ(count(118), 1);
    ASSERT_TRUE(
        repairFrom(QStringLiteral("Warning(118)"), QStringLiteral("Delete All Dup. Objects")));
    const QString after = read(QStringLiteral("deep.htm"));
    EXPECT_EQ(after.count(QStringLiteral("<map")), 1);
    // Opening and closing tags are counted apart, so a lost level shows on either side.
    EXPECT_EQ(after.count(QStringLiteral("<div>")), 300);
    EXPECT_EQ(after.count(QStringLiteral("</div>")), 300);
    EXPECT_TRUE(after.contains(QStringLiteral("<p>the end</p>")));
    EXPECT_EQ(lines().last(), QStringLiteral("Finished Remove of all duplicate objects (maps, "
                                             "anchors, diagrams) - 0 error(s), 0 warning(s)"));
}

TEST_F(SiteUpdateTest, APageThatCannotBeReadWholeIsAFindingAndIsNeverWritten)
{
    makeProject();
    // 5000 DIVs are past the limit of 4096 levels that the message names, whereas the 300 of the
    // test before are within it.
    const QString tooDeep = nestedPage(5000);
    write(QStringLiteral("deeper.htm"), tooDeep);
    write(QStringLiteral("plain.htm"), nestedPage(1));
    ASSERT_TRUE(
        analyze({{CDlgAnalyzeHtml::IdRelation, false}, {CDlgAnalyzeHtml::IdBrokenLinks, false}}));
    // The deep page is reported, not checked in part.
    ASSERT_EQ(count(139), 1);
    // findings() sorts by number first, so 118 precedes 139. The deep page has two maps of one
    // name as well, but gives no 118.
    EXPECT_EQ(findings(), (std::vector<Finding>{
                              {118, QStringLiteral("plain.htm"), QStringLiteral("MAP M")},
                              {139, QStringLiteral("deeper.htm"),
                               QStringLiteral("The document's elements are nested deeper than "
                                              "4096 levels; it cannot be read whole.")}}));
    EXPECT_EQ(lineOf(QStringLiteral("Error(139)")),
              lineOf(QDir(m_root).filePath(QStringLiteral("deeper.htm"))
                     + QStringLiteral(" cannot be read whole and is left as it is: The "
                                      "document's elements are nested deeper than 4096 levels")));

    // A page that became too deep after the analysis is not repaired, and
    // stays as it is.
    write(QStringLiteral("plain.htm"), tooDeep);
    // The finding of the earlier analysis still offers its repair, so the depth has to be noticed
    // when the page is read again.
    ASSERT_TRUE(
        repairFrom(QStringLiteral("Warning(118)"), QStringLiteral("Delete All Dup. Objects")));
    EXPECT_EQ(read(QStringLiteral("plain.htm")), tooDeep);
    EXPECT_EQ(read(QStringLiteral("deeper.htm")), tooDeep);
    const QStringList all = lines();
    EXPECT_EQ(all.filter(QStringLiteral("Error Updating doc ")
                         + QDir(m_root).filePath(QStringLiteral("plain.htm"))
                         + QStringLiteral(" - The document's elements are nested deeper"))
                  .size(),
              1)
        << qPrintable(all.join(QLatin1Char('\n')));
    EXPECT_TRUE(all.contains(QStringLiteral("Not all documents could be processed!")));
    EXPECT_EQ(count(118), 1) << "the finding that was not repaired stays";
}

TEST_F(SiteUpdateTest, AReadOnlyProjectNeitherAnalysesNorRepairs)
{
    makeProject();
    write(QStringLiteral("p.htm"),
          QStringLiteral("<html><body><map name=\"ZUN_Y\"></map></body></html>"));
    ASSERT_TRUE(analyze());
    ASSERT_EQ(count(114), 1);
    // Set after the analysis, which needs the command that a read-only project disables.
    m_doc->setReadOnly(true);
    EXPECT_FALSE(m_app.isEnabled(CProjDoc::CmdHtmlDocuments));
    // False covers a missing menu, a missing entry and a disabled one alike; in each case nothing
    // is triggered.
    EXPECT_FALSE(repairFrom(QStringLiteral("Warning(114)"), QStringLiteral("Delete 1 Map")));
    EXPECT_TRUE(read(QStringLiteral("p.htm")).contains(QStringLiteral("<map")));
}
} // namespace
