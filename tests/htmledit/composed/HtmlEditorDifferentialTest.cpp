// The surface never parts from the trees: random sequences of what a user
// does run through the real surface on pages of several shapes, the
// surface's DOM compared with the trees after every step
// (HtmlSurfaceDifferential.h); and the sequences that once parted them, kept
// as regression cases. A longer random run goes by hand with
// KALV_DIFFERENTIAL_STEPS=<steps> (and KALV_DIFFERENTIAL_SEED,
// KALV_DIFFERENTIAL_PAGE for one page shape, KALV_DIFFERENTIAL_ROWS for
// long pages).
#include "HtmlSurfaceDifferential.h"

#include <HtmlLargePages.h>

#include <QFile>

namespace {

using SurfaceDifferential::Runner;
using SurfaceDifferential::Step;

class HtmlEditorDifferentialTest : public HtmlEditorFixture
{
protected:
    // The rows of the table and the paragraphs, the items of the site's
    // index: few, or as many as KALV_DIFFERENTIAL_ROWS says. On a page far
    // taller than the view a run starts in its middle, far from what the
    // view shows.
    static int longPageRows() { return qEnvironmentVariableIntValue("KALV_DIFFERENTIAL_ROWS"); }

    // Page shapes: large-page shapes made small, a shipped template with its
    // own elements, a frameset of two pages.
    QStringList writePages()
    {
        const int rows = longPageRows() > 0 ? longPageRows() : 12;
        const int items = longPageRows() > 0 ? longPageRows() : 30;
        write(QStringLiteral("pages/table.htm"),
              QString::fromUtf8(HtmlLargePages::page(HtmlLargePages::Table, rows)));
        write(QStringLiteral("pages/paragraphs.htm"),
              QString::fromUtf8(HtmlLargePages::page(HtmlLargePages::Paragraphs, rows)));
        write(QStringLiteral("pages/index.htm"),
              QString::fromUtf8(HtmlLargePages::page(HtmlLargePages::SiteIndex, 0, items)));
        QFile shipped(QStringLiteral(KALV_SOURCE_DIR "/res/templates/en/d_obj.htm"));
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
        write(QStringLiteral("pages/template.htm"),
              QString::fromUtf8(shipped.readAll())
                  .replace(QLatin1String("<H1>"), QLatin1String("<H1 id=\"start\">")));
        write(QStringLiteral("pages/left.htm"),
              QStringLiteral("<html><body><p id=\"l\">Left side</p><ul><li>one</li><li>two</li>"
                             "</ul></body></html>"));
        write(QStringLiteral("pages/right.htm"),
              QStringLiteral("<html><body><h2>Right</h2><p id=\"r\">Right <b>side</b></p>"
                             "<table border=\"1\"><tr><td>a</td><td>b</td></tr></table>"
                             "</body></html>"));
        write(QStringLiteral("pages/frames.htm"),
              QStringLiteral("<html><frameset cols=\"40%,*\"><frame name=\"left\" src=\"left.htm\">"
                             "<frame name=\"right\" src=\"right.htm\"></frameset></html>"));
        return {QStringLiteral("pages/table.htm"), QStringLiteral("pages/paragraphs.htm"),
                QStringLiteral("pages/index.htm"), QStringLiteral("pages/template.htm"),
                QStringLiteral("pages/frames.htm")};
    }

    // Where each page's runs start: the caret at the end of that element
    // (in that frame).
    static std::pair<QString, QString> startOf(const QString &page)
    {
        const int middle = longPageRows() > 0 ? longPageRows() / 2 : 5;
        if (page.endsWith(QLatin1String("index.htm")))
            return {QStringLiteral("l%1").arg(middle), QString()};
        if (page.endsWith(QLatin1String("template.htm")))
            return {QStringLiteral("start"), QString()};
        if (page.endsWith(QLatin1String("frames.htm")))
            return {QStringLiteral("r"), QStringLiteral("right")};
        return {QStringLiteral("c%1").arg(middle), QString()};
    }

    // A runner that opens a fresh copy of the page for each run.
    std::unique_ptr<Runner> runnerOf(const QString &page)
    {
        return std::make_unique<Runner>(m_app, [this, page] {
            // One copy, made anew for each run (the site's browser lists the
            // name from the first run on); a frameset's copy shows the same
            // frames.
            const QString copy = QDir(m_root).filePath(QStringLiteral("pages/run.htm"));
            QFile::remove(copy);
            QFile::copy(QDir(m_root).filePath(page), copy);
            CHtmlEditViewZun2 *view = open(QStringLiteral("pages/run.htm"));
            if (view) {
                const auto [element, frame] = startOf(page);
                caretAtEnd(view, element, frame);
            }
            return view;
        });
    }

    // Runs that many random steps on each page; the failures, shrunk.
    QStringList randomRuns(int steps, unsigned seed, int *run)
    {
        QStringList failures;
        // Every page shape in turn, or the one KALV_DIFFERENTIAL_PAGE names
        // (0: the table).
        QStringList pages = writePages();
        if (qEnvironmentVariableIsSet("KALV_DIFFERENTIAL_PAGE"))
            pages = pages.mid(qEnvironmentVariableIntValue("KALV_DIFFERENTIAL_PAGE"), 1);
        const int perPage = std::max(1, steps / int(pages.size()));
        for (const QString &page : pages) {
            std::unique_ptr<Runner> runner = runnerOf(page);
            // A fresh page every 150 steps: typing makes it grow.
            for (int done = 0; done < perPage; done += 150) {
                const QList<Step> sequence =
                    SurfaceDifferential::randomSteps(std::min(150, perPage - done), seed++);
                QString difference;
                const int failed = runner->run(sequence, &difference);
                if (failed == Runner::NotOpened) {
                    failures << page + QStringLiteral(": ") + difference;
                    break;
                }
                if (failed >= 0) {
                    // Whether the difference outlasts a second wait: on a
                    // loaded machine a report can come later than the
                    // check waits, and such a failure does not replay.
                    const bool lasted = !runner->differenceOf(runner->view()).isEmpty();
                    const QList<Step> shortest = runner->shrink(sequence.mid(0, failed + 1));
                    failures << QStringLiteral("%1 (seed %2%5): %3\n  after: %4")
                                    .arg(page)
                                    .arg(seed - 1)
                                    .arg(difference, Runner::describe(shortest),
                                         lasted ? QString()
                                                : QStringLiteral(", gone after a further wait"));
                }
            }
            *run += runner->stepsRun();
        }
        return failures;
    }

    // A paragraph holding an own element in an own element, and another
    // paragraph, opened with the caret at the end of the inner own element.
    CHtmlEditViewZun2 *openOwnElementsInAParagraph()
    {
        write(QStringLiteral("pages/own.htm"),
              QStringLiteral("<html><body><p id=\"p\">Unit 7<zun:atr id=\"o\" atrtype=\"name\" "
                             "objtype=\"UNI\" extid_num=\"7\">Unit <zun:atr id=\"e\" "
                             "atrtype=\"name\" objtype=\"UNI\" extid_num=\"8\">8</zun:atr>"
                             "</zun:atr> end</p><p id=\"q\">other</p></body></html>"));
        CHtmlEditViewZun2 *view = open(QStringLiteral("pages/own.htm"));
        if (view)
            caretAtEnd(view, QStringLiteral("e"));
        return view;
    }
    // A list put into the inner own element as the engine's Enter leaves
    // it, without an input event (the page's observer reports it); `then`
    // runs in the page right after that report, in the same turn.
    static bool leaveAListInTheOwnElement(CHtmlEditViewZun2 *view, const QString &then = {})
    {
        return js(view, QStringLiteral("(function () { var list = document.createElement('ul');"
                                       " var item = document.createElement('li');"
                                       " item.appendChild(document.createTextNode('item'));"
                                       " list.appendChild(item);"
                                       " document.getElementById('e').appendChild(list);"
                                       " Promise.resolve().then(function () { %1; });"
                                       " return true; })()")
                            .arg(then))
            .toBool();
    }
    // The screen and the tree alike, the list after the paragraph on both,
    // the own elements whole, and the tree's text holding `typed`.
    void expectTheListAfterTheParagraph(CHtmlEditViewZun2 *view, const QString &typed)
    {
        Runner runner(m_app, [] { return nullptr; });
        const QString difference = runner.differenceOf(view);
        EXPECT_TRUE(difference.isEmpty()) << qPrintable(difference);
        EXPECT_EQ(
            js(view, QStringLiteral("document.querySelector('ul').parentNode.tagName")).toString(),
            QStringLiteral("BODY"))
            << "the screen shows the list after the paragraph";
        HtmlDocument *tree = this->tree(view);
        ASSERT_NE(tree, nullptr);
        const QList<HtmlElement> lists = tree->tags(QStringLiteral("ul"));
        ASSERT_EQ(lists.size(), 1) << qPrintable(tree->body().innerHtml());
        EXPECT_EQ(lists[0].parent().node(), tree->body().node())
            << qPrintable(tree->body().innerHtml());
        EXPECT_TRUE(tree->body().innerText().contains(QLatin1String("item")));
        EXPECT_TRUE(tree->body().innerText().contains(typed))
            << qPrintable(tree->body().innerHtml());
        EXPECT_TRUE(tree->body().innerText().contains(QLatin1String("end")));
        EXPECT_EQ(tree->tags(QStringLiteral("atr")).size(), 2) << "the own elements stay whole";
    }
};

// A short run over every page shape; a long one by hand with
// KALV_DIFFERENTIAL_STEPS.
TEST_F(HtmlEditorDifferentialTest, RandomEditingKeepsTheSurfaceAndTheTreesAlike)
{
    const int steps = qEnvironmentVariableIsSet("KALV_DIFFERENTIAL_STEPS")
                          ? qEnvironmentVariableIntValue("KALV_DIFFERENTIAL_STEPS")
                          : 200;
    makeProject();
    const unsigned seed = qEnvironmentVariableIsSet("KALV_DIFFERENTIAL_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("KALV_DIFFERENTIAL_SEED"))
                              : 20261214u;
    int run = 0;
    const QStringList failures = randomRuns(steps, seed, &run);
    std::printf("differential check: %d steps, %d divergences\n", run, int(failures.size()));
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(QLatin1Char('\n')));
}

// Select Table, Right (the caret after the last row, inside the table), then
// content inserted there: it goes before the table in the tree as on the
// screen, and a later change of it shows it once.
TEST_F(HtmlEditorDifferentialTest, ContentInsertedAfterTheLastRowStandsWhereTheSurfaceShowsIt)
{
    makeProject();
    writePages();
    std::unique_ptr<Runner> runner = runnerOf(QStringLiteral("pages/table.htm"));
    const QList<Step> steps = {
        {Step::Command, 7}, // Select Table
        {Step::Move, 1},    // Right
        {Step::Paste, 2},   // a paragraph
        {Step::Command, 0}, // Bold
        {Step::Type, 0},    {Step::Undo}, {Step::Undo},
    };
    QString difference;
    EXPECT_EQ(runner->run(steps, &difference), -1) << qPrintable(difference);
    HtmlDocument *tree = this->tree(runner->view());
    ASSERT_NE(tree, nullptr);
    const QByteArray saved = tree->toBytes();
    EXPECT_EQ(HtmlDocument::fromBytes(saved)->body().innerHtml(), tree->body().innerHtml())
        << "the saved page reads back as the tree holds it";
}

// The engine's Bullet List inside a paragraph: the page shows the list
// after the paragraph, as the tree reads it, and what is typed next stands
// in the page as it does in the tree, where the caret was: at the end of
// the item's text, not at its start nor in the emptied paragraph. The key
// comes once the screen shows the tree's reading, and again before it does.
TEST_F(HtmlEditorDifferentialTest, TheEnginesListInsideAParagraphStandsAfterIt)
{
    makeProject();
    writePages();
    for (const bool waited : {true, false}) {
        SCOPED_TRACE(waited ? "the key after the reading is shown" : "the key at once");
        std::unique_ptr<Runner> runner = runnerOf(QStringLiteral("pages/paragraphs.htm"));
        QString difference;
        ASSERT_EQ(runner->run({}, &difference), -1) << qPrintable(difference);
        CHtmlEditViewZun2 *view = runner->view();
        // The caret in the text's last character, as a click there puts it.
        ASSERT_TRUE(js(view, QStringLiteral("(function () { var walk = document.createTreeWalker("
                                            "document.getElementById('c5'), NodeFilter.SHOW_TEXT);"
                                            " var text = null;"
                                            " for (var t = walk.nextNode(); t; t = walk.nextNode())"
                                            " text = t;"
                                            " document.getSelection().collapse(text, text.length);"
                                            " return true; })()"))
                        .toBool());
        runner->apply(view, {Step::Command, 3}); // Bullet List
        if (waited) {
            difference = runner->differenceOf(view);
            ASSERT_TRUE(difference.isEmpty()) << qPrintable(difference);
            EXPECT_TRUE(js(view, QStringLiteral("(function () { var n ="
                                                " document.getSelection().anchorNode;"
                                                " n = n.nodeType === 1 ? n : n.parentNode;"
                                                " return !!n.closest('li'); })()"))
                            .toBool())
                << "the caret stays in the list item";
        }
        runner->apply(view, {Step::Type, 'q' - 'a'});
        difference = runner->differenceOf(view);
        EXPECT_TRUE(difference.isEmpty()) << qPrintable(difference);
        HtmlDocument *tree = this->tree(view);
        ASSERT_NE(tree, nullptr);
        HtmlElement paragraph;
        for (const HtmlElement &element : tree->all()) {
            if (element.attribute(QStringLiteral("id")) == QLatin1String("c5"))
                paragraph = element;
        }
        ASSERT_FALSE(paragraph.isNull());
        EXPECT_FALSE(paragraph.innerHtml().contains(QLatin1String("<li")));
        EXPECT_FALSE(paragraph.innerText().contains(QLatin1Char('q')))
            << qPrintable(tree->body().innerHtml());
        const QList<HtmlElement> items = tree->tags(QStringLiteral("li"));
        ASSERT_EQ(items.size(), 1);
        EXPECT_TRUE(items[0].innerText().contains(QLatin1String("Unit 5")));
        EXPECT_TRUE(items[0].innerText().trimmed().endsWith(QLatin1String("words.q")))
            << qPrintable(tree->body().innerHtml());
    }
}

// A key the page takes while the program undoes what was typed before it:
// its report was on its way when the program changed the tree, and the
// page and the tree end alike all the same.
TEST_F(HtmlEditorDifferentialTest, InputOnItsWayWhileTheProgramChangesThePageEndsInTheTree)
{
    makeProject();
    writePages();
    std::unique_ptr<Runner> runner = runnerOf(QStringLiteral("pages/paragraphs.htm"));
    QString difference;
    ASSERT_EQ(runner->run(SurfaceDifferential::parseSteps(QStringLiteral("type 'x'")), &difference),
              -1)
        << qPrintable(difference);
    CHtmlEditViewZun2 *view = runner->view();
    view->surface()->setFocus();
    QWidget *keys = view->surface()->focusProxy() ? view->surface()->focusProxy() : view->surface();
    // Enter, and Undo before the page's report of it comes.
    QTest::keyClick(keys, Qt::Key_Return);
    m_app.command(CommandId::EditUndo);
    difference = runner->differenceOf(view);
    EXPECT_TRUE(difference.isEmpty()) << qPrintable(difference);
    runner->apply(view, {Step::Type, 'q' - 'a'});
    difference = runner->differenceOf(view);
    EXPECT_TRUE(difference.isEmpty()) << qPrintable(difference);
}

// A change the engine makes without an input event waits unreported until
// the next input; a patch of the program's in that document meanwhile (a
// paste elsewhere in it) must not lose it.
TEST_F(HtmlEditorDifferentialTest, AChangeWithoutAnInputEventOutlivesTheProgramsPatch)
{
    makeProject();
    writePages();
    std::unique_ptr<Runner> runner = runnerOf(QStringLiteral("pages/paragraphs.htm"));
    QString difference;
    ASSERT_EQ(runner->run(SurfaceDifferential::parseSteps(QStringLiteral("type 'x'")), &difference),
              -1)
        << qPrintable(difference);
    CHtmlEditViewZun2 *view = runner->view();
    // As the engine does: the page changes, no input event follows.
    ASSERT_TRUE(js(view, QStringLiteral("(function () { var p = document.getElementById('c3');"
                                        " p.appendChild(document.createTextNode('silent'));"
                                        " return true; })()"))
                    .toBool());
    runner->apply(view, {Step::Paste, 0});
    difference = runner->differenceOf(view);
    EXPECT_TRUE(difference.isEmpty()) << qPrintable(difference);
    HtmlDocument *tree = this->tree(view);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->body().innerText().contains(QLatin1String("silent")));
    EXPECT_TRUE(tree->body().innerText().contains(QLatin1String("pasted")));
    // Nor a change of the surface's own that is no input (a picture's
    // handles shown) before the next input is reported.
    ASSERT_TRUE(js(view, QStringLiteral("(function () { var p = document.getElementById('c2');"
                                        " p.appendChild(document.createTextNode('quiet'));"
                                        " var box = document.createElement('div');"
                                        " kalvEditor.internals.quietly(document, function () {"
                                        " document.documentElement.appendChild(box); });"
                                        " return true; })()"))
                    .toBool());
    runner->apply(view, {Step::Type, 'y' - 'a'});
    difference = runner->differenceOf(view);
    EXPECT_TRUE(difference.isEmpty()) << qPrintable(difference);
    EXPECT_TRUE(tree->body().innerText().contains(QLatin1String("quiet")));
}

// The engine's Indent on a list item can leave an empty item before the
// list it nests beside it. A page holding that shape shows it, keeps it
// through typing and reads back with the nested list beside the empty item,
// not inside it.
TEST_F(HtmlEditorDifferentialTest, AListBesideAnEmptyItemStaysBesideIt)
{
    makeProject();
    write(QStringLiteral("pages/list.htm"),
          QStringLiteral("<html><body><ul id=\"outer\"><li id=\"one\">one</li><li></li>"
                         "<ul id=\"nested\"><li>two</li></ul></ul></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/list.htm"));
    ASSERT_NE(view, nullptr);
    caretAtEnd(view, QStringLiteral("one"));
    Runner runner(m_app, [] { return nullptr; });
    runner.apply(view, {Step::Type, 'x' - 'a'});
    const QString difference = runner.differenceOf(view);
    EXPECT_TRUE(difference.isEmpty()) << qPrintable(difference);
    EXPECT_EQ(
        js(view, QStringLiteral("document.getElementById('nested').parentNode.id")).toString(),
        QStringLiteral("outer"))
        << "the screen shows the nested list beside the empty item";
    HtmlDocument *tree = this->tree(view);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->body().innerText().contains(QLatin1String("onex")));
    std::unique_ptr<HtmlDocument> saved = HtmlDocument::fromBytes(tree->toBytes());
    ASSERT_NE(saved, nullptr);
    const QList<HtmlElement> lists = saved->tags(QStringLiteral("ul"));
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[1].parent().node(), lists[0].node()) << qPrintable(saved->body().innerHtml());
}

// A list the engine's editing leaves inside an own element in a paragraph
// (its Enter there does): our reader keeps it there, a browser reading the
// saved page ends the paragraph at it. The screen shows it where the tree
// holds it, after the paragraph, the own elements whole, and typing goes on
// alike.
TEST_F(HtmlEditorDifferentialTest, AListLeftInsideAnOwnElementInAParagraphStandsAfterIt)
{
    makeProject();
    CHtmlEditViewZun2 *view = openOwnElementsInAParagraph();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(leaveAListInTheOwnElement(view));
    // The key is typed at once, before or after the screen shows the
    // reading (the next test makes it cross the reading every time).
    Runner runner(m_app, [] { return nullptr; });
    runner.apply(view, {Step::Type, 'x' - 'a'});
    expectTheListAfterTheParagraph(view, QStringLiteral("8x"));
}

// The same list, with input that reaches the page after the page reported
// the list and before the screen was given the tree's reading of it: the
// reading cannot be given then without losing that input. Each crossing
// comes in the same turn as the page's report, so it always crosses. The
// input is kept, the screen shows the reading once the input stops, and
// the caret stays where the input left it.
TEST_F(HtmlEditorDifferentialTest, InputCrossingTheScreensReadingIsKeptAndTheReadingStillShows)
{
    makeProject();
    const struct
    {
        const char *name;
        const char *crossing; // run in the page right after its report
        const char *kept;     // text of the tree after the key typed next
    } cases[] = {
        {"a key in the own element", "document.execCommand('insertText', false, 'x')", "8xy"},
        {"two keys",
         "document.execCommand('insertText', false, 'x');"
         " document.execCommand('insertText', false, 'w')",
         "8xwy"},
        {"a key in the list",
         "var r = document.createRange();"
         " r.selectNodeContents(document.querySelector('li'));"
         " r.collapse(false); getSelection().removeAllRanges();"
         " getSelection().addRange(r);"
         " document.execCommand('insertText', false, 'x')",
         "itemxy"},
        {"a key in another paragraph",
         "var r = document.createRange();"
         " r.selectNodeContents(document.getElementById('q'));"
         " r.collapse(false); getSelection().removeAllRanges();"
         " getSelection().addRange(r);"
         " document.execCommand('insertText', false, 'x')",
         "otherxy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CHtmlEditViewZun2 *view = openOwnElementsInAParagraph();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(leaveAListInTheOwnElement(view, QLatin1String(c.crossing)));
        Runner runner(m_app, [] { return nullptr; });
        const QString difference = runner.differenceOf(view);
        EXPECT_TRUE(difference.isEmpty()) << qPrintable(difference);
        // The caret stayed after the input: the next key follows it.
        runner.apply(view, {Step::Type, 'y' - 'a'});
        expectTheListAfterTheParagraph(view, QLatin1String(c.kept));
        m_app.prompt().boxAnswers = {MsgBox::IdNo};
        view->GetParentFrame()->close();
        ComposedApp::processEvents();
    }
}

// Sequences the random run once found parting the surface from a tree.
TEST_F(HtmlEditorDifferentialTest, SequencesThatOncePartedThemStayAlike)
{
    makeProject();
    writePages();
    // Each as the run printed it.
    const struct
    {
        const char *page;
        const char *steps;
    } cases[] = {
        {"pages/template.htm",
         "type 'e'; paste <b>bold</b> and plain; type 'z'; key 1000014; type 'r'; Undo; Delete; "
         "Delete; Backspace; type 'w'; command 33163; paste pasted; key 1000011; paste <b>bold</b> "
         "and plain; key 1000014; key 1000015; type 'm'; command 33163; key 1000013; key 1000012; "
         "command 33268; Undo; Backspace; type 'w'; Undo; key 1000013; Shift+key 1000012; "
         "Backspace; click at 57%,1%; type 'f'; type 'h'; Redo; type 'f'; Shift+key 1000014; "
         "Shift+key 1000013; click at 10%,38%; Undo; command 33267; type 'w'; type 'b'; type 'f'; "
         "click at 2%,71%; type 'q'; Delete; Shift+key 1000015; paste <p>one</p><p>two</p>; key "
         "1000010; paste <tr><td>row</td></tr>; paste <p>one</p><p>two</p>"},
        {"pages/template.htm",
         "key 1000014; key 1000011; command 33294; command 33284; Enter; Delete; key 1000013; "
         "command 33291; command 33294; Undo; Shift+key 1000015; Undo; type 'h'; Delete; key "
         "1000010; Redo; Undo; type 'l'; Backspace; command 33293; Undo; Shift+key 1000013; type "
         "'j'; Shift+key 1000011; key 1000015; paste <tr><td>row</td></tr>"},
        // The engine's Bullet List puts the list inside the paragraph.
        {"pages/paragraphs.htm", "command 33266; type 'a'; Enter"},
        // The engine's Indent in a cell just after Enter nests a cell.
        {"pages/table.htm", "Enter; command 33268; type 'a'"},
        // Paragraphs pasted into an own element inside a paragraph.
        {"pages/paragraphs.htm",
         "click at 71%,53%; key 1000013; paste <p>one</p><p>two</p>; type 'f'; click at 78%,62%; "
         "key 1000015; paste <p>one</p><p>two</p>"},
        // Enter, and Undo before the page's report of the Enter came.
        {"pages/index.htm",
         "type 'n'; Enter; paste <zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\"7\">Unit "
         "7</zun:atr>; key 1000013; type 'c'; click at 10%,75%; type 'x'; type 'h'; command 33284; "
         "Shift+key 1000011; Enter; Undo"},
        // A Delete the engine adds to the typing before it changes the page
        // without an input event.
        {"pages/frames.htm",
         "click at 18%,35%; paste <zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\"7\">Unit "
         "7</zun:atr>; type 'e'; Enter; Undo; Shift+key 1000012; click at 86%,83%; click at "
         "8%,83%; Delete; type 'o'; type 'q'; type 'n'; paste <zun:atr atrtype=\"name\" "
         "objtype=\"UNI\" extid_num=\"7\">Unit 7</zun:atr>; Delete"},
        // The engine's Bullet List on a linked line copies the link into the
        // list it makes inside the link.
        {"pages/index.htm",
         "key 1000014; type 'i'; Enter; Undo; key 1000014; paste <table><tr><td>x</td></tr></table"
         ">; click at 91%,2%; command 33292; type 'e'; key 1000010; type 'o'; Delete; paste <zun:a"
         "tr atrtype=\"name\" objtype=\"UNI\" extid_num=\"7\">Unit 7</zun:atr>; paste pasted; type"
         " 'c'; Shift+key 1000015; type 'b'; key 1000011; type 'b'; paste <ul><li>item</li></ul>; "
         "command 33285; type 'x'; command 33099; type 'z'; Shift+key 1000011; Shift+key 1000010; "
         "Enter; key 1000012; type 'p'; type 'd'; key 1000015; Backspace; type 'n'; type 'k'; Back"
         "space; type 'w'; type 's'; type 's'; key 1000014; key 1000012; key 1000012; Shift+key 10"
         "00012; type 'v'; key 1000012; click at 43%,31%; type 'g'; type 'p'; Undo; type 'y'; clic"
         "k at 15%,95%; command 33283; Undo; type 'b'; click at 91%,43%; Enter; command 33268; key"
         " 1000012; Backspace; Undo; key 1000014; paste <ul><li>item</li></ul>; key 1000013; Delet"
         "e; type 'g'; command 33266; type 'e'; key 1000010; type 'f'; paste <p>one</p><p>two</p>;"
         " type 'q'; Backspace; Shift+key 1000012; command 33294; key 1000015; command 33291; Shif"
         "t+key 1000011; key 1000010; Delete; command 33279; Shift+key 1000011; command 33099; Und"
         "o; Shift+key 1000013; type 'p'; Redo; type 'a'; click at 57%,32%; Undo; click at 42%,32%"
         "; type 'q'; Shift+key 1000012; type 'g'; Delete; key 1000012; type 'c'; Shift+key 100001"
         "2; command 33282; click at 86%,57%; command 33283; Redo; key 1000010; key 1000012; type "
         "'y'; key 1000014; type 'g'; paste <p>a paragraph</p>; Enter; Enter; type 'h'; Backspace;"
         " click at 71%,5%; Delete; click at 95%,86%; key 1000010; command 33266"},
        // Center on a line whose paragraph the engine puts inside a link
        // with the next link in it.
        {"pages/index.htm",
         "Delete; Enter; Delete; key 1000015; type 'b'; Backspace; Enter; Redo; paste pasted; Dele"
         "te; Delete; type 'h'; type 'q'; type 'n'; key 1000010; type 'd'; key 1000010; Shift+key "
         "1000012; click at 68%,4%; Delete; Undo; type 's'; key 1000013; key 1000012; command 3316"
         "2; click at 52%,8%; paste <zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\"7\">Unit"
         " 7</zun:atr>; Undo; Undo; click at 43%,11%; key 1000012; Redo; type 'r'; click at 77%,7%"
         "; type 'k'; Shift+key 1000013; command 33293; Backspace; key 1000014; type 'x'; command "
         "33279; command 33279; key 1000011; paste <p>a paragraph</p>; Backspace; key 1000014; com"
         "mand 33267; Shift+key 1000010; type 'l'; key 1000010; key 1000011; key 1000011; Delete; "
         "Enter; command 33291; Backspace; paste <b>bold</b> and plain; type 's'; Delete; Redo; pa"
         "ste <b>bold</b> and plain; type 'z'; Shift+key 1000015; Redo; Undo; type 'a'; key 100001"
         "0; paste <p>a paragraph</p>; type 'm'; key 1000014; click at 11%,86%; type 'f'; paste <b"
         ">bold</b> and plain; Delete; type 'n'; type 'v'; type 'w'; type 'm'; key 1000010; comman"
         "d 33267; Undo; Delete; type 'j'; type 'h'; command 33282; type 't'; key 1000015; Backspa"
         "ce; key 1000014; Shift+key 1000014; key 1000012; Shift+key 1000014; type 'r'; type 'n'; "
         "command 33162; paste <p>a paragraph</p>; Shift+key 1000014; type 'm'; click at 16%,41%; "
         "command 33267; command 33099"},
        // A line break the engine put into an emptied cell with no input
        // event after it.
        {"pages/template.htm",
         "type 'e'; Undo; Backspace; key 1000014; click at 33%,51%; Shift+key 1000015; Undo; paste"
         " <table><tr><td>x</td></tr></table>; key 1000015; Delete; Shift+key 1000010; type 'j'; U"
         "ndo; type 'v'; Delete; type 'b'; key 1000013; Enter; command 33163; command 33162; Backs"
         "pace; Enter; type 'a'; Undo; Undo; key 1000010; Shift+key 1000015; Shift+key 1000014; Sh"
         "ift+key 1000011; type 'p'; type 'n'; Shift+key 1000013; type 'u'; type 'm'; key 1000013;"
         " key 1000010; click at 65%,83%; command 33293; Undo; type 'j'; type 'c'; type 'j'; type "
         "'e'; type 'h'; key 1000015; Shift+key 1000014; click at 33%,19%; type 's'; type 'x'; typ"
         "e 't'; Undo; type 'l'; key 1000013; type 'g'; key 1000015; key 1000015; click at 52%,88%"
         "; command 33266; command 33282; key 1000011; type 'o'; type 'n'; command 33284; Delete; "
         "Shift+key 1000015; command 33266; Undo; Backspace; type 'j'; Delete; Backspace; Redo; ke"
         "y 1000010; Undo; command 33266; Delete; Shift+key 1000011; type 'r'; Redo; type 'l'; typ"
         "e 'l'; paste <p>one</p><p>two</p>; command 33163; Backspace; Undo; Shift+key 1000013; ke"
         "y 1000014; command 33160; type 'd'; key 1000011; Delete; paste <table><tr><td>x</td></tr"
         "></table>; paste pasted; Shift+key 1000012; Enter; Shift+key 1000014; type 'c'"},
        // A paragraph pasted over a selection from between rows.
        {"pages/table.htm",
         "type 'h'; Delete; paste <ul><li>item</li></ul>; paste <tr><td>row</td></tr>; type 'y'; U"
         "ndo; key 1000014; command 33267; type 't'; Backspace; key 1000010; Shift+key 1000011; Ba"
         "ckspace; type 'c'; type 'v'; command 33163; Delete; key 1000013; type 'r'; type 'l'; Ent"
         "er; Redo; key 1000011; type 'z'; type 'j'; type 'a'; Enter; type 'q'; type 'r'; Shift+ke"
         "y 1000015; type 'n'; click at 43%,16%; Shift+key 1000014; Redo; key 1000011; type 'z'; S"
         "hift+key 1000011; type 'w'; key 1000015; Delete; type 'm'; key 1000015; type 'x'; type '"
         "f'; click at 14%,72%; type 'v'; command 33099; type 'd'; Shift+key 1000010; type 'a'; Un"
         "do; Shift+key 1000010; Enter; paste <p>one</p><p>two</p>; key 1000010; Shift+key 1000010"
         "; type 'p'; type 'q'; type 's'; type 'j'; type 'j'; Enter; type 'y'; Redo; command 33163"
         "; type 'd'; Shift+key 1000010; click at 89%,55%; Backspace; Shift+key 1000012; Undo; Bac"
         "kspace; command 33099; type 'n'; key 1000013; paste <b>bold</b> and plain; type 'h'; pas"
         "te <b>bold</b> and plain; key 1000011; type 'v'; type 's'; type 'p'; type 'e'; click at "
         "46%,58%; command 33266; type 't'; key 1000013; Undo; type 'f'; command 33282; type 't'; "
         "Shift+key 1000013; paste <p>a paragraph</p>"},
        // A list pasted over a selection from a paragraph into a table.
        {"pages/template.htm",
         "type 'i'; type 'g'; key 1000013; command 33163; type 'j'; Undo; Enter; type 't'; key 100"
         "0010; key 1000011; Backspace; paste <ul><li>item</li></ul>; type 'l'; Backspace; Delete;"
         " command 33266; command 33099; Undo; Undo; Backspace; key 1000013; Shift+key 1000015; De"
         "lete; type 'g'; Shift+key 1000011; Shift+key 1000010; Redo; click at 44%,52%; key 100001"
         "1; Backspace; paste <zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\"7\">Unit 7</zu"
         "n:atr>; Shift+key 1000010; type 'l'; command 33279; command 33283; type 'm'; Shift+key 1"
         "000013; key 1000012; Shift+key 1000010; Shift+key 1000013; paste <ul><li>item</li></ul>"},
        // The engine's Indent on a list item leaves an empty item before the
        // list it nests.
        {"pages/template.htm",
         "Undo; Shift+key 1000012; key 1000011; Delete; click at 40%,49%; paste <b>bold</b> and pla"
         "in; key 1000010; type 'h'; paste <b>bold</b> and plain; Delete; type 'z'; command 33279; "
         "type 'j'; key 1000010; Backspace; paste <ul><li>item</li></ul>; click at 69%,41%; key 100"
         "0012; key 1000014; key 1000015; type 'v'; key 1000013; type 'n'; type 'c'; type 'l'; key "
         "1000010; key 1000011; click at 99%,41%; type 'b'; Redo; key 1000010; Backspace; paste pas"
         "ted; Delete; type 'i'; Backspace; type 'y'; key 1000010; Delete; type 'c'; key 1000010; E"
         "nter; type 'p'; key 1000013; paste <tr><td>row</td></tr>; Undo; Backspace; Delete; Shift+"
         "key 1000012; Shift+key 1000012; click at 53%,82%; command 33294; Shift+key 1000015; type "
         "'v'; key 1000015; Backspace; Backspace; key 1000015; paste <ul><li>item</li></ul>; Shift+"
         "key 1000012; type 'p'; Redo; type 'n'; Backspace; click at 62%,93%; key 1000013; key 1000"
         "010; type 'w'; type 'p'; Shift+key 1000013; paste <p>a paragraph</p>; type 'f'; Undo; com"
         "mand 33284; Backspace; type 'n'; type 'n'; type 'q'; Redo; Backspace; type 'e'; click at "
         "89%,63%; command 33162; Shift+key 1000013; type 'g'; Delete; Enter; type 'g'; Enter; Undo"
         "; Shift+key 1000014; Backspace; click at 17%,61%; type 'j'; key 1000011; Delete; type 'a'"
         "; paste <tr><td>row</td></tr>; type 'l'; type 'c'; type 'm'; Redo; key 1000010; paste <ul"
         "><li>item</li></ul>; paste <zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\"7\">Unit"
         " 7</zun:atr>; paste <p>a paragraph</p>; key 1000011; command 33266; key 1000015; Delete; "
         "type 'o'; command 33268"},
        // The engine's Enter leaves a list inside two own elements in a
        // paragraph.
        {"pages/frames.htm",
         "type 'i'; type 'd'; Enter; type 'r'; paste <p>a paragraph</p>; Backspace; key 1000015; Un"
         "do; type 'p'; key 1000014; key 1000011; type 'q'; click at 99%,98%; command 33283; key 10"
         "00014; command 33293; type 'o'; Delete; click at 63%,59%; key 1000014; paste <p>a paragra"
         "ph</p>; click at 43%,11%; type 'm'; type 'u'; Backspace; Delete; paste <ul><li>item</li><"
         "/ul>; Undo; Backspace; Backspace; Delete; command 33268; Delete; Undo; type 'p'; Shift+ke"
         "y 1000014; type 'h'; Delete; command 33291; type 'b'; type 't'; type 'h'; click at 21%,64"
         "%; paste <zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\"7\">Unit 7</zun:atr>; Sh"
         "ift+key 1000015; type 'r'; key 1000010; command 33267; key 1000015; paste pasted; type 'w"
         "'; paste <tr><td>row</td></tr>; key 1000012; paste <b>bold</b> and plain; Undo; paste <zu"
         "n:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\"7\">Unit 7</zun:atr>; Backspace; pas"
         "te <ul><li>item</li></ul>; type 'u'; Backspace; type 'v'; type 'e'; type 'i'; key 1000010"
         "; click at 85%,50%; type 'g'; Undo; command 33160; type 'x'; Delete; type 'a'; key 100001"
         "0; type 'i'; Backspace; type 'v'; type 's'; key 1000012; key 1000013; type 'k'; key 10000"
         "12; Undo; click at 31%,62%; type 'd'; Enter"},
        // The engine's Enter in a bold text of an item holding paragraphs
        // puts an item inside the bold text.
        {"pages/table.htm",
         "Undo; paste <p>a paragraph</p>; type 'v'; Undo; type 'a'; type 'z'; Delete; paste pasted;"
         " type 'c'; Delete; type 'i'; Delete; Shift+key 1000011; Shift+key 1000014; Shift+key 1000"
         "013; type 'b'; type 'g'; paste <p>one</p><p>two</p>; command 33291; Shift+key 1000013; ty"
         "pe 'h'; key 1000013; click at 90%,48%; key 1000013; Backspace; Backspace; Delete; key 100"
         "0011; command 33284; Undo; type 'g'; paste <table><tr><td>x</td></tr></table>; type 'n'; "
         "click at 22%,47%; command 33266; type 'e'; Delete; Shift+key 1000012; key 1000010; paste "
         "<p>one</p><p>two</p>; click at 83%,57%; click at 20%,62%; paste <table><tr><td>x</td></tr"
         "></table>; type 'e'; Undo; Shift+key 1000015; Enter"},
        // The engine's Enter in a heading that holds a list puts a heading
        // right inside it.
        {"pages/frames.htm",
         "Delete; type 'b'; click at 44%,5%; command 33266; click at 56%,70%; command 33266; "
         "command 33266; command 33266; command 33266; key 1000010; paste <p>one</p><p>two</p>; "
         "paste <p>one</p><p>two</p>; click at 41%,65%; Enter"},
    };
    for (const auto &c : cases) {
        const QList<Step> steps = SurfaceDifferential::parseSteps(QLatin1String(c.steps));
        ASSERT_EQ(Runner::describe(steps), QLatin1String(c.steps));
        std::unique_ptr<Runner> runner = runnerOf(QString::fromLatin1(c.page));
        QString difference;
        EXPECT_EQ(runner->run(steps, &difference), -1) << c.page << ": " << c.steps << "\n"
                                                       << qPrintable(difference);
    }
}

// A page whose file nests what a browser's reader ends (a heading right in
// a heading, a link in a link, an item in an item, a list in a paragraph
// through bold text) shows from its opening what the tree holds, and what
// is typed there stays alike in both.
TEST_F(HtmlEditorDifferentialTest, APageNestingWhatABrowserEndsOpensAsTheTreeHoldsIt)
{
    makeProject();
    const char *const bodies[] = {
        "<h2 id=\"e\">a<h2>b</h2></h2><p>c</p>",
        "<a href=\"x.htm\">x<div><a id=\"e\" href=\"y.htm\">y</a></div></a>",
        "<ul><li id=\"e\">a<b><li>b</li></b>c</li></ul>",
        "<p id=\"e\">a<b><ul><li>b</li></ul></b>c</p>",
    };
    for (const char *body : bodies) {
        write(QStringLiteral("pages/nested.htm"),
              QStringLiteral("<html><body>%1</body></html>").arg(QLatin1String(body)));
        Runner runner(m_app, [this] {
            CHtmlEditViewZun2 *view = open(QStringLiteral("pages/nested.htm"));
            if (view)
                caretAtEnd(view, QStringLiteral("e"));
            return view;
        });
        QString difference;
        EXPECT_EQ(
            runner.run(SurfaceDifferential::parseSteps(QStringLiteral("type 'x'")), &difference),
            -1)
            << body << "\n"
            << qPrintable(difference);
    }
}

// By hand, for a sequence a long run printed: KALV_DIFFERENTIAL_REPLAY=
// "<page>|<steps as printed>" replays it, and shrinks it further than the
// run does when it fails; with KALV_DIFFERENTIAL_DUMP set it prints each
// document's tree and surface after the steps instead.
TEST_F(HtmlEditorDifferentialTest, ReplaysAPrintedSequenceByHand)
{
    const QString replay = qEnvironmentVariable("KALV_DIFFERENTIAL_REPLAY");
    if (replay.isEmpty())
        GTEST_SKIP();
    makeProject();
    writePages();
    const QString page = replay.section(QLatin1Char('|'), 0, 0);
    const QList<Step> steps = SurfaceDifferential::parseSteps(replay.section(QLatin1Char('|'), 1));
    std::printf("replay: %d steps parsed\n", int(steps.size()));
    std::unique_ptr<Runner> runner = runnerOf(page);
    if (qEnvironmentVariableIsSet("KALV_DIFFERENTIAL_DUMP")) {
        QString difference;
        const int failed = runner->run(steps, &difference);
        std::printf("dump: failed at %d: %s\n", failed, qPrintable(difference));
        CHtmlEditViewZun2 *view = runner->view();
        for (const auto &sub : view->subDocuments())
            std::printf("TREE %s\n%s\n", qPrintable(sub->path),
                        HtmlSurfaceIds::surfaceBytes(*sub->tree).constData());
        std::printf(
            "SURFACE\n%s\n",
            qPrintable(js(view, QStringLiteral("(function () { var inner = kalvEditor.internals;"
                                               " return inner.documents.map(function (e) {"
                                               " return inner.pathOf(e.doc) + '\\n'"
                                               " + e.doc.body.outerHTML; }).join('\\n'); })()"))
                           .toString()));
        return;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        QString difference;
        const int failed = runner->run(steps, &difference);
        std::printf("replay %d: failed at %d: %s\n", attempt, failed, qPrintable(difference));
        std::fflush(stdout);
        if (failed >= 0) {
            const QList<Step> shortest =
                runner->shrink(steps.mid(0, failed + 1), std::chrono::minutes(30));
            std::printf("shrunk: %s\n", qPrintable(Runner::describe(shortest)));
            int again = 0;
            for (int i = 0; i < 3; ++i)
                again += runner->run(shortest, &difference) >= 0;
            std::printf("shrunk replays %d of 3: %s\n", again, qPrintable(difference));
            return;
        }
    }
}

} // namespace
