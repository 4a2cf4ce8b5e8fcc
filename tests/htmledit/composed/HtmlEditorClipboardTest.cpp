// The editor's clipboard as the user works it, with keys and menu commands:
// a diagram picture copied from one page into a page of another folder with
// its map and own element, Cut taking the picture's own element and unused
// map along; objects copied in the tree pasted through Insert Object-data;
// Paste with nothing usable keeping the selection; a browser's copy and
// hostile or huge HTML pasted clean. One process per scenario: each pays the
// web engine's start.
#include "HtmlEditorFixture.h"

#include <CDlgInsObjData.h>
#include <CSiteDirView.h>
#include <CSiteFileView.h>
#include <SiteTransfer.h>
#include <CHtmlPropMF.h>
#include <HtmlEditCommandTable.h>
#include <HtmlClipboard.h>
#include <HtmlEditFind.h>
#include <HtmlFragmentTransfer.h>
#include <HtmlSurfaceIds.h>
#include "../../fuzz/support/PasteInput.h"

#include <CDiagObj.h>
#include <HtmlDocument.h>
#include <HtmlModelLookup.h>
#include <ObjectDataHtml.h>
#include <ObjectXml.h>

#include <DiagramPictureHtml.h>

#include <CommandId.h>
#include <DlgItem.h>
#include <NumberedMessages.h>
#include <PathUtil.h>

#include <QClipboard>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QRadioButton>

namespace {

const int CmdUndo = 57643;
const int CmdRedo = 57644;

class HtmlEditorClipboardTest : public HtmlEditorFixture
{
protected:
    // A new project whose site holds pages/p.htm, titled "calm", with a
    // division "dst" to paste into; the page opened in the editor.
    CHtmlEditViewZun2 *openCalmPage()
    {
        makeProject();
        write(QStringLiteral("pages/p.htm"),
              QStringLiteral("<html><head><title>calm</title></head><body><div id=\"dst\">Here: "
                             "</div></body></html>"));
        return open(QStringLiteral("pages/p.htm"));
    }
    // For each page, what the browser of the view reads in it that would
    // act: handler attributes, script elements, and attributes holding a
    // script address once control characters and spaces are taken out.
    static QList<int> actingInBrowser(CHtmlEditViewZun2 *view, const QStringList &pages)
    {
        const QString count = QStringLiteral(
            "%1.map(function (html) {"
            " var d = new DOMParser().parseFromString(html, 'text/html'), n = 0;"
            " d.querySelectorAll('*').forEach(function (e) {"
            "  for (var i = 0; i < e.attributes.length; ++i) {"
            "   var a = e.attributes[i];"
            "   var url = a.value.replace(/[\\u0000-\\u0020]/g, '');"
            "   if (/^on/i.test(a.name) || /^(java|vb)script:/i.test(url)) ++n; } });"
            " return n + d.querySelectorAll('script').length; })");
        // The pages as a JSON array: a literal of the script.
        const QString literal = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(pages)).toJson(QJsonDocument::Compact));
        QList<int> counts;
        for (const QVariant &n : js(view, count.arg(literal)).toList())
            counts.append(n.toInt());
        return counts;
    }
    // Selects the characters from..to of the element's text; true once the
    // view knows it.
    static bool selectText(CHtmlEditViewZun2 *view, const QString &id, int from, int to)
    {
        return !select(view, id, from, to).isEmpty() && !view->selection().isCollapsed()
               && view->selection().type == HtmlEditSelection::Text;
    }
    // Selects the element the CSS selector finds whole, as a press on a
    // picture does.
    static bool selectWhole(CHtmlEditViewZun2 *view, const QString &selector)
    {
        view->surface()->setFocus();
        const QString id =
            js(view, QStringLiteral("(function () { var d = document; window.focus();"
                                    " var el = d.querySelector('%1'), r = d.createRange();"
                                    " r.selectNode(el); var s = d.getSelection();"
                                    " s.removeAllRanges(); s.addRange(r);"
                                    " return el.getAttribute('data-kid'); })()")
                         .arg(selector))
                .toString();
        return ComposedApp::waitFor(
            [&] {
                return view->selection().type == HtmlEditSelection::Control
                       && QString::number(view->selection().anchor) == id;
            },
            20000);
    }
    // A key of the editor's accelerators, pressed in the surface.
    void key(CHtmlEditViewZun2 *view, Qt::Key key)
    {
        QTest::keyClick(keys(view), key, Qt::ControlModifier);
        ComposedApp::processEvents();
    }
    static int count(HtmlDocument *doc, const char *tag)
    {
        return int(doc->tags(QLatin1String(tag)).size());
    }
    static QList<HtmlElement> named(HtmlDocument *doc, const char *tag, const QString &name)
    {
        QList<HtmlElement> found;
        for (const HtmlElement &element : doc->tags(QLatin1String(tag))) {
            if (element.attribute(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0)
                found.append(element);
        }
        return found;
    }
    // Where a reference of a page leads, as an absolute path.
    QString resolved(const QString &pageRelative, QString reference)
    {
        MakeAbsolutePath(&reference, QFileInfo(QDir(m_root).filePath(pageRelative)).path(), false);
        return QDir::cleanPath(reference);
    }
};

TEST_F(HtmlEditorClipboardTest, ADiagramPictureTravelsWithItsMapAndOwnElementAndCutUnwrapsIt)
{
    openDemoSite();
    // Page A holds the diagram's picture as Insert Object-data puts it; page
    // B, in another folder, a picture of its own that uses a map of the same
    // name.
    const QString group = diagramPictureGroup();
    ASSERT_FALSE(group.isEmpty());
    const QString pictureName = DiagramPictureName(m_diagram);
    const QString mapName = DiagramMapName(m_diagram);
    write(QStringLiteral("html_gen/a.htm"),
          QStringLiteral("<html><body><p id=\"here\">Diagram: ") + group
              + QStringLiteral("</p><p id=\"more\">more</p></body></html>"));
    write(QStringLiteral("other/b.htm"),
          QStringLiteral("<html><body><p id=\"here\">B: </p>"
                         "<p><img id=\"other\" src=\"x.gif\" usemap=\"#%1\"></p>"
                         "<map name=\"%1\" id=\"oldmap\"><area href=\"old.htm\" coords=\"0,0,1,1\">"
                         "</map></body></html>")
              .arg(mapName));
    CHtmlEditViewZun2 *a = open(QStringLiteral("html_gen/a.htm"));
    ASSERT_NE(a, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *pageA = tree(a);
    const HtmlElement areaA = pageA->tags(QStringLiteral("area")).value(0);
    ASSERT_FALSE(areaA.isNull()) << pageA->toBytes().constData();
    const QString areaTarget =
        resolved(QStringLiteral("html_gen/a.htm"), areaA.attribute(QStringLiteral("href")));

    // Copy: the picture selected whole, Ctrl+C; page A stays as it was.
    const QByteArray aBefore = pageA->toBytes();
    ASSERT_TRUE(selectWhole(a, QStringLiteral("img[name=\"%1\"]").arg(pictureName)));
    key(a, Qt::Key_C);
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(HtmlClipboard::copyMimeType()));
    EXPECT_EQ(pageA->toBytes(), aBefore);

    // Paste in B (Ctrl+V): the own element with the picture and its map, the
    // map in place of B's map of that name, every reference relative to B.
    CHtmlEditViewZun2 *b = open(QStringLiteral("other/b.htm"));
    ASSERT_NE(b, nullptr);
    HtmlDocument *pageB = tree(b);
    const QByteArray bBefore = pageB->toBytes();
    caretIn(b, QStringLiteral("here"));
    key(b, Qt::Key_V);
    const QList<HtmlElement> own = pageB->tags(QStringLiteral("atr"));
    ASSERT_EQ(own.size(), 1) << pageB->toBytes().constData();
    EXPECT_EQ(own[0].attribute(QStringLiteral("atrtype")), QStringLiteral("dg_image"));
    const HtmlElement img = named(pageB, "img", pictureName).value(0);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.parent(), own[0]);
    EXPECT_EQ(GetParentElWithTag(own[0], QStringLiteral("p")).attribute(QStringLiteral("id")),
              QStringLiteral("here"));
    EXPECT_EQ(img.attribute(QStringLiteral("src")),
              QStringLiteral("../img_gen/") + PageBaseName(m_diagram) + QStringLiteral(".gif"));
    const QList<HtmlElement> maps = named(pageB, "map", mapName);
    ASSERT_EQ(maps.size(), 1) << pageB->toBytes().constData();
    EXPECT_EQ(maps[0].parent(), own[0]);
    const HtmlElement areaB = maps[0].children().value(0);
    EXPECT_EQ(resolved(QStringLiteral("other/b.htm"), areaB.attribute(QStringLiteral("href"))),
              areaTarget);
    EXPECT_TRUE(waitJs(b, QStringLiteral("document.querySelectorAll('map').length"), 1));

    // One Undo takes the paste back whole, B's own map included; Redo again.
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(pageB->toBytes(), bBefore);
    ASSERT_TRUE(m_app.command(CmdRedo));
    EXPECT_EQ(count(pageB, "atr"), 1);

    // Cut in B: the picture goes and its own element with it, but the map
    // stays, since B's other picture uses it.
    ASSERT_TRUE(selectWhole(b, QStringLiteral("img[name=\"%1\"]").arg(pictureName)));
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditCut));
    EXPECT_EQ(count(pageB, "atr"), 0) << pageB->toBytes().constData();
    EXPECT_TRUE(named(pageB, "img", pictureName).isEmpty());
    EXPECT_EQ(named(pageB, "map", mapName).size(), 1);

    // Cut in A: picture, own element and map are gone.
    a->GetParentFrame()->ActivateFrame();
    ASSERT_TRUE(selectWhole(a, QStringLiteral("img[name=\"%1\"]").arg(pictureName)));
    key(a, Qt::Key_X);
    EXPECT_EQ(count(pageA, "atr"), 0) << pageA->toBytes().constData();
    EXPECT_EQ(count(pageA, "img"), 0);
    EXPECT_EQ(count(pageA, "map"), 0);
    EXPECT_TRUE(pageA->body().innerText().contains(QLatin1String("Diagram:")));
    EXPECT_TRUE(waitJs(a, QStringLiteral("document.querySelectorAll('map, img').length"), 0));
}

TEST_F(HtmlEditorClipboardTest, ObjectsCopiedInTheTreeArePastedThroughInsertObjectData)
{
    openDemoSite();
    write(QStringLiteral("html_gen/page.htm"),
          QStringLiteral("<html><body><p id=\"here\">Diagram: </p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("html_gen/page.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_NO_FATAL_FAILURE(selectDiagramInTree());
    ASSERT_TRUE(m_app.command(CommandId::EditCopy));
    view->GetParentFrame()->ActivateFrame();
    caretIn(view, QStringLiteral("here"));

    bool clipboardChosen = false;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *clip = GetDlgItemAs<QRadioButton>(&dialog, CDlgInsObjData::IdSourceClipboard);
        clipboardChosen = clip && clip->isChecked();
        GetDlgItemAs<QRadioButton>(&dialog, CDlgInsObjData::IdPicture)->setChecked(true);
        static_cast<CDlgInsObjData &>(dialog).OnOK();
        return dialog.result();
    }};
    key(view, Qt::Key_V);
    ASSERT_EQ(m_app.prompt().dialogsRun.value(0), QStringLiteral("CDlgInsObjData"));
    EXPECT_TRUE(clipboardChosen);
    HtmlDocument *page = tree(view);
    ASSERT_EQ(count(page, "atr"), 1) << page->toBytes().constData();
    EXPECT_EQ(named(page, "img", DiagramPictureName(m_diagram)).size(), 1);
    EXPECT_EQ(named(page, "map", DiagramMapName(m_diagram)).size(), 1);

    // Inside an own element the objects are refused with message 125.
    ASSERT_TRUE(selectWhole(view, QStringLiteral("img")));
    m_app.prompt().boxes.clear();
    key(view, Qt::Key_V);
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(QLatin1String("inside an attribute")))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(m_app.prompt().dialogsRun.size(), 1);
}

TEST_F(HtmlEditorClipboardTest, PasteKeepsTheSelectionWithoutUsableDataAndCleansABrowsersCopy)
{
    makeProject();
    write(QStringLiteral("pages/p.htm"),
          QStringLiteral("<html><head><style>p.s { color: #123456; font-size: 20px; }</style>"
                         "</head><body><p id=\"src\" class=\"s\">Hello <b>bold</b> world</p>"
                         "<p id=\"dst\">Target text</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/p.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = tree(view);

    // Only a picture on the clipboard: Paste does nothing, the selected
    // text stays, selected.
    auto *picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    QGuiApplication::clipboard()->setMimeData(picture);
    ASSERT_TRUE(selectText(view, QStringLiteral("dst"), 0, 6));
    const QByteArray before = page->toBytes();
    EXPECT_FALSE(m_app.isEnabled(CommandId::EditPaste));
    key(view, Qt::Key_V);
    EXPECT_EQ(page->toBytes(), before);
    EXPECT_FALSE(view->selection().isCollapsed());
    EXPECT_EQ(js(view, QStringLiteral("document.getSelection().toString()")).toString(),
              QStringLiteral("Target"));

    // The surface's own copy writes the styles the browser computed into
    // its HTML; pasted, the text and its bold come, the styles do not.
    ASSERT_TRUE(selectText(view, QStringLiteral("src"), 0, 10));
    view->surface()->page()->triggerAction(QWebEnginePage::Copy);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return QGuiApplication::clipboard()->mimeData()->hasHtml(); }, 20000));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains(QLatin1String("style")))
        << qPrintable(QGuiApplication::clipboard()->mimeData()->html());
    ASSERT_TRUE(selectText(view, QStringLiteral("dst"), 0, 6));
    key(view, Qt::Key_V);
    const HtmlElement dst = [&] {
        for (const HtmlElement &element : page->all())
            if (element.attribute(QStringLiteral("id")) == QLatin1String("dst"))
                return element;
        return HtmlElement();
    }();
    ASSERT_FALSE(dst.isNull());
    // The browser keeps the blank at the end of its copy as a no-break space.
    EXPECT_EQ(dst.innerText().replace(QChar(0xA0), QLatin1Char(' ')),
              QStringLiteral("Hello bold text"))
        << qPrintable(dst.innerHtml());
    EXPECT_TRUE(dst.innerHtml().contains(QLatin1String("<b>bold</b>")))
        << qPrintable(dst.innerHtml());
    EXPECT_FALSE(dst.innerHtml().contains(QLatin1String("style"))) << qPrintable(dst.innerHtml());
    EXPECT_TRUE(waitJs(view,
                       QStringLiteral("document.getElementById('dst').textContent"
                                      ".replace(/\\u00a0/g, ' ')"),
                       QStringLiteral("Hello bold text")));
}

TEST_F(HtmlEditorClipboardTest, ASitePageCopiedGoesInAsALinkAndACopyCarriesAbsoluteReferencesOut)
{
    makeProject();
    write(QStringLiteral("pages/a.htm"),
          QStringLiteral("<html><body><p id=\"dst\">Go </p>"
                         "<p id=\"pic\">See <img src=\"../img/x.gif\"> and"
                         " <a href=\"#top\">top</a></p></body></html>"));
    write(QStringLiteral("b.htm"), QStringLiteral("<html><body><p>Bee</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/a.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = tree(view);

    // A page copied in the site browser's list goes into a page as a link
    // to it, not as its content.
    CSiteDirView *browser = CSiteDirView::FindFor(m_doc, m_site);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->GotoDocument(QDir(m_root).filePath(QStringLiteral("b.htm")), false));
    browser->GetParentFrame()->ActivateFrame();
    browser->fileView()->setFocus();
    browser->fileView()->ApplySelection({QStringLiteral("b.htm")});
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdCopy));
    const QByteArray link = QGuiApplication::clipboard()->mimeData()->data(SiteLinkMimeType());
    ASSERT_FALSE(link.isEmpty());
    view->GetParentFrame()->ActivateFrame();
    caretIn(view, QStringLiteral("dst"));
    EXPECT_TRUE(m_app.isEnabled(CommandId::EditPaste));
    key(view, Qt::Key_V);
    const QList<HtmlElement> links = byId(page, QStringLiteral("dst")).children();
    ASSERT_EQ(links.size(), 1) << page->toBytes().constData();
    EXPECT_EQ(links[0].tagName(), QStringLiteral("A"));
    EXPECT_EQ(links[0].attribute(QStringLiteral("href")), QStringLiteral("../b.htm"));
    EXPECT_EQ(links[0].innerText(), QStringLiteral("b.htm"));

    // The link alone, pasted into the list of another folder, copies the
    // page there.
    auto *onlyLink = new QMimeData;
    onlyLink->setData(SiteLinkMimeType(), link);
    QGuiApplication::clipboard()->setMimeData(onlyLink);
    ASSERT_TRUE(browser->GotoDocument(QDir(m_root).filePath(QStringLiteral("pages/a.htm")), false));
    browser->GetParentFrame()->ActivateFrame();
    browser->fileView()->setFocus();
    ASSERT_TRUE(m_app.command(CSiteDirView::CmdPaste));
    EXPECT_TRUE(QFileInfo(QDir(m_root).filePath(QStringLiteral("pages/b.htm"))).isFile());

    // Another project's objects are nothing a page takes: Paste is off.
    CProjDoc *other = newProject(QStringLiteral("Other"));
    ASSERT_NE(other, nullptr);
    CDictObj *obj = addObject(other, 2, 1, QStringLiteral("Elsewhere"));
    CTreeVw *otherTree = m_app.tree(other);
    ASSERT_NE(otherTree, nullptr);
    otherTree->GetParentFrame()->ActivateFrame();
    otherTree->selectItem(m_app.treeItem(other, obj));
    ASSERT_TRUE(m_app.command(CommandId::EditCopy));
    view->GetParentFrame()->ActivateFrame();
    caretIn(view, QStringLiteral("dst"));
    EXPECT_FALSE(m_app.isEnabled(CommandId::EditPaste));

    // A copy from the page gives other programs references they can
    // follow; a paste in the program still gets them relative.
    ASSERT_TRUE(selectText(view, QStringLiteral("pic"), 0, 12));
    key(view, Qt::Key_C);
    const QString html = QGuiApplication::clipboard()->mimeData()->html();
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"file://%1\"")
                                  .arg(QDir(m_root).filePath(QStringLiteral("img/x.gif")))))
        << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"#top\""))) << qPrintable(html);
    caretIn(view, QStringLiteral("dst"));
    key(view, Qt::Key_V);
    EXPECT_EQ(page->tags(QStringLiteral("img")).value(0).attribute(QStringLiteral("src")),
              QStringLiteral("../img/x.gif"));
    EXPECT_EQ(count(page, "img"), 2);
}

TEST_F(HtmlEditorClipboardTest, HostileAndHugeHtmlIsPastedWithoutHarm)
{
    CHtmlEditViewZun2 *view = openCalmPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = tree(view);

    // Scripts and event handlers of another program's HTML never come in,
    // and never run; references to files outside the site stay absolute,
    // with one message for all of them.
    auto *hostile = new QMimeData;
    hostile->setHtml(QStringLiteral(
        "<html><body><!--StartFragment--><span onmouseover=\"document.title='ran'\">x</span>"
        "<script>document.title='ran'</script>"
        "<img src=\"file:///nowhere/outside/a.gif\" onerror=\"document.title='ran'\">"
        "<a href=\"file:///nowhere/outside/b.htm\" onclick=\"document.title='ran'\">b</a>"
        "<a href=\"javascript:document.title='ran'\">j</a><!--EndFragment--></body></html>"));
    QGuiApplication::clipboard()->setMimeData(hostile);
    caretIn(view, QStringLiteral("dst"));
    m_app.prompt().boxes.clear();
    key(view, Qt::Key_V);
    const QString html = QString::fromUtf8(page->toBytes());
    EXPECT_FALSE(html.contains(QLatin1String("script"), Qt::CaseInsensitive)) << qPrintable(html);
    EXPECT_FALSE(html.contains(QLatin1String("onerror"))) << qPrintable(html);
    EXPECT_FALSE(html.contains(QLatin1String("onclick"))) << qPrintable(html);
    EXPECT_FALSE(html.contains(QLatin1String("onmouseover"))) << qPrintable(html);
    EXPECT_FALSE(html.contains(QLatin1String("javascript"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QLatin1String("src=\"file:///nowhere/outside/a.gif\"")))
        << qPrintable(html);
    EXPECT_TRUE(html.contains(QLatin1String("href=\"file:///nowhere/outside/b.htm\"")))
        << qPrintable(html);
    ASSERT_EQ(m_app.prompt().boxes.size(), 1) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(QLatin1String("cannot be made relative")));
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.querySelectorAll('#dst img').length"), 1));
    EXPECT_EQ(js(view, QStringLiteral("document.title")).toString(), QStringLiteral("calm"));
    EXPECT_EQ(js(view, QStringLiteral("document.querySelectorAll('script').length")).toInt(), 0);

    // Markup the parser here reads otherwise than a browser: the page saved
    // after its paste, read by the browser itself, holds nothing that acts.
    auto *tricky = new QMimeData;
    tricky->setHtml(QStringLiteral(
        "<html><body><!--StartFragment-->t<!--><img src=x onerror=\"document.title='pwned'\">-->"
        "<!---><img src=x onerror=\"document.title='pwned'\">-->"
        "<a href=\"\x01javascript:document.title='pwned'\">j</a><!--EndFragment--></body></html>"));
    QGuiApplication::clipboard()->setMimeData(tricky);
    caretIn(view, QStringLiteral("dst"));
    key(view, Qt::Key_V);
    ASSERT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml));
    const QString saved = QString::fromUtf8(bytes(QStringLiteral("pages/p.htm")));
    EXPECT_TRUE(saved.contains(QLatin1String(">j</a>"))) << qPrintable(saved);
    EXPECT_EQ(actingInBrowser(view, {saved}).value(0), 0) << qPrintable(saved);
    EXPECT_EQ(js(view, QStringLiteral("document.title")).toString(), QStringLiteral("calm"));

    // Five megabytes of HTML go into the page whole, as one undo step.
    QString huge;
    huge.reserve(5 * 1024 * 1024 + 100);
    for (int i = 0; huge.size() < 5 * 1024 * 1024; ++i)
        huge +=
            QStringLiteral("<p>Paragraph %1 with <b>some</b> text to fill the page.</p>").arg(i);
    auto *big = new QMimeData;
    big->setHtml(huge);
    QGuiApplication::clipboard()->setMimeData(big);
    const int steps = view->undoHistory().size();
    caretIn(view, QStringLiteral("dst"));
    key(view, Qt::Key_V);
    EXPECT_GT(count(page, "p"), 50000);
    EXPECT_EQ(view->undoHistory().size(), steps + 1);
    EXPECT_TRUE(view->isReady());
    // The surface takes half a minute or more over that much on a busy
    // machine: it is not waited for here.
    EXPECT_FALSE(view->surfaceLost());
}

// The fuzz corpus of the paste (its seeds and what fuzzing kept for reaching
// new code): what the cleaning leaves of each copy of another program, put
// into a page as Paste puts it and saved, holds nothing that the browser
// itself reads as acting.
TEST_F(HtmlEditorClipboardTest, NothingOfAnotherProgramsHtmlInThePasteFuzzCorpusActsInTheBrowser)
{
    CHtmlEditViewZun2 *view = openCalmPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const QString target = QDir(m_root).filePath(QStringLiteral("pages/p.htm"));
    const QByteArray receiving = bytes(QStringLiteral("pages/p.htm"));

    QStringList inputs;
    QDirIterator files(QStringLiteral(KALV_TEST_DATA_DIR "/../fuzz/corpus/html_paste"),
                       QDir::Files);
    while (files.hasNext())
        inputs.append(files.next());
    inputs.sort();
    QStringList names;
    QStringList saved;
    for (const QString &name : std::as_const(inputs)) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        const std::optional<Fuzz::PasteInput> in = Fuzz::readPasteInput(file.readAll());
        if (!in || !in->foreign())
            continue;
        QMimeData clipboard;
        Fuzz::fillForeignClipboard(*in, &clipboard);
        const HtmlFragment fragment = in->plainText() ? HtmlClipboard::plainText(&clipboard)
                                                      : HtmlClipboard::pasteable(&clipboard);
        const PreparedHtmlFragment prepared = PrepareHtmlFragment(fragment, target, m_root);
        // Into the page at a caret in its division, as Paste puts it, and
        // written as Save writes it.
        std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(receiving);
        ASSERT_NE(page, nullptr);
        uint64_t next = 1;
        HtmlSurfaceIds::assign(*page, &next);
        HtmlEditSelection caret;
        caret.document = target;
        caret.type = HtmlEditSelection::Text;
        caret.anchor = caret.focus =
            HtmlSurfaceIds::idOf(byId(page.get(), QStringLiteral("dst")).node());
        const HtmlEditSelect::Span span = HtmlEditSelect::span(*page, caret);
        if (!prepared.html.isEmpty())
            HtmlEditSelect::insertHtml(*page, HtmlEditSelect::insertionSpan(span, prepared.html),
                                       prepared.html, &next);
        names.append(QFileInfo(name).fileName());
        saved.append(QString::fromUtf8(page->toBytes()));
    }
    // The three inputs of the report and their kin among them, and more.
    ASSERT_GE(saved.size(), 4);
    const QList<int> acting = actingInBrowser(view, saved);
    ASSERT_EQ(acting.size(), saved.size());
    for (qsizetype i = 0; i < saved.size(); ++i)
        EXPECT_EQ(acting[i], 0) << qPrintable(names[i]) << "\n" << qPrintable(saved[i]);
    EXPECT_EQ(js(view, QStringLiteral("document.title")).toString(), QStringLiteral("calm"));
}

TEST_F(HtmlEditorClipboardTest, FindSelectsEachMatchInTurnAndSaysWhenThereIsNone)
{
    makeProject();
    write(QStringLiteral("pages/p.htm"),
          QStringLiteral("<html><body><p id=\"a\">alpha beta</p><p id=\"b\">gamma beta</p>"
                         "</body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/p.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    caretAtEnd(view, QStringLiteral("a"));
    js(view, QStringLiteral("document.getSelection().collapse(document.body, 0)"));

    // Ctrl+F opens the bar ready for typing; Return selects the matches one
    // after the other, Shift+Return goes back.
    key(view, Qt::Key_F);
    HtmlEditFind *bar = view->findBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(ComposedApp::waitFor([&] { return bar->field()->hasFocus(); }, 20000));
    QTest::keyClicks(bar->field(), QStringLiteral("beta"));
    const auto selectedIn = [&](const char *id) {
        return ComposedApp::waitFor(
            [&] {
                const HtmlEditSelection &selection = view->selection();
                return selection.type == HtmlEditSelection::Text && !selection.isCollapsed()
                       && view->GetSelectedEl().attribute(QStringLiteral("id"))
                              == QLatin1String(id);
            },
            20000);
    };
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_TRUE(selectedIn("a"));
    EXPECT_EQ(js(view, QStringLiteral("document.getSelection().toString()")).toString(),
              QStringLiteral("beta"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_TRUE(selectedIn("b"));
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(selectedIn("a"));

    // A text the page does not hold: said in the bar, the selection stays.
    bar->field()->clear();
    QTest::keyClicks(bar->field(), QStringLiteral("delta"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_TRUE(ComposedApp::waitFor([&] { return bar->status() == "Not found"; }, 20000));
    EXPECT_EQ(view->GetSelectedEl().attribute(QStringLiteral("id")), QStringLiteral("a"));
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(HtmlEditorClipboardTest, InsertPictureAsksForAFilePutsItAtTheCaretAndShowsThePalette)
{
    makeProject();
    write(QStringLiteral("pages/p.htm"),
          QStringLiteral("<html><body><p id=\"a\">Picture: </p></body></html>"));
    write(QStringLiteral("img/my pic.gif"), QStringLiteral("GIF89a"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/p.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = tree(view);
    caretIn(view, QStringLiteral("a"));
    // The properties palette closed with its close box is switched off.
    CHtmlPropMF *palette = CHtmlPropMF::of(m_doc);
    ASSERT_NE(palette, nullptr);
    palette->close();
    ASSERT_FALSE(palette->isVisible());

    // Cancelled: nothing changes, and the palette stays away.
    const QByteArray before = page->toBytes();
    m_app.prompt().fileAnswers = {QString()};
    ASSERT_TRUE(m_app.menuCommand(CmdInsertPicture));
    EXPECT_EQ(page->toBytes(), before);
    EXPECT_FALSE(palette->isVisible());

    // A file chosen: its picture at the caret, the reference relative to the
    // page, and the palette shown again, switched on; one Undo takes the
    // picture out.
    m_app.prompt().fileAnswers = {QDir(m_root).filePath(QStringLiteral("img/my pic.gif"))};
    ASSERT_TRUE(m_app.menuCommand(CmdInsertPicture));
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(CHtmlPropMF::isOn());
    const HtmlElement img = page->tags(QStringLiteral("img")).value(0);
    ASSERT_FALSE(img.isNull()) << page->toBytes().constData();
    EXPECT_EQ(img.attribute(QStringLiteral("src")), QStringLiteral("../img/my%20pic.gif"));
    EXPECT_EQ(img.parent().attribute(QStringLiteral("id")), QStringLiteral("a"));
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.querySelectorAll('#a img').length"), 1));
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(page->toBytes(), before);
}

} // namespace
