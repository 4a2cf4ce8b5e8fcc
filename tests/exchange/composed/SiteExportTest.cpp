// A project published into a site through the export dialog of the running
// program: one page per object from the shipped templates, each diagram's
// picture and image map, one XML file per type, the named-site export, and
// the closing lines after a missing template or a stop.
#include "EditorPagesStandIn.h"
#include "ExchangeTestSupport.h"
#include "ObjectListSupport.h"

#include <CDlgAnalyzeHtml.h>
#include <Cabinet.h>
#include <ObjectPicture.h>
#include <ObjectXml.h>
#include <ProjectExchange.h>
#include <SiteExport.h>

#include <CDiagObj.h>
#include <CDiagRelRect.h>
#include <DiagPicture.h>

#include <CDictVwObj.h>

#include <CDlgNewSite.h>

#include <CAtrType.h>
#include <CAtrTypeDef.h>
#include <ObjLookups.h>

#include <CommandId.h>
#include <COutputBar.h>
#include <COutputBarDock.h>
#include <NumberedMessages.h>
#include <PathUtil.h>
#include <ProgramFolders.h>

#include <TestPaths.h>

#include <VarConv.h>

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <set>

namespace {

// Drives the program's export dialog on an open project, then reads back what landed on disk and
// in the output pane. A test opens or builds a project, takes a site from addSite or the one the
// demo carries, and hands menuCommand a runner that fills in the dialog and presses OK. The
// results are found through GetSiteGenFolder, with 1 for pages, 2 for XML and 3 for pictures. How
// a run ended is read from the last pane lines, by position. The template folder is shared by the
// whole program, so a test that swaps it has to put the shipped one back.
class SiteExportTest : public ExchangeTestBase
{
protected:
    // A site of the project whose folders are made, in its own transaction.
    CDictObj *addSite(CProjDoc *doc, const QString &name)
    {
        // The site's root is a folder of this name below the test's own folder, so "Web" also
        // serves as a path: tests later read "Web/index.htm" through filePath.
        const QString root = filePath(name);
        EXPECT_TRUE(CDlgNewSite::CreateSiteFolders(root));
        // Creating the object and giving it its root path share one transaction, so they form one
        // undo step. A test that wants a particular change to be the next one undone must open its
        // own transaction after calling addSite.
        const int32_t trx = doc->BeginUndoTrx();
        auto *site = new CDictObj(doc, FindObjTypeById(142), name);
        set(doc, site, 1106, Variant::fromString(root));
        doc->EndUndoTrx(trx);
        return site;
    }
    // Chooses "HTML Documents", HTML or XML, the site and the scope, then OK.
    static ScriptedPrompt::DialogAnswer siteRunner(const QString &siteName, bool xml, int scope = 0)
    {
        // The captures are copies because the returned function runs later, once the dialog is
        // open, when the arguments of this call may be gone. A dialog of another class is answered
        // with Rejected, so nothing is exported from it.
        return [siteName, xml, scope](QDialog &dialog) -> int {
            auto *exchange = qobject_cast<CDlgExp *>(&dialog);
            if (!exchange)
                return int(QDialog::Rejected);
            exchange->OnFormatChange(
                exchange->formatBox()->findText(QStringLiteral("HTML Documents")));
            if (xml)
                exchange->OnGenerateXml();
            else
                exchange->OnGenerateHtml();
            auto *sites = qobject_cast<QComboBox *>(GetDlgItem(exchange, CDlgExp::IdSites));
            // Entries read like "Web (folder)", so the name is matched together with " (": "Web"
            // picks "Web (/x/html_gen)" but not "Website (/y/html_gen)". The loop does not stop at
            // a match, so of two sites with the same name the last is chosen; with no match the
            // dialog's own selection stays.
            for (int i = 0; sites && i < sites->count(); ++i) {
                if (sites->itemText(i).startsWith(siteName + QStringLiteral(" (")))
                    sites->setCurrentIndex(i);
            }
            // The scope is an index into this table: 0 for the whole project, 1 for the objects in
            // the list view, 2 for the selected ones. It must stay within 0 to 2, and the order
            // here must stay in step with what the callers pass.
            const int scopeIds[3] = {CDlgExp::IdScopeAll, CDlgExp::IdScopeList,
                                     CDlgExp::IdScopeSelected};
            if (auto *radio = qobject_cast<QRadioButton *>(GetDlgItem(exchange, scopeIds[scope])))
                radio->setChecked(true);
            // The export runs inside this call, so the result read next already tells its outcome.
            // The tests below see Accepted after a finished or stopped export and 0, which is
            // Rejected, after one that ended with an error.
            exchange->OnOK();
            return exchange->result();
        };
    }
    // Extra > "HTML Documents...": the analysis of the site with the
    // dialog's defaults.
    static ScriptedPrompt::DialogAnswer analysisRunner(const QString &siteName)
    {
        return [siteName](QDialog &dialog) {
            auto *analyze = dynamic_cast<CDlgAnalyzeHtml *>(&dialog);
            if (!analyze)
                return int(QDialog::Rejected);
            // This combo is searched for the bare site name as the whole entry, unlike the export
            // dialog's box, where the folder follows the name in brackets.
            QComboBox *sites = analyze->siteCombo();
            sites->setCurrentIndex(sites->findText(siteName));
            // Clicking the real button sends the dialog through its own OK handling, and the
            // result is read only after that has returned.
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            return dialog.result();
        };
    }
    // Looks in the folder itself and not below it, and gives an empty list when the folder is
    // missing. The iterator promises no order, so the paths are sorted to let two lists be
    // compared whole. Each path starts with the folder as it was passed in, so an expected list
    // has to be built from the same string.
    static QStringList filesIn(const QString &folder, const QString &pattern)
    {
        QStringList files;
        QDirIterator it(folder, {pattern}, QDir::Files);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }
    // A file that cannot be opened reads as an empty string. That fails a check for some expected
    // text, but a check that text is absent also needs proof that the file was there.
    static QString read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // xmllint's verdict on the files (with --html for pages): empty when all pass.
    static QString lint(const QStringList &files, bool html)
    {
        QStringList args{QStringLiteral("--noout")};
        if (html)
            args << QStringLiteral("--html");
        QProcess process;
        process.start(QStringLiteral("/usr/bin/xmllint"), args + files);
        // The wait also returns false when the program could not be started. A machine without
        // xmllint therefore yields this text, and the caller's comparison with an empty string
        // fails instead of passing unnoticed.
        if (!process.waitForFinished(60000))
            return QStringLiteral("xmllint did not finish");
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        // Anything on the error output counts, even with exit code 0, so a mere warning about a
        // page fails the test and its text is shown in the failure message.
        return process.exitCode() == 0 && errors.isEmpty() ? QString() : errors;
    }
    // Keeps the entries of the project's list that are CDictObj, in the order of that list.
    // Diagrams and the site object are among them, which is why a project of 60 activities and one
    // site counts as 61 objects. The pointers are borrowed from the project and must not be
    // deleted.
    static std::vector<CDictObj *> dictObjects(const CProjDoc *doc)
    {
        std::vector<CDictObj *> objects;
        for (const auto &obj : doc->GetObjList()) {
            if (auto *dict = dynamic_cast<CDictObj *>(obj.get()))
                objects.push_back(dict);
        }
        return objects;
    }
    // The symbols of a diagram that show a model object (their areas).
    static int shownSymbols(const CDiagObj *diagram)
    {
        int n = 0;
        for (const CDiagRel *symbol : diagram->symbols()) {
            const CDict *element = symbol->GetShownElement();
            // A symbol adds 1 when it is of the rectangle kind, shows an element, and that
            // element's type does not have code 2. An element without a type still counts. Tests
            // compare the sum with the number of AREA elements or showMenu calls, so it has to
            // follow the same choice as the export's image map.
            n += symbol->isKindOf(CDiagRelRect::staticClass()) && element
                         && !(element->type() && element->type()->m_typeCode == 2)
                     ? 1
                     : 0;
        }
        return n;
    }
    // Width and height of a GIF from its logical screen descriptor.
    static QSize gifSize(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Ten bytes reach just past the height: six of signature and version, two of width, two of
        // height. A shorter file or another signature gives an invalid QSize of -1 by -1, which
        // equals no size written into a page.
        const QByteArray head = file.read(10);
        if (head.size() < 10 || !head.startsWith("GIF"))
            return {};
        // The cast through uchar keeps bytes above 127 positive. The low byte comes first, and the
        // shift binds tighter than the or: bytes 0x20 0x03 give 32 | 3 << 8, which is 32 + 768 =
        // 800 pixels.
        const auto byte = [&head](int i) { return int(uchar(head[i])); };
        return QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8);
    }
    // Blank lines are dropped, so last() is the last line with text and size() - 2 is the one
    // before it. For the same reason an index into this list is not a line number of the pane.
    QStringList paneLines() { return pane().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // The site exported through the dialog with the templates of `folder` in
    // place of the shipped ones; the dialog's result.
    int exportWithTemplates(const QString &siteName, const QString &folder)
    {
        // The folder is remembered first because it is a program-wide setting. The export runs
        // within menuCommand, so the swap has to last just that long, and later tests find the
        // shipped templates again.
        const QString shipped = ProgramFolders::templates();
        ProgramFolders::setTemplates(folder);
        // The start value lies outside the dialog's answers: -1 means that the runner was never
        // called, while 0 means that the dialog was not accepted.
        int result = -1;
        menuCommand(CDlgExp::CmdExport, [&result, &siteName](QDialog &dialog) {
            // The dialog's result is carried out through the capture because menuCommand's own
            // return value does not tell it: other tests here get true from menuCommand although
            // their runner rejected the dialog.
            result = siteRunner(siteName, false)(dialog);
            return result;
        });
        ProgramFolders::setTemplates(shipped);
        return result;
    }
    // Every file below the folder, by its path from there, with its bytes'
    // hash.
    static std::map<QString, QByteArray> fileHashes(const QString &folder)
    {
        // The keys are relative, such as "img_gen/FDI00001.gif", so maps taken at different times
        // or from different roots can be compared entry by entry. Hidden files and subfolders are
        // included. A file that cannot be opened is left out of the map, so it shows up as a
        // missing entry.
        std::map<QString, QByteArray> hashes;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                hashes[QDir(folder).relativeFilePath(file.fileName())] =
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        }
        return hashes;
    }
};

TEST_F(SiteExportTest, HtmlExportWritesAPagePerObjectWithPicturesAndMaps)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false)));
    const QString pages = GetSiteGenFolder(doc, site, 1);

    const std::vector<CDictObj *> objects = dictObjects(doc);
    // The expected list is built from the project and not from the folder, and both sides are
    // sorted. The comparison therefore catches a missing page as well as a page too many, and it
    // includes a page for the site object itself.
    QStringList expected;
    for (const CDictObj *obj : objects)
        expected << QDir(pages).filePath(PageBaseName(obj) + QStringLiteral(".htm"));
    expected.sort();
    EXPECT_EQ(filesIn(pages, QStringLiteral("*.htm")), expected);
    const QStringList lines = paneLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), QStringLiteral("HTML-Export of all projectdata is started!"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Details complete.")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("%1 objects of userdata exported.").arg(objects.size())));
    EXPECT_EQ(lines.last(), QStringLiteral("HTML-Export is finished"));

    EXPECT_EQ(lint(expected, true), QString());
    // An activity's page (its type's own template) leads on along its flows.
    const QString advise = read(QDir(pages).filePath(QStringLiteral("ACT00002.htm")));
    // The expected text breaks off after FLW because the number of the flow's page does not matter
    // here. What counts is that the link to the next object is followed in brackets by a link to
    // the flow that leads there.
    EXPECT_TRUE(advise.contains(
        QStringLiteral("<a href=\"DEC00001.htm\">Parts in stock?</A> (<a href=\"FLW")))
        << advise.toStdString();
    for (const QString &page : expected) {
        // A leftover "zun:" would mean that a template's placeholder reached the finished page
        // unreplaced. The search ignores case, so placeholders in capitals are caught too.
        const QString text = read(page);
        EXPECT_FALSE(text.contains(QStringLiteral("zun:"), Qt::CaseInsensitive))
            << page.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("charset=UTF-8"))) << page.toStdString();
    }

    // Each diagram: its picture as the page says, one area per shown symbol,
    // each area leading to a page of the site.
    int diagrams = 0;
    for (const CDictObj *obj : objects) {
        const auto *diagram = dynamic_cast<const CDiagObj *>(obj);
        // A diagram without symbols has a page but no picture, so the search for the image element
        // below would wrongly fail on it.
        if (!diagram || diagram->symbols().empty())
            continue;
        ++diagrams;
        const QString text = read(QDir(pages).filePath(PageBaseName(obj) + QStringLiteral(".htm")));
        // Group 1 is the picture's path, groups 2 and 3 are the width and height that the page
        // claims. The match is asserted before use, since the checks below would otherwise work on
        // empty captures.
        const QRegularExpressionMatch img =
            QRegularExpression(
                QStringLiteral("<IMG src=\"([^\"]+)\" usemap=\"#ZUN_[^\"]+_MAP\" name=\"[^\"]+\" "
                               "width=\"(\\d+)\" height=\"(\\d+)\">"))
                .match(text);
        ASSERT_TRUE(img.hasMatch()) << text.toStdString();
        EXPECT_EQ(img.captured(1),
                  QStringLiteral("../img_gen/") + PageBaseName(obj) + QStringLiteral(".gif"));
        // The path in the page is relative to the page, so it is resolved against the page folder:
        // "../img_gen/X.gif" leads out of the pages and into the pictures. The size claimed in the
        // page must be the one in the file, or a browser would scale the picture and its areas
        // would no longer lie over the symbols.
        EXPECT_EQ(gifSize(QDir(pages).filePath(img.captured(1))),
                  QSize(img.captured(2).toInt(), img.captured(3).toInt()));
        EXPECT_EQ(text.count(QStringLiteral("<AREA ")), shownSymbols(diagram));
        QRegularExpressionMatchIterator areas =
            QRegularExpression(QStringLiteral("<AREA [^>]*href=\"([^\"]+)\"")).globalMatch(text);
        while (areas.hasNext()) {
            const QString target = areas.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(QDir(pages).filePath(target))) << target.toStdString();
        }
    }
    // Guards the loop itself: were the diagrams skipped or not found, the checks inside would
    // never run and the test would pass for nothing.
    EXPECT_GE(diagrams, 2);
}

TEST_F(SiteExportTest, APersonsAndAPositionsPagesSayWhoFillsWhat)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false)));
    const QDir pages(GetSiteGenFolder(doc, site, 1));
    // Finds the page by the object's name, with the first match winning. An unknown name gives an
    // empty string, which the assertion in the loop below reports with that name.
    const auto pageOf = [&](const QString &name) {
        for (const CDictObj *obj : dictObjects(doc)) {
            if (obj->GetName() == name)
                return read(pages.filePath(PageBaseName(obj) + QStringLiteral(".htm")));
        }
        return QString();
    };
    // Builds the link exactly as a page writes it, including the capital closing tag. Both values
    // go into one arg call, so a percent sign and digit within the first would not be taken for a
    // place to fill.
    const auto linkTo = [&](const QString &name) {
        for (const CDictObj *obj : dictObjects(doc)) {
            if (obj->GetName() == name)
                return QStringLiteral("<a href=\"%1.htm\">%2</A>").arg(PageBaseName(obj), name);
        }
        return QString();
    };
    // Each page leads to the other, under its own caption, and shows no row
    // of what only relations have.
    const struct
    {
        // The same relation is looked at from both ends: the person's page must name the position
        // and the position's page the person, each with the caption that fits its side.
        const char *page, *caption, *other;
    } cases[] = {{"Anna de Vries", "Fills the position", "Director"},
                 {"Director", "Filled by", "Anna de Vries"}};
    for (const auto &c : cases) {
        const QString text = pageOf(QString::fromUtf8(c.page));
        ASSERT_FALSE(text.isEmpty()) << c.page;
        EXPECT_TRUE(text.contains(
            QStringLiteral("<TH align=\"left\">%1</TH><TD>%2")
                .arg(QString::fromUtf8(c.caption), linkTo(QString::fromUtf8(c.other)))))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Source Object"))) << c.page;
    }
}

TEST_F(SiteExportTest, ABrowserShowsTheDiagramAndItsAreasLeadToTheObjectsPages)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false)));
    const QString pages = GetSiteGenFolder(doc, site, 1);
    // linkchecker run as root reads as user nobody (keeping group root): the
    // site must be readable by the group and by others.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther;
    QFile::setPermissions(folder(), open);
    QFile::setPermissions(filePath(QStringLiteral("Web")), open);

    QProcess linkchecker;
    // The program is started by its bare name and must therefore be on the search path; the wait
    // below also fails when it cannot be started. The start page is checked along with the pages,
    // so links from the site's root into the page folder are followed too.
    linkchecker.start(QStringLiteral("linkchecker"),
                      QStringList{QStringLiteral("--no-status"), QStringLiteral("--no-warnings"),
                                  QStringLiteral("-o"), QStringLiteral("text")}
                          + filesIn(pages, QStringLiteral("*.htm"))
                          + QStringList{filePath(QStringLiteral("Web/index.htm"))});
    ASSERT_TRUE(linkchecker.waitForFinished(120000));
    const QString report = QString::fromUtf8(linkchecker.readAllStandardOutput());
    EXPECT_EQ(linkchecker.exitCode(), 0) << report.toStdString();
    // The blank before the 0 matters: without it "10 errors found" would also contain the text
    // looked for.
    EXPECT_TRUE(report.contains(QStringLiteral(" 0 errors found"))) << report.toStdString();

    // A click on an area of each diagram's picture opens that object's page.
    int clicked = 0;
    for (const CDictObj *obj : dictObjects(doc)) {
        const auto *diagram = dynamic_cast<const CDiagObj *>(obj);
        if (!diagram || diagram->symbols().empty())
            continue;
        QProcess browser;
        browser.start(QStringLiteral("/usr/bin/python3"),
                      {JoinPath(TestPaths::sourceDir(),
                                QStringLiteral("tests/exchange/composed/click_map_area.py")),
                       QDir(pages).filePath(PageBaseName(obj) + QStringLiteral(".htm")),
                       QStringLiteral("1")});
        ASSERT_TRUE(browser.waitForFinished(120000));
        const QByteArray output = browser.readAllStandardOutput();
        ASSERT_EQ(browser.exitCode(), 0)
            << output.toStdString() << browser.readAllStandardError().toStdString();
        // The script reports in JSON on its standard output: whether the picture loaded, the href
        // of the area it clicked, the address it landed on and the title shown there.
        const QJsonObject shown = QJsonDocument::fromJson(output).object();
        EXPECT_TRUE(shown.value(QStringLiteral("loaded")).toBool()) << output.toStdString();
        const QString landed = shown.value(QStringLiteral("landed")).toString();
        EXPECT_EQ(landed, shown.value(QStringLiteral("href")).toString());
        // Turns the page's file name back into an object, the reverse of PageBaseName. Extension
        // and folder are stripped first, so "x/ACT00002.htm" is looked up as "ACT00002".
        const CDictObj *target = FindObjByHtmlName(doc, QFileInfo(landed).completeBaseName());
        ASSERT_NE(target, nullptr) << landed.toStdString();
        // Landing on the diagram's own page would mean that the click had led nowhere, although a
        // page was shown.
        EXPECT_NE(target, obj);
        EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), target->GetDisplayName(3));
        ++clicked;
    }
    EXPECT_GE(clicked, 2);
}

TEST_F(SiteExportTest, XmlExportWritesOneWellFormedFilePerTypeEvenWithHostileNames)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *site = addSite(doc, QStringLiteral("Data"));
    // Brings together what could break a file: markup characters, both kinds of quotes, the
    // sequence that ends a CDATA section, a letter outside ASCII, control character 1, which XML
    // 1.0 forbids, and a path leading upwards. The blank after \x01 also ends the escape, which
    // would otherwise go on taking hex digits.
    const QString hostile = QStringLiteral("R&D <b> \"q\" 'a' ]]> \u00e9\x01 ../x");
    addObject(doc, 2, 901, hostile);
    addObject(doc, 3, 902, hostile);
    // A diagram without symbols keeps its element whole.
    const int32_t trx = doc->BeginUndoTrx();
    // The third object with the hostile name. Together with the two added above it makes up the
    // three control character lines counted after the export.
    const CDiagObj *empty = new CDiagObj(doc, FindObjTypeById(12), hostile);
    doc->EndUndoTrx(trx);

    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Data"), true)));
    EXPECT_EQ(paneLines().last(), QStringLiteral("HTML-Export is finished"));
    // The control character XML cannot hold is named per object that had it.
    EXPECT_EQ(paneLines()
                  .filter(QStringLiteral(" control character(s) that XML cannot hold were "
                                         "written as U+FFFD!"))
                  .size(),
              3)
        << qPrintable(paneLines().join(QLatin1Char('\n')));
    const QStringList files = filesIn(GetSiteGenFolder(doc, site, 2), QStringLiteral("*.xml"));
    // The set folds objects of one type into one name, since the export writes one file per type
    // however many objects there are. Equal counts, together with each file being found in the
    // set, show that the two are the same.
    std::set<QString> types;
    for (const CDictObj *obj : dictObjects(doc))
        types.insert(obj->type()->m_codeShort + QStringLiteral(".xml"));
    ASSERT_EQ(size_t(files.size()), types.size());
    for (const QString &file : files)
        EXPECT_TRUE(types.count(QFileInfo(file).fileName())) << file.toStdString();
    EXPECT_EQ(lint(files, false), QString());
    // The names are checked in escaped form, "R&amp;D &lt;b&gt;", because well-formedness alone
    // would not show that the text survived: a file that had dropped the name would pass xmllint
    // as well.
    const QString activities =
        read(JoinPath(GetSiteGenFolder(doc, site, 2), QStringLiteral("ACT.xml")));
    EXPECT_TRUE(activities.startsWith(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<activity>\n")));
    EXPECT_TRUE(activities.contains(QStringLiteral("<descname>R&amp;D &lt;b&gt;")));
    // Each picture's size is the one its dg_file gives.
    const QString diagrams =
        read(JoinPath(GetSiteGenFolder(doc, site, 2), QStringLiteral("FDI.xml")));
    QRegularExpressionMatchIterator it =
        QRegularExpression(
            QStringLiteral(
                "<dg_file dg_filename=\"([^\"]+)\" dg_width=\"(\\d+)\" dg_height=\"(\\d+)\"/>"))
            .globalMatch(diagrams);
    int pictures = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ++pictures;
        // The file name in dg_file is relative to the XML folder, so it is resolved from there and
        // not from the page folder.
        EXPECT_EQ(gifSize(QDir(GetSiteGenFolder(doc, site, 2)).filePath(m.captured(1))),
                  QSize(m.captured(2).toInt(), m.captured(3).toInt()));
    }
    EXPECT_GE(pictures, 1);

    // A page shows no DEL either: written as U+FFFD, and said.
    CDictObj *web = addSite(doc, QStringLiteral("Web"));
    // The escape \x7f takes in hex digits for as long as they follow; it ends here because "o" is
    // not one. The name is therefore "rub", the DEL character and "out".
    addObject(doc, 2, 903, QStringLiteral("rub\x7fout"));
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false)));
    // The diagram without symbols has a page without a picture, not an error
    // found whenever the picture's thread gets to it.
    EXPECT_EQ(paneLines().last(), QStringLiteral("HTML-Export is finished"))
        << qPrintable(paneLines().join(QLatin1Char('\n')));
    const QString emptyPage =
        read(JoinPath(GetSiteGenFolder(doc, web, 1), PageBaseName(empty) + QStringLiteral(".htm")));
    EXPECT_TRUE(emptyPage.contains(QStringLiteral("R&amp;D"))) << qPrintable(emptyPage);
    EXPECT_FALSE(emptyPage.contains(QStringLiteral("<IMG"), Qt::CaseInsensitive));
    const QStringList html = paneLines().filter(
        QStringLiteral("control character(s) that HTML cannot hold were written as U+FFFD!"));
    // At least four: the three objects with the hostile name and the one just added. The count is
    // left open upwards, while the line about "rub" must appear exactly once.
    EXPECT_GE(html.size(), 4) << qPrintable(paneLines().join(QLatin1Char('\n')));
    EXPECT_EQ(html.filter(QStringLiteral("rub")).size(), 1)
        << qPrintable(paneLines().join(QLatin1Char('\n')));
    for (const QString &page : filesIn(GetSiteGenFolder(doc, web, 1), QStringLiteral("*.htm")))
        EXPECT_FALSE(read(page).contains(QChar(0x7F))) << qPrintable(page);
}

TEST_F(SiteExportTest, MissingTemplateEndsWithAnErrorAndKeepsThePagesWritten)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    // Templates for objects but none for diagrams.
    QTemporaryDir templates;
    ASSERT_TRUE(QDir(templates.path()).mkpath(QStringLiteral("en")));
    const QString shipped = ProgramFolders::templates();
    // With this single template the export can write pages until it meets its first diagram, which
    // is what lets the test look for pages left behind by a failed run.
    ASSERT_TRUE(QFile::copy(JoinPath(shipped, QStringLiteral("en/d_obj.htm")),
                            templates.filePath(QStringLiteral("en/d_obj.htm"))));
    EXPECT_EQ(exportWithTemplates(QStringLiteral("Web"), templates.path()), 0);
    const QStringList lines = paneLines();
    ASSERT_GE(lines.size(), 2);
    const QString lang = JoinPath(templates.path(), QStringLiteral("en"));
    // Two files are named because the export looks for a template of the diagram's type before the
    // one for diagrams in general. The reason comes directly before the closing line, hence size()
    // - 2.
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("No template available('%1' or '%2')!")
                                           .arg(JoinPath(lang, QStringLiteral("d_och.htm")),
                                                JoinPath(lang, QStringLiteral("d_dia.htm"))));
    EXPECT_EQ(lines.last(), QStringLiteral("HTML-Export is finished with an ERROR!"));
    // The error ends the run but does not clear away what was already written.
    EXPECT_FALSE(filesIn(GetSiteGenFolder(doc, site, 1), QStringLiteral("*.htm")).isEmpty());
}

TEST_F(SiteExportTest, ATemplateThatNeverEndsEndsTheExportWithItsLimit)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    addSite(doc, QStringLiteral("Web"));
    // Every page template of the language is a "file" that never ends.
    QTemporaryDir templates;
    ASSERT_TRUE(QDir(templates.path()).mkpath(QStringLiteral("en")));
    const QString shipped = ProgramFolders::templates();
    for (const QString &name :
         QDir(JoinPath(shipped, QStringLiteral("en"))).entryList({QStringLiteral("d_*.htm")}))
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"),
                                templates.filePath(QStringLiteral("en/") + name)));
    EXPECT_EQ(exportWithTemplates(QStringLiteral("Web"), templates.path()), 0);
    const QStringList lines = paneLines();
    ASSERT_GE(lines.size(), 2);
    // The expected text stops at "d_" because which object, and so which template, comes first is
    // of no concern here.
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(
        QStringLiteral("it is larger than 64 MB.(File: %1/en/d_").arg(templates.path())))
        << qPrintable(lines[lines.size() - 2]);
    EXPECT_EQ(lines.last(), QStringLiteral("HTML-Export is finished with an ERROR!"));
}

TEST_F(SiteExportTest, APictureThatCannotBeWrittenIsTheExportsError)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    // A file where the picture folder should be.
    const QString pictures = GetSiteGenFolder(doc, site, 3);
    ASSERT_TRUE(QDir(pictures).removeRecursively());
    writeFile(pictures, "not a folder");
    int result = -1;
    menuCommand(CDlgExp::CmdExport, [&result](QDialog &dialog) {
        result = siteRunner(QStringLiteral("Web"), false)(dialog);
        return result;
    });
    EXPECT_EQ(result, 0);
    const QStringList lines = paneLines();
    ASSERT_GE(lines.size(), 2);
    // Just the start of the line is compared, since it goes on with an object that the test does
    // not fix.
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Error in export of ")))
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("HTML-Export is finished with an ERROR!"));
}

TEST_F(SiteExportTest, AStopGivesTheCancelLineAndNoError)
{
    CProjDoc *doc = newProject(QStringLiteral("Many"));
    ASSERT_NE(doc, nullptr);
    // The numbers are padded to two digits, so 7 becomes "activity 07" and the order by name is
    // the order by number. Sixty objects leave plenty of work after the stop at 25.
    for (int i = 1; i <= 60; ++i)
        addObject(doc, 2, i, QStringLiteral("activity %1").arg(i, 2, 10, QLatin1Char('0')));
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    // The user presses Stop when the progress line of 25 objects shows.
    CScrREdit *paneEdit = m_app.frame()->outputBarDock()->pane();
    COutputBar &bar = m_app.frame()->outputBarDock()->bar();
    // Each line reaches the pane, and events run, as the item is done.
    bar.setPollInterval(0);
    // The handler holds references to local variables, so it is disconnected as soon as the export
    // is over. The progress text stays in the pane, so later changes ask for the stop again; one
    // request or several lead to the same end.
    const auto connection = QObject::connect(paneEdit, &CScrREdit::textChanged, [&] {
        if (paneEdit->toPlainText().contains(
                QStringLiteral("Current number of exported objects: 25")))
            bar.OnStopExecution();
    });
    int result = -1;
    menuCommand(CDlgExp::CmdExport, [&result](QDialog &dialog) {
        result = siteRunner(QStringLiteral("Web"), false)(dialog);
        return result;
    });
    QObject::disconnect(connection);
    // A stop by the user is not a failure: the dialog closes as accepted, in contrast to the 0 of
    // the tests with an error.
    EXPECT_EQ(result, int(QDialog::Accepted));
    const QStringList lines = paneLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2],
              QStringLiteral("The processing is cancelled by a request of the user!"));
    EXPECT_EQ(lines.last(), QStringLiteral("HTML-Export is finished"));
    // 61 would be the full count, the 60 activities and the site. Its line must not appear after a
    // stop.
    EXPECT_FALSE(lines.contains(QStringLiteral("61 objects of userdata exported.")));
    const qsizetype written =
        filesIn(GetSiteGenFolder(doc, site, 1), QStringLiteral("*.htm")).size();
    // The lower bound follows from the progress line, which shows once 25 objects are done. The
    // upper bound leaves room for pages under way when the stop came, but proves that the run did
    // not simply go on to the end.
    EXPECT_GE(written, 25);
    EXPECT_LT(written, 60);
}

TEST_F(SiteExportTest, TheProjectTakesNoChangeWhileItIsPublished)
{
    CProjDoc *doc = newProject(QStringLiteral("Kept"));
    ASSERT_NE(doc, nullptr);
    std::vector<CDictObj *> activities;
    for (int i = 1; i <= 60; ++i)
        activities.push_back(
            addObject(doc, 2, i, QStringLiteral("activity %1").arg(i, 2, 10, QLatin1Char('0'))));
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    // The last change, which Undo would take back: a text shown on a page
    // the export writes after the 25th.
    CDictObj *changed = activities[49];
    // A transaction of its own, opened after everything else, makes this change the step that the
    // next Undo takes back. Without it an Undo let through might remove something that no check
    // below looks at.
    const int32_t trx = doc->BeginUndoTrx();
    set(doc, changed, 61, Variant::fromString(QStringLiteral("Changed before publishing")));
    doc->EndUndoTrx(trx);
    // Reads the value from the project at the moment of the call, so the same helper serves after
    // the export, when the text must still be there, and after the Undo, when it must be empty.
    const auto shortText = [&] {
        Variant value;
        changed->GetAtrValue(FindAtrTypeById(61, changed->type()), value);
        return VarToString(value);
    };

    // While the export runs the user presses Undo: the export lets events
    // run, and the project must stay as the export found it.
    CScrREdit *paneEdit = m_app.frame()->outputBarDock()->pane();
    // Each line reaches the pane, and events run, as the item is done.
    m_app.frame()->outputBarDock()->bar().setPollInterval(0);
    bool pressed = false;
    bool undoClicked = false;
    const auto connection = QObject::connect(paneEdit, &CScrREdit::textChanged, [&] {
        // The pane keeps the progress text and changes many times more, so the flag makes sure
        // that Undo is pressed once only. It is set before the timer starts, so a change arriving
        // in between cannot start a second one.
        if (pressed
            || !paneEdit->toPlainText().contains(
                QStringLiteral("Current number of exported objects: 25")))
            return;
        pressed = true;
        // The command is put off to the event loop, so it arrives like a click while the export
        // lets events run, and not from inside the pane's own change signal. The captured
        // variables belong to the test and outlive the export.
        QTimer::singleShot(0, [&] {
            m_app.menuCommand(CommandId::EditUndo);
            undoClicked = true;
        });
    });
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false)));
    QObject::disconnect(connection);
    // Without this check the test would also pass if the timer had never fired and nobody had
    // tried to change the project.
    EXPECT_TRUE(undoClicked);
    EXPECT_EQ(paneLines().last(), QStringLiteral("HTML-Export is finished"));
    EXPECT_EQ(shortText(), QStringLiteral("Changed before publishing"));
    EXPECT_TRUE(read(JoinPath(GetSiteGenFolder(doc, site, 1),
                              PageBaseName(changed) + QStringLiteral(".htm")))
                    .contains(QStringLiteral("Changed before publishing")));

    // Afterwards the change can be taken back as before.
    EXPECT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(shortText().isEmpty());
}

TEST_F(SiteExportTest, APagesOwnLinkShowsWhatTheLinkTemplateNamesAndThePageDoesNot)
{
    CProjDoc *doc = newProject(QStringLiteral("Linked"));
    ASSERT_NE(doc, nullptr);
    // The name and the description both hold characters with a meaning in HTML, so the expected
    // page shows each of them escaped: the description inside the href, the name as the link's
    // text.
    CDictObj *activity = addObject(doc, 2, 7, QStringLiteral("Seven & more"));
    set(doc, activity, 61, Variant::fromString(QStringLiteral("part<7>")));
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    // The page names its object's link alone; the link names the object's
    // page and its short description.
    CObjType *settings = FindObjTypeById(10);
    // The link's address is a small template itself: the object's page name, then ".htm#", then
    // its short description. The page template below asks for the name alone, so the description
    // can get into the page only if the export also gathers what the link template names.
    ASSERT_TRUE(SetObjTypeAtrDefault(
        settings, FindAtrTypeById(1109, settings),
        Variant::fromString(QStringLiteral("<zun:atr atrtype=\"objextid\"></zun:atr>.htm#"
                                           "<zun:atr atrtype=\"short_desc\"></zun:atr>")),
        1));
    QTemporaryDir templates;
    ASSERT_TRUE(QDir(templates.path()).mkpath(QStringLiteral("en")));
    writeFile(templates.filePath(QStringLiteral("en/d_obj.htm")),
              "<HTML><BODY><zun:atr atrtype=\"descname\" href=\"1\"></zun:atr></BODY></HTML>");
    const QString shipped = ProgramFolders::templates();
    ProgramFolders::setTemplates(templates.path());
    // The outcome is kept and asserted after the shipped folder is back. An assertion here would
    // leave the test at once and hand the changed folder to the tests that follow.
    const bool ran = menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false));
    ProgramFolders::setTemplates(shipped);
    ASSERT_TRUE(ran);
    ASSERT_EQ(paneLines().last(), QStringLiteral("HTML-Export is finished"));
    const QString page = PageBaseName(activity);
    // The whole page is compared, not a part of it, so a stray character around the filled
    // placeholder would show as well.
    EXPECT_EQ(read(JoinPath(GetSiteGenFolder(doc, site, 1), page + QStringLiteral(".htm"))),
              QStringLiteral("<HTML><BODY><a href=\"%1.htm#part&lt;7&gt;\">Seven &amp; more</A>"
                             "</BODY></HTML>")
                  .arg(page));
}

TEST_F(SiteExportTest, TheListScopePublishesTheListedObjectsAlone)
{
    CProjDoc *doc = newProject(QStringLiteral("Listed"));
    ASSERT_NE(doc, nullptr);
    for (int i = 1; i <= 5; ++i)
        addObject(doc, 2, i, QStringLiteral("alpha %1").arg(i));
    for (int i = 6; i <= 8; ++i)
        addObject(doc, 2, i, QStringLiteral("beta %1").arg(i));
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    // The list has to be filled before the dialog opens, because scope 1 publishes what the list
    // view holds at that time.
    ASSERT_NE(ListObjects(m_app, doc, QStringLiteral("alpha*")), nullptr);
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false, 1)));
    // Exactly five: the three "beta" objects and the site object are in the project but not in the
    // list, so a larger number would mean that the scope was ignored.
    EXPECT_EQ(filesIn(GetSiteGenFolder(doc, site, 1), QStringLiteral("*.htm")).size(), 5);
    EXPECT_TRUE(pane().contains(QStringLiteral("HTML-Export of objects in ListView")));
    EXPECT_EQ(paneLines().last(), QStringLiteral("HTML-Export is finished"));
}

// The demo's site folder is relative: a copy of the project publishes below
// its own folder, never into the folder it was copied from.
TEST_F(SiteExportTest, TheDemoComesWithASiteReadyToPublishBesideItself)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    const QString copyFolder = QFileInfo(doc->GetPathName()).absolutePath();
    const QString shippedFolder = JoinPath(TestPaths::homeDir(), QStringLiteral("DemoComp/site"));
    // If the demo were opened in its shipped place, both folders below would be the same and the
    // comparison of page counts would say nothing.
    ASSERT_NE(QDir::cleanPath(copyFolder),
              QDir::cleanPath(JoinPath(TestPaths::homeDir(), QStringLiteral("DemoComp"))));
    QStringList offered;
    // The dialog is opened only to read its list of sites and is then rejected, so nothing is
    // written before the shipped pages are counted.
    menuCommand(CDlgExp::CmdExport, [&offered](QDialog &dialog) {
        auto *exchange = qobject_cast<CDlgExp *>(&dialog);
        if (!exchange)
            return int(QDialog::Rejected);
        exchange->OnFormatChange(exchange->formatBox()->findText(QStringLiteral("HTML Documents")));
        auto *sites = qobject_cast<QComboBox *>(GetDlgItem(exchange, CDlgExp::IdSites));
        for (int i = 0; sites && i < sites->count(); ++i)
            offered << sites->itemText(i);
        return int(QDialog::Rejected);
    });
    const QString folder = JoinPath(copyFolder, QStringLiteral("site"));
    EXPECT_TRUE(offered.contains(QStringLiteral("DemoComp on the web (%1)")
                                     .arg(JoinPath(folder, QStringLiteral("html_gen")))))
        << offered.join(QLatin1Char('|')).toStdString();
    for (const char *name : {"html_gen", "xml_gen", "img_gen"})
        EXPECT_TRUE(QDir(JoinPath(folder, QLatin1String(name))).exists()) << name;

    // Counted before the export and again after it. An unchanged number shows that no page was
    // added to the folder the project was copied from.
    const qsizetype shippedPages =
        filesIn(JoinPath(shippedFolder, QStringLiteral("html_gen")), QStringLiteral("*.htm"))
            .size();
    ASSERT_TRUE(
        menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("DemoComp on the web"), false)));
    EXPECT_EQ(paneLines().last(), QStringLiteral("HTML-Export is finished"));
    EXPECT_GT(filesIn(JoinPath(folder, QStringLiteral("html_gen")), QStringLiteral("*.htm")).size(),
              10);
    EXPECT_FALSE(
        filesIn(JoinPath(folder, QStringLiteral("img_gen")), QStringLiteral("*.gif")).isEmpty());
    EXPECT_EQ(filesIn(JoinPath(shippedFolder, QStringLiteral("html_gen")), QStringLiteral("*.htm"))
                  .size(),
              shippedPages);
}

TEST_F(SiteExportTest, NamedSiteExportLogsToTheExportLog)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    ExchangeService *service = ExchangeService::current();
    // An unknown name returns false and leaves its message pending instead of opening a dialog.
    // The text is read here, before the next export.
    EXPECT_FALSE(service->ExportSite(doc, QStringLiteral("Nowhere"), false));
    EXPECT_EQ(PendingMsgText(), QStringLiteral("Site 'Nowhere' not found!"));
    // The last argument asks for XML, which is why the XML folder is looked at below. The closing
    // line reads "HTML-Export" all the same; the opening line is the one that tells the two kinds
    // apart.
    ASSERT_TRUE(service->ExportSite(doc, QStringLiteral("Web"), true));
    EXPECT_FALSE(filesIn(GetSiteGenFolder(doc, site, 2), QStringLiteral("*.xml")).isEmpty());
    const QString log =
        read(JoinPath(ProgramFolders::folder(ProgramFolders::Temp), QStringLiteral("export.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("XML-Export of all projectdata is started!")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("HTML-Export is finished")));
}

// The start page beside "html_gen" lists every page, diagrams first; a start
// page of the user's own is left alone.
TEST_F(SiteExportTest, TheStartPageListsEveryPublishedPage)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false)));
    const QString index = filePath(QStringLiteral("Web/index.htm"));
    const QString text = read(index);
    EXPECT_EQ(lint({index}, true), QString());
    EXPECT_FALSE(text.contains(QStringLiteral("zun:atr"), Qt::CaseInsensitive));
    const std::vector<CDictObj *> objects = dictObjects(doc);
    // The links are taken from list entries only, so other links on the start page are not
    // counted. They are relative to the site's root, where the start page lies, and are resolved
    // from there and not from the page folder.
    QRegularExpressionMatchIterator links =
        QRegularExpression(QStringLiteral("<LI><A href=\"([^\"]+)\">")).globalMatch(text);
    QStringList targets;
    while (links.hasNext())
        targets << links.next().captured(1);
    EXPECT_EQ(size_t(targets.size()), objects.size());
    for (const QString &target : targets)
        EXPECT_TRUE(QFileInfo::exists(QDir(filePath(QStringLiteral("Web"))).filePath(target)))
            << target.toStdString();
    ASSERT_FALSE(targets.isEmpty());
    // A look at the first entry is enough for the order: it must lead to an object of the view
    // kind, to which diagrams belong.
    const CDictObj *first = FindObjByHtmlName(doc, QFileInfo(targets.first()).completeBaseName());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isKindOf(CDictVwObj::staticClass()));

    // The new text does not contain SiteIndexMarker, so the page does not count as one that the
    // export made and may renew. It must come through a full export byte for byte.
    writeFile(index, "<html><body>My own start page</body></html>");
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false)));
    EXPECT_EQ(read(index), QStringLiteral("<html><body>My own start page</body></html>"));
    EXPECT_EQ(paneLines().last(), QStringLiteral("HTML-Export is finished"));
    (void)site;
}

// A site that asks for menus gives each symbol of a diagram's picture a
// pop-up menu with its object's page and description pages; in a browser the
// menu shows over the symbol and its entry opens the page.
TEST_F(SiteExportTest, ASiteWithMenusShowsThemOverTheDiagramsSymbols)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    // Set on the object before the first export, so both exports of this test write menus.
    site->m_dictFlags |= 256;
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false)));
    const QString pages = GetSiteGenFolder(doc, site, 1);
    const CDiagObj *diagram = nullptr;
    for (const CDictObj *obj : dictObjects(doc)) {
        const auto *candidate = dynamic_cast<const CDiagObj *>(obj);
        // A diagram with symbols is not enough. It needs at least one that gets an area, since the
        // test goes on from the first area in the page.
        if (candidate && shownSymbols(candidate) > 0) {
            diagram = candidate;
            break;
        }
    }
    ASSERT_NE(diagram, nullptr);
    const QString page = QDir(pages).filePath(PageBaseName(diagram) + QStringLiteral(".htm"));
    QString text = read(page);
    const QRegularExpressionMatch firstArea =
        QRegularExpression(QStringLiteral("<AREA [^>]*href=\"([^\"]+)\"")).match(text);
    ASSERT_TRUE(firstArea.hasMatch());
    // The object behind the first area is found through the page the area leads to. It can
    // therefore only be known after an export, which is why the test exports twice.
    const CDictObj *shown =
        FindObjByHtmlName(doc, QFileInfo(firstArea.captured(1)).completeBaseName());
    ASSERT_NE(shown, nullptr);
    // The object gets a description page; the next export offers it.
    writeFile(QDir(pages).filePath(PageBaseName(shown) + QStringLiteral("_LD.htm")),
              "<html><head><title>Long</title></head><body>Long description</body></html>");
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false)));
    text = read(page);
    // One menu per area, counted the same way as the areas themselves. The handler at the end of
    // the map hides the menu again.
    EXPECT_EQ(text.count(QStringLiteral("onmouseover=\"showMenu(this,")), shownSymbols(diagram));
    EXPECT_TRUE(text.contains(QStringLiteral(" onmouseover=\"hideMenu();\"></MAP>")));
    EXPECT_EQ(lint({page}, true), QString());

    QProcess browser;
    browser.start(QStringLiteral("/usr/bin/python3"),
                  {JoinPath(TestPaths::sourceDir(),
                            QStringLiteral("tests/exchange/composed/click_map_area.py")),
                   page, QStringLiteral("0"), QStringLiteral("menu")});
    ASSERT_TRUE(browser.waitForFinished(120000));
    const QByteArray output = browser.readAllStandardOutput();
    ASSERT_EQ(browser.exitCode(), 0)
        << output.toStdString() << browser.readAllStandardError().toStdString();
    const QJsonObject result = QJsonDocument::fromJson(output).object();
    const QJsonArray menu = result.value(QStringLiteral("menu")).toArray();
    // Each entry is a pair of text and address. Two are expected: the object's own page first,
    // then the description page just written; before that file existed there would have been no
    // second one.
    ASSERT_EQ(menu.size(), 2) << output.toStdString();
    EXPECT_EQ(menu[0].toArray()[0].toString(), shown->GetDisplayName(1));
    EXPECT_EQ(menu[1].toArray()[0].toString(), QStringLiteral("Long description"));
    EXPECT_TRUE(
        menu[1].toArray()[1].toString().endsWith(PageBaseName(shown) + QStringLiteral("_LD.htm")));
    // The browser must have landed at the address of the first entry, so the menu is shown to work
    // and not merely to be present in the page.
    EXPECT_EQ(result.value(QStringLiteral("landed")).toString(), menu[0].toArray()[1].toString());
    EXPECT_EQ(result.value(QStringLiteral("title")).toString(), shown->GetDisplayName(3));
}

TEST_F(SiteExportTest, TheDemosPagesAndPicturesAreTheSameWhicheverThreadsMakeThem)
{
    // The export records each picture where the project is and has it
    // painted, and each page filled, by the writer's threads: a picture must
    // be the diagram drawn in one go on this thread, and a site made by one
    // thread the site made by many.
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    const QString root =
        JoinPath(QFileInfo(doc->GetPathName()).absolutePath(), QStringLiteral("site"));
    // Taken before the export, so that files which came with the demo can later be told from those
    // the export wrote or changed.
    const std::map<QString, QByteArray> shipped = fileHashes(root);
    ASSERT_TRUE(
        menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("DemoComp on the web"), false)));
    ASSERT_EQ(paneLines().last(), QStringLiteral("HTML-Export is finished"));
    const std::map<QString, QByteArray> byMany = fileHashes(root);

    const QString direct = filePath(QStringLiteral("direct"));
    ASSERT_TRUE(QDir().mkpath(direct));
    int diagrams = 0;
    const CDictObj *site = nullptr;
    for (CDictObj *obj : dictObjects(doc)) {
        if (obj->typeId() == 142 && obj->GetDisplayName(1) == QStringLiteral("DemoComp on the web"))
            site = obj;
        const auto *diagram = dynamic_cast<const CDiagObj *>(obj);
        if (!diagram || diagram->symbols().empty())
            continue;
        const QString name = PageBaseName(diagram) + QStringLiteral(".gif");
        QString error;
        // Draws the picture again on the test's own thread, into a separate folder, so the
        // published file stays as the export left it. The hashes are then compared, which means
        // that each byte has to agree, not just the look.
        ASSERT_TRUE(DiagPicture::RenderAndSave(direct, DiagPicture::Gif, diagram, name, nullptr,
                                               nullptr, true, &error))
            << qPrintable(error);
        const auto published = byMany.find(QStringLiteral("img_gen/") + name);
        ASSERT_NE(published, byMany.end()) << qPrintable(name);
        EXPECT_EQ(fileHashes(direct)[name], published->second) << qPrintable(name);
        ++diagrams;
    }
    EXPECT_GE(diagrams, 3);
    ASSERT_NE(site, nullptr);

    // What the export wrote goes, and one thread makes it again.
    int generated = 0;
    for (const auto &[path, hash] : byMany) {
        const auto before = shipped.find(path);
        // A file goes if it is new or if its content changed. One that is still as it was shipped
        // stays, even if the export wrote it again with the same bytes. The files removed have to
        // come from the second run, so leftovers of the first cannot pass for its work.
        if (before == shipped.end() || before->second != hash) {
            ASSERT_TRUE(QFile::remove(JoinPath(root, path))) << qPrintable(path);
            ++generated;
        }
    }
    EXPECT_GT(generated, 40);
    // Goes past the dialog because the number of threads is set in the request. The rest describes
    // the same export: this project, this site, pages into the site's page folder.
    SiteExportRequest request;
    request.doc = doc;
    request.site = site;
    request.outputFolder = GetSiteGenFolder(doc, site, 1);
    request.threads = 1;
    ASSERT_EQ(ExportHtmlXml(request), 1) << qPrintable(pane());
    const std::map<QString, QByteArray> byOne = fileHashes(root);
    // An equal number of files, together with each path of the first run having the same hash in
    // the second, means that both sites are the same. A missing path is compared as an empty hash
    // and so fails with its name.
    EXPECT_EQ(byOne.size(), byMany.size());
    for (const auto &[path, hash] : byMany)
        EXPECT_EQ(byOne.count(path) ? byOne.at(path) : QByteArray(), hash) << qPrintable(path);
}

TEST_F(SiteExportTest, TheDemoAsUnpackedFromItsCabinetIsPublishedAtOnce)
{
    // "Demo Project..." unpacks the cabinet; the site's folders come with it.
    const QString folder = filePath(QStringLiteral("Unpacked"));
    // The project is opened from the unpacked folder, and its site folder is relative. The pages
    // are therefore expected below that folder without any being made by the test.
    ASSERT_TRUE(Cabinet::extract(TestPaths::binDir() + QStringLiteral("/DemoComp.Cab"), folder));
    CProjDoc *doc = m_app.open(QDir(folder).filePath(QStringLiteral("DemoComp.prj")));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(
        menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("DemoComp on the web"), false)));
    EXPECT_TRUE(
        QFileInfo::exists(QDir(folder).filePath(QStringLiteral("site/html_gen/FDI00001.htm"))))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(
        QFileInfo::exists(QDir(folder).filePath(QStringLiteral("site/img_gen/FDI00001.gif"))));
}
} // namespace

TEST_F(SiteExportTest, TheAnalysisOfAFreshlyPublishedDemoFindsNoPictureOutsideItsElement)
{
    // The pictures and maps the export writes into a diagram's page are the
    // page's own: the analysis accepts them; a copy of one in another page
    // is still reported.
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(
        menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("DemoComp on the web"), false)));
    const QString folder =
        JoinPath(QFileInfo(doc->GetPathName()).absolutePath(), QStringLiteral("site"));
    const QStringList pages =
        filesIn(JoinPath(folder, QStringLiteral("html_gen")), QStringLiteral("*.htm"));
    QString withPicture;
    // The last page that carries a picture's name is the one kept; which one does not matter, as
    // long as there is one to copy.
    for (const QString &page : pages) {
        if (read(page).contains(QLatin1String("NAME=\"ZUN_"), Qt::CaseInsensitive)
            || read(page).contains(QLatin1String("name=\"ZUN_")))
            withPicture = page;
    }
    ASSERT_FALSE(withPicture.isEmpty());
    // The copy goes into the site's root and not among the generated pages, so it is a page that
    // no diagram owns, although its content is the same to the letter.
    QFile copy(JoinPath(folder, QStringLiteral("copied.htm")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(read(withPicture).toUtf8());
    // Closing writes out what is still buffered, so the analysis reads the whole page.
    copy.close();

    ASSERT_TRUE(menuCommand(CProjDoc::CmdHtmlDocuments,
                            analysisRunner(QStringLiteral("DemoComp on the web"))));
    QStringList inGenerated;
    QStringList inCopy;
    for (const auto &msg : doc->checkMessages()) {
        // Only the two numbers that concern pictures and maps are looked at. Other findings about
        // the demo's pages may exist and are not the business of this test.
        if (msg->msgNr != 113 && msg->msgNr != 114)
            continue;
        (msg->text1.endsWith(QLatin1String("copied.htm")) ? inCopy : inGenerated)
            << msg->text1 + QLatin1Char(' ') + msg->text2;
    }
    EXPECT_TRUE(inGenerated.isEmpty()) << qPrintable(inGenerated.join('\n'));
    EXPECT_GE(inCopy.size(), 2) << qPrintable(pane());
}

TEST_F(SiteExportTest, ADiagramOfShapesIsPublishedFromItsCopyAsItIsDrawnItself)
{
    // Diagrams of shapes alone are measured, mapped and painted on the
    // writer's threads from a copy of their symbols: the project's symbols
    // are not painted, and what is published is what the diagram draws.
    CProjDoc *doc = m_app.buildProject(
        QStringLiteral("Shapes"),
        QStringLiteral("project \"Shapes\"\n"
                       "object board OUN \"DemoComp\"\n"
                       "object sales OUN \"Sales & more\"\n"
                       "object director POS \"Director\"\n"
                       "object sell ACT \"Sell a bicycle\"\n"
                       "object advise ACT \"Advise the customer about every part of a bicycle\"\n"
                       "object inStock DEC \"Parts in stock?\"\n"
                       "object walkIn STA \"Customer walks in\"\n"
                       "object done END \"Bicycle delivered\"\n"
                       "diagram org OCH \"Organisation\" root board\n"
                       "symbol sBoard org S14 board 3100 -100 1400 900\n"
                       "symbol sDirector org S15 director 4800 -100 1400 900\n"
                       "symbol sSales org S14 sales 850 -1700 1300 900\n"
                       "diagram flow FDI \"Selling\" root sell\n"
                       "symbol sWalkIn flow S71 walkIn 100 -100 1440 600\n"
                       "symbol sAdvise flow S24 advise 100 -1000 1440 600\n"
                       "symbol sInStock flow S25 inStock 2300 -1000 1440 600\n"
                       "symbol sDone flow S100 done 4500 -3700 1440 600\n"));
    ASSERT_NE(doc, nullptr);
    std::vector<CDiagObj *> diagrams;
    for (CDictObj *obj : dictObjects(doc)) {
        if (auto *diagram = dynamic_cast<CDiagObj *>(obj))
            diagrams.push_back(diagram);
    }
    ASSERT_EQ(diagrams.size(), 2u);
    // Own looks: a shadow, a fill and a shadow turned off.
    CAtrType shadow;
    shadow.m_id = 47;
    CAtrType fill;
    fill.m_id = 116;
    for (CDiagObj *diagram : diagrams) {
        const std::vector<CDiagRel *> symbols = diagram->symbols();
        ASSERT_GE(symbols.size(), 3u);
        // Written without undo, since nothing here is taken back. The first symbol gets a shadow,
        // the second a fill and a shadow, the third has its shadow turned off, so a copy that lost
        // or mixed up such settings would be drawn differently.
        symbols[0]->SetAtrValue(CObj::SetNoUndo, doc, &shadow, Variant::fromLong(1));
        symbols[1]->SetAtrValue(CObj::SetNoUndo, doc, &fill, Variant::fromLong(0x3366CC));
        symbols[1]->SetAtrValue(CObj::SetNoUndo, doc, &shadow, Variant::fromLong(1));
        symbols[2]->SetAtrValue(CObj::SetNoUndo, doc, &shadow, Variant::fromLong(0));
        // Empties what the symbols remember of their text layout. After the export this memory
        // must still be empty, which is the proof that the project's own symbols were not painted.
        for (CDiagRel *symbol : symbols)
            symbol->dropTextRects();
    }
    CDictObj *site = addSite(doc, QStringLiteral("Web"));
    site->m_dictFlags |= SiteMenusFlag;
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("Web"), false)));
    ASSERT_EQ(paneLines().last(), QStringLiteral("HTML-Export is finished"));

    const QString pages = GetSiteGenFolder(doc, site, 1);
    const QString images = GetSiteGenFolder(doc, site, 3);
    const QString direct = filePath(QStringLiteral("direct"));
    ASSERT_TRUE(QDir().mkpath(direct));
    for (const CDiagObj *diagram : diagrams) {
        // Has to come before the drawing below, which paints this diagram's symbols directly and
        // may fill that memory again.
        for (const CDiagRel *symbol : diagram->symbols())
            EXPECT_EQ(symbol->textRects(), nullptr) << qPrintable(symbol->GetDisplayName(1));
        // The picture, its size and its map as the diagram makes them itself.
        const QString name = PageBaseName(diagram) + QStringLiteral(".gif");
        QString error;
        ASSERT_TRUE(DiagPicture::RenderAndSave(direct, DiagPicture::Gif, diagram, name, nullptr,
                                               nullptr, true, &error))
            << qPrintable(error);
        // Compared before MakeObjectPicture is called, because that call is given the site's own
        // picture folder and might replace the published file.
        EXPECT_EQ(fileHashes(direct)[name], fileHashes(images)[name]) << qPrintable(name);
        PictureRequest request;
        request.doc = doc;
        request.view = diagram;
        request.imageFolder = images;
        request.pageFolder = pages;
        request.site = site;
        PictureResult itself;
        ASSERT_TRUE(MakeObjectPicture(request, &itself, &error)) << qPrintable(error);
        EXPECT_EQ(itself.map.count(QStringLiteral("showMenu(")), shownSymbols(diagram));
        EXPECT_GE(shownSymbols(diagram), 3);
        const QString page =
            read(QDir(pages).filePath(PageBaseName(diagram) + QStringLiteral(".htm")));
        // The image element carries the picture's path and size, so finding it unchanged in the
        // page shows that measuring the copy gave the same numbers as measuring the diagram.
        EXPECT_TRUE(page.contains(PictureImageElement(itself)))
            << qPrintable(PictureImageElement(itself)) << "\n"
            << qPrintable(page);
    }
}

// The start page carries the project's own name, not the name of its file.
TEST_F(SiteExportTest, TheStartPageIsTitledWithTheProjectsOwnName)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    const CAtrType *name = FindAtrTypeById(CProjDoc::AtrName, nullptr);
    ASSERT_NE(name, nullptr);
    // The name is changed inside the project only. Its file keeps its name, so the site is still
    // found beside it, and the "&" must appear escaped in both the title and the heading.
    ASSERT_EQ(
        doc->SetAtrValue(1, doc, name, Variant::fromString(QStringLiteral("Kalle Bakery & Sons"))),
        1);
    ASSERT_TRUE(
        menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("DemoComp on the web"), false)));
    const QString index =
        JoinPath(QFileInfo(doc->GetPathName()).absolutePath(), QStringLiteral("site/index.htm"));
    const QString text = read(index);
    EXPECT_TRUE(text.contains(QStringLiteral("<TITLE>Kalle Bakery &amp; Sons</TITLE>")))
        << qPrintable(text.left(600));
    EXPECT_TRUE(text.contains(QStringLiteral("<H1>Kalle Bakery &amp; Sons</H1>")));
}

// Where the user chooses an export into a site, the dialog says what it
// replaces and where own text is kept; other formats do not show it.
TEST_F(SiteExportTest, TheSitePageOfTheExportDialogSaysWhatAnExportReplaces)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    QString shownForSite;
    // Starts as true, the value the test does not want, so that a runner which leaves early fails
    // the check at the end. The text for the site starts empty for the same reason.
    bool shownForText = true;
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, [&](QDialog &dialog) {
        auto *exchange = qobject_cast<CDlgExp *>(&dialog);
        if (!exchange)
            return int(QDialog::Rejected);
        auto *note = exchange->findChild<QLabel *>(QStringLiteral("siteNote"));
        if (!note)
            return int(QDialog::Rejected);
        exchange->OnFormatChange(exchange->formatBox()->findText(QStringLiteral("HTML Documents")));
        // Asks whether the note would be seen if the dialog were, so the answer is right even when
        // the dialog is not on the screen; isVisible would be false then.
        shownForSite = note->isVisibleTo(exchange) ? note->text() : QString();
        exchange->OnFormatChange(
            exchange->formatBox()->findText(QStringLiteral("Own file specification")));
        shownForText = note->isVisibleTo(exchange);
        return int(QDialog::Rejected);
    }));
    EXPECT_TRUE(shownForSite.contains(QStringLiteral("\"html_gen\""))) << qPrintable(shownForSite);
    EXPECT_TRUE(shownForSite.contains(QStringLiteral("description pages")));
    EXPECT_TRUE(shownForSite.contains(QStringLiteral("open in the HTML editor")));
    EXPECT_FALSE(shownForText);
}

// A diagram's published picture older than the diagram (an object it shows
// was renamed after the export) is found by the analysis, and the repair on
// the finding renews the picture; the page is then up to date.
TEST_F(SiteExportTest, APublishedPictureOlderThanItsDiagramIsFoundAndRenewed)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(
        menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("DemoComp on the web"), false)));
    CDiagObj *diagram = nullptr;
    CDictObj *shown = nullptr;
    for (const auto &obj : doc->GetObjList()) {
        auto *d = dynamic_cast<CDiagObj *>(obj.get());
        if (!d)
            continue;
        for (const CDiagRel *symbol : d->symbols()) {
            auto *element = dynamic_cast<CDictObj *>(symbol->GetShownElement());
            // The first fitting pair is kept, because once a diagram is set the condition fails,
            // though the loops run on. The symbol must show an object that can be renamed and be
            // of the rectangle kind.
            if (!diagram && element && symbol->isKindOf(CDiagRelRect::staticClass())) {
                diagram = d;
                shown = element;
            }
        }
    }
    ASSERT_NE(shown, nullptr);
    const QString folder =
        JoinPath(QFileInfo(doc->GetPathName()).absolutePath(), QStringLiteral("site"));
    const QString base = PageBaseName(diagram);
    const QString picture =
        JoinPath(folder, QStringLiteral("img_gen/") + base + QStringLiteral(".gif"));
    const QString page =
        JoinPath(folder, QStringLiteral("html_gen/") + base + QStringLiteral(".htm"));
    ASSERT_TRUE(QFileInfo::exists(picture));
    {
        // Published an hour ago.
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Moving the file's time back an hour keeps the test independent of how finely times are
        // recorded: the rename that follows is newer beyond doubt, even if it happens within the
        // same second as the export.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    const CAtrType *nameAtr = nullptr;
    // The attribute is found by its role as the name and not by a number, since which attribute
    // holds the name is a matter of the object's type.
    for (const CAtrType *atr : shown->type()->m_atrTypes) {
        if (atr->m_metaType == CAtrType::MetaName)
            nameAtr = atr;
    }
    ASSERT_NE(nameAtr, nullptr);
    ASSERT_TRUE(shown->SetAtrValue(CObj::SetUndo, doc, nameAtr,
                                   Variant::fromString(QStringLiteral("Back office"))));

    const auto analyze = [&] {
        return menuCommand(CProjDoc::CmdHtmlDocuments,
                           analysisRunner(QStringLiteral("DemoComp on the web")));
    };
    // Reads the messages afresh at each call, so it reports the latest analysis. Number and second
    // text are joined, for instance "113 IMG ZUN_FDI00001", and the path must match in full, so
    // findings about other pages stay out.
    const auto findingsOf = [&](const QString &path) {
        QStringList found;
        for (const auto &msg : doc->checkMessages()) {
            if (msg->text1 == path)
                found << QStringLiteral("%1 %2").arg(msg->msgNr).arg(msg->text2);
        }
        return found;
    };
    ASSERT_TRUE(analyze());
    EXPECT_EQ(findingsOf(page), QStringList{QStringLiteral("113 IMG ZUN_") + base})
        << qPrintable(pane());
    EXPECT_FALSE(paneLines().last().endsWith(QStringLiteral(" 0 warning(s)")));

    // "Update 1 diagram" on the finding's line.
    int line = 0;
    // The repair is offered on a line of the output pane, so the line number is taken from the
    // finding and handed to the menu. The menu returned belongs to the caller, hence the
    // unique_ptr.
    for (const auto &msg : doc->checkMessages()) {
        if (msg->text1 == page)
            line = msg->lineNr;
    }
    std::unique_ptr<QMenu> menu(m_app.frame()->outputBarDock()->lineMenu(line));
    ASSERT_NE(menu, nullptr);
    QAction *update = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("Update 1 diagram"))
            update = action;
    }
    ASSERT_NE(update, nullptr);
    // The action is triggered as a click would do it, and events are then let run so that work it
    // may have put off is finished before the file's time is read.
    update->trigger();
    ComposedApp::processEvents();
    // Compared in whole seconds and with "not earlier", because the two times may be recorded with
    // different fineness and the repair can fall into the same second as the change.
    EXPECT_GE(QFileInfo(picture).lastModified().toSecsSinceEpoch(),
              diagram->GetModifiedDate().toDateTime().toSecsSinceEpoch());
    ASSERT_TRUE(analyze());
    EXPECT_EQ(findingsOf(page), QStringList()) << qPrintable(pane());
}

// An export does not write over a page that the HTML editor holds open (the
// user's work there would be lost, and a save in the editor would write the
// old page back over the new): the page stays and the output bar names it;
// the other pages are written.
TEST_F(SiteExportTest, APageOpenInTheEditorIsLeftAndNamed)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    const QString siteName = QStringLiteral("DemoComp on the web");
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(siteName, false)));
    const QString pages =
        JoinPath(QFileInfo(doc->GetPathName()).absolutePath(), QStringLiteral("site/html_gen"));
    const QStringList written = filesIn(pages, QStringLiteral("*.htm"));
    ASSERT_GE(written.size(), 2);
    // The list is sorted and has at least two entries, so the first and last are different pages:
    // one stands for a page held open, the other for one that is renewed.
    const QString open = written.first();
    const QString other = written.last();
    writeFile(open, "<html><body><h1>Our bakery</h1><p>Bread at dawn</p></body></html>");
    // A date far back makes the question of whether a file was written again a plain comparison: a
    // file still at this time was not touched.
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(12, 0));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

    // Every picture as of long ago: those the export writes are newer.
    const QStringList pictures = filesIn(
        JoinPath(QFileInfo(doc->GetPathName()).absolutePath(), QStringLiteral("site/img_gen")),
        QStringLiteral("*.gif"));
    for (const QString &picture : pictures) {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

    // The start page open too: it is named once the details are complete.
    const QString index =
        JoinPath(QFileInfo(doc->GetPathName()).absolutePath(), QStringLiteral("site/index.htm"));
    // The marker makes this count as a start page of the export's own, which it would normally
    // renew. That way the page is left because the editor holds it, not because it is the user's.
    writeFile(index, QByteArray("<html><body>") + SiteIndexMarker + "Our own</body></html>");
    const QString indexBefore = read(index);
    // Must exist before the export starts, and it stays in place until the test ends. It stands
    // for the editor: it names the two pages as open and collects the pictures it is told about.
    const EditorPagesStandIn editor({open, index});
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, siteRunner(siteName, false)));
    EXPECT_EQ(read(open),
              QStringLiteral("<html><body><h1>Our bakery</h1><p>Bread at dawn</p></body></html>"));
    EXPECT_EQ(read(index), indexBefore);
    EXPECT_GT(QFileInfo(other).lastModified(), longAgo);
    EXPECT_TRUE(pane().contains(QFileInfo(open).fileName()
                                + QStringLiteral(" is open in the HTML editor and is not written "
                                                 "over")))
        << qPrintable(pane());
    const QStringList lines = paneLines();
    const qsizetype details = lines.indexOf(QStringLiteral("Details complete."));
    ASSERT_GE(details, 0) << qPrintable(pane());
    // The line about the start page must directly follow "Details complete.", since that page is
    // made after the objects' pages. value() gives an empty string past the end, so a missing line
    // fails the check instead of reaching outside the list.
    EXPECT_TRUE(lines.value(details + 1)
                    .endsWith(QStringLiteral(
                        "index.htm is open in the HTML editor and is not written over: save or "
                        "close it there, then export again to renew it.")))
        << qPrintable(pane());
    EXPECT_EQ(lines.last(), QStringLiteral("HTML-Export is finished"));
    // The editor hears of every diagram picture written anew, to show it
    // afresh wherever a page shows it.
    QStringList renewed;
    // The list is drawn from the files' times and not from the number of diagrams, so a picture
    // that the export left as it was is not expected among those the editor is told of.
    for (const QString &picture : pictures) {
        if (QFileInfo(picture).lastModified() > longAgo)
            renewed.append(QDir::cleanPath(picture));
    }
    ASSERT_FALSE(renewed.isEmpty());
    QStringList told = editor.rewritten;
    // Both lists are brought to one way of writing paths and sorted, because the order in which
    // the pictures are reported does not matter, only that the two name the same files.
    for (QString &path : told)
        path = QDir::cleanPath(path);
    renewed.sort();
    told.sort();
    EXPECT_EQ(told, renewed);
}

// After a site export the file exports still propose the project's own
// data-file folder, which the demo does not ship: OK makes it.
TEST_F(SiteExportTest, AfterASiteExportTheTextAndXpdlExportsProposeTheDataFolder)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    const QString dataFolder = doc->dataFolder();
    // The check at the end rests on this: only if the folder is missing now does its later
    // presence show that the export made it.
    ASSERT_FALSE(QDir(dataFolder).exists()) << qPrintable(dataFolder);
    ASSERT_TRUE(
        menuCommand(CDlgExp::CmdExport, siteRunner(QStringLiteral("DemoComp on the web"), true)));

    // The text export proposes it too (and is left unrun); the XPDL export
    // then writes into it.
    QString proposedForText;
    // This dialog is rejected after the look at its folder, so the text export cannot be what
    // creates the folder. menuCommand still returns true, since it reports that the dialog was
    // reached and not how it was answered.
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, [&proposedForText](QDialog &dialog) {
        auto *exchange = qobject_cast<CDlgExp *>(&dialog);
        if (!exchange)
            return int(QDialog::Rejected);
        exchange->OnFormatChange(
            exchange->formatBox()->findText(QStringLiteral("Own file specification")));
        proposedForText = edit(*exchange, CDlgExp::IdP1Edit)->text();
        return int(QDialog::Rejected);
    })) << qPrintable(m_prompt.boxTexts());
    EXPECT_EQ(QDir::cleanPath(proposedForText), QDir::cleanPath(dataFolder));
    QString proposed;
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport, [&proposed](QDialog &dialog) {
        auto *exchange = qobject_cast<CDlgExp *>(&dialog);
        if (!exchange)
            return int(QDialog::Rejected);
        exchange->OnFormatChange(exchange->formatBox()->findText(QStringLiteral("XPDL")));
        // Read before OK is pressed, while the field still holds what the dialog proposed. Only
        // the file name is filled in; the folder is left as it stands, so the file below can only
        // appear there if the proposal itself was used.
        proposed = edit(*exchange, CDlgExp::IdP1Edit)->text();
        edit(*exchange, CDlgExp::IdP2Edit)->setText(QStringLiteral("demo.xml"));
        exchange->OnOK();
        return exchange->result();
    })) << qPrintable(m_prompt.boxTexts());
    EXPECT_EQ(QDir::cleanPath(proposed), QDir::cleanPath(dataFolder));
    EXPECT_TRUE(QFileInfo::exists(JoinPath(dataFolder, QStringLiteral("demo.xml"))))
        << qPrintable(m_prompt.boxTexts());
}
