// The HTML editor's window with more than one page: a missing page offered
// for creation, a frameset whose frames are edited and saved each in its own
// file, and the site's repair working on the page that is open.
#include "HtmlEditorFixture.h"

#include <HtmlEditEngine.h>

#include <CDlgNewHtmlDoc.h>
#include <HtmlDocument.h>
#include <SiteService.h>

#include <FileUtil.h>

#include <OleDate.h>

#include <CommandId.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <algorithm>

#include <sys/stat.h>

namespace {

class HtmlEditorPagesTest : public HtmlEditorFixture
{
protected:
    // A finding's repair from its line's menu, as a click does; false when
    // the menu has no such entry enabled.
    bool repairFrom(const QString &findingLine, const QString &entry, int nth = 0)
    {
        // The line of the nth such finding (0 the first).
        const int count = dock()->pane()->lineCount();
        int line = 0;
        for (int n = 0; n <= nth; ++n) {
            do
                ++line;
            while (line <= count && !dock()->pane()->lineText(line).contains(findingLine));
        }
        if (line > count)
            line = 0;
        std::unique_ptr<QMenu> menu(line > 0 ? dock()->lineMenu(line) : nullptr);
        for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
            if (action->text().startsWith(entry) && action->isEnabled()) {
                action->trigger();
                ComposedApp::processEvents();
                return true;
            }
        }
        return false;
    }
    // fs/index.htm: a frameset of two frames, "left" and "right", each with
    // a paragraph ("l", "r"); the right page begins with `rightStart`.
    void writeFrameset(const QString &rightStart = QString())
    {
        write(QStringLiteral("fs/index.htm"),
              QStringLiteral("<html><frameset cols=\"30%,*\"><frame name=\"left\" src=\"left.htm\">"
                             "<frame name=\"right\" src=\"right.htm\"></frameset></html>"));
        write(QStringLiteral("fs/left.htm"),
              QStringLiteral("<html><body><p id=\"l\">Left</p></body></html>"));
        write(QStringLiteral("fs/right.htm"),
              rightStart + QStringLiteral("<html><body><p id=\"r\">Right</p></body></html>"));
    }
    // Opens a page as the site functions do (the findings, the tree's site
    // documents).
    void openSitePage(const QString &relative)
    {
        SiteService::installed()->OpenSiteDocument(
            m_doc, m_site, m_root, QFileInfo(relative).path(), QFileInfo(relative).fileName());
    }
};

} // namespace

TEST_F(HtmlEditorPagesTest, AMissingPageIsOfferedAFramesetIsEditedFrameByFrameAndRepairsGoLive)
{
    makeProject();

    // A missing page: the question names the page; No closes its window
    // and makes nothing.
    m_app.prompt().boxAnswers = {MsgBox::IdNo};
    openSitePage(QStringLiteral("pages/gone.htm"));
    const QString gone = QDir(m_root).filePath(QStringLiteral("pages/gone.htm"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return !m_app.prompt().boxes.isEmpty(); }));
    EXPECT_EQ(m_app.prompt().boxes[0].text,
              QStringLiteral("Error in %1\n\nCause: gone.htm is not found!\n\nDo you want to "
                             "create this document?")
                  .arg(QDir::toNativeSeparators(gone)));
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] { return !CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, gone); }));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_FALSE(HtmlEditEngine::started()) << "a failed load starts no web engine";

    // Yes: the New HTML document dialog makes it (the name fixed, the
    // program's stamp in it) and the same window shows it.
    m_app.prompt().boxes.clear();
    m_app.prompt().boxAnswers = {MsgBox::IdYes};
    QString proposed;
    bool nameFixed = false;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *create = qobject_cast<CDlgNewHtmlDoc *>(&dialog);
        if (!create)
            return int(QDialog::Rejected);
        proposed = create->documentEdit()->text();
        nameFixed = create->documentEdit()->isReadOnly();
        create->OnOK();
        return create->result();
    }};
    openSitePage(QStringLiteral("pages/new.htm"));
    const QString made = QDir(m_root).filePath(QStringLiteral("pages/new.htm"));
    CHtmlEditViewZun2 *shown = CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, made);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return !shown->loadFailed(); }))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(QDir::cleanPath(proposed), made);
    EXPECT_TRUE(nameFixed);
    EXPECT_TRUE(bytes(QStringLiteral("pages/new.htm")).contains("Kalvenorium v"));
    ASSERT_TRUE(waitReady(shown));
    shown->GetParentFrame()->close();
    ComposedApp::processEvents();

    // A frameset: one record per document; typing in the right frame changes
    // only its tree; a change only there still asks on close; Save writes it.
    writeFrameset(QStringLiteral("<!DOCTYPE html>\n"));
    CHtmlEditViewZun2 *frames = open(QStringLiteral("fs/index.htm"));
    ASSERT_NE(frames, nullptr);
    const QString right = QDir(m_root).filePath(QStringLiteral("fs/right.htm"));
    const QString left = QDir(m_root).filePath(QStringLiteral("fs/left.htm"));
    EXPECT_EQ(frames->documentPaths().size(), 3);
    EXPECT_TRUE(frames->GetParentFrame()->windowTitle().contains(QStringLiteral("TopDocument")));
    // Edited in its frames: the frameset's own document takes no input.
    EXPECT_EQ(js(frames, QStringLiteral("document.designMode")).toString(), QStringLiteral("off"));
    EXPECT_EQ(js(frames, QStringLiteral("document.getElementsByName('right')[0].contentDocument"
                                        ".designMode"))
                  .toString(),
              QStringLiteral("on"));
    const QByteArray leftBefore = frames->document(left)->toBytes();
    caretAtEnd(frames, QStringLiteral("r"), QStringLiteral("right"));
    QTest::keyClicks(keys(frames), QStringLiteral("xy"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return textOf(frames->document(right), QStringLiteral("r"))
                   == QStringLiteral("Rightxy");
        },
        20000))
        << qPrintable(textOf(frames->document(right), QStringLiteral("r"))) << "; "
        << focusState(frames);
    // The right frame is the document worked in: what is inserted goes there.
    ASSERT_TRUE(ComposedApp::waitFor([&] { return frames->activeDocumentPath() == right; }));
    EXPECT_TRUE(frames->GetParentFrame()->windowTitle().contains(
        QStringLiteral("; Active Document 'right.htm'")))
        << qPrintable(frames->GetParentFrame()->windowTitle());
    ASSERT_TRUE(ComposedApp::waitFor([&] { return frames->selection().focusOffset == 7; }));
    EXPECT_EQ(frames->GetSelectedEl().attribute(QStringLiteral("id")), QStringLiteral("r"));
    ASSERT_TRUE(frames->InsertHTML(QStringLiteral("<i>z</i>")));
    EXPECT_EQ(textOf(frames->document(right), QStringLiteral("r")), QStringLiteral("Rightxyz"));
    EXPECT_TRUE(waitJs(frames,
                       QStringLiteral("document.getElementsByName('right')[0].contentDocument"
                                      ".getElementById('r').textContent"),
                       QStringLiteral("Rightxyz")));
    EXPECT_EQ(frames->document(left)->toBytes(), leftBefore);
    m_app.prompt().boxes.clear();
    m_app.prompt().boxAnswers = {MsgBox::IdCancel};
    frames->GetParentFrame()->close();
    ComposedApp::processEvents();
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_EQ(m_app.prompt().boxes[0].text,
              QStringLiteral("Save changes to index.htm + subdocument (2)?"));
    m_app.prompt().boxAnswers = {MsgBox::IdYes};
    QPointer<ChildFrame> closing(frames->GetParentFrame());
    closing->close();
    ASSERT_TRUE(ComposedApp::waitFor([&] { return closing.isNull(); }));
    EXPECT_TRUE(bytes(QStringLiteral("fs/right.htm")).startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(bytes(QStringLiteral("fs/right.htm")).contains("Rightxy<i>z</i>"));
    EXPECT_TRUE(bytes(QStringLiteral("fs/left.htm")).contains("Left"));

    // With a page open, the repair of a page older than its object changes
    // the open tree, not the file, and the editor shows it modified. The
    // repair is one step of the editor's history beside the user's own:
    // undone, the element it changed comes back and the user's change stays.
    CDictObj *obj = addObject(m_doc, 2, 1, QStringLiteral("Take order"));
    set(m_doc, obj, 57, Variant::fromDate(OleDate::now()));
    write(QStringLiteral("b.htm"),
          QStringLiteral("<html><body><p><zun:atr atrtype=\"NAME\" objtype=\"%1\" extid_num=\"1\">"
                         "old name</zun:atr></p></body></html>")
              .arg(FindObjTypeById(2)->m_codeShort),
          QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
    CHtmlEditViewZun2 *live = open(QStringLiteral("b.htm"));
    ASSERT_NE(live, nullptr);
    const QByteArray onDisk = bytes(QStringLiteral("b.htm"));
    HtmlDocument *tree = live->document(QDir(m_root).filePath(QStringLiteral("b.htm")));
    ASSERT_NE(tree, nullptr);
    // The user's own change first: a paragraph at the top of the page.
    ASSERT_TRUE(live->InsertHTML(QStringLiteral("<p id=\"t\">Mine</p>")));
    ASSERT_EQ(live->undoHistory().size(), 1);
    ASSERT_TRUE(analyze({{CDlgAnalyzeHtml::IdBrokenLinks, false}}));
    ASSERT_TRUE(repairFrom(QStringLiteral("Warning(116)"), QStringLiteral("Make 1 doc")))
        << qPrintable(lines().join(QLatin1Char('\n')));
    ASSERT_EQ(live->document(QDir(m_root).filePath(QStringLiteral("b.htm"))), tree);
    EXPECT_EQ(tree->tags(QStringLiteral("atr")).value(0).innerText(), QStringLiteral("Take order"));
    EXPECT_EQ(bytes(QStringLiteral("b.htm")), onDisk);
    EXPECT_TRUE(live->isModified());
    EXPECT_TRUE(live->GetParentFrame()->windowTitle().endsWith(QStringLiteral(" *")));
    ASSERT_TRUE(waitReady(live));
    const QString atrText =
        QStringLiteral("document.getElementsByTagName('zun:atr')[0].textContent");
    EXPECT_TRUE(waitJs(live, atrText, QStringLiteral("Take order")));
    ASSERT_EQ(live->undoHistory().size(), 2);
    EXPECT_EQ(tree->undoUnitCount(), 0) << "no copy of the page is kept";
    live->GetParentFrame()->ActivateFrame();
    EXPECT_TRUE(m_app.command(CommandId::EditUndo));
    EXPECT_EQ(tree->tags(QStringLiteral("atr")).value(0).innerText(), QStringLiteral("old name"));
    EXPECT_EQ(textOf(tree, QStringLiteral("t")), QStringLiteral("Mine"));
    EXPECT_TRUE(waitJs(live, atrText, QStringLiteral("old name")));
    EXPECT_TRUE(live->isModified());
    EXPECT_TRUE(m_app.command(CommandId::EditRedo));
    EXPECT_EQ(tree->tags(QStringLiteral("atr")).value(0).innerText(), QStringLiteral("Take order"));
    EXPECT_TRUE(waitJs(live, atrText, QStringLiteral("Take order")));

    // Closing the project asks about the changed page first; Cancel keeps
    // the project and the page open.
    live->GetParentFrame()->ActivateFrame();
    m_app.prompt().boxes.clear();
    m_app.prompt().boxAnswers = {MsgBox::IdCancel};
    EXPECT_TRUE(m_app.command(CommandId::FileClose));
    ASSERT_FALSE(m_app.prompt().boxes.isEmpty());
    EXPECT_EQ(m_app.prompt().boxes[0].text, QStringLiteral("Save changes to b.htm?"));
    EXPECT_EQ(CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site,
                                                  QDir(m_root).filePath(QStringLiteral("b.htm"))),
              live);
    EXPECT_TRUE(live->isModified());
}

TEST_F(HtmlEditorPagesTest, BadPagesOpenOrAreRefusedWithAMessageAndNothingBreaks)
{
    makeProject();
    QRandomGenerator noise(40);
    QByteArray random(64 * 1024, '\0');
    for (char &c : random)
        c = char(noise.bounded(256));
    QByteArray large = "<html><body>\n";
    while (large.size() < 20 * 1024 * 1024)
        large += "<p>A paragraph of a large page, with <b>some</b> markup in it.</p>\n";
    large += "</body></html>\n";
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool opens;
        const char *linkTo = nullptr; // the page is a link to this file
        bool pipe = false;            // the page is a named pipe
    } cases[] = {
        // refused: nested deeper than a page can be read whole
        {"deep.htm", "<html><body>" + QByteArray("<div>").repeated(100000) + "x</body></html>",
         false},
        {"random.htm", random, true},
        {"large.htm", large, false},         // refused: larger than any page of a site
        {"folder.htm", QByteArray(), false}, // no file can be read there
        // a "page" that never ends: refused at the limit, not read for ever
        {"endless.htm", QByteArray(), false, "/dev/zero"},
        // a named pipe nobody writes to: read as the empty page it gives,
        // never waited on for a writer
        {"pipe.htm", QByteArray(), true, nullptr, true},
    };
    for (const auto &c : cases) {
        if (c.pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(m_root).filePath(QString::fromLatin1(c.name)))
                                   .constData(),
                               0600),
                      0);
        else if (c.linkTo)
            ASSERT_TRUE(QFile::link(QString::fromLatin1(c.linkTo),
                                    QDir(m_root).filePath(QString::fromLatin1(c.name))));
        else if (!c.bytes.isEmpty())
            writeFile(QDir(m_root).filePath(QString::fromLatin1(c.name)), c.bytes);
        else
            ASSERT_TRUE(QDir(m_root).mkdir(QString::fromLatin1(c.name)));
        m_app.prompt().boxes.clear();
        openSitePage(QString::fromLatin1(c.name));
        CHtmlEditViewZun2 *view = CHtmlEditViewZun2::FindHtmlEditView(
            m_doc, m_site, QDir(m_root).filePath(QString::fromLatin1(c.name)));
        ASSERT_NE(view, nullptr) << c.name;
        if (c.opens) {
            EXPECT_FALSE(view->loadFailed()) << c.name;
            EXPECT_TRUE(waitReady(view)) << c.name;
        } else {
            EXPECT_TRUE(view->loadFailed()) << c.name;
            ASSERT_EQ(m_app.prompt().boxes.size(), 1) << c.name;
            EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(QStringLiteral("cannot be edited")))
                << qPrintable(m_app.prompt().boxTexts());
            if (c.linkTo || c.bytes.size() > CHtmlEditViewZun2::MaxPageBytes)
                EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(
                    QStringLiteral("larger than %1 MB")
                        .arg(CHtmlEditViewZun2::MaxPageBytes / (1024 * 1024))))
                    << qPrintable(m_app.prompt().boxTexts());
        }
        EXPECT_FALSE(view->isModified()) << c.name;
        QPointer<ChildFrame> frame(view->GetParentFrame());
        frame->close();
        EXPECT_TRUE(ComposedApp::waitFor([&] { return frame.isNull(); })) << c.name;
    }
}

TEST_F(HtmlEditorPagesTest, PagesAreReadAsABrowserReadsThemOrRefusedAndSavedWithoutLoss)
{
    makeProject();
    const QByteArray comment = "<!-- " + QByteArray(4800, 'c') + " -->";
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text; // the paragraph's, as shown; empty: the page is refused
    } cases[] = {
        {"utf16.htm",
         QByteArray("\xFF\xFE", 2)
             + QStringEncoder(QStringConverter::Utf16LE)(QStringLiteral(
                 "<html><head><meta charset=\"utf-16\"></head><body><p>Gr\u00fc\u00dfe \u20ac "
                 "&lt;</p></body></html>")),
         QStringLiteral("Gr\u00fc\u00dfe \u20ac <")},
        {"late.htm",
         "<html><head>" + comment
             + "<meta charset=\"iso-8859-2\"></head><body><p>\xB9koda \xE8"
               "esk\xFD \xBE</p></body></html>",
         QStringLiteral("\u0161koda \u010desk\u00fd \u017e")},
        {"broken.htm",
         "<html><head><meta charset=\"utf-8\"></head><body><p>a\xFF \xF0\x9F\x98\x80</p></body>"
         "</html>",
         QString()},
        {"cp1252.htm",
         "<html><head><meta charset=\"utf-8\"></head><body><p>\x80 \x93q\x94</p></body></html>",
         QString()},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        writeFile(QDir(m_root).filePath(name), c.bytes);
        m_app.prompt().boxes.clear();
        openSitePage(name);
        CHtmlEditViewZun2 *view =
            CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, QDir(m_root).filePath(name));
        ASSERT_NE(view, nullptr) << c.name;
        if (c.text.isEmpty()) {
            EXPECT_TRUE(view->loadFailed()) << c.name;
            ASSERT_EQ(m_app.prompt().boxes.size(), 1) << c.name;
            EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(QStringLiteral("is not UTF-8")))
                << qPrintable(m_app.prompt().boxTexts());
            EXPECT_FALSE(m_app.isEnabled(CHtmlEditViewZun2::CmdSaveHtml)) << c.name;
        } else {
            ASSERT_FALSE(view->loadFailed()) << c.name << qPrintable(m_app.prompt().boxTexts());
            ASSERT_TRUE(waitReady(view)) << c.name;
            EXPECT_TRUE(
                waitJs(view, QStringLiteral("document.querySelector('p').textContent"), c.text))
                << c.name;
            // Saved without an edit, the page holds its text as it did.
            ASSERT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml)) << c.name;
            const std::unique_ptr<HtmlDocument> saved = HtmlDocument::fromBytes(bytes(name));
            ASSERT_NE(saved, nullptr) << c.name;
            EXPECT_EQ(saved->tags(QStringLiteral("p")).value(0).innerText(), c.text)
                << c.name << ": " << bytes(name).toHex().toStdString();
        }
        if (c.text.isEmpty())
            EXPECT_EQ(bytes(name), c.bytes) << c.name;
        QPointer<ChildFrame> frame(view->GetParentFrame());
        frame->close();
        EXPECT_TRUE(ComposedApp::waitFor([&] { return frame.isNull(); })) << c.name;
    }
}

TEST_F(HtmlEditorPagesTest, AReferenceToAControlCharacterLosesNothingAfterItShownOrSaved)
{
    makeProject();
    const char *const encodings[] = {"utf-8", "windows-1252"};
    const auto nameOf = [](const char *encoding) {
        return QStringLiteral("ref-%1.htm").arg(QLatin1String(encoding));
    };
    for (const char *encoding : encodings)
        writeFile(QDir(m_root).filePath(nameOf(encoding)),
                  QByteArray("<html><head><meta charset=\"") + encoding
                      + "\"></head><body><p id=\"r\" style=\"color:re&#1;d;font-weight:bold\" "
                        "title=\"a&#0;b;c\" lang=\"de\">x&#128;y&#12;z</p><p id=\"o\">o</p>"
                        "</body></html>");
    for (const char *encoding : encodings) {
        SCOPED_TRACE(encoding);
        const QString name = nameOf(encoding);
        const QByteArray before = bytes(name);
        CHtmlEditViewZun2 *view = open(name);
        ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
        // The surface shows what a browser shows: the declarations after
        // the reference apply, the attributes after it stand.
        EXPECT_TRUE(waitJs(view,
                           QStringLiteral("getComputedStyle(document.getElementById('r'))"
                                          ".fontWeight"),
                           QStringLiteral("700")));
        EXPECT_EQ(js(view, QStringLiteral("document.getElementById('r').title")).toString(),
                  QStringLiteral("a\uFFFDb;c"));
        EXPECT_EQ(js(view, QStringLiteral("document.getElementById('r').lang")).toString(),
                  QStringLiteral("de"));
        EXPECT_EQ(js(view, QStringLiteral("document.getElementById('r').textContent")).toString(),
                  QStringLiteral("x\u20ACy z"));
        // Saved without an edit, the page is as it was; saved after a key
        // elsewhere, it is written from the tree and holds all of it.
        ASSERT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml));
        EXPECT_EQ(bytes(name), before);
        HtmlDocument *tree = view->document(view->topPath());
        caretIn(view, QStringLiteral("o"));
        QTest::keyClicks(keys(view), QStringLiteral("k"));
        ASSERT_TRUE(ComposedApp::waitFor([&] { return textOf(tree, QStringLiteral("o")) != "o"; }));
        ASSERT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml));
        const std::unique_ptr<HtmlDocument> saved = HtmlDocument::fromBytes(bytes(name));
        ASSERT_NE(saved, nullptr);
        const HtmlElement p = byId(saved.get(), QStringLiteral("r"));
        EXPECT_EQ(p.attribute(QStringLiteral("style")),
                  QStringLiteral("color:re\uFFFDd;font-weight:bold"))
            << bytes(name).toStdString();
        EXPECT_EQ(p.attribute(QStringLiteral("title")), QStringLiteral("a\uFFFDb;c"));
        EXPECT_EQ(p.attribute(QStringLiteral("lang")), QStringLiteral("de"));
        EXPECT_EQ(p.innerText(), QStringLiteral("x\u20ACy z"));
        QPointer<ChildFrame> frame(view->GetParentFrame());
        frame->close();
        EXPECT_TRUE(ComposedApp::waitFor([&] { return frame.isNull(); }));
    }
}

TEST_F(HtmlEditorPagesTest, APageThatAsksToGoElsewhereStaysInItsView)
{
    makeProject();
    write(QStringLiteral("other.htm"),
          QStringLiteral("<html><body><p id=\"o\">Other</p></body></html>"));
    write(QStringLiteral("away.htm"),
          QStringLiteral("<html><head><meta http-equiv=\"refresh\" content=\"0; url=other.htm\">"
                         "</head><body><p id=\"a\">Away</p><a id=\"l\" href=\"other.htm\">l</a>"
                         "</body></html>"));
    write(QStringLiteral("gone.htm"),
          QStringLiteral("<html><head><meta http-equiv=\"refresh\" "
                         "content=\"0; url=http://example.com/\"></head><body><p id=\"g\">Gone"
                         "</p></body></html>"));
    for (const char *page : {"away.htm", "gone.htm"}) {
        CHtmlEditViewZun2 *view = open(QString::fromLatin1(page));
        ASSERT_NE(view, nullptr) << page << qPrintable(m_app.prompt().boxTexts());
        const QUrl shown = view->surface()->url();
        // The refresh would have come at once: a second for the engine to
        // act on it, and the view still shows its own page.
        EXPECT_FALSE(ComposedApp::waitFor(
            [&] {
                return view->surface()->url() != shown
                       || js(view, QStringLiteral("document.querySelectorAll('p').length")).toInt()
                              != 1
                       || !js(view, QStringLiteral("location.pathname"))
                               .toString()
                               .endsWith(QLatin1String(page));
            },
            1500))
            << page;
        EXPECT_TRUE(view->isReady()) << page;
        EXPECT_TRUE(view->surface()->url().path().endsWith(QLatin1String(page)));
    }
}

// A script of the page that ran would change the screen behind the tree's
// back, with no report of it.
TEST_F(HtmlEditorPagesTest, APagesOwnScriptsNeverRunOnTheSurface)
{
    makeProject();
    write(QStringLiteral("scripted.htm"),
          QStringLiteral("<html><body onload=\"document.body.setAttribute('data-loaded', '1')\">"
                         "<p id=\"p\">Text</p><script>document.getElementById('p')"
                         ".setAttribute('data-ran', '1');</script></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("scripted.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(js(view, QStringLiteral("document.getElementById('p').hasAttribute('data-ran')"
                                      " || document.body.hasAttribute('data-loaded')"))
                  .toBool(),
              false);
}

TEST_F(HtmlEditorPagesTest, APageIsReadyOrSaysWhyWithinTheStatedTime)
{
    makeProject();
    // Frames, objects and styles that point outside the site: none of them
    // is loaded, and none holds the page back.
    write(QStringLiteral("outside.htm"),
          QStringLiteral("<html><head><style>body { background: url(http://example.com/b.png) }"
                         "</style></head><body><p id=\"o\">Outside</p>"
                         "<iframe src=\"http://example.com/\"></iframe>"
                         "<iframe src=\"https://example.org/frame.htm\"></iframe>"
                         "<iframe></iframe>"
                         "<object data=\"http://example.com/movie.swf\"></object>"
                         "<embed src=\"http://example.com/clip\"></body></html>"));
    // A base address outside: the frame's relative address leads there.
    write(QStringLiteral("based.htm"),
          QStringLiteral("<html><head><base href=\"http://example.com/site/\"></head><body>"
                         "<p id=\"b\">Based</p><iframe src=\"inner.htm\"></iframe>"
                         "</body></html>"));
    write(QStringLiteral("inner.htm"), QStringLiteral("<html><body><p>Inner</p></body></html>"));
    // A page of 7.7 MB, under the most the editor takes.
    QString big = QStringLiteral("<html><body>\n");
    for (int i = 0; big.size() < 7700 * 1024; ++i)
        big += QStringLiteral("<p id=\"p%1\">Paragraph %1 of a long page, with <b>some</b> text "
                              "that goes on for a while as such pages do.</p>\n")
                   .arg(i);
    big += QStringLiteral("</body></html>\n");
    write(QStringLiteral("big.htm"), big);
    // A frame whose page is missing in the site.
    write(QStringLiteral("gap.htm"),
          QStringLiteral("<html><body><p id=\"g\">Gap</p><iframe src=\"nothere.htm\"></iframe>"
                         "</body></html>"));

    for (const char *page : {"outside.htm", "based.htm", "big.htm"}) {
        SCOPED_TRACE(page);
        QElapsedTimer clock;
        clock.start();
        CHtmlEditViewZun2 *view = open(QString::fromLatin1(page), false);
        ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
        // Ready, or the reason shown in the view, within the time the view
        // states.
        EXPECT_TRUE(ComposedApp::waitFor(
            [&] { return view->isReady() || !view->notReadyReason().isEmpty(); },
            CHtmlEditViewZun2::ReadyWithinMs + 5000))
            << clock.elapsed() << " ms";
        if (!view->isReady()) {
            const QList<QLabel *> notes = view->findChildren<QLabel *>();
            EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const QLabel *note) {
                return note->isVisible() && note->text() == view->notReadyReason();
            })) << qPrintable(view->notReadyReason());
        }
        // What lies outside holds nothing back: those pages become ready (a
        // slow machine may take longer than the stated time), and are edited
        // as pages.
        if (qstrcmp(page, "big.htm") != 0) {
            EXPECT_TRUE(waitReady(view)) << qPrintable(view->notReadyReason());
            EXPECT_EQ(js(view, QStringLiteral("document.designMode")).toString(),
                      QStringLiteral("on"));
        }
        EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
        view->GetParentFrame()->close();
        ComposedApp::processEvents();
    }

    // The missing frame's page holds nothing back either: the page is shown
    // with a note in the frame's place, and the missing page is offered once
    // it is.
    m_app.prompt().boxAnswers = {MsgBox::IdNo};
    QElapsedTimer clock;
    clock.start();
    CHtmlEditViewZun2 *gap = open(QStringLiteral("gap.htm"), false);
    ASSERT_NE(gap, nullptr) << qPrintable(m_app.prompt().boxTexts());
    QSignalSpy ready(gap, &CHtmlEditViewZun2::ready);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return !m_app.prompt().boxes.isEmpty(); },
                                     CHtmlEditViewZun2::ReadyWithinMs + 5000))
        << clock.elapsed() << " ms";
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(m_app.prompt().boxes[0].text,
              QStringLiteral("Error in %1\n\nCause: nothere.htm is not found!\n\nDo you want to "
                             "create this document?")
                  .arg(QDir::toNativeSeparators(QDir(m_root).filePath(QStringLiteral("gap.htm")))));
    EXPECT_FALSE(QFileInfo::exists(QDir(m_root).filePath(QStringLiteral("nothere.htm"))));
}

TEST_F(HtmlEditorPagesTest, AFrameBorderDraggedIsKeptInTheFramesetAsOneUndoStep)
{
    makeProject();
    writeFrameset();
    CHtmlEditViewZun2 *view = open(QStringLiteral("fs/index.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(view->documentPaths().size(), 3);
    HtmlDocument *top = view->document(view->topPath());
    const auto cols = [&] {
        return top->tags(QStringLiteral("frameset")).value(0).attribute(QStringLiteral("cols"));
    };
    const QString left = QStringLiteral("document.getElementsByName('left')[0]");
    const QString right = QStringLiteral("document.getElementsByName('right')[0]");
    const QString surfaceCols =
        QStringLiteral("document.getElementsByTagName('frameset')[0].getAttribute('cols')");
    // A frame that loads again loses what its document was given.
    const QString marked = left + QStringLiteral(".contentDocument.kalvMark === 1");
    js(view, left + QStringLiteral(".contentDocument.kalvMark = 1"));

    // The border between the frames dragged 150 pixels to the right: the
    // left column's percentage of what the frames take together.
    const QVariantList box =
        js(view, QStringLiteral("(function () { var l = %1.getBoundingClientRect(),"
                                " r = %2.getBoundingClientRect();"
                                " return [Math.round((l.right + r.left) / 2),"
                                " Math.round(l.top + l.height / 2), %1.offsetWidth,"
                                " %2.offsetWidth]; })()")
                     .arg(left, right))
            .toList();
    ASSERT_EQ(box.size(), 4);
    const QPoint from(box[0].toInt(), box[1].toInt());
    const QPoint to = from + QPoint(150, 0);
    const int available = box[2].toInt() + box[3].toInt();
    ASSERT_GT(available, 400);
    const int percent = ((box[2].toInt() + 150) * 100 + available / 2) / available;
    QTest::mouseMove(keys(view), from);
    QTest::mousePress(keys(view), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(keys(view), from + QPoint(50, 0));
    QTest::mouseMove(keys(view), to);
    QTest::mouseRelease(keys(view), Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return cols() != QStringLiteral("30%,*"); }, 20000))
        << "the frames took " << js(view, left + QStringLiteral(".offsetWidth")).toInt();
    EXPECT_EQ(cols(), QStringLiteral("%1%,*").arg(percent));
    EXPECT_EQ(view->undoHistory().size(), 1);
    EXPECT_TRUE(view->isModified());
    EXPECT_TRUE(waitJs(view, surfaceCols, cols()));
    EXPECT_TRUE(js(view, marked).toBool()) << "the frames were not loaded again";

    // One Undo takes it back, in the page and on the surface, frames kept.
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    EXPECT_EQ(cols(), QStringLiteral("30%,*"));
    EXPECT_TRUE(waitJs(view, surfaceCols, QStringLiteral("30%,*")));
    EXPECT_TRUE(js(view, marked).toBool());
    EXPECT_FALSE(view->isModified());

    // Made again and saved: the page keeps its new layout.
    ASSERT_TRUE(m_app.command(CommandId::EditRedo));
    ASSERT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml));
    EXPECT_TRUE(bytes(QStringLiteral("fs/index.htm"))
                    .contains(QStringLiteral("cols=\"%1%,*\"").arg(percent).toUtf8()))
        << bytes(QStringLiteral("fs/index.htm")).constData();
    EXPECT_FALSE(view->isModified());

    // A window resize changes the frames' sizes but not the page.
    QWidget *window = view->GetParentFrame();
    const int steps = view->undoHistory().size();
    const int width = js(view, left + QStringLiteral(".offsetWidth")).toInt();
    window->resize(window->width() - 120, window->height());
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return js(view, left + QStringLiteral(".offsetWidth")).toInt() != width; }, 20000));
    EXPECT_FALSE(view->isModified());
    EXPECT_EQ(view->undoHistory().size(), steps);
}

TEST_F(HtmlEditorPagesTest, AFramesPageThatIsMissingIsOfferedWhileTheFramesetIsShown)
{
    makeProject();
    const QString frameset =
        QStringLiteral("<html><frameset cols=\"30%,*\"><frame name=\"left\" src=\"left.htm\">"
                       "<frame name=\"right\" src=\"right.htm\"></frameset></html>");
    write(QStringLiteral("fs/index.htm"), frameset);
    write(QStringLiteral("fs/left.htm"),
          QStringLiteral("<html><body><p id=\"l\">Left</p></body></html>"));
    const QString index = QDir(m_root).filePath(QStringLiteral("fs/index.htm"));
    const QString right = QDir(m_root).filePath(QStringLiteral("fs/right.htm"));
    const QString question =
        QStringLiteral("Error in %1\n\nCause: right.htm is not found!\n\nDo you want to create "
                       "this document?")
            .arg(QDir::toNativeSeparators(index));

    // The frameset becomes ready with the page it has; No closes it.
    m_app.prompt().boxAnswers = {MsgBox::IdNo};
    QPointer<CHtmlEditViewZun2> refused = open(QStringLiteral("fs/index.htm"), false);
    ASSERT_FALSE(refused.isNull());
    ASSERT_TRUE(ComposedApp::waitFor([&] { return !m_app.prompt().boxes.isEmpty(); }, 60000));
    EXPECT_EQ(m_app.prompt().boxes[0].text, question);
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] { return !CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, index); }));
    EXPECT_FALSE(QFileInfo::exists(right));

    // Yes: the New HTML document dialog makes the frame's page and the same
    // window shows it beside the other, each frame to be edited and saved.
    m_app.prompt().boxes.clear();
    m_app.prompt().boxAnswers = {MsgBox::IdYes};
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *create = qobject_cast<CDlgNewHtmlDoc *>(&dialog);
        if (!create)
            return int(QDialog::Rejected);
        create->OnOK();
        return create->result();
    }};
    QPointer<CHtmlEditViewZun2> view = open(QStringLiteral("fs/index.htm"), false);
    ASSERT_FALSE(view.isNull());
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return view && view->documentPaths().size() == 3 && view->isReady(); }, 60000))
        << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_EQ(m_app.prompt().boxes[0].text, question);
    EXPECT_TRUE(QFileInfo(right).isFile());
    EXPECT_EQ(CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, right), view.data());
    caretAtEnd(view, QStringLiteral("l"), QStringLiteral("left"));
    QTest::keyClicks(keys(view), QStringLiteral("xy"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return textOf(view->document(view->documentPaths().value(1)), QStringLiteral("l"))
                       == QStringLiteral("Leftxy")
                   || textOf(view->document(view->documentPaths().value(2)), QStringLiteral("l"))
                          == QStringLiteral("Leftxy");
        },
        20000))
        << focusState(view);
    EXPECT_TRUE(view->isModified());
    EXPECT_TRUE(m_app.isEnabled(CHtmlEditViewZun2::CmdSaveHtml));
    EXPECT_TRUE(m_app.isEnabled(CommandId::EditUndo));
    EXPECT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml));
    EXPECT_TRUE(bytes(QStringLiteral("fs/left.htm")).contains("Leftxy"));
    QPointer<ChildFrame> frame(view->GetParentFrame());
    frame->close();
    ASSERT_TRUE(ComposedApp::waitFor([&] { return frame.isNull(); }));

    // A frame that names no page: the page is offered to be mended in the
    // user's text editor, which gets its path as one argument; the window
    // goes.
    const QString odd = QStringLiteral("odd name/unnamed.htm");
    write(odd, QStringLiteral("<html><frameset cols=\"50%,*\"><frame name=\"a\" src=\"left.htm\">"
                              "<frame name=\"b\"></frameset></html>"));
    const QString oddPath = QDir(m_root).filePath(odd);
    const QString said = QDir(folder()).filePath(QStringLiteral("editor said.txt"));
    const QString script = QDir(folder()).filePath(QStringLiteral("my editor.sh"));
    writeFile(
        script,
        QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"%1\"\n").arg(said).toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray visual = qgetenv("VISUAL");
    qputenv("VISUAL", ("\"" + script + "\"").toUtf8());
    m_app.prompt().boxes.clear();
    m_app.prompt().boxAnswers = {MsgBox::IdYes};
    openSitePage(odd);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return !m_app.prompt().boxes.isEmpty(); }));
    EXPECT_EQ(m_app.prompt().boxes[0].text,
              QStringLiteral("Error in %1\n\nOne of it's subdocuments has no name!\nThis has to "
                             "be corrected manually; Do you want to do this now?")
                  .arg(QDir::toNativeSeparators(oddPath)));
    EXPECT_TRUE(ComposedApp::waitFor([&] { return QFileInfo(said).size() > 0; }, 20000));
    QFile answer(said);
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(answer.readAll()), QStringLiteral("1|") + oddPath);
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] { return !CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, oddPath); }));
    qputenv("VISUAL", visual);
}

TEST_F(HtmlEditorPagesTest, AnOpenedPageTakesKeysAtOnceAndIsStampedAndRelinkedWhenSaved)
{
    makeProject();
    write(QStringLiteral("css/site.css"), QStringLiteral("p { color: #102030; }"));
    write(QStringLiteral("js/app.js"), QStringLiteral("var x;"));
    // A folder of the site that leads back to its root: the search for a
    // moved file still ends.
    ASSERT_TRUE(QFile::link(m_root, QDir(m_root).filePath(QStringLiteral("css/loop"))));
    write(QStringLiteral("pages/p.htm"),
          QStringLiteral("<html><head><meta name=\"GENERATOR\" content=\"MSHTML 6.00.2900\">"
                         "<link rel=\"stylesheet\" href=\"style/site.css\">"
                         "<script src=\"scripts/app.js\"></script></head>"
                         "<body><p id=\"t\">Text</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/p.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const QString stamp = QStringLiteral("Kalvenorium v") + VersionToString(KALV_VERSION_NUMBER);
    const auto refsOf = [](const HtmlDocument &page) {
        return QStringList{
            page.tags(QStringLiteral("meta")).value(0).attribute(QStringLiteral("content")),
            page.tags(QStringLiteral("link")).value(0).attribute(QStringLiteral("href")),
            page.tags(QStringLiteral("script")).value(0).attribute(QStringLiteral("src"))};
    };
    // As read: stamped and relinked, which is no change of the user's.
    EXPECT_EQ(refsOf(*tree(view)), (QStringList{stamp, QStringLiteral("../css/site.css"),
                                                QStringLiteral("../js/app.js")}));
    EXPECT_FALSE(view->isModified());

    // The keys typed first go into the page, without a click into it.
    ASSERT_TRUE(ComposedApp::waitFor([&] { return QApplication::focusWidget() == keys(view); }))
        << focusState(view);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("New "));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return textOf(tree(view), QStringLiteral("t")) == QStringLiteral("New Text"); },
        20000))
        << qPrintable(textOf(tree(view), QStringLiteral("t"))) << "; " << focusState(view);

    // The style sheet moves while the page is open: the saved page points
    // to where it is now, and says which program wrote it.
    ASSERT_TRUE(QDir(m_root).mkdir(QStringLiteral("styles")));
    ASSERT_TRUE(QFile::rename(QDir(m_root).filePath(QStringLiteral("css/site.css")),
                              QDir(m_root).filePath(QStringLiteral("styles/site.css"))));
    ASSERT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml));
    std::unique_ptr<HtmlDocument> saved =
        HtmlDocument::fromBytes(bytes(QStringLiteral("pages/p.htm")));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(refsOf(*saved), (QStringList{stamp, QStringLiteral("../styles/site.css"),
                                           QStringLiteral("../js/app.js")}));
    EXPECT_TRUE(byId(saved.get(), QStringLiteral("t")).innerText().contains(QStringLiteral("New")));
    EXPECT_FALSE(view->isModified());
    // The surface shows the page as saved.
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.querySelector('link').getAttribute('href')"),
                       QStringLiteral("../styles/site.css")));
}

TEST_F(HtmlEditorPagesTest, AFindingsMenuOpensItsPageWithTheLinkOrTheNamedElementSelected)
{
    makeProject();
    write(QStringLiteral("pages/f.htm"),
          QStringLiteral("<html><body><p><a id=\"gone\" href=\"nowhere.htm\">Gone</a></p>"
                         "<p><img id=\"one\" name=\"twin\" src=\"a.gif\">"
                         "<img id=\"two\" name=\"twin\" src=\"b.gif\">"
                         "<img id=\"three\" name=\"twin\" src=\"c.gif\"></p></body></html>"));
    ASSERT_TRUE(analyze());
    const QString path = QDir(m_root).filePath(QStringLiteral("pages/f.htm"));
    const auto selectedId = [&] {
        CHtmlEditViewZun2 *view = CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, path);
        return view && view->isReady() ? view->GetSelectedEl().attribute(QStringLiteral("id"))
                                       : QString();
    };
    ASSERT_TRUE(repairFrom(QStringLiteral("(112)"), QStringLiteral("Edit Link")))
        << qPrintable(lines().join(QLatin1Char('\n')));
    EXPECT_TRUE(ComposedApp::waitFor([&] { return selectedId() == QLatin1String("gone"); }, 60000))
        << qPrintable(selectedId());
    ASSERT_TRUE(repairFrom(QStringLiteral("(118)"), QStringLiteral("Select twin - 2")))
        << qPrintable(lines().join(QLatin1Char('\n')));
    EXPECT_TRUE(ComposedApp::waitFor([&] { return selectedId() == QLatin1String("two"); }, 20000))
        << qPrintable(selectedId());
    // The finding of the third of three names the third and the second; no
    // finding names a third element.
    ASSERT_TRUE(repairFrom(QStringLiteral("(118)"), QStringLiteral("Select twin - 1"), 1))
        << qPrintable(lines().join(QLatin1Char('\n')));
    EXPECT_TRUE(ComposedApp::waitFor([&] { return selectedId() == QLatin1String("three"); }, 20000))
        << qPrintable(selectedId());
    EXPECT_FALSE(repairFrom(QStringLiteral("(118)"), QStringLiteral("Select twin - 3"), 1));
    EXPECT_EQ(CHtmlEditViewZun2::allViews().size(), 1);
}
