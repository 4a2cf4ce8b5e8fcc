// Dragging onto the pages of the HTML editor and resizing pictures there, as
// the user does it: model objects dragged from the tree, picture files from
// the desktop onto a frameset, and a picture with an image map resized by its
// handles. One process per scenario: each pays the web engine's start.
#include "HtmlEditorFixture.h"

#include <CDlgInsObjData.h>
#include <HtmlDragSource.h>
#include <HtmlEditCommandTable.h>

#include <HtmlDocument.h>
#include <HtmlModelLookup.h>

#include <CTreeModel.h>

#include <ObjDragData.h>

#include <DlgItem.h>
#include <ProgramFolders.h>

#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

const int CmdUndo = 57643;
const int CmdRedo = 57644;

class HtmlEditorDragDropTest : public HtmlEditorFixture
{
protected:
    // The centre of the element with that id, in the surface's pixels; in
    // the frame of that name when one is given.
    static QPoint centreOf(CHtmlEditViewZun2 *view, const QString &id,
                           const QString &frame = QString())
    {
        const QVariantList box =
            js(view,
               QStringLiteral("(function () { var x = 0, y = 0, d = document;"
                              " if ('%2') { var f = document.getElementsByName('%2')[0];"
                              " var b = f.getBoundingClientRect(); x = b.left + f.clientLeft;"
                              " y = b.top + f.clientTop; d = f.contentDocument; }"
                              " var r = d.querySelector('%1').getBoundingClientRect();"
                              " return [x + r.left + r.width / 2, y + r.top + r.height / 2]; })()")
                   .arg(id.startsWith(QLatin1Char('[')) ? id : QLatin1Char('#') + id, frame))
                .toList();
        return box.size() == 2 ? QPoint(int(box[0].toDouble()), int(box[1].toDouble()))
                               : QPoint(-1, -1);
    }
    // Drags the data over the surface to the point: whether the surface took
    // the drag, and, when asked to drop, whether it took the drop.
    static bool drag(CHtmlEditViewZun2 *view, const QMimeData &data, const QPoint &at, bool dropIt,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = keys(view);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              modifiers);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(target, &move);
        if (!enter.isAccepted() || !move.isAccepted() || !dropIt) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(target, &leave);
            return enter.isAccepted() && move.isAccepted();
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        modifiers);
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    // Selects characters of a paragraph and waits until the view knows it.
    static void selectText(CHtmlEditViewZun2 *view, const QString &id, int from, int to)
    {
        view->surface()->setFocus();
        js(view, QStringLiteral("(function () { var t = document.getElementById('%1').firstChild;"
                                " var r = document.createRange(); r.setStart(t, %2);"
                                " r.setEnd(t, %3); var s = getSelection(); s.removeAllRanges();"
                                " s.addRange(r); return true; })()")
                     .arg(id)
                     .arg(from)
                     .arg(to));
        ASSERT_TRUE(ComposedApp::waitFor(
            [&] { return view->selection().type == HtmlEditSelection::Text; }, 20000));
    }
    // Drags a handle of the selected picture by the distance, as the mouse
    // does.
    static void dragHandle(CHtmlEditViewZun2 *view, const QString &handle, const QPoint &by)
    {
        const QPoint from = centreOf(view, QStringLiteral("[data-kalv-handle=\"%1\"]").arg(handle));
        ASSERT_NE(from, QPoint(-1, -1)) << "no handle " << handle.toStdString();
        QWidget *target = keys(view);
        QTest::mouseMove(target, from);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(target, from + by / 2);
        QTest::mouseMove(target, from + by);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, from + by);
    }
    // The surface begins a drag of what the CSS selector finds (in the frame
    // of that name when one is given): its content, or the element itself
    // selected whole.
    static bool startDrag(CHtmlEditViewZun2 *view, const QString &selector, bool whole,
                          const QString &frame = QString())
    {
        view->GetParentFrame()->ActivateFrame();
        view->surface()->setFocus();
        const QString doc = frame.isEmpty() ? QStringLiteral("document")
                                            : QStringLiteral("document.getElementsByName('%1')[0]"
                                                             ".contentDocument")
                                                  .arg(frame);
        const QString id =
            js(view,
               QStringLiteral("(function () { var d = %3; var e = d.querySelector('%1');"
                              " var r = d.createRange();"
                              " if (%2) r.selectNode(e); else r.selectNodeContents(e);"
                              " var s = d.getSelection(); s.removeAllRanges(); s.addRange(r);"
                              " e.dispatchEvent(new DragEvent('dragstart', { bubbles: true }));"
                              " return e.getAttribute('data-kid'); })()")
                   .arg(selector, whole ? QStringLiteral("true") : QStringLiteral("false"), doc))
                .toString();
        return ComposedApp::waitFor(
            [&] {
                // The view knows the selection too: a move deletes it there.
                const HtmlDragSource *source = HtmlDragSource::current();
                return source && source->view == view
                       && QString::number(source->selection.anchor) == id
                       && view->selection().type == source->selection.type
                       && view->selection().anchor == source->selection.anchor;
            },
            20000);
    }
    static void clickOn(CHtmlEditViewZun2 *view, const QString &id)
    {
        QTest::mouseClick(keys(view), Qt::LeftButton, Qt::NoModifier, centreOf(view, id));
        ASSERT_TRUE(ComposedApp::waitFor(
            [&] {
                return view->selection().type == HtmlEditSelection::Control
                       && view->GetSelectedEl().attribute(QStringLiteral("id")) == id;
            },
            20000));
    }
};

TEST_F(HtmlEditorDragDropTest, ModelObjectsDraggedFromTheTreeGoInThroughInsertObjectData)
{
    makeProject();
    CDictObj *position = addObject(m_doc, 1, 7, QStringLiteral("Clerk"));
    CDictObj *flow = addObject(m_doc, 34, 8, QStringLiteral("Invoice flow"));
    write(QStringLiteral("pages/objects.htm"),
          QStringLiteral("<html><body><p id=\"first\">First line</p>\n"
                         "<p id=\"target\">Drop here</p>\n"
                         "<p id=\"bound\"><zun:atr atrtype=\"fixedtext\">Bound</zun:atr></p>"
                         "</body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/objects.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = view->document(view->topPath());
    caretAtEnd(view, QStringLiteral("first"));
    const QPoint target = centreOf(view, QStringLiteral("target"));

    // The tree's own drag data of the position.
    CTreeVw *tree = m_app.tree(m_doc);
    ASSERT_NE(tree, nullptr);
    std::unique_ptr<QMimeData> clerk(tree->model()->mimeData({m_app.treeItem(m_doc, position)}));
    ASSERT_TRUE(clerk);
    view->GetParentFrame()->ActivateFrame();

    // An object that stands for a relation refuses the whole drag, alone or
    // with others; so do the objects of another project.
    const auto refused = [&](QMimeData *data) {
        std::unique_ptr<QMimeData> owned(data);
        return !drag(view, *owned, target, false);
    };
    EXPECT_TRUE(refused(ObjDragData::encode(m_doc, {flow->id()})));
    EXPECT_TRUE(refused(ObjDragData::encode(m_doc, {position->id(), flow->id()})));
    CProjDoc *other = newProject(QStringLiteral("Other"));
    ASSERT_NE(other, nullptr);
    CDictObj *stranger = addObject(other, 1, 7, QStringLiteral("Clerk"));
    m_app.tree(other); // its tree makes its drags known
    m_app.prompt().dialogsRun.clear();
    view->GetParentFrame()->ActivateFrame();
    EXPECT_TRUE(refused(ObjDragData::encode(other, {stranger->id()})));
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty());

    // Dropped: the dialog opens on the dragged object and inserts at the
    // drop point, not at the caret.
    QString source;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *clip = GetDlgItemAs<QRadioButton>(&dialog, CDlgInsObjData::IdSourceClipboard);
        source = clip && clip->isChecked() ? clip->text() : QString();
        GetDlgItemAs<QRadioButton>(&dialog, CDlgInsObjData::IdValue)->setChecked(true);
        auto *attribute = GetDlgItemAs<QComboBox>(&dialog, CDlgInsObjData::IdAttribute);
        attribute->setCurrentIndex(attribute->findData(QStringLiteral("fixedtext")));
        static_cast<CDlgInsObjData &>(dialog).OnOK();
        return dialog.result();
    }};
    EXPECT_TRUE(drag(view, *clerk, target, true));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return !m_app.prompt().dialogsRun.isEmpty(); }, 20000));
    EXPECT_EQ(m_app.prompt().dialogsRun.value(0), QStringLiteral("CDlgInsObjData"));
    EXPECT_TRUE(source.startsWith(QLatin1String("Clipboard (1 Object"))) << qPrintable(source);
    QStringList owners; // the paragraphs that hold own elements
    for (const HtmlElement &own : page->tags(QStringLiteral("atr")))
        owners.append(GetParentElWithTag(own, QStringLiteral("p")).attribute(QStringLiteral("id")));
    EXPECT_EQ(owners, QStringList({QStringLiteral("target"), QStringLiteral("bound")}))
        << page->toBytes().constData();
    EXPECT_EQ(view->undoHistory().size(), 1);

    // Dropped into an attribute element: message 125, no dialog.
    m_app.prompt().dialogsRun.clear();
    m_app.prompt().boxes.clear();
    EXPECT_TRUE(drag(view, *clerk, centreOf(view, QStringLiteral("bound")), true));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return !m_app.prompt().boxes.isEmpty(); }, 20000));
    EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(QLatin1String("attribute element")))
        << qPrintable(m_app.prompt().boxes[0].text);
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty());

    // A page without a site takes no model objects.
    const QString path = QDir(ProgramFolders::folder(ProgramFolders::TemplatesLang))
                             .filePath(QStringLiteral("d_drg.htm"));
    const auto removeTemplate = qScopeGuard([&] { QFile::remove(path); });
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p id=\"p\">Template</p></body></html>");
    }
    CHtmlEditViewZun2 *bare = CHtmlEditViewZun2::Open(m_doc, nullptr, path);
    ASSERT_NE(bare, nullptr);
    ASSERT_TRUE(waitReady(bare));
    EXPECT_FALSE(drag(bare, *clerk, centreOf(bare, QStringLiteral("p")), false));
    EXPECT_FALSE(drag(bare, *clerk, centreOf(bare, QStringLiteral("p")), true));
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty());
}

TEST_F(HtmlEditorDragDropTest, PictureFilesDroppedOnAFramesetGoToTheFrameUnderTheMouse)
{
    makeProject();
    write(QStringLiteral("pages/frames.htm"),
          QStringLiteral("<html><frameset cols=\"50%,50%\"><frame name=\"left\" src=\"left.htm\">"
                         "<frame name=\"right\" src=\"sub/right.htm\"></frameset></html>"));
    write(QStringLiteral("pages/left.htm"),
          QStringLiteral("<html><body><p id=\"pl\">Left side</p></body></html>"));
    write(QStringLiteral("pages/sub/right.htm"),
          QStringLiteral("<html><body><p id=\"pr\">Right side</p></body></html>"));
    write(QStringLiteral("img/logo.gif"), QStringLiteral("GIF89a"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/frames.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_TRUE(ComposedApp::waitFor([&] { return view->documentPaths().size() == 3; }, 20000));
    HtmlDocument *left = view->document(QDir(m_root).filePath(QStringLiteral("pages/left.htm")));
    HtmlDocument *right =
        view->document(QDir(m_root).filePath(QStringLiteral("pages/sub/right.htm")));
    ASSERT_TRUE(left && right);
    // The user works in the left frame.
    caretAtEnd(view, QStringLiteral("pl"), QStringLiteral("left"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return view->activeDocumentPath().endsWith(QLatin1String("left.htm")); }, 20000));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QDir(m_root).filePath(QStringLiteral("img/logo.gif")))});
    const QPoint over = centreOf(view, QStringLiteral("pr"), QStringLiteral("right"));
    EXPECT_TRUE(drag(view, files, over, true));
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return right->tags(QStringLiteral("img")).size() == 1; }, 20000))
        << right->toBytes().constData();
    const HtmlElement img = right->tags(QStringLiteral("img"))[0];
    EXPECT_EQ(img.attribute(QStringLiteral("src")), QStringLiteral("../../img/logo.gif"));
    EXPECT_EQ(img.parent().attribute(QStringLiteral("id")), QStringLiteral("pr"));
    EXPECT_TRUE(left->tags(QStringLiteral("img")).isEmpty());
    EXPECT_TRUE(view->activeDocumentPath().endsWith(QLatin1String("right.htm")));
    EXPECT_TRUE(waitJs(view,
                       QStringLiteral("document.getElementsByName('right')[0].contentDocument"
                                      ".getElementsByTagName('img').length"),
                       1));
}

TEST_F(HtmlEditorDragDropTest, AMappedPictureResizedByItsHandlesTakesItsMapAlong)
{
    makeProject();
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(QDir().mkpath(QDir(m_root).filePath(QStringLiteral("pages"))));
    ASSERT_TRUE(picture.save(QDir(m_root).filePath(QStringLiteral("pages/chart.png"))));
    write(QStringLiteral("pages/chart.htm"),
          QStringLiteral(
              "<html><body><p id=\"text\">Some words</p>\n"
              "<p><img id=\"chart\" src=\"chart.png\" usemap=\"#chart_MAP\" width=\"100\""
              " height=\"50\"> <img id=\"plain\" src=\"chart.png\" width=\"100\" height=\"50\">"
              "</p>\n<map name=\"chart_MAP\">"
              "<area id=\"r\" shape=\"rect\" coords=\"10,10,50,40\" href=\"a.htm\">"
              "<area id=\"c\" shape=\"circle\" coords=\"20,20,10\" href=\"b.htm\">"
              "<area id=\"p\" shape=\"poly\" coords=\"0,0,100,0,100,50,0,50\" href=\"c.htm\">"
              "</map></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/chart.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = view->document(view->topPath());
    const auto coords = [&](const char *id) {
        return byId(page, QLatin1String(id)).attribute(QStringLiteral("coords")).toStdString();
    };
    const QString handles = QStringLiteral("!!document.querySelector('[data-kalv-handles]')");

    // A plain picture selected whole gets no handles; one with a map does.
    clickOn(view, QStringLiteral("plain"));
    EXPECT_TRUE(waitJs(view, handles, false));
    clickOn(view, QStringLiteral("chart"));
    ASSERT_TRUE(waitJs(view, handles, true));

    // Twice the size by the lower right handle: the picture's size and every
    // area, by its shape, as one undo step.
    dragHandle(view, QStringLiteral("se"), QPoint(100, 50));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return byId(page, QStringLiteral("chart")).attribute(QStringLiteral("width"))
                   == QLatin1String("200");
        },
        20000))
        << page->toBytes().constData();
    const HtmlElement chart = byId(page, QStringLiteral("chart"));
    EXPECT_EQ(chart.attribute(QStringLiteral("height")), QStringLiteral("100"));
    EXPECT_EQ(coords("r"), "20,20,100,80");
    EXPECT_EQ(coords("c"), "40,40,20");
    EXPECT_EQ(coords("p"), "0,0,200,0,200,100,0,100");
    EXPECT_EQ(view->undoHistory().size(), 1);
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementById('chart').width"), 200));

    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(byId(page, QStringLiteral("chart")).attribute(QStringLiteral("width")),
              QStringLiteral("100"));
    EXPECT_EQ(coords("r"), "10,10,50,40");
    EXPECT_EQ(coords("c"), "20,20,10");

    // After Text colour the handles still scale the map.
    selectText(view, QStringLiteral("text"), 0, 4);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return m_app.isEnabled(CmdTextColor); }, 20000));
    m_app.prompt().dialogAnswers = {chooseColour(QColor(0xff, 0, 0))};
    ASSERT_TRUE(m_app.toolBarCommand(CmdTextColor));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return byId(page, QStringLiteral("text"))
                .innerHtml()
                .contains(QLatin1String("#ff0000"));
        },
        20000));
    clickOn(view, QStringLiteral("chart"));
    ASSERT_TRUE(waitJs(view, handles, true));
    dragHandle(view, QStringLiteral("e"), QPoint(50, 0));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return coords("r") == "15,10,75,40"; }, 20000))
        << coords("r");
    EXPECT_EQ(coords("c"), "30,20,10"); // the radius by the smaller factor
    EXPECT_EQ(byId(page, QStringLiteral("chart")).attribute(QStringLiteral("height")),
              QStringLiteral("50"));
    // The handles are the surface's: they never reach the page.
    QTest::keyClick(keys(view), Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved = bytes(QStringLiteral("pages/chart.htm"));
    EXPECT_TRUE(saved.contains("coords=\"15,10,75,40\"")) << saved.constData();
    EXPECT_FALSE(saved.contains("kalv")) << saved.constData();
}

TEST_F(HtmlEditorDragDropTest, HtmlDraggedToAPageOfAnotherFolderFollowsThatPage)
{
    makeProject();
    write(QStringLiteral("pages/a.htm"),
          QStringLiteral("<html><body><p id=\"copied\">Read <a href=\"x.htm\">this</a></p>\n"
                         "<p id=\"moved\">Chart <img src=\"pic.png\" usemap=\"#m1\"></p>\n"
                         "<map name=\"m1\"><area href=\"y.htm\" coords=\"0,0,10,10\"></map>"
                         "</body></html>"));
    write(QStringLiteral("other/deeper/b.htm"),
          QStringLiteral("<html><body><p id=\"first\">First</p>\n<p id=\"here\">Here</p>\n"
                         "<map name=\"m1\"><area href=\"old.htm\" coords=\"1,1,2,2\"></map>"
                         "</body></html>"));
    CHtmlEditViewZun2 *a = open(QStringLiteral("pages/a.htm"));
    ASSERT_NE(a, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CHtmlEditViewZun2 *b = open(QStringLiteral("other/deeper/b.htm"));
    ASSERT_NE(b, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *pageA = a->document(a->topPath());
    HtmlDocument *pageB = b->document(b->topPath());
    QMimeData html; // what the surface's drag carries; the program takes the page's own
    html.setHtml(QStringLiteral("<p>Read this</p>"));
    html.setText(QStringLiteral("Read this"));

    // With Ctrl: a copy, its link relative to page B.
    ASSERT_TRUE(startDrag(a, QStringLiteral("#copied"), false));
    b->GetParentFrame()->ActivateFrame();
    EXPECT_TRUE(drag(b, html, centreOf(b, QStringLiteral("here")), true, Qt::ControlModifier));
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return pageB->tags(QStringLiteral("a")).size() == 1; }, 20000))
        << pageB->toBytes().constData();
    EXPECT_EQ(pageB->tags(QStringLiteral("a"))[0].attribute(QStringLiteral("href")),
              QStringLiteral("../../pages/x.htm"));
    EXPECT_EQ(GetParentElWithTag(pageB->tags(QStringLiteral("a"))[0], QStringLiteral("p"))
                  .attribute(QStringLiteral("id")),
              QStringLiteral("here"));
    EXPECT_EQ(pageA->tags(QStringLiteral("a")).size(), 1);
    EXPECT_EQ(b->undoHistory().size(), 1);

    // Without: a move. The picture brings its map, which takes the place of
    // page B's map of that name; page A loses what was dragged.
    ASSERT_TRUE(startDrag(a, QStringLiteral("#moved"), false));
    b->GetParentFrame()->ActivateFrame();
    EXPECT_TRUE(drag(b, html, centreOf(b, QStringLiteral("first")), true));
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return pageB->tags(QStringLiteral("img")).size() == 1; }, 20000))
        << pageB->toBytes().constData();
    EXPECT_EQ(pageB->tags(QStringLiteral("img"))[0].attribute(QStringLiteral("src")),
              QStringLiteral("../../pages/pic.png"));
    const QList<HtmlElement> maps = pageB->tags(QStringLiteral("map"));
    ASSERT_EQ(maps.size(), 1) << pageB->toBytes().constData();
    EXPECT_EQ(pageB->tags(QStringLiteral("area")).value(0).attribute(QStringLiteral("href")),
              QStringLiteral("../../pages/y.htm"));
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(
        ComposedApp::waitFor([&] { return pageA->tags(QStringLiteral("img")).isEmpty(); }, 20000))
        << pageA->toBytes().constData();
    // One undo step in page B takes the drop back whole.
    b->GetParentFrame()->ActivateFrame();
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_TRUE(pageB->tags(QStringLiteral("img")).isEmpty());
    EXPECT_EQ(pageB->tags(QStringLiteral("area")).value(0).attribute(QStringLiteral("href")),
              QStringLiteral("old.htm"));

    // A drop ends the drag; so does a drag let go elsewhere: HTML dragged in
    // from elsewhere afterwards is the surface's.
    EXPECT_FALSE(HtmlDragSource::current());
    ASSERT_TRUE(startDrag(a, QStringLiteral("#copied"), false));
    js(a, QStringLiteral("document.body.dispatchEvent(new DragEvent('dragend', { bubbles: true }))"
                         " || true"));
    EXPECT_TRUE(ComposedApp::waitFor([] { return !HtmlDragSource::current(); }, 20000));
}

TEST_F(HtmlEditorDragDropTest, ADiagramPictureKeepsItsOwnElementOnlyInItsOwnProject)
{
    openDemoSite();
    // Page A holds the diagram's picture as Insert Object-data puts it.
    const QString group = diagramPictureGroup();
    ASSERT_FALSE(group.isEmpty());
    const QString picture = QStringLiteral("img[name=\"%1\"]").arg(DiagramPictureName(m_diagram));
    write(QStringLiteral("html_gen/a.htm"), QStringLiteral("<html><body><p id=\"here\">Diagram: ")
                                                + group + QStringLiteral("</p></body></html>"));
    const QString page = QStringLiteral("<html><body><p id=\"to\">To: </p></body></html>");
    write(QStringLiteral("html_gen/c.htm"), page);
    CHtmlEditViewZun2 *a = open(QStringLiteral("html_gen/a.htm"));
    ASSERT_NE(a, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CHtmlEditViewZun2 *c = open(QStringLiteral("html_gen/c.htm"));
    ASSERT_NE(c, nullptr);
    // Page B belongs to a site of another project, which has no such diagram.
    CProjDoc *demo = m_doc;
    CDictObj *demoSite = m_site;
    const QString demoRoot = m_root;
    ASSERT_NO_FATAL_FAILURE(makeProject(QStringLiteral("site2")));
    write(QStringLiteral("b.htm"), page);
    CHtmlEditViewZun2 *b = open(QStringLiteral("b.htm"));
    ASSERT_NE(b, nullptr) << qPrintable(m_app.prompt().boxTexts());
    m_doc = demo;
    m_site = demoSite;
    m_root = demoRoot;
    QMimeData html; // what the surface's drag carries; the program takes the page's own
    html.setHtml(QStringLiteral("<img src=\"x.gif\">"));

    // Copied (Ctrl) to a page of the same project: in its own element, as a
    // paste puts it.
    ASSERT_TRUE(startDrag(a, picture, true));
    c->GetParentFrame()->ActivateFrame();
    EXPECT_TRUE(drag(c, html, centreOf(c, QStringLiteral("to")), true, Qt::ControlModifier));
    HtmlDocument *pageC = tree(c);
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return pageC->tags(QStringLiteral("img")).size() == 1; }, 20000))
        << pageC->toBytes().constData();
    ASSERT_EQ(pageC->tags(QStringLiteral("atr")).size(), 1) << pageC->toBytes().constData();
    EXPECT_EQ(pageC->tags(QStringLiteral("img"))[0].parent(),
              pageC->tags(QStringLiteral("atr"))[0]);

    // To the other project's page: a bare picture with its map, no own
    // element naming an object that project does not have.
    ASSERT_TRUE(startDrag(a, picture, true));
    b->GetParentFrame()->ActivateFrame();
    EXPECT_TRUE(drag(b, html, centreOf(b, QStringLiteral("to")), true, Qt::ControlModifier));
    HtmlDocument *pageB = tree(b);
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return pageB->tags(QStringLiteral("img")).size() == 1; }, 20000))
        << pageB->toBytes().constData();
    EXPECT_TRUE(pageB->tags(QStringLiteral("atr")).isEmpty()) << pageB->toBytes().constData();
    EXPECT_EQ(pageB->tags(QStringLiteral("map")).size(), 1) << pageB->toBytes().constData();
    EXPECT_EQ(pageB->tags(QStringLiteral("img"))[0].parent().attribute(QStringLiteral("id")),
              QStringLiteral("to"));
    EXPECT_EQ(b->undoHistory().size(), 1);
    EXPECT_EQ(tree(a)->tags(QStringLiteral("atr")).size(), 1) << "a copy leaves page A alone";
}

TEST_F(HtmlEditorDragDropTest, HtmlMovedBetweenFramesOfTwoFoldersFollowsTheTargetPageInOneStep)
{
    makeProject();
    write(QStringLiteral("pages/frames.htm"),
          QStringLiteral("<html><frameset cols=\"50%,50%\"><frame name=\"left\" src=\"left.htm\">"
                         "<frame name=\"right\" src=\"sub/right.htm\"></frameset></html>"));
    write(QStringLiteral("pages/left.htm"),
          QStringLiteral("<html><body><p id=\"kept\">Also <a href=\"x.htm\">that</a></p>\n"
                         "<p id=\"dragged\">See <a href=\"x.htm\">this</a> <img "
                         "src=\"pic.gif\" usemap=\"#m1\"></p>\n<map name=\"m1\"><area "
                         "href=\"x.htm\" coords=\"0,0,10,10\"></map></body></html>"));
    write(QStringLiteral("pages/sub/right.htm"),
          QStringLiteral("<html><body><p id=\"pr\">Right side</p></body></html>"));
    write(QStringLiteral("pages/x.htm"), QStringLiteral("<html><body>x</body></html>"));
    write(QStringLiteral("pages/pic.gif"), QStringLiteral("GIF89a"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/frames.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_TRUE(ComposedApp::waitFor([&] { return view->documentPaths().size() == 3; }, 20000));
    const QString leftPath = QDir(m_root).filePath(QStringLiteral("pages/left.htm"));
    const QString rightPath = QDir(m_root).filePath(QStringLiteral("pages/sub/right.htm"));
    HtmlDocument *left = view->document(leftPath);
    HtmlDocument *right = view->document(rightPath);
    ASSERT_TRUE(left && right);
    const QByteArray leftBefore = left->toBytes();
    const QByteArray rightBefore = right->toBytes();
    const QString rightFrame = QStringLiteral("document.getElementsByName('right')[0]"
                                              ".contentDocument");
    QMimeData html; // what the surface's drag carries; the program takes the page's own
    html.setHtml(QStringLiteral("See <a href=\"x.htm\">this</a>"));
    html.setText(QStringLiteral("See this"));
    const auto dragToTheRight = [&](const QString &selector, Qt::KeyboardModifiers modifiers) {
        if (!startDrag(view, selector, false, QStringLiteral("left")))
            return false;
        js(view, QStringLiteral("true")); // the surface has told where its frames lie
        return drag(view, html, centreOf(view, QStringLiteral("pr"), QStringLiteral("right")), true,
                    modifiers);
    };

    // Moved: the link, the picture and the map it brings lead where they
    // led from the left page, in the tree, on the surface and in the saved
    // file; the left page loses them, the map with its last picture, in the
    // same undo step.
    ASSERT_TRUE(dragToTheRight(QStringLiteral("#dragged"), Qt::NoModifier));
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return right->tags(QStringLiteral("img")).size() == 1; }, 20000))
        << right->toBytes().constData();
    EXPECT_EQ(right->tags(QStringLiteral("img"))[0].attribute(QStringLiteral("src")),
              QStringLiteral("../pic.gif"));
    EXPECT_EQ(right->tags(QStringLiteral("a")).value(0).attribute(QStringLiteral("href")),
              QStringLiteral("../x.htm"));
    EXPECT_TRUE(left->tags(QStringLiteral("img")).isEmpty()) << left->toBytes().constData();
    EXPECT_EQ(left->tags(QStringLiteral("a")).size(), 1) << left->toBytes().constData();
    EXPECT_TRUE(left->tags(QStringLiteral("map")).isEmpty()) << left->toBytes().constData();
    EXPECT_EQ(right->tags(QStringLiteral("area")).value(0).attribute(QStringLiteral("href")),
              QStringLiteral("../x.htm"));
    EXPECT_EQ(view->undoHistory().undoCount(), 1);
    EXPECT_TRUE(view->activeDocumentPath().endsWith(QLatin1String("sub/right.htm")));
    EXPECT_TRUE(waitJs(view,
                       rightFrame
                           + QStringLiteral(".querySelector('img')"
                                            ".getAttribute('src')"),
                       QStringLiteral("../pic.gif")));
    EXPECT_TRUE(waitJs(view,
                       QStringLiteral("document.getElementsByName('left')[0].contentDocument"
                                      ".querySelectorAll('a, img').length"),
                       1));
    // One Undo puts both pages back, on the surface too; Redo moves it
    // again.
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(left->toBytes(), leftBefore);
    EXPECT_EQ(right->toBytes(), rightBefore);
    EXPECT_TRUE(waitJs(view, rightFrame + QStringLiteral(".querySelectorAll('a, img').length"), 0));
    ASSERT_TRUE(m_app.command(CmdRedo));
    EXPECT_EQ(right->tags(QStringLiteral("img")).size(), 1);
    EXPECT_TRUE(left->tags(QStringLiteral("img")).isEmpty());

    // The saved pages: the references of the right one resolve from its
    // folder.
    ASSERT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml));
    const QByteArray saved = bytes(QStringLiteral("pages/sub/right.htm"));
    EXPECT_TRUE(saved.contains("src=\"../pic.gif\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("<a href=\"../x.htm\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("<area href=\"../x.htm\"")) << saved.constData();
    const QDir sub(QFileInfo(rightPath).path());
    EXPECT_TRUE(QFileInfo::exists(sub.filePath(QStringLiteral("../pic.gif"))));
    EXPECT_TRUE(QFileInfo::exists(sub.filePath(QStringLiteral("../x.htm"))));
    EXPECT_FALSE(bytes(QStringLiteral("pages/left.htm")).contains("pic.gif"));

    // With Ctrl: a copy, the left page keeps what was dragged.
    ASSERT_TRUE(dragToTheRight(QStringLiteral("#kept"), Qt::ControlModifier));
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return right->tags(QStringLiteral("a")).size() == 2; }, 20000))
        << right->toBytes().constData();
    EXPECT_EQ(right->tags(QStringLiteral("a"))[1].attribute(QStringLiteral("href")),
              QStringLiteral("../x.htm"));
    EXPECT_EQ(left->tags(QStringLiteral("a")).size(), 1);
    EXPECT_EQ(view->undoHistory().undoCount(), 1);
}

// A drag within one page is the engine's to move; the engine writes the
// references of what it moved resolved to the surface's own addresses, as
// its insertion of them here does.
TEST_F(HtmlEditorDragDropTest, WhatTheEngineMovesWithinAPageKeepsItsReferencesRelative)
{
    makeProject();
    write(QStringLiteral("pages/a.htm"),
          QStringLiteral("<html><body><p id=\"top\">Top</p>\n<p id=\"here\">Here</p></body>"
                         "</html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/a.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = view->document(view->topPath());
    caretAtEnd(view, QStringLiteral("here"));
    js(view, QStringLiteral("(function () { var at = 'kalv://' + location.host + '/pages/';"
                            " return document.execCommand('insertHTML', false, ' <a href=\"'"
                            " + at + 'x%20y.htm\">moved</a> <img src=\"' + at + 'pic.gif\">"
                            " <a href=\"' + at + 'a.htm#top\">up</a>'); })()"));
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return page->tags(QStringLiteral("a")).size() == 2; }, 20000))
        << page->toBytes().constData();
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return page->tags(QStringLiteral("img")).value(0).attribute(QStringLiteral("src"))
                   == QLatin1String("pic.gif");
        },
        20000))
        << page->toBytes().constData();
    EXPECT_EQ(page->tags(QStringLiteral("a"))[0].attribute(QStringLiteral("href")),
              QStringLiteral("x%20y.htm"));
    EXPECT_EQ(page->tags(QStringLiteral("a"))[1].attribute(QStringLiteral("href")),
              QStringLiteral("#top"));
    // The surface shows what the page holds; the saved page has no address
    // of the surface.
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.querySelector('img').getAttribute('src')"),
                       QStringLiteral("pic.gif")));
    QTest::keyClick(keys(view), Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved = bytes(QStringLiteral("pages/a.htm"));
    EXPECT_TRUE(saved.contains("href=\"x%20y.htm\"")) << saved.constData();
    EXPECT_FALSE(saved.contains("kalv")) << saved.constData();
}

} // namespace
