// A page far longer than the view, as the surface shows it: pictures pasted
// far below the view wait until they come near it, and what the surface
// does to show such a page fast never reaches the page; the caret, Find and
// a selection across blocks reach the blocks below the view. One process
// per scenario: each pays the web engine's start.
#include "HtmlEditorFixture.h"

#include <CommandId.h>
#include <HtmlLargePages.h>
#include <HtmlDocument.h>
#include <HtmlEditCommandTable.h>
#include <HtmlEditFind.h>
#include <HtmlEditFormatting.h>

#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>

#include <string>
#include <vector>

namespace {

class HtmlEditorLongPageTest : public HtmlEditorFixture
{
protected:
    // The generated page of that many paragraphs, opened in a new project.
    CHtmlEditViewZun2 *openParagraphs(int rows)
    {
        makeProject();
        write(QStringLiteral("pages/paragraphs.htm"),
              QString::fromLatin1(HtmlLargePages::page(HtmlLargePages::Paragraphs, rows)));
        return open(QStringLiteral("pages/paragraphs.htm"));
    }
    void key(CHtmlEditViewZun2 *view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(keys(view), key, modifiers);
        ComposedApp::processEvents();
    }
    // Pastes HTML with the Paste key, the caret in an element.
    void pasteAt(CHtmlEditViewZun2 *view, const QString &id, const QString &html)
    {
        auto *data = new QMimeData;
        data->setHtml(html);
        QGuiApplication::clipboard()->setMimeData(data);
        caretIn(view, id);
        key(view, Qt::Key_V, Qt::ControlModifier);
    }
    // The element of the tree the view's selection is in, by its id.
    static bool selectedIn(CHtmlEditViewZun2 *view, const QString &id)
    {
        return ComposedApp::waitFor(
            [&] { return view->GetSelectedEl().attribute(QStringLiteral("id")) == id; }, 20000);
    }
    // Selects from the start of one element's text to the end of another's,
    // in the surface; true once the view knows it.
    static bool selectAcross(CHtmlEditViewZun2 *view, const QString &from, const QString &to)
    {
        view->surface()->setFocus();
        js(view, QStringLiteral("(function () { var d = document; window.focus();"
                                " var a = d.getElementById('%1').firstChild;"
                                " var b = d.getElementById('%2').firstChild;"
                                " d.getSelection().setBaseAndExtent(a, 0, b, b.data.length);"
                                " return true; })()")
                     .arg(from, to));
        return ComposedApp::waitFor([&] { return !view->selection().isCollapsed(); }, 20000);
    }
    // Whether that many frames of the surface came (what a change set off
    // in the frames after it has been seen).
    static bool framesPass(CHtmlEditViewZun2 *view, int frames)
    {
        js(view, QStringLiteral("window.framesSeen = 0; (function count() {"
                                " if (++window.framesSeen < %1) requestAnimationFrame(count); })();"
                                " true")
                     .arg(frames));
        return waitJs(view, QStringLiteral("window.framesSeen"), frames);
    }
    // Whether the selection's box, or the caret's, lies within the view
    // (waited for: the view follows the caret in the next frame).
    static bool selectionShown(CHtmlEditViewZun2 *view)
    {
        return waitJs(view,
                      QStringLiteral("(function () { var s = document.getSelection();"
                                     " var r = s.getRangeAt(0).getBoundingClientRect();"
                                     " return r.height > 0 && r.top >= 0"
                                     " && r.bottom <= window.innerHeight; })()"),
                      true);
    }
};

TEST_F(HtmlEditorLongPageTest, PastedPicturesBelowTheViewWaitAndKeepTheirSourcesInThePage)
{
    makeProject();
    constexpr int Count = 600;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QDir().mkpath(QDir(m_root).filePath(QStringLiteral("pages/img")));
    QString pasted;
    for (int i = 0; i < Count; ++i) {
        const QString file = QDir(m_root).filePath(QStringLiteral("pages/img/p%1.png").arg(i));
        ASSERT_TRUE(picture.save(file));
        pasted += QStringLiteral("<p id=\"q%1\">Pasted %1 <img src=\"%2\"></p>")
                      .arg(i)
                      .arg(QUrl::fromLocalFile(file).toString());
    }
    write(QStringLiteral("pages/p.htm"),
          QStringLiteral("<html><body><p id=\"dst\">Here: </p><p id=\"own\">Own"
                         " <img src=\"img/p0.png\"></p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/p.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = tree(view);

    pasteAt(view, QStringLiteral("dst"), pasted);
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.images.length"), Count + 1));
    // The caret follows what came in, after its last picture, in tree and
    // surface alike.
    EXPECT_TRUE(selectedIn(view, QStringLiteral("q%1").arg(Count - 1)));
    EXPECT_TRUE(waitJs(view,
                       QStringLiteral("(function () { var s = getSelection();"
                                      " return s.anchorNode.id + ':' + s.anchorOffset; })()"),
                       QStringLiteral("q%1:2").arg(Count - 1)));

    // The first pasted picture, in the view, comes; the last, far below,
    // is not fetched.
    const QString last = QStringLiteral("document.querySelector('#q%1 img')").arg(Count - 1);
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.querySelector('#q0 img').naturalWidth"), 40));
    EXPECT_EQ(js(view, last + QStringLiteral(".naturalWidth")).toInt(), 0);
    EXPECT_EQ(page->toBytes().count("src="), Count + 1) << page->toBytes().constData();

    // Typing in a paragraph below the view, and over a selection across
    // most of the page, reports blocks holding waiting pictures: the page
    // keeps their sources.
    caretIn(view, QStringLiteral("q%1").arg(Count - 1));
    QTest::keyClicks(keys(view), QStringLiteral("z"));
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return textOf(page, QStringLiteral("q%1").arg(Count - 1)).endsWith(QLatin1Char('z'));
        },
        20000))
        << qPrintable(textOf(page, QStringLiteral("q%1").arg(Count - 1)));
    // The caret brought the last picture into the view: it comes now.
    EXPECT_TRUE(waitJs(view, last + QStringLiteral(".naturalWidth"), 40));
    ASSERT_TRUE(selectAcross(view, QStringLiteral("q2"), QStringLiteral("q%1").arg(Count - 10)));
    QTest::keyClicks(keys(view), QStringLiteral("y"));
    EXPECT_TRUE(
        ComposedApp::waitFor([&] { return page->tags(QStringLiteral("img")).size() == 13; }, 20000))
        << page->tags(QStringLiteral("img")).size();
    const QByteArray html = page->toBytes();
    EXPECT_EQ(html.count("src="), 13) << html.constData();
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"img/p%1.png\"").arg(Count - 1).toUtf8()))
        << html.constData();
}

// A paste that takes a long page past 6 000 blocks: the page shows it, and
// a key typed far below the view lands where the caret is, on screen and in
// the tree.
TEST_F(HtmlEditorLongPageTest, APasteGrowsALongPageAndAKeyTypedFarBelowReachesTheTree)
{
    makeProject();
    constexpr int Rows = 5990;
    QDir().mkpath(QDir(m_root).filePath(QStringLiteral("pages")));
    QFile file(QDir(m_root).filePath(QStringLiteral("pages/grow.htm")));
    const QByteArray html = HtmlLargePages::page(HtmlLargePages::Paragraphs, Rows);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(html) == html.size());
    file.close();
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/grow.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = tree(view);
    const qsizetype paragraphs = page->tags(QStringLiteral("p")).size();
    QString pasted;
    for (int i = 0; i < 20; ++i)
        pasted += QStringLiteral("<p>Pasted %1</p>").arg(i);
    pasteAt(view, QStringLiteral("c10"), pasted);
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.body.childElementCount > 6000"), true));
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] { return page->tags(QStringLiteral("p")).size() == paragraphs + 20; }, 20000))
        << page->tags(QStringLiteral("p")).size();
    // The key goes to the caret's place at the paragraph's end, not to its
    // start.
    const QString far = QStringLiteral("c%1").arg(Rows - 2);
    caretIn(view, far);
    QTest::keyClicks(keys(view), QStringLiteral("z"));
    EXPECT_TRUE(ComposedApp::waitFor([&] { return textOf(page, far).endsWith(u'z'); }, 20000))
        << qPrintable(textOf(page, far));
    EXPECT_TRUE(waitJs(
        view, QStringLiteral("document.getElementById('%1').textContent.endsWith('z')").arg(far),
        true));
}

// A block pasted into a long page patches the whole body: the blocks the
// paste leaves as they were stay the page's own nodes, so the engine lays
// out only what came in, and so after its undo.
TEST_F(HtmlEditorLongPageTest, APasteAndItsUndoKeepTheNodesOfBlocksFarFromIt)
{
    constexpr int Rows = 3000;
    CHtmlEditViewZun2 *view = openParagraphs(Rows);
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = tree(view);
    const int blocks = js(view, QStringLiteral("document.body.childElementCount")).toInt();
    const QString far = QStringLiteral("c%1").arg(Rows - 100);
    const QString keptFar =
        QStringLiteral("window.farBlock === document.getElementById('%1')").arg(far);
    js(view, QStringLiteral("window.farBlock = document.getElementById('%1'); true").arg(far));
    ASSERT_TRUE(js(view, keptFar).toBool());
    // The page's paragraphs in the surface and in the tree, by their ids.
    const auto surfaceOrder = [&] {
        return js(view, QStringLiteral("Array.from(document.querySelectorAll('body > p'),"
                                       " function (p) { return p.id; }).join()"))
            .toString()
            .toStdString();
    };
    const auto treeOrder = [&] {
        QStringList ids;
        for (const HtmlElement &p : page->tags(QStringLiteral("p")))
            ids << p.attribute(QStringLiteral("id"));
        return ids.join(QLatin1Char(',')).toStdString();
    };
    QString pasted;
    for (int i = 0; i < 20; ++i)
        pasted += QStringLiteral("<p id=\"q%1\">Pasted %1</p>").arg(i);
    pasteAt(view, QStringLiteral("c10"), pasted);
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.body.childElementCount"), blocks + 20));
    EXPECT_TRUE(
        ComposedApp::waitFor([&] { return !byId(page, QStringLiteral("q19")).isNull(); }, 20000));
    EXPECT_TRUE(js(view, keptFar).toBool());
    // The blocks stand in the tree's order, the caret after the last pasted.
    EXPECT_EQ(surfaceOrder(), treeOrder());
    EXPECT_NE(surfaceOrder().find("c10,q0,"), std::string::npos);
    EXPECT_TRUE(selectedIn(view, QStringLiteral("q19")));

    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.body.childElementCount"), blocks));
    EXPECT_TRUE(js(view, keptFar).toBool());
    EXPECT_TRUE(byId(page, QStringLiteral("q0")).isNull());
    EXPECT_EQ(surfaceOrder(), treeOrder());
    // The page's blocks are still the user's to edit.
    caretIn(view, far);
    QTest::keyClicks(keys(view), QStringLiteral("z"));
    EXPECT_TRUE(ComposedApp::waitFor([&] { return textOf(page, far).endsWith(u'z'); }, 20000))
        << qPrintable(textOf(page, far));
}

TEST_F(HtmlEditorLongPageTest, CaretFindAndSelectionsReachBlocksFarBelowTheView)
{
    makeProject();
    constexpr int Count = 400;
    QString body;
    for (int i = 0; i < Count; ++i)
        body += QStringLiteral("<p id=\"p%1\">Paragraph %1 of the page%2</p>\n")
                    .arg(i)
                    .arg(i == Count - 5 ? QStringLiteral(" with a needle") : QString());
    write(QStringLiteral("pages/p.htm"), QStringLiteral("<html><body>%1</body></html>").arg(body));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/p.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = tree(view);

    // The scroll bar spans the whole page, not only the blocks shown.
    EXPECT_GT(js(view, QStringLiteral("document.documentElement.scrollHeight")).toInt(),
              Count * 18);

    // Ctrl+End and Ctrl+Home take the caret to the page's ends, the view
    // along.
    caretIn(view, QStringLiteral("p0"));
    key(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(selectedIn(view, QStringLiteral("p%1").arg(Count - 1)));
    EXPECT_TRUE(waitJs(view, QStringLiteral("window.scrollY > 0"), true));
    EXPECT_TRUE(selectionShown(view)) << qPrintable(
        js(view, QStringLiteral(
                     "(function () { var s = document.getSelection(); var r = "
                     "s.getRangeAt(0).getBoundingClientRect(); return [r.top, r.height, "
                     "window.innerHeight, window.scrollY, document.documentElement.scrollHeight, "
                     "s.anchorNode.nodeName, s.anchorNode.id, s.anchorNode.parentNode.id, "
                     "s.anchorOffset, s.anchorNode.textContent.slice(0,30)].join(' '); })()"))
            .toString());
    key(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(selectedIn(view, QStringLiteral("p0")));
    EXPECT_TRUE(selectionShown(view));
    EXPECT_LT(js(view, QStringLiteral("window.scrollY")).toDouble(), 100);

    // Find selects a text far below the view and scrolls it into view.
    key(view, Qt::Key_F, Qt::ControlModifier);
    HtmlEditFind *bar = view->findBar();
    ASSERT_TRUE(ComposedApp::waitFor([&] { return bar->field()->hasFocus(); }, 20000));
    QTest::keyClicks(bar->field(), QStringLiteral("needle"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_TRUE(selectedIn(view, QStringLiteral("p%1").arg(Count - 5)));
    EXPECT_EQ(js(view, QStringLiteral("document.getSelection().toString()")).toString(),
              QStringLiteral("needle"));
    EXPECT_TRUE(selectionShown(view));
    QTest::keyClick(bar->field(), Qt::Key_Escape);

    // A selection from a block in the view to one far below it, deleted:
    // the blocks between go, the two ends' remains join.
    ASSERT_TRUE(selectAcross(view, QStringLiteral("p1"), QStringLiteral("p%1").arg(Count - 2)));
    EXPECT_TRUE(js(view, QStringLiteral("document.getSelection().toString()"))
                    .toString()
                    .contains(QStringLiteral("Paragraph 200 of the page")));
    key(view, Qt::Key_Delete);
    EXPECT_TRUE(
        ComposedApp::waitFor([&] { return page->tags(QStringLiteral("p")).size() == 3; }, 20000))
        << page->tags(QStringLiteral("p")).size();
    EXPECT_EQ(textOf(page, QStringLiteral("p%1").arg(Count - 1)),
              QStringLiteral("Paragraph %1 of the page").arg(Count - 1));
}

// The caret put far from the view (as the program puts it, with no
// scroll), then moved by a key: it goes to the next block's line, never to
// the blocks the view shows; the program hears where it went.
TEST_F(HtmlEditorLongPageTest, KeysMoveTheCaretToTheNextBlockFarFromTheView)
{
    CHtmlEditViewZun2 *view = openParagraphs(2000);
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // The block holding the caret, in the program's selection and on the
    // page: "h1" for the heading, else the paragraph's id.
    const auto programBlock = [&] {
        HtmlElement el = view->GetSelectedEl();
        while (!el.isNull() && el.tagName().compare(QLatin1String("p"), Qt::CaseInsensitive) != 0
               && el.tagName().compare(QLatin1String("h1"), Qt::CaseInsensitive) != 0)
            el = el.parent();
        return el.isNull() ? QString()
               : el.tagName().compare(QLatin1String("h1"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("h1")
                   : el.attribute(QStringLiteral("id"));
    };
    const QString pageBlock =
        QStringLiteral("(function () { var n = getSelection().anchorNode;"
                       " while (n && n.localName !== 'p' && n.localName !== 'h1') n = n.parentNode;"
                       " return !n ? '' : n.localName === 'h1' ? 'h1' : n.id; })()");
    // The view far from the caret's block, and a frame drawn there.
    const auto viewFar = [&] {
        return js(view,
                  QStringLiteral("document.getElementById('c1500').scrollIntoView();"
                                 " window.kalvFrames = 0; requestAnimationFrame(function () {"
                                 " requestAnimationFrame(function () { window.kalvFrames = 2; });"
                                 " }); true"))
                   .toBool()
               && waitJs(view, QStringLiteral("window.kalvFrames"), 2);
    };
    struct Move
    {
        const char *from; // a selector of the page
        bool atEnd;
        Qt::Key key;
        std::vector<const char *> to; // after each press of the key, the view far each time
    };
    // Five Downs in a row, each with the view far again.
    const Move moves[] = {
        {"h1", true, Qt::Key_Down, {"c0"}},
        {"#c500", true, Qt::Key_Down, {"c501"}},
        {"#c500", false, Qt::Key_Up, {"c499"}},
        {"#c500", true, Qt::Key_Down, {"c501", "c502", "c503", "c504", "c505"}},
    };
    for (const Move &move : moves) {
        SCOPED_TRACE(
            (move.from + QByteArray(" key ") + QByteArray::number(int(move.key))).constData());
        caretIn(view, QStringLiteral("c1500"));
        ASSERT_TRUE(viewFar());
        js(view, QStringLiteral("(function () { var r = document.createRange();"
                                " r.selectNodeContents(document.querySelector('%1'));"
                                " r.collapse(%2); var s = getSelection(); s.removeAllRanges();"
                                " s.addRange(r); return true; })()")
                     .arg(QLatin1String(move.from),
                          move.atEnd ? QStringLiteral("false") : QStringLiteral("true")));
        const QString from = QLatin1String(move.from).mid(move.from[0] == '#' ? 1 : 0);
        ASSERT_TRUE(ComposedApp::waitFor([&] { return programBlock() == from; }, 20000));
        for (const char *to : move.to) {
            SCOPED_TRACE(to);
            // A paragraph may take two lines: the key goes on until the
            // caret leaves the block it is in.
            const std::string left = js(view, pageBlock).toString().toStdString();
            std::string shown = left;
            for (int press = 0; press < 4 && shown == left; ++press) {
                if (to != move.to.front() || press > 0) {
                    ASSERT_TRUE(viewFar());
                }
                const HtmlEditSelection before = view->selection();
                key(view, move.key);
                ComposedApp::waitFor(
                    [&] {
                        return view->selection().anchor != before.anchor
                               || view->selection().anchorOffset != before.anchorOffset;
                    },
                    20000);
                shown = js(view, pageBlock).toString().toStdString();
            }
            EXPECT_EQ(shown, to);
            EXPECT_TRUE(ComposedApp::waitFor([&] { return programBlock() == to; }, 20000))
                << qPrintable(programBlock());
            if (shown != to)
                break; // the next press starts elsewhere
        }
    }
}

// PageDown and PageUp move the caret by about the view's height on a long
// page of paragraphs: with the view at the caret's block, and with the view
// far from it.
TEST_F(HtmlEditorLongPageTest, PageKeysMoveTheCaretAViewsHeightWhereverTheViewIs)
{
    CHtmlEditViewZun2 *view = openParagraphs(2000);
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // The paragraph the caret is in, by its number, in the program and in
    // the page.
    const auto programRow = [&] {
        for (HtmlElement el = view->GetSelectedEl(); !el.isNull(); el = el.parent()) {
            const QString id = el.attribute(QStringLiteral("id"));
            if (id.startsWith(QLatin1Char('c')))
                return id.mid(1).toInt();
        }
        return -1;
    };
    const QString pageRow = QStringLiteral("(function () { var n = getSelection().anchorNode;"
                                           " while (n && n.localName !== 'p') n = n.parentNode;"
                                           " return n ? parseInt(n.id.substring(1)) : -1; })()");
    struct Move
    {
        const char *view; // the paragraph the view shows at its top
        Qt::Key key;
    };
    const Move moves[] = {
        {"c1000", Qt::Key_PageDown},
        {"c1000", Qt::Key_PageUp},
        {"c1600", Qt::Key_PageDown},
        {"c1600", Qt::Key_PageUp},
    };
    constexpr int From = 1000;
    for (const Move &move : moves) {
        SCOPED_TRACE(
            (move.view + QByteArray(" key ") + QByteArray::number(int(move.key))).constData());
        caretIn(view, QStringLiteral("c%1").arg(From));
        js(view, QStringLiteral("document.getElementById('%1').scrollIntoView(true);"
                                " window.kalvFrames = 0; requestAnimationFrame(function () {"
                                " requestAnimationFrame(function () { window.kalvFrames = 2; });"
                                " }); true")
                     .arg(QLatin1String(move.view)));
        ASSERT_TRUE(waitJs(view, QStringLiteral("window.kalvFrames"), 2));
        ASSERT_TRUE(ComposedApp::waitFor([&] { return programRow() == From; }, 20000));
        // A paragraph's height with the space to the next, and the view's.
        const QVariantList sizes =
            js(view, QStringLiteral("(function () { var d = document;"
                                    " return [d.getElementById('c%1').getBoundingClientRect().top"
                                    " - d.getElementById('c%2').getBoundingClientRect().top,"
                                    " innerHeight]; })()")
                         .arg(From + 1)
                         .arg(From))
                .toList();
        ASSERT_EQ(sizes.size(), 2);
        const double pitch = sizes[0].toDouble();
        const double height = sizes[1].toDouble();
        ASSERT_GT(pitch, 0.0);
        // The engine moves by the view's height less a little overlap.
        const int sign = move.key == Qt::Key_PageDown ? 1 : -1;
        const int nearest = From + sign * int(0.8 * height / pitch);
        const int farthest = From + sign * (int(height / pitch) + 1);
        key(view, move.key);
        EXPECT_TRUE(ComposedApp::waitFor([&] { return programRow() != From; }, 20000));
        const int landed = programRow();
        EXPECT_GE(sign * landed, sign * nearest)
            << landed << " pitch " << pitch << " view " << height;
        EXPECT_LE(sign * landed, sign * farthest)
            << landed << " pitch " << pitch << " view " << height;
        EXPECT_EQ(js(view, pageRow).toInt(), landed);
    }
}

TEST_F(HtmlEditorLongPageTest, APrintToPdfHoldsTheWholePageWithPicturesHeldBack)
{
    makeProject();
    constexpr int Count = 300;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QDir().mkpath(QDir(m_root).filePath(QStringLiteral("pages")));
    const QString file = QDir(m_root).filePath(QStringLiteral("pages/last.png"));
    ASSERT_TRUE(picture.save(file));
    QString pasted;
    for (int i = 0; i < Count; ++i)
        pasted += QStringLiteral("<p id=\"q%1\">Pasted %1%2</p>")
                      .arg(i)
                      .arg(i == Count - 1 ? QStringLiteral(" <img src=\"%1\">")
                                                .arg(QUrl::fromLocalFile(file).toString())
                                          : QString());
    write(QStringLiteral("pages/p.htm"),
          QStringLiteral("<html><body><p id=\"dst\">Here: </p><p>End</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/p.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    pasteAt(view, QStringLiteral("dst"), pasted);
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.images.length"), 1));
    // The picture far below the view is held back as the print starts.
    ASSERT_FALSE(js(view, QStringLiteral("document.images[0].hasAttribute('src')")).toBool());

    const QString pdf = QDir(m_app.workFolder()).filePath(QStringLiteral("long.pdf"));
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *print = qobject_cast<QPrintDialog *>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        print->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.menuCommand(CommandId::FilePrint));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return QFileInfo(pdf).size() > 0; }, 30000));
    const auto run = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    // Blocks the view never reached are printed, and so is the picture.
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains(QStringLiteral("Pasted %1").arg(Count - 1)));
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(images.size(), 3) << qPrintable(images.join(QLatin1Char('\n'))); // a header of two
    EXPECT_TRUE(js(view, QStringLiteral("document.images[0].naturalWidth")).toInt() == 40);
}

// Where every cell of the tables lies in its table and how large it is,
// to 1/100 px, with each table's width.
QString tableGeometry(CHtmlEditViewZun2 *view)
{
    return HtmlEditorFixture::js(
               view,
               QStringLiteral(
                   "(function () { var out = [], f = function (v) { return v.toFixed(2); };"
                   " var all = document.getElementsByTagName('table');"
                   " for (var t = 0; t < all.length; ++t) {"
                   " var r = all[t].getBoundingClientRect(); out.push(f(r.width));"
                   " for (var i = 0; i < all[t].rows.length; ++i)"
                   " for (var c = 0; c < all[t].rows[i].cells.length; ++c) {"
                   " var b = all[t].rows[i].cells[c].getBoundingClientRect();"
                   " out.push([b.left - r.left, b.top - r.top, b.width, b.height].map(f)); } }"
                   " return out.join(';'); })()"))
        .toString();
}

TEST_F(HtmlEditorLongPageTest, LongTablesKeepTheirColumnsWhileTypedInAndShowWhatTheirLayoutGives)
{
    makeProject();
    constexpr int Rows = 250;
    // Long tables of several kinds (borders apart with spacing and padding,
    // borders collapsed inside a block, a first row with header cells, one
    // far below the view), one whose first
    // row spans two columns and one short table: the long ones with one
    // cell a column in the first row keep their widths.
    QString apart, collapsed, spanned, below, shortOne;
    for (int i = 0; i < Rows; ++i) {
        const QString text = QStringLiteral("Row %1 %2").arg(i).arg(QString(i % 7 * 3, 'w'));
        apart += QStringLiteral("<tr><td>%1</td><td id=\"a%2\">%3 of the table</td><td>x</td></tr>")
                     .arg(i)
                     .arg(i)
                     .arg(text);
        collapsed += QStringLiteral("<tr><%1>%2</%1><%1 id=\"b%3\">%4</%1></tr>")
                         .arg(i ? QStringLiteral("td") : QStringLiteral("th"))
                         .arg(i * 11)
                         .arg(i)
                         .arg(text);
        spanned += i ? QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(i).arg(text)
                     : QStringLiteral("<tr><td colspan=\"2\">Both</td></tr>");
        below += QStringLiteral("<tr><td>%1 %1</td><td>%2</td></tr>").arg(i).arg(text);
        if (i < 5)
            shortOne += QStringLiteral("<tr><td>%1</td></tr>").arg(text);
    }
    write(
        QStringLiteral("pages/t.htm"),
        QStringLiteral("<html><body><h1>Tables</h1>"
                       "<table id=\"a\" border=\"1\" cellpadding=\"5\" cellspacing=\"3\">%1</table>"
                       "<div><table id=\"b\" width=\"80%\" style=\"border-collapse: collapse\">"
                       "%2</table></div><table id=\"c\">%3</table><table id=\"d\" border=\"2\">"
                       "%4</table><table>%5</table><p>End</p></body></html>")
            .arg(apart, collapsed, spanned, below, shortOne));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/t.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = tree(view);
    const QString frozen = QStringLiteral("kalvEditor.internals.frozenTables()");
    ASSERT_TRUE(waitJs(view, frozen, 3));

    // What the kept widths show is what the tables' own layout shows.
    const QString kept = tableGeometry(view);
    js(view, QStringLiteral("kalvEditor.internals.releaseTables(); true"));
    ASSERT_EQ(js(view, frozen).toInt(), 0);
    EXPECT_EQ(tableGeometry(view), kept);

    // A line break typed grows its row: the tables take their own layout at
    // once and are measured again from it, so that the keys after it lay out
    // their own row; a pause (4 s) is not waited for.
    const auto lineBreaks = [&] {
        return byId(page, QStringLiteral("a100"))
            .innerHtml()
            .count(QStringLiteral("<br"), Qt::CaseInsensitive);
    };
    ASSERT_TRUE(waitJs(view, frozen, 3)); // measured again after a pause
    caretIn(view, QStringLiteral("a100"));
    QTest::keyClick(keys(view), Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return lineBreaks() > 0; }, 20000));
    // A few frames on: the row's new size has been seen.
    ASSERT_TRUE(framesPass(view, 4));
    EXPECT_EQ(js(view, frozen).toInt(), 3);
    const QString broken = tableGeometry(view);
    js(view, QStringLiteral("kalvEditor.internals.releaseTables(); true"));
    EXPECT_EQ(tableGeometry(view), broken);
    EXPECT_NE(broken, kept);
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return lineBreaks() == 0; }, 20000));
    ASSERT_TRUE(waitJs(
        view, QStringLiteral("document.getElementById('a100').getElementsByTagName('br').length"),
        0));

    // Typing that leaves its row as it was keeps the widths; the page never
    // holds them.
    ASSERT_TRUE(waitJs(view, frozen, 3));
    caretIn(view, QStringLiteral("a100"));
    QTest::keyClicks(keys(view), QStringLiteral("z"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return textOf(page, QStringLiteral("a100")).endsWith(QLatin1Char('z')); }, 20000));
    EXPECT_EQ(js(view, frozen).toInt(), 3);
    QByteArray html = page->toBytes();
    EXPECT_FALSE(html.contains("fixed") || html.contains("px")) << html.left(400).constData();

    // Words beyond the column's width: the tables take their own layout at
    // once (the column widens rather than the row growing a line), before
    // their widths are measured again after the pause.
    QTest::keyClicks(keys(view), QStringLiteral(" zz").repeated(25) + QStringLiteral(" more"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return textOf(page, QStringLiteral("a100")).endsWith(QStringLiteral("more")); },
        20000));
    const QString typed = tableGeometry(view);
    js(view, QStringLiteral("kalvEditor.internals.releaseTables(); true"));
    EXPECT_EQ(tableGeometry(view), typed);
    EXPECT_NE(typed, kept);

    // A column added by the program shows at once as the tables' own
    // layout lays it out (kept widths would leave it none); after its undo
    // they show what they showed before.
    const QString columns = QStringLiteral("document.getElementById('b').rows[3].cells.length");
    ASSERT_TRUE(waitJs(view, frozen, 3));
    caretIn(view, QStringLiteral("b3"));
    ASSERT_TRUE(m_app.menuCommand(33291)); // Insert Column Right
    ASSERT_TRUE(waitJs(view, columns, 3));
    const QString added = tableGeometry(view);
    js(view, QStringLiteral("kalvEditor.internals.releaseTables(); true"));
    EXPECT_EQ(tableGeometry(view), added);
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ASSERT_TRUE(waitJs(view, columns, 2));
    ASSERT_TRUE(waitJs(view, frozen, 3));
    EXPECT_EQ(tableGeometry(view), typed);

    // The typing undone: the program's patch shrinks the row, and once
    // measured again after the pause the tables show what they showed
    // before it, which is what their own layout gives.
    const QString original = textOf(page, QStringLiteral("a100")).section(QLatin1Char('z'), 0, 0);
    while (textOf(page, QStringLiteral("a100")) != original)
        ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ASSERT_TRUE(
        waitJs(view, QStringLiteral("document.getElementById('a100').textContent"), original));
    ASSERT_TRUE(waitJs(view, QStringLiteral("kalvEditor.internals.tablesWaiting()"), false));
    ASSERT_EQ(js(view, frozen).toInt(), 3);
    EXPECT_EQ(tableGeometry(view), kept);
    js(view, QStringLiteral("kalvEditor.internals.releaseTables(); true"));
    EXPECT_EQ(tableGeometry(view), kept);
    html = page->toBytes();
    EXPECT_FALSE(html.contains("fixed") || html.contains("px")) << html.left(400).constData();

    // The glyphs given again as they are (as a view does when it becomes
    // ready) leave the widths kept; other glyphs give the tables their own
    // layout at once, and they show what it gives once measured again.
    const QString waiting = QStringLiteral("kalvEditor.internals.tablesWaiting()");
    ASSERT_TRUE(waitJs(view, waiting, false));
    ASSERT_TRUE(waitJs(view, frozen, 3));
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
    ASSERT_TRUE(m_app.menuCommand(HtmlEditFormatting::CmdEditorOptions));
    EXPECT_EQ(js(view, frozen).toInt(), 3);
    EXPECT_FALSE(js(view, waiting).toBool());
    ASSERT_TRUE(m_app.toolBarCommand(CmdShowGlyphs));
    EXPECT_EQ(js(view, frozen).toInt(), 0);
    ASSERT_TRUE(waitJs(view, waiting, false));
    ASSERT_TRUE(waitJs(view, frozen, 3));
    const QString glyphsToggled = tableGeometry(view);
    js(view, QStringLiteral("kalvEditor.internals.releaseTables(); true"));
    EXPECT_EQ(tableGeometry(view), glyphsToggled);

    // Words that would widen a column, in a row far from the one typed in
    // (no key, no patch of the program's): the columns keep their widths,
    // and the row takes more lines, until the tables are measured again.
    ASSERT_TRUE(waitJs(view, waiting, false));
    ASSERT_TRUE(waitJs(view, frozen, 3));
    const QString firstRow = QStringLiteral(
        "Array.prototype.map.call(document.getElementById('a').rows[0].cells,"
        " function (c) { return c.getBoundingClientRect().width.toFixed(2); }).join(';')");
    const QString held = js(view, firstRow).toString();
    js(view, QStringLiteral("document.getElementById('a%1').firstChild.data += ' more words'"
                            ".repeat(40); true")
                 .arg(Rows - 1));
    ASSERT_TRUE(framesPass(view, 4));
    EXPECT_EQ(js(view, firstRow).toString(), held);
    js(view, QStringLiteral("kalvEditor.internals.releaseTables(); true"));
    EXPECT_NE(js(view, firstRow).toString(), held);
}

// A page close to the largest the editor takes (7.7 MB, 126 000 elements in
// 42 000 blocks) becomes editable. The bounds are generous: they fail only
// for a page that does not come.
TEST_F(HtmlEditorLongPageTest, APageCloseToTheLargestTakenBecomesEditable)
{
    makeProject();
    constexpr int Rows = 42000;
    const QByteArray html = HtmlLargePages::page(HtmlLargePages::Paragraphs, Rows);
    ASSERT_GT(html.size(), CHtmlEditViewZun2::MaxPageBytes * 95 / 100);
    ASSERT_LT(html.size(), CHtmlEditViewZun2::MaxPageBytes);
    QDir().mkpath(QDir(m_root).filePath(QStringLiteral("pages")));
    QFile file(QDir(m_root).filePath(QStringLiteral("pages/large.htm")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(html) == html.size());
    file.close();
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/large.htm"), false);
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_FALSE(view->loadFailed()) << qPrintable(m_app.prompt().boxTexts());
    QSignalSpy ready(view, &CHtmlEditViewZun2::ready);
    ASSERT_TRUE(view->isReady() || ready.wait(240000) || view->isReady())
        << qPrintable(view->notReadyReason());
    // The engine stays busy with such a page for a while after it is shown.
    ASSERT_TRUE(ComposedApp::waitFor([&] { return js(view, QStringLiteral("1 + 1")).toInt() == 2; },
                                     240000));

    // A key typed into the page's last block reaches the tree.
    const QString last = QStringLiteral("c%1").arg(Rows - 1);
    HtmlDocument *page = tree(view);
    caretIn(view, last);
    QTest::keyClicks(keys(view), QStringLiteral("z"));
    EXPECT_TRUE(
        ComposedApp::waitFor([&] { return textOf(page, last).endsWith(QLatin1Char('z')); }, 60000))
        << qPrintable(textOf(page, last));
}

} // namespace
