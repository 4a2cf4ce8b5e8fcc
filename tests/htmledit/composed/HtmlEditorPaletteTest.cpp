// The HTML properties palette as the user meets it: a floating window that
// follows the editor's selection with the page for what is selected, writes
// each field the user leaves as one undo step (none for a value that did not
// change), keeps its place on the screen and goes with the project's last
// editor window.
#include "HtmlEditorFixture.h"

#include <CDiagDropSource.h>
#include <CHtmlPPEmpty.h>
#include <CHtmlPPImage.h>
#include <CHtmlPPZun.h>
#include <CHtmlPropMF.h>
#include <HtmlEditFormatting.h>
#include <HtmlSurfaceIds.h>

#include <HtmlDocument.h>

#include <CDictObj.h>
#include <CObjType.h>

#include <CTreeVw.h>

#include <DlgItem.h>
#include <CommandId.h>
#include <Settings.h>

#include <QComboBox>
#include <QImage>
#include <QScreen>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

const int CmdUndo = 57643;

const char *const Page =
    "<html xmlns:zun=\"http://www.kalvenorium.example/zun\">\n<head><title>Staff</title></head>\n"
    "<body>\n"
    "<p id=\"own\">Head: <zun:atr atrtype=\"fixedtext\" objtype=\"POS\" extid_num=\"7\" "
    "extid_str=\"P7\" aname=\"top\" href=\"1\"><b id=\"in\">Anna</b></zun:atr></p>\n"
    "<p id=\"bound\">Step: <zun:atr atrtype=\"NAME\" objtype=\"%1\" extid_num=\"8\">"
    "<span id=\"old\">old name</span></zun:atr></p>\n"
    "<p id=\"plain\">Plain text</p>\n"
    "<p id=\"pics\">Pic <img id=\"pic\" src=\"pic.png\" width=\"100\" height=\"50\" "
    "usemap=\"#M\"><map name=\"M\"><area id=\"ar\" shape=\"rect\" coords=\"10,20,30,40\" "
    "href=\"plain.htm\"></map></p>\n"
    "<hr id=\"rule\">\n"
    "<p>Half <img id=\"half\" src=\"pic.png\" width=\"50%\" height=\"25\"></p>\n"
    "</body>\n</html>\n";

} // namespace

class HtmlEditorPaletteTest : public HtmlEditorFixture
{
protected:
    CHtmlEditViewZun2 *openPage()
    {
        makeProject();
        // An object of the project that an own element of the page shows.
        m_step = addObject(m_doc, 2, 8, QStringLiteral("Take order"));
        write(QStringLiteral("staff.htm"),
              QString::fromLatin1(Page).arg(m_step->type()->m_codeShort));
        write(QStringLiteral("plain.htm"), QStringLiteral("<html><body><p>x</p></body></html>"));
        // The picture's own size is 100 x 50.
        QImage picture(100, 50, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        picture.save(QDir(m_root).filePath(QStringLiteral("pic.png")));
        CHtmlEditViewZun2 *view = open(QStringLiteral("staff.htm"));
        if (view)
            m_tree = view->document(QDir(m_root).filePath(QStringLiteral("staff.htm")));
        return view;
    }
    CHtmlPropMF *palette() const { return CHtmlPropMF::of(m_doc); }
    // Waits until the palette shows a page of that kind.
    bool shows(CHtmlPropMF::Kind kind)
    {
        return ComposedApp::waitFor(
            [&] { return palette() && palette()->currentPage() == palette()->page(kind); }, 20000);
    }
    // A click on an element without content selects it whole.
    void clickOn(CHtmlEditViewZun2 *view, const QString &id)
    {
        const QPoint middle = middleOf(view, id);
        ASSERT_NE(middle, QPoint(-1, -1)) << qPrintable(id);
        QTest::mouseClick(keys(view), Qt::LeftButton, {}, middle);
        ASSERT_TRUE(ComposedApp::waitFor([&] {
            return view->selection().type == HtmlEditSelection::Control
                   && view->GetSelectedEl().attribute(QStringLiteral("id")) == id;
        })) << qPrintable(id);
    }
    template <class T>
    T *field(HtmlPalettePage *page, int id)
    {
        T *found = GetDlgItemAs<T>(page, id);
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    // Types the value into a line edit and presses Enter, as the user does.
    static void type(QLineEdit *edit, const QString &value)
    {
        edit->setText(value);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Picks an entry of a list, as the user does.
    static void pick(QComboBox *list, int index)
    {
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
    }

    CDictObj *m_step = nullptr;
};

TEST_F(HtmlEditorPaletteTest, TheMetadataPageWritesOneFieldAtATimeEscapedAsOneUndoStep)
{
    CHtmlEditViewZun2 *view = openPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const auto steps = [&] { return view->undoHistory().size(); };

    // A caret in an element nested in the own element shows its page.
    caretIn(view, QStringLiteral("in"));
    ASSERT_TRUE(shows(CHtmlPropMF::Metadata));
    HtmlPalettePage *page = palette()->page(CHtmlPropMF::Metadata);
    EXPECT_TRUE(palette()->isVisible());
    EXPECT_EQ(palette()->windowTitle(),
              QStringLiteral("Kalvenorium-Data properties (Use Alt-F6 to switch)"));
    auto *link = field<QComboBox>(page, CHtmlPPZun::IdLink);
    auto *key = field<QLineEdit>(page, CHtmlPPZun::IdExtIdStr);
    auto *anchor = field<QLineEdit>(page, CHtmlPPZun::IdAnchorName);
    auto *attribute = field<QComboBox>(page, CHtmlPPZun::IdAttribute);
    ASSERT_TRUE(link && key && anchor && attribute);
    EXPECT_EQ(link->currentIndex(), 1);
    EXPECT_EQ(attribute->currentText(), QStringLiteral("Fixed Text"));
    EXPECT_EQ(key->text(), QStringLiteral("P7"));
    EXPECT_TRUE(key->isVisible()) << "a page of a site shows the ids";

    // "Don't include Link" takes the link away: one step.
    const int before = steps();
    pick(link, 0);
    HtmlElement own = m_tree->tags(QStringLiteral("atr")).value(0);
    EXPECT_FALSE(own.hasAttribute(QStringLiteral("href")));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(m_tree->tags(QStringLiteral("atr")).size(), 2);
    // The page shows the element as it is now; the value shown, given
    // again, records nothing.
    EXPECT_EQ(palette()->currentPage(), page);
    EXPECT_EQ(link->currentIndex(), 0);
    pick(link, 0);
    type(key, key->text());
    type(anchor, anchor->text());
    EXPECT_EQ(steps(), before + 1);

    // Values with quotes, "&" and "<" go into the page as values, and
    // nothing else with them; clearing the anchor name removes it.
    const QString hostile = QStringLiteral("A & \"B\" <i> onclick='x()'");
    type(key, hostile);
    type(anchor, QString());
    EXPECT_EQ(steps(), before + 3);
    // A control character is refused with its message.
    m_app.prompt().boxes.clear();
    type(key, QStringLiteral("P\u0001Q"));
    EXPECT_TRUE(m_app.prompt().boxTexts().contains(HtmlPalettePage::controlCharacterMessage()));
    EXPECT_EQ(steps(), before + 3);
    QTest::keyClick(key, Qt::Key_Escape);
    std::unique_ptr<HtmlDocument> saved = HtmlDocument::fromBytes(m_tree->toBytes());
    ASSERT_TRUE(saved);
    const QList<HtmlElement> owns = saved->tags(QStringLiteral("atr"));
    ASSERT_EQ(owns.size(), 2);
    EXPECT_EQ(owns[0].attribute(QStringLiteral("extid_str")), hostile);
    EXPECT_FALSE(owns[0].hasAttribute(QStringLiteral("onclick")));
    EXPECT_FALSE(owns[0].hasAttribute(QStringLiteral("aname")));
    EXPECT_TRUE(saved->tags(QStringLiteral("i")).isEmpty());
    EXPECT_EQ(owns[0].innerText(), QStringLiteral("Anna"));

    // Each write is taken back by one Undo.
    ASSERT_TRUE(m_app.command(CmdUndo));
    ASSERT_TRUE(m_app.command(CmdUndo));
    own = m_tree->tags(QStringLiteral("atr")).value(0);
    EXPECT_EQ(own.attribute(QStringLiteral("extid_str")), QStringLiteral("P7"));
    EXPECT_EQ(own.attribute(QStringLiteral("aname")), QStringLiteral("top"));

    // An element bound to an object the project knows is made anew from
    // the model with its new attributes: replaced once, one step.
    caretIn(view, QStringLiteral("old"));
    ASSERT_TRUE(shows(CHtmlPropMF::Metadata));
    EXPECT_TRUE(field<QLineEdit>(page, CHtmlPPZun::IdObjName)
                    ->text()
                    .contains(QStringLiteral("Take order")));
    const quint64 bound = view->undoHistory().serial();
    type(anchor, QStringLiteral("step"));
    EXPECT_EQ(view->undoHistory().serial(), bound + 1);
    EXPECT_TRUE(view->undoHistory().canUndo() && !view->undoHistory().canRedo());
    const QList<HtmlElement> elements = m_tree->tags(QStringLiteral("atr"));
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements[1].attribute(QStringLiteral("aname")), QStringLiteral("step"));
    EXPECT_EQ(elements[1].innerText(), QStringLiteral("Take order"));
    EXPECT_EQ(elements[1].parent().attribute(QStringLiteral("id")), QStringLiteral("bound"));
    // The page goes on with the new element.
    EXPECT_EQ(page->element(), elements[1]);
    EXPECT_EQ(anchor->text(), QStringLiteral("step"));
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementById('bound').textContent"),
                       QStringLiteral("Step: Take order")));

    // Synchronize selects the element's object in the project's tree.
    GetDlgButton(page, CHtmlPPZun::IdSynchronize)->click();
    CTreeVw *tree = m_app.tree(m_doc);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetActiveItemObject(), m_step);
    view->GetParentFrame()->ActivateFrame();

    // Delete... asks, and No changes nothing.
    m_app.prompt().boxAnswers = {MsgBox::IdNo};
    GetDlgButton(page, CHtmlPPZun::IdDelete)->click();
    EXPECT_TRUE(m_app.prompt().boxTexts().contains(QStringLiteral("delete this data")));
    EXPECT_EQ(m_tree->tags(QStringLiteral("atr")).size(), 2);
    // Yes takes the element away with its content, as one step.
    const quint64 kept = view->undoHistory().serial();
    m_app.prompt().boxAnswers = {MsgBox::IdYes};
    GetDlgButton(page, CHtmlPPZun::IdDelete)->click();
    EXPECT_EQ(m_tree->tags(QStringLiteral("atr")).size(), 1);
    EXPECT_EQ(byId(QStringLiteral("bound")).innerText(), QStringLiteral("Step: "));
    EXPECT_EQ(view->undoHistory().serial(), kept + 1);

    // A control that no page edits shows the empty page, which names the
    // control's tag.
    clickOn(view, QStringLiteral("rule"));
    ASSERT_TRUE(shows(CHtmlPropMF::Empty));
    EXPECT_EQ(palette()->emptyPage()->info(), QStringLiteral("Current object has HTML-tag HR"));
    EXPECT_EQ(palette()->windowTitle(),
              QStringLiteral("No properties available (Use Alt-F6 to switch)"));
    // Its button opens Edit HTML on the selection.
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Rejected); }};
    GetDlgButton(palette()->emptyPage(), CHtmlPPEmpty::IdEditHtml)->click();
    ASSERT_FALSE(m_app.prompt().dialogsRun.isEmpty());
    EXPECT_EQ(m_app.prompt().dialogsRun.last(), QStringLiteral("CDlgEditHtml"));
}

TEST_F(HtmlEditorPaletteTest, ThePicturePageKeepsItsMapInProportionAndRefusesWhatItCannotWrite)
{
    CHtmlEditViewZun2 *view = openPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const auto steps = [&] { return view->undoHistory().size(); };
    clickOn(view, QStringLiteral("pic"));
    ASSERT_TRUE(shows(CHtmlPropMF::Picture));
    HtmlPalettePage *page = palette()->page(CHtmlPropMF::Picture);
    auto *name = field<QLineEdit>(page, CHtmlPPImage::IdName);
    auto *width = field<QLineEdit>(page, CHtmlPPImage::IdWidth);
    auto *height = field<QLineEdit>(page, CHtmlPPImage::IdHeight);
    auto *link = field<QLineEdit>(page, CHtmlPPImage::IdLink);
    ASSERT_TRUE(name && width && height && link);
    EXPECT_EQ(width->text(), QStringLiteral("100"));
    EXPECT_EQ(height->text(), QStringLiteral("50"));
    const int before = steps();

    // The name of the program's own diagram pictures is refused, in any
    // case, with its message; so is a width that is no number.
    m_app.prompt().boxes.clear();
    type(name, QStringLiteral("zun_Chart"));
    EXPECT_TRUE(m_app.prompt().boxTexts().contains(CHtmlPPImage::reservedNameMessage()))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_FALSE(byId(QStringLiteral("pic")).hasAttribute(QStringLiteral("name")));
    EXPECT_EQ(name->text(), QStringLiteral("zun_Chart")) << "the field keeps what was typed";
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_TRUE(name->text().isEmpty()) << "Escape gives it up";
    m_app.prompt().boxes.clear();
    type(width, QStringLiteral("wide"));
    EXPECT_TRUE(m_app.prompt().boxTexts().contains(QStringLiteral("whole number")))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("width")),
              QStringLiteral("100"));
    EXPECT_EQ(steps(), before);
    type(name, QStringLiteral("Chart"));
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("name")),
              QStringLiteral("Chart"));

    // A width alone keeps the picture's proportions: 100 x 50 becomes
    // 200 x 100, the map scaled alike, in the same step.
    type(width, QStringLiteral("200"));
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("width")),
              QStringLiteral("200"));
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("height")),
              QStringLiteral("100"));
    EXPECT_EQ(height->text(), QStringLiteral("100"));
    EXPECT_EQ(byId(QStringLiteral("ar")).attribute(QStringLiteral("coords")),
              QStringLiteral("20,40,60,80"));
    EXPECT_EQ(steps(), before + 2);
    // Both sides typed: each as the user wants it. From 100 x 50 to
    // 200 x 50 the map is scaled by 2.0 and 1.0.
    type(height, QStringLiteral("50"));
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("width")),
              QStringLiteral("200"));
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("height")),
              QStringLiteral("50"));
    EXPECT_EQ(byId(QStringLiteral("ar")).attribute(QStringLiteral("coords")),
              QStringLiteral("20,20,60,40"));
    EXPECT_EQ(steps(), before + 3);

    // Reset size: the picture's own size, width and height each a step.
    GetDlgButton(page, CHtmlPPImage::IdResetSize)->click();
    EXPECT_EQ(steps(), before + 5);
    EXPECT_FALSE(byId(QStringLiteral("pic")).hasAttribute(QStringLiteral("width")));
    EXPECT_FALSE(byId(QStringLiteral("pic")).hasAttribute(QStringLiteral("height")));
    EXPECT_EQ(byId(QStringLiteral("ar")).attribute(QStringLiteral("coords")),
              QStringLiteral("10,20,30,40"));
    EXPECT_EQ(width->text(), QStringLiteral("100"));

    // A link typed for the picture wraps it, escaped; the picture stays
    // selected; clearing the link unwraps it.
    const uint64_t picture = HtmlSurfaceIds::idOf(byId(QStringLiteral("pic")).node());
    type(link, QStringLiteral("plain.htm?a=1&b=\"2\""));
    HtmlElement anchor = byId(QStringLiteral("pic")).parent();
    EXPECT_EQ(anchor.tagName(), QStringLiteral("A"));
    EXPECT_EQ(anchor.attribute(QStringLiteral("href")), QStringLiteral("plain.htm?a=1&b=\"2\""));
    EXPECT_EQ(view->selection().type, HtmlEditSelection::Control);
    EXPECT_EQ(view->selection().focus, picture);
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementById('pic').parentNode.localName"),
                       QStringLiteral("a")));
    type(link, QString());
    EXPECT_EQ(byId(QStringLiteral("pic")).parent().attribute(QStringLiteral("id")),
              QStringLiteral("pics"));
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("src")),
              QStringLiteral("pic.png"));
    EXPECT_EQ(steps(), before + 7);

    // Undo takes back the steps one by one: here the two of Reset size.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("width")),
              QStringLiteral("200"));
    EXPECT_EQ(byId(QStringLiteral("ar")).attribute(QStringLiteral("coords")),
              QStringLiteral("20,20,60,40"));

    // A source chosen with Browse is written relative to the page, its
    // blanks as "%20".
    const QString chosen = QDir(m_root).filePath(QStringLiteral("pics/other one.png"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).path()));
    ASSERT_TRUE(QImage(40, 20, QImage::Format_RGB32).save(chosen));
    m_app.prompt().fileAnswers = {chosen};
    GetDlgButton(page, CHtmlPPImage::IdBrowseSource)->click();
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("src")),
              QStringLiteral("pics/other%20one.png"));
    EXPECT_EQ(field<QLineEdit>(page, CHtmlPPImage::IdSource)->text(),
              QStringLiteral("pics/other one.png"));
}

TEST_F(HtmlEditorPaletteTest, ThePicturePageTakesADroppedPictureFileAndTheTargetsItsIconsPick)
{
    CHtmlEditViewZun2 *view = openPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const QString dropped = QDir(m_root).filePath(QStringLiteral("pics/new one.png"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dropped).path()));
    ASSERT_TRUE(QImage(100, 50, QImage::Format_RGB32).save(dropped));
    write(QStringLiteral("notes.txt"), QStringLiteral("no picture"));
    const auto steps = [&] { return view->undoHistory().size(); };
    clickOn(view, QStringLiteral("pic"));
    ASSERT_TRUE(shows(CHtmlPropMF::Picture));
    HtmlPalettePage *page = palette()->page(CHtmlPropMF::Picture);
    auto *source = field<QLineEdit>(page, CHtmlPPImage::IdSource);
    auto *link = field<QLineEdit>(page, CHtmlPPImage::IdLink);
    auto *dragSource = field<QToolButton>(page, CHtmlPPImage::IdDragSource);
    auto *dragLink = field<QToolButton>(page, CHtmlPPImage::IdDragLink);
    ASSERT_TRUE(source && link && dragSource && dragLink);
    const uint64_t picture = HtmlSurfaceIds::idOf(byId(QStringLiteral("pic")).node());
    const int before = steps();

    // A file of the desktop dropped on Source: a picture file becomes the
    // picture's source, relative to the page, in one step; others are
    // refused.
    const auto dropOnSource = [&](const QString &path) {
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = source->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(source, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(source, &drop);
        return drop.isAccepted();
    };
    EXPECT_FALSE(dropOnSource(QDir(m_root).filePath(QStringLiteral("notes.txt"))));
    EXPECT_EQ(source->text(), QStringLiteral("pic.png"));
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(dropOnSource(dropped));
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("src")),
              QStringLiteral("pics/new%20one.png"));
    EXPECT_EQ(source->text(), QStringLiteral("pics/new one.png"));
    EXPECT_EQ(steps(), before + 1);

    // The keyboard in the palette (Alt+F6), the page stays while the
    // selection in the view moves on.
    ASSERT_TRUE(ComposedApp::waitFor([&] {
        view->surface()->setFocus();
        return keys(view)->hasFocus();
    }));
    QTest::keyClick(keys(view), Qt::Key_F6, Qt::AltModifier);
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return palette()->isAncestorOf(QApplication::focusWidget()); }));
    js(view, QStringLiteral("(function () { var r = document.createRange();"
                            " r.selectNodeContents(document.getElementById('plain'));"
                            " r.collapse(false); var s = getSelection(); s.removeAllRanges();"
                            " s.addRange(r); return true; })()"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return view->selection().type != HtmlEditSelection::Control; }, 20000));
    ASSERT_EQ(palette()->currentPage(), page);

    // A drag of a drag icon: when it ends, what the field shows (here as
    // a target would show its pick; the offscreen platform ends a drag at
    // once) is written in one step, and the picture is selected again.
    source->setText(QStringLiteral("pic.png"));
    QTest::mouseClick(dragSource, Qt::LeftButton);
    EXPECT_EQ(CDiagDropSource::active(), nullptr);
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("src")),
              QStringLiteral("pic.png"));
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(view->selection().type, HtmlEditSelection::Control);
    EXPECT_EQ(view->selection().anchor, picture);
    EXPECT_EQ(palette()->currentPage(), page);
    // The link's icon: the picture gets the link picked.
    link->setText(QStringLiteral("plain.htm"));
    QTest::mouseClick(dragLink, Qt::LeftButton);
    const HtmlElement anchor = byId(QStringLiteral("pic")).parent();
    EXPECT_EQ(anchor.tagName(), QStringLiteral("A"));
    EXPECT_EQ(anchor.attribute(QStringLiteral("href")), QStringLiteral("plain.htm"));
    EXPECT_EQ(steps(), before + 3);
    EXPECT_EQ(view->selection().anchor, picture);

    // A picture sized in percent shows its percentage, and takes another.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::AltModifier);
    ASSERT_TRUE(ComposedApp::waitFor([&] {
        return QApplication::focusWidget() && view->isAncestorOf(QApplication::focusWidget());
    }));
    clickOn(view, QStringLiteral("half"));
    ASSERT_TRUE(ComposedApp::waitFor([&] {
        return field<QLineEdit>(page, CHtmlPPImage::IdWidth)->text() == QStringLiteral("50%");
    })) << qPrintable(field<QLineEdit>(page, CHtmlPPImage::IdWidth)->text());
    EXPECT_EQ(field<QLineEdit>(page, CHtmlPPImage::IdHeight)->text(), QStringLiteral("25"));
    type(field<QLineEdit>(page, CHtmlPPImage::IdWidth), QStringLiteral("60%"));
    EXPECT_EQ(byId(QStringLiteral("half")).attribute(QStringLiteral("width")),
              QStringLiteral("60%"));
    EXPECT_EQ(steps(), before + 4);
    m_app.prompt().boxes.clear();
    type(field<QLineEdit>(page, CHtmlPPImage::IdWidth), QStringLiteral("half%"));
    EXPECT_TRUE(m_app.prompt().boxTexts().contains(QStringLiteral("whole number")))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(steps(), before + 4);
}

TEST_F(HtmlEditorPaletteTest,
       ThePaletteKeepsItsPlaceGoesWithTheLastEditorAndNeverWritesAStaleElement)
{
    Settings::DeleteProfileSection(CHtmlPropMF::settingsSection());
    CHtmlEditViewZun2 *view = openPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const auto steps = [&] { return view->undoHistory().size(); };
    // With no place kept it opens near the right edge of the screen, on
    // it, and not over the editor's tool bar.
    ASSERT_TRUE(ComposedApp::waitFor([&] { return palette() != nullptr; }, 20000));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QToolBar *tools = view->formatting()->toolBar();
    ASSERT_NE(tools, nullptr);
    const QRect bar(tools->mapToGlobal(QPoint(0, 0)), tools->size());
    EXPECT_EQ(palette()->pos().x(),
              std::max(screen.left(), screen.right() + 1 - palette()->width() - 39));
    EXPECT_FALSE(palette()->frameGeometry().intersects(bar))
        << palette()->frameGeometry().top() << " " << bar.bottom();
    EXPECT_TRUE(screen.contains(palette()->frameGeometry()));

    // A picture inserted, selected, then taken away by Undo while its page
    // is shown: the page's element is gone, and a value typed into it
    // writes nothing anywhere.
    caretIn(view, QStringLiteral("plain"));
    ASSERT_TRUE(view->InsertHTML(QStringLiteral("<img id=\"added\" src=\"pic.png\">")));
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.getElementById('added')"), true));
    clickOn(view, QStringLiteral("added"));
    ASSERT_TRUE(shows(CHtmlPropMF::Picture));
    HtmlPalettePage *page = palette()->page(CHtmlPropMF::Picture);
    auto *alt = field<QLineEdit>(page, CHtmlPPImage::IdAlt);
    ASSERT_NE(alt, nullptr);
    const QByteArray inserted = m_tree->toBytes();
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_TRUE(byId(QStringLiteral("added")).isNull());
    const QByteArray undone = m_tree->toBytes();
    EXPECT_NE(undone, inserted);
    const int afterUndo = steps();
    EXPECT_TRUE(page->element().isNull());
    type(alt, QStringLiteral("stale"));
    EXPECT_EQ(m_tree->toBytes(), undone);
    EXPECT_EQ(steps(), afterUndo);
    EXPECT_TRUE(m_app.command(CommandId::EditRedo));
    EXPECT_FALSE(byId(QStringLiteral("added")).hasAttribute(QStringLiteral("alt")));

    // Alt+F6 takes the keyboard from the page to the palette and back.
    // The text page, the widest, keeps the palette on the screen too.
    caretIn(view, QStringLiteral("plain"));
    ASSERT_TRUE(shows(CHtmlPropMF::Text));
    EXPECT_TRUE(screen.contains(palette()->frameGeometry()))
        << palette()->frameGeometry().left() << "," << palette()->frameGeometry().right();
    // Standing at the screen's right edge, it grows to the left, not past
    // the edge.
    const QPoint kept = palette()->pos();
    palette()->move(screen.right() + 1 - palette()->frameGeometry().width(), kept.y());
    palette()->resize(palette()->width() + 120, palette()->height());
    ComposedApp::processEvents();
    EXPECT_EQ(palette()->frameGeometry().right(), screen.right());
    EXPECT_TRUE(screen.contains(palette()->frameGeometry()));
    palette()->move(kept);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return keys(view)->hasFocus(); }));
    QTest::keyClick(keys(view), Qt::Key_F6, Qt::AltModifier);
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return palette()->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::AltModifier);
    EXPECT_TRUE(ComposedApp::waitFor([&] {
        return QApplication::focusWidget() && view->isAncestorOf(QApplication::focusWidget());
    }));

    // It shows with the editor and hides when a view of another kind comes
    // to the front.
    ASSERT_TRUE(palette()->isVisible());
    ASSERT_NE(m_app.tree(m_doc), nullptr);
    EXPECT_FALSE(palette()->isVisible());
    view->GetParentFrame()->ActivateFrame();
    ComposedApp::processEvents();
    EXPECT_TRUE(palette()->isVisible());

    // Its close box switches it off; the command switches it on and off.
    palette()->close();
    EXPECT_FALSE(palette()->isVisible());
    EXPECT_FALSE(CHtmlPropMF::isOn());
    ASSERT_NE(m_app.tree(m_doc), nullptr);
    view->GetParentFrame()->ActivateFrame();
    ComposedApp::processEvents();
    EXPECT_FALSE(palette()->isVisible()) << "switched off, it stays hidden";
    ASSERT_TRUE(m_app.menuCommand(CHtmlPropMF::CmdShowHtmlProperties));
    EXPECT_TRUE(palette()->isVisible());
    EXPECT_TRUE(CHtmlPropMF::isOn());
    ASSERT_TRUE(m_app.menuCommand(CHtmlPropMF::CmdShowHtmlProperties));
    EXPECT_FALSE(palette()->isVisible());
    ASSERT_TRUE(m_app.menuCommand(CHtmlPropMF::CmdShowHtmlProperties));
    EXPECT_TRUE(palette()->isVisible());

    // Closing the project's last editor window closes the palette, which
    // keeps its place for the next one.
    QPointer<CHtmlPropMF> first = palette();
    first->move(123, 77);
    m_app.prompt().boxAnswers = {MsgBox::IdNo}; // the changes are not saved
    view->GetParentFrame()->close();
    ComposedApp::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(palette(), nullptr);
    EXPECT_EQ(
        Settings::GetProfileInt(CHtmlPropMF::settingsSection(), QStringLiteral("wndLeftPos"), -1),
        123);
    // A page that becomes ready takes the keys before the palette reads it
    // (made then, or filled, on the next turn); a view shown anew never has
    // the palette show what it held before, not even for that turn.
    view = open(QStringLiteral("plain.htm"), false);
    ASSERT_NE(view, nullptr);
    bool madeAtReady = true;
    bool dueAtReady = false;
    QString shownAtReady;
    QObject::connect(view, &CHtmlEditViewZun2::ready, view, [&] {
        madeAtReady = palette() != nullptr;
        dueAtReady = CHtmlPropMF::fillDue(view);
        shownAtReady = palette() && palette()->currentPage()
                           ? palette()->currentPage()->documentPath()
                           : QString();
    });
    ASSERT_TRUE(waitReady(view));
    EXPECT_FALSE(madeAtReady);
    EXPECT_TRUE(dueAtReady);
    ASSERT_NE(palette(), nullptr);
    EXPECT_EQ(palette()->pos(), QPoint(123, 77));
    const QString plain = view->topPath();
    ASSERT_TRUE(ComposedApp::waitFor([&] {
        return palette()->currentPage() == palette()->page(CHtmlPropMF::Text)
               && palette()->currentPage()->documentPath() == plain;
    }));
    view->navigateTo(QDir(m_root).filePath(QStringLiteral("staff.htm")));
    ASSERT_TRUE(waitReady(view));
    EXPECT_TRUE(dueAtReady);
    EXPECT_TRUE(shownAtReady.isEmpty()) << qPrintable(shownAtReady);
    EXPECT_EQ(palette()->currentPage()->view(), view);
    EXPECT_NE(palette()->currentPage()->documentPath(), plain);
}
