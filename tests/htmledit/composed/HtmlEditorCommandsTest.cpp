// The HTML editor's commands as the user gives them: formatting from the
// editor's tool bar with its state in the tool bar and the main frame's
// boxes, glyphs of invisible tags and the Editor Options, the context menu
// and the links it follows, and printing. One process per scenario: each
// pays the web engine's start.
#include "HtmlEditorFixture.h"

#include <HtmlEditBridge.h>
#include <HtmlEditCommandTable.h>
#include <HtmlEditFormatting.h>
#include <HtmlEditLinks.h>
#include <HtmlEditSync.h>

#include <CDlgEditorOptions.h>
#include <HtmlGlyphs.h>

#include <HtmlDocument.h>
#include <ObjectLink.h>

#include <CObjType.h>

#include <CommandId.h>
#include <CommandRouter.h>
#include <MdiMainWindow.h>
#include <MenuBuilder.h>
#include <Settings.h>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>

namespace {

const char *const FormatPage =
    "<html xmlns:zun=\"http://www.kalvenorium.example/zun\">\n<head><title>Staff</title></head>\n"
    "<body>\n<p id=\"plain\">Hello world</p>\n"
    "<p id=\"bound\">Name: <zun:atr atrtype=\"1\" objtype=\"POS\" extid_num=\"7\">Anna "
    "Smith</zun:atr>"
    " end</p>\n"
    "<p id=\"sizes\"><font size=\"2\">small</font> <font size=\"5\">large</font></p>\n"
    "</body>\n</html>\n";

} // namespace

class HtmlEditorCommandsTest : public HtmlEditorFixture
{
protected:
    bool checked(int id)
    {
        QAction probe;
        CommandRouter::setCommandId(&probe, id);
        m_app.frame()->commandRouter().updateAction(&probe);
        return probe.isChecked();
    }
    QComboBox *box(int id) { return m_app.frame()->findChild<QComboBox *>(QString::number(id)); }
    // The glyph rules of every document of the surface, by document.
    static QVariantList glyphRules(CHtmlEditViewZun2 *view)
    {
        return js(view, QStringLiteral("kalvEditor.glyphRules()")).toList();
    }
    // Right-clicks the element at its middle; the menu that opens.
    QMenu *rightClick(CHtmlEditViewZun2 *view, const QString &id)
    {
        const QPoint point = middleOf(view, id);
        return point == QPoint(-1, -1) ? nullptr : rightClickAt(view, point);
    }
    QMenu *rightClickAt(CHtmlEditViewZun2 *view, const QPoint &point)
    {
        if (QMenu *before = view->links()->shownMenu()) {
            before->close();
            ComposedApp::waitFor([&] {
                ComposedApp::processEvents();
                return !view->links()->shownMenu();
            });
        }
        QWidget *target = keys(view);
        QTest::mouseMove(target, point);
        QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, point);
        QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, point, 50);
        ComposedApp::waitFor(
            [&] {
                QMenu *menu = view->links()->shownMenu();
                return menu && menu->isVisible();
            },
            20000);
        return view->links()->shownMenu();
    }
    static QList<int> ids(QMenu *menu)
    {
        QList<int> list;
        for (QAction *action : menu->actions())
            if (const int id = CommandRouter::commandIdOf(action))
                list.append(id);
        return list;
    }
    static bool choose(QMenu *menu, int id)
    {
        QAction *action = MenuBuilder::findCommandAction(menu->actions(), id);
        if (!action || !action->isEnabled())
            return false;
        menu->close();
        action->trigger();
        ComposedApp::processEvents();
        return true;
    }
};

TEST_F(HtmlEditorCommandsTest, FormattingReachesTheTreeWithItsStateAndKeepsOwnElementsWhole)
{
    makeProject();
    write(QStringLiteral("pages/staff.htm"), QString::fromLatin1(FormatPage));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/staff.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *tree = view->document(QDir(m_root).filePath(QStringLiteral("pages/staff.htm")));
    ASSERT_NE(tree, nullptr);

    // Bold on a selection: bold markup in the tree, one undo step, and the
    // tool bar's Bold checked while the selection is bold.
    ASSERT_EQ(select(view, QStringLiteral("plain"), 6, 11), QStringLiteral("world"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return m_app.isEnabled(CmdBold); }, 20000));
    EXPECT_FALSE(checked(CmdBold));
    const int steps = view->undoHistory().size();
    ASSERT_TRUE(m_app.toolBarCommand(CmdBold));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return byId(tree, QStringLiteral("plain")).innerHtml()
                   == QStringLiteral("Hello <b>world</b>");
        },
        20000))
        << qPrintable(byId(tree, QStringLiteral("plain")).innerHtml());
    EXPECT_TRUE(ComposedApp::waitFor([&] { return checked(CmdBold); }, 20000));
    EXPECT_EQ(view->undoHistory().size(), steps + 1);

    // Ctrl+I makes the selection italic: the editor's key, not the surface's.
    ASSERT_EQ(select(view, QStringLiteral("plain"), 0, 5), QStringLiteral("Hello"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return !checked(CmdBold); }, 20000));
    QTest::keyClick(keys(view), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return byId(tree, QStringLiteral("plain")).innerHtml()
                   == QStringLiteral("<i>Hello</i> <b>world</b>");
        },
        20000))
        << qPrintable(byId(tree, QStringLiteral("plain")).innerHtml());
    EXPECT_EQ(view->undoHistory().size(), steps + 2);
    QTest::keyClick(keys(view), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(byId(tree, QStringLiteral("plain")).innerHtml(),
              QStringLiteral("Hello <b>world</b>"));

    // After each key the tool bar and the format box show what the engine
    // gives at the caret, asked for once a key (a typed key brings its input
    // and a change of the selection).
    auto *bridge = view->surface()->page()->findChild<HtmlEditBridge *>();
    ASSERT_NE(bridge, nullptr);
    int reports = 0;
    const QMetaObject::Connection counting =
        QObject::connect(bridge, &HtmlEditBridge::statesReported, [&] { ++reports; });
    caretAtEnd(view, QStringLiteral("plain"));
    ComposedApp::waitFor([] { return false; }, 300);
    QComboBox *blocks = box(CmdBlockFormat);
    ASSERT_NE(blocks, nullptr);
    const struct
    {
        Qt::Key key;
        bool typed;
    } strokes[] = {{Qt::Key_X, true},     {Qt::Key_Left, false}, {Qt::Key_Left, false},
                   {Qt::Key_Home, false}, {Qt::Key_Y, true},     {Qt::Key_End, false},
                   {Qt::Key_Z, true},     {Qt::Key_Home, false}, {Qt::Key_W, true}};
    int typedReports = 0;
    int typedKeys = 0;
    QSet<bool> boldSeen;
    for (const auto &stroke : strokes) {
        const int before = reports;
        QTest::keyClick(keys(view), stroke.key);
        ASSERT_TRUE(ComposedApp::waitFor([&] { return reports > before; }, 20000));
        ComposedApp::waitFor([] { return false; }, 300);
        if (stroke.typed) {
            typedReports += reports - before;
            ++typedKeys;
        }
        const bool bold = js(view, QStringLiteral("document.queryCommandState('bold')")).toBool();
        boldSeen.insert(bold);
        EXPECT_EQ(checked(CmdBold), bold) << stroke.key;
        EXPECT_EQ(m_app.isEnabled(CmdBold),
                  js(view, QStringLiteral("document.queryCommandEnabled('bold')")).toBool());
        EXPECT_EQ(blocks->currentText(), QStringLiteral("Normal")) << stroke.key;
    }
    QObject::disconnect(counting);
    EXPECT_EQ(boldSeen.size(), 2) << "the keys reach bold and plain text";
    // One frame rarely falls between a key's input and its selection.
    EXPECT_LE(typedReports, typedKeys + 1);
    EXPECT_EQ(byId(tree, QStringLiteral("plain")).innerText(), QStringLiteral("wyHello worldxz"));
    while (byId(tree, QStringLiteral("plain")).innerText() != QStringLiteral("Hello world"))
        ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('plain').textContent"),
                       QStringLiteral("Hello world")));

    // Bold over part of an own element: the bold lies around the element in
    // tree and surface, and one Undo takes the whole command back.
    const QString boundBefore = byId(tree, QStringLiteral("bound")).innerHtml();
    ASSERT_EQ(select(view, QStringLiteral("bound"), 4, 10), QStringLiteral(": Anna"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return !checked(CmdBold); }, 20000));
    ASSERT_TRUE(m_app.toolBarCommand(CmdBold));
    const auto boldAround = [&] {
        const QList<HtmlElement> atrs = tree->tags(QStringLiteral("atr"));
        return atrs.size() == 1 && atrs[0].innerHtml() == QStringLiteral("Anna Smith")
               && atrs[0].parent().tagName() == QStringLiteral("B");
    };
    ASSERT_TRUE(ComposedApp::waitFor(boldAround, 20000))
        << qPrintable(byId(tree, QStringLiteral("bound")).innerHtml());
    EXPECT_EQ(view->undoHistory().size(), steps + 2);
    EXPECT_TRUE(waitJs(view,
                       QStringLiteral("document.querySelector('#bound b zun\\\\:atr') !== null &&"
                                      " document.querySelector('zun\\\\:atr b') === null"),
                       true));
    QTest::keyClick(keys(view), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(byId(tree, QStringLiteral("bound")).innerHtml(), boundBefore);

    // The size box: the size of the selection, nothing for mixed sizes.
    QComboBox *sizes = box(CmdFontSize);
    ASSERT_NE(sizes, nullptr);
    select(view, QStringLiteral("sizes"), 7, 10); // in "large": size 5
    EXPECT_TRUE(
        ComposedApp::waitFor([&] { return sizes->currentText() == QStringLiteral("18"); }, 20000))
        << qPrintable(sizes->currentText());
    // Another editor window shows its own sizes; back in this one, the box
    // shows this one's again.
    write(QStringLiteral("pages/small.htm"),
          QStringLiteral(
              "<html><body><p id=\"s\"><font size=\"2\">tiny text</font></p></body></html>"));
    CHtmlEditViewZun2 *other = CHtmlEditViewZun2::Open(
        m_doc, m_site, QDir(m_root).filePath(QStringLiteral("pages/small.htm")));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(waitReady(other));
    ASSERT_NE(other, view);
    select(other, QStringLiteral("s"), 1, 3);
    EXPECT_TRUE(
        ComposedApp::waitFor([&] { return sizes->currentText() == QStringLiteral("10"); }, 20000))
        << qPrintable(sizes->currentText());
    view->GetParentFrame()->ActivateFrame();
    EXPECT_EQ(sizes->currentText(), QStringLiteral("18"));
    select(view, QStringLiteral("sizes"), 2, 9);
    EXPECT_TRUE(ComposedApp::waitFor([&] { return sizes->currentIndex() == -1; }, 20000));
    // The block-format box offers the editor's own list.
    QComboBox *formats = box(CmdBlockFormat);
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats->itemText(0), QStringLiteral("Normal"));
    EXPECT_EQ(formats->currentText(), QStringLiteral("Normal"));
    // A choice in the box formats the paragraph of the selection.
    select(view, QStringLiteral("plain"), 1, 3);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return formats->currentText() == QStringLiteral("Normal"); }, 20000));
    Q_EMIT formats->activated(formats->findText(QStringLiteral("Heading 2")));
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return tree->tags(QStringLiteral("h2")).size() == 1; }, 20000));
    EXPECT_EQ(tree->tags(QStringLiteral("h2"))[0].innerText(), QStringLiteral("Hello world"));
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] { return formats->currentText() == QStringLiteral("Heading 2"); }, 20000));

    // Text colour: the colour chosen in the colour dialog.
    ASSERT_EQ(select(view, QStringLiteral("sizes"), 0, 5), QStringLiteral("small"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return m_app.isEnabled(CmdTextColor); }, 20000));
    m_app.prompt().dialogAnswers = {chooseColour(QColor(0xff, 0, 0))};
    ASSERT_TRUE(m_app.toolBarCommand(CmdTextColor));
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return byId(tree, QStringLiteral("sizes"))
                .innerHtml()
                .contains(QLatin1String("#ff0000"));
        },
        20000))
        << qPrintable(byId(tree, QStringLiteral("sizes")).innerHtml());

    // What is saved is the tree: no surface ids, the own element whole.
    QTest::keyClick(keys(view), Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved = bytes(QStringLiteral("pages/staff.htm"));
    EXPECT_TRUE(saved.contains("Hello <b>world</b>")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("data-kid"));

    // A bullet list, checked while the caret is in it; Delete and Select
    // All from the Edit menu.
    ASSERT_EQ(select(view, QStringLiteral("sizes"), 0, 5), QStringLiteral("small"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return m_app.isEnabled(CmdBulletList); }, 20000));
    ASSERT_TRUE(m_app.toolBarCommand(CmdBulletList));
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return tree->tags(QStringLiteral("ul")).size() == 1; }, 20000));
    EXPECT_TRUE(ComposedApp::waitFor([&] { return checked(CmdBulletList); }, 20000));
    ASSERT_EQ(select(view, QStringLiteral("bound"), 0, 4), QStringLiteral("Name"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return m_app.isEnabled(CommandId::EditClear); }, 20000));
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditClear));
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return byId(tree, QStringLiteral("bound")).innerText().startsWith(QLatin1String(":"));
        },
        20000))
        << qPrintable(byId(tree, QStringLiteral("bound")).innerText());
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditSelectAll));
    EXPECT_TRUE(waitJs(
        view, QStringLiteral("document.getSelection().toString().indexOf('Hello') >= 0"), true));
}

TEST_F(HtmlEditorCommandsTest, GlyphsShowInEveryFrameAsTheOptionsSayAndNeverReachThePage)
{
    Settings::WriteProfileString(QStringLiteral("htmlglyphs"), QStringLiteral("zun:atr"),
                                 QStringLiteral("1"));
    Settings::WriteProfileString(QStringLiteral("htmlglyphs"), QStringLiteral("/zun:atr"),
                                 QStringLiteral("1"));
    Settings::WriteProfileString(QStringLiteral("htmlglyphs"), QStringLiteral("P"),
                                 QStringLiteral("0"));
    Settings::WriteProfileString(QStringLiteral("htmlglyphs"), QStringLiteral("/P"),
                                 QStringLiteral("0"));
    makeProject();
    write(QStringLiteral("fs/index.htm"),
          QStringLiteral("<html><frameset cols=\"30%,*\"><frame name=\"left\" src=\"left.htm\">"
                         "<frame name=\"right\" src=\"right.htm\"></frameset></html>"));
    const QString framePage = QStringLiteral(
        "<html xmlns:zun=\"http://www.kalvenorium.example/zun\"><body><p id=\"t\">Name: "
        "<zun:atr atrtype=\"1\" objtype=\"POS\" extid_num=\"7\">Anna</zun:atr></p></body></html>");
    write(QStringLiteral("fs/left.htm"), framePage);
    write(QStringLiteral("fs/right.htm"), framePage);
    CHtmlEditViewZun2 *view = open(QStringLiteral("fs/index.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(view->documentPaths().size(), 3);

    // Each document's sheet: begin and end of the own element, no paragraph.
    // present: rules that every document has (by their beginning); absent:
    // rules none has.
    const auto rulesSay = [&](const QStringList &present, const QStringList &absent) {
        const QVariantList documents = glyphRules(view);
        if (documents.size() != 3)
            return false;
        for (const QVariant &document : documents) {
            const QStringList rules =
                document.toMap().value(QStringLiteral("rules")).toStringList();
            // The rules stand one a line, in the block of the media they
            // are for.
            const auto has = [&rules](const QString &start) {
                return std::any_of(rules.begin(), rules.end(), [&start](const QString &rule) {
                    const QStringList lines = rule.split(QLatin1Char('\n'));
                    return std::any_of(lines.begin(), lines.end(), [&start](const QString &line) {
                        return line.trimmed().startsWith(start);
                    });
                });
            };
            for (const QString &rule : present)
                if (!has(rule))
                    return false;
            for (const QString &rule : absent)
                if (has(rule))
                    return false;
        }
        return true;
    };
    const QString atrBegin = QStringLiteral("zun\\:atr::before");
    const QString atrEnd = QStringLiteral("zun\\:atr::after");
    const QString pBegin = QStringLiteral("p::before");
    const QString pEnd = QStringLiteral("p::after");
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return rulesSay({atrBegin, atrEnd}, {pBegin, pEnd});
        },
        20000))
        << qPrintable(QString::fromUtf8(QJsonDocument::fromVariant(glyphRules(view)).toJson()));

    // Editor Options: the own element's begin off, paragraphs on; OK writes
    // the keys and every frame follows.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        auto *options = qobject_cast<CDlgEditorOptions *>(&dialog);
        if (!options)
            return int(QDialog::Rejected);
        // Line breaks and comments show no glyph: their boxes say so.
        for (int id : {1003, 1008})
            if (options->box(id)->isEnabled() || options->box(id)->toolTip().isEmpty())
                return int(QDialog::Rejected);
        options->box(1018)->setChecked(false);
        options->box(1004)->setChecked(true);
        options->OnOK();
        return options->result();
    }};
    ASSERT_TRUE(m_app.menuCommand(HtmlEditFormatting::CmdEditorOptions));
    EXPECT_EQ(m_app.prompt().dialogsRun.last(), QStringLiteral("CDlgEditorOptions"));
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("htmlglyphs"), QStringLiteral("zun:atr")),
              QStringLiteral("0"));
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("htmlglyphs"), QStringLiteral("P")),
              QStringLiteral("1"));
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("htmlglyphs"), QStringLiteral("BR")),
              QStringLiteral("1"));
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return rulesSay({atrEnd, pBegin}, {atrBegin, pEnd});
        },
        20000));

    // Show/hide invisible characters takes every glyph away, and is kept.
    ASSERT_TRUE(m_app.toolBarCommand(CmdShowGlyphs));
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return rulesSay({}, {atrBegin, atrEnd, pBegin, pEnd, QStringLiteral("h1::")});
        },
        20000));
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Settings"), QStringLiteral("ShowGlyphs")),
              QStringLiteral("0"));
    EXPECT_FALSE(checked(CmdShowGlyphs));

    // The sheets are the surface's own: no page holds them.
    for (const QString &path : view->documentPaths()) {
        const QByteArray page = view->document(path)->toBytes();
        EXPECT_FALSE(page.contains("::before")) << path.toStdString();
        EXPECT_FALSE(page.contains("<style")) << path.toStdString();
    }
}

// The glyphs' labels are in a page from its first layout: given only once it
// is ready, they had a long page styled and laid out a second time.
TEST_F(HtmlEditorCommandsTest, GlyphsArePartOfThePageFromItsStartAndAreNotGivenTwice)
{
    Settings::WriteProfileString(QStringLiteral("htmlglyphs"), QStringLiteral("P"),
                                 QStringLiteral("1"));
    makeProject();
    write(QStringLiteral("glyphs.htm"),
          QStringLiteral("<html><body><p id=\"a\">One</p><p id=\"b\">Two</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("glyphs.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const QString label =
        QStringLiteral("getComputedStyle(document.getElementById('b'), '::before').content");
    EXPECT_TRUE(waitJs(view, label, QStringLiteral("\"P\"")));
    // One sheet holds the labels: the one the page had from its creation.
    const QString sheets = QStringLiteral(
        "(function () { var early = window.kalvEarlyGlyphs; var labelled = 0;"
        " document.adoptedStyleSheets.forEach(function (sheet) {"
        "  for (var r = 0; r < sheet.cssRules.length; ++r)"
        "   if (sheet.cssRules[r].cssText.indexOf('::before') >= 0) { ++labelled; break; } });"
        " return (!!early && document.adoptedStyleSheets.indexOf(early.sheet) >= 0) + ' ' + "
        "labelled;"
        " })()");
    EXPECT_EQ(js(view, sheets).toString(), QStringLiteral("true 1"));
    // Hidden and shown again, the labels follow; still one sheet.
    ASSERT_TRUE(m_app.toolBarCommand(CmdShowGlyphs));
    EXPECT_TRUE(waitJs(view, label, QStringLiteral("none")));
    ASSERT_TRUE(m_app.toolBarCommand(CmdShowGlyphs));
    EXPECT_TRUE(waitJs(view, label, QStringLiteral("\"P\"")));
    EXPECT_EQ(js(view, sheets).toString(), QStringLiteral("true 1"));
}

TEST_F(HtmlEditorCommandsTest, TheContextMenuFitsWhatIsClickedAndFollowsLinks)
{
    makeProject();
    const QString linksPage = QStringLiteral(
        "<html><body>\n"
        "<p><img id=\"diagram\" name=\"ZUN_POS7\" src=\"d.gif\" width=\"80\" height=\"60\">"
        " <img id=\"photo\" name=\"photo\" src=\"p.gif\" width=\"80\" height=\"60\"></p>\n"
        "<p><img id=\"mapped\" name=\"ZUN_POS8\" src=\"d.gif\" width=\"80\" height=\"60\""
        " usemap=\"#ZUN_POS8_MAP\"><map name=\"ZUN_POS8_MAP\"><area shape=\"rect\""
        " coords=\"0,0,80,60\" href=\"sub/other.htm\"></map></p>\n"
        "<p id=\"text\">Plain text here</p>\n"
        "<p><a id=\"other\" href=\"sub/other.htm\">Other page</a></p>\n"
        "<p><a id=\"mail\" href=\"mailto:anna@example.com\">Mail</a></p>\n"
        "<p><a id=\"web\" href=\"http://example.com/x.htm\">Web</a></p>\n"
        "<p><a id=\"up\" href=\"../../outside.htm\">Outside</a></p>\n"
        "</body></html>\n");
    write(QStringLiteral("pages/links.htm"), linksPage);
    write(QStringLiteral("pages/sub/other.htm"),
          QStringLiteral("<html><body><p id=\"o\">Other</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/links.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    view->GetParentFrame()->resize(800, 600);

    // On a diagram picture: Edit Diagram and Update Diagram; on another
    // picture Edit Diagram only; on text neither.
    QMenu *menu = rightClick(view, QStringLiteral("diagram"));
    ASSERT_NE(menu, nullptr);
    // The menu is built from what the click selected: the picture, not
    // selected before, can be cut and copied from the first menu.
    for (int id : {int(CommandId::EditCut), int(CommandId::EditCopy)})
        EXPECT_TRUE(MenuBuilder::findCommandAction(menu->actions(), id)->isEnabled()) << id;
    EXPECT_TRUE(ids(menu).contains(HtmlEditLinks::CmdEditDiagram));
    EXPECT_TRUE(ids(menu).contains(HtmlEditLinks::CmdUpdateDiagram));
    EXPECT_TRUE(ids(menu).contains(HtmlEditLinks::CmdUpdateDocument));
    EXPECT_FALSE(menu->actions().last()->isSeparator());
    menu = rightClick(view, QStringLiteral("photo"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(ids(menu).contains(HtmlEditLinks::CmdEditDiagram));
    EXPECT_FALSE(ids(menu).contains(HtmlEditLinks::CmdUpdateDiagram));
    // On a diagram picture with its map the areas cover the picture: the
    // menu is still the picture's.
    menu = rightClick(view, QStringLiteral("mapped"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(ids(menu).contains(HtmlEditLinks::CmdEditDiagram));
    EXPECT_TRUE(ids(menu).contains(HtmlEditLinks::CmdUpdateDiagram));
    // The picture's selection reaches the view with the bridge's next report.
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return view->GetSelectedEl().attribute(QStringLiteral("id"))
                   == QStringLiteral("mapped");
        },
        20000));
    menu = rightClick(view, QStringLiteral("text"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(ids(menu).contains(HtmlEditLinks::CmdEditDiagram));
    EXPECT_FALSE(MenuBuilder::findCommandAction(menu->actions(), HtmlEditLinks::CmdOpenNewWindow)
                     ->isEnabled())
        << "no link at the caret";

    // Links with another scheme than a file are refused with a message.
    const struct
    {
        const char *id;
        const char *text;
    } refused[] = {
        {"mail", "Protocol MAILTO is not (yet) supported!"},
        {"web", "Protocol HTTP is not (yet) supported!"},
    };
    for (const auto &link : refused) {
        m_app.prompt().boxes.clear();
        menu = rightClick(view, QString::fromLatin1(link.id));
        ASSERT_NE(menu, nullptr) << link.id;
        ASSERT_TRUE(choose(menu, HtmlEditLinks::CmdOpenNewWindow)) << link.id;
        EXPECT_EQ(m_app.prompt().boxTexts(), QString::fromLatin1(link.text));
    }
    m_app.prompt().boxes.clear();
    menu = rightClick(view, QStringLiteral("up"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(choose(menu, HtmlEditLinks::CmdOpenNewWindow));
    EXPECT_TRUE(
        m_app.prompt().boxTexts().contains(QLatin1String("is not located under the root-folder")))
        << qPrintable(m_app.prompt().boxTexts());

    // Open in new window: another editor window on the page.
    menu = rightClick(view, QStringLiteral("other"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(choose(menu, HtmlEditLinks::CmdOpenNewWindow));
    const QString other = QDir(m_root).filePath(QStringLiteral("pages/sub/other.htm"));
    CHtmlEditViewZun2 *second = CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, other);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, view);
    ASSERT_TRUE(waitReady(second));
    second->GetParentFrame()->close();
    ComposedApp::processEvents();
    view->GetParentFrame()->ActivateFrame();

    // Open in the same window asks about the changes first; then the view
    // shows the new page, named in its caption with its folder.
    ASSERT_EQ(select(view, QStringLiteral("text"), 0, 5), QStringLiteral("Plain"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return m_app.isEnabled(CmdBold); }, 20000));
    ASSERT_TRUE(m_app.toolBarCommand(CmdBold));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return view->isModified(); }, 20000));
    m_app.prompt().boxes.clear();
    m_app.prompt().boxAnswers = {MsgBox::IdCancel};
    menu = rightClick(view, QStringLiteral("other"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(choose(menu, HtmlEditLinks::CmdOpen));
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_EQ(view->topPath(), QDir(m_root).filePath(QStringLiteral("pages/links.htm")));
    m_app.prompt().boxAnswers = {MsgBox::IdNo};
    menu = rightClick(view, QStringLiteral("other"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(choose(menu, HtmlEditLinks::CmdOpen));
    EXPECT_EQ(m_app.prompt().boxes.size(), 2);
    EXPECT_EQ(view->topPath(), other);
    ASSERT_TRUE(waitReady(view));
    EXPECT_TRUE(view->GetParentFrame()->windowTitle().contains(
        QStringLiteral("Document '%1'")
            .arg(QDir::toNativeSeparators(QStringLiteral("pages/sub/other.htm")))))
        << qPrintable(view->GetParentFrame()->windowTitle());
    EXPECT_FALSE(view->isModified());
    EXPECT_FALSE(bytes(QStringLiteral("pages/links.htm")).contains("<b>")) << "not saved on No";

    // A page outside any site: no Open in new window, Update or Analyze.
    const QString loose = QDir(m_app.workFolder()).filePath(QStringLiteral("loose/page.htm"));
    QDir().mkpath(QFileInfo(loose).path());
    QFile file(loose);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(linksPage.toUtf8());
    file.close();
    CHtmlEditViewZun2 *outside = CHtmlEditViewZun2::Open(m_doc, nullptr, loose);
    ASSERT_NE(outside, nullptr);
    outside->GetParentFrame()->resize(800, 600);
    ASSERT_TRUE(waitReady(outside));
    menu = rightClick(outside, QStringLiteral("diagram"));
    ASSERT_NE(menu, nullptr);
    for (int id : {int(HtmlEditLinks::CmdOpenNewWindow), int(HtmlEditLinks::CmdUpdateDiagram),
                   int(HtmlEditLinks::CmdUpdateDocument), int(HtmlEditLinks::CmdAnalyzeHtml)})
        EXPECT_FALSE(ids(menu).contains(id)) << id;
    EXPECT_TRUE(ids(menu).contains(HtmlEditLinks::CmdEditDiagram));
    menu->close();
}

// A right click into a frame with a thick border takes what lies under the
// mouse there: the point is measured from inside the frame's border.
// A picture of a diagram of the project, not selected before: the first
// right click on it offers Edit Diagram and Update Diagram enabled, as it
// does Cut and Copy.
TEST_F(HtmlEditorCommandsTest, TheFirstRightClickOnABoundDiagramPictureEnablesItsDiagramCommands)
{
    openDemoSite();
    QString group = diagramPictureGroup();
    ASSERT_TRUE(group.contains(QLatin1String("<img "), Qt::CaseInsensitive)) << qPrintable(group);
    group.insert(group.indexOf(QLatin1String("<img "), 0, Qt::CaseInsensitive) + 5,
                 QStringLiteral("id=\"chart\" "));
    write(QStringLiteral("html_gen/a.htm"),
          QStringLiteral("<html><body><p id=\"before\">Diagram:</p>") + group
              + QStringLiteral("</body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("html_gen/a.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    view->GetParentFrame()->resize(800, 600);
    caretIn(view, QStringLiteral("before"));

    QMenu *menu = rightClick(view, QStringLiteral("chart"));
    ASSERT_NE(menu, nullptr);
    for (int id : {int(HtmlEditLinks::CmdEditDiagram), int(HtmlEditLinks::CmdUpdateDiagram),
                   int(CommandId::EditCut), int(CommandId::EditCopy)}) {
        QAction *entry = MenuBuilder::findCommandAction(menu->actions(), id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_TRUE(entry->isEnabled()) << id;
    }
    menu->close();
}

TEST_F(HtmlEditorCommandsTest, ARightClickInABorderedFrameTakesWhatLiesUnderTheMouse)
{
    makeProject();
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(QDir().mkpath(QDir(m_root).filePath(QStringLiteral("fs"))));
    ASSERT_TRUE(picture.save(QDir(m_root).filePath(QStringLiteral("fs/pic.png"))));
    write(QStringLiteral("fs/index.htm"),
          QStringLiteral("<html><frameset cols=\"30%,*\"><frame name=\"left\" src=\"left.htm\">"
                         "<frame name=\"right\" src=\"right.htm\" style=\"border: 50px solid "
                         "gray\"></frameset></html>"));
    write(QStringLiteral("fs/left.htm"),
          QStringLiteral("<html><body><p id=\"l\">Left</p></body></html>"));
    write(QStringLiteral("fs/right.htm"),
          QStringLiteral("<html><body style=\"margin: 0\"><p style=\"margin: 0\"><img "
                         "id=\"pic\" src=\"pic.png\" width=\"40\" height=\"40\"></p>"
                         "<p id=\"words\">Words below the picture</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("fs/index.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    view->GetParentFrame()->resize(800, 600);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return view->documentPaths().size() == 3; }, 20000));

    // The picture's middle in the view: past the frame's border.
    const QVariantList box =
        js(view, QStringLiteral("(function () { var f = document.getElementsByName('right')[0];"
                                " var b = f.getBoundingClientRect();"
                                " var r = f.contentDocument.getElementById('pic')"
                                ".getBoundingClientRect();"
                                " return [b.left + f.clientLeft + r.left + r.width / 2,"
                                " b.top + f.clientTop + r.top + r.height / 2, f.clientLeft]; })()"))
            .toList();
    ASSERT_EQ(box.size(), 3);
    ASSERT_GE(box[2].toInt(), 40) << "the frame shows its border";
    QMenu *menu = rightClickAt(view, QPoint(int(box[0].toDouble()), int(box[1].toDouble())));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(ids(menu).contains(HtmlEditLinks::CmdEditDiagram));
    // The frame's selection reaches the view with the bridge's next report.
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return view->GetSelectedEl().attribute(QStringLiteral("id")) == QStringLiteral("pic");
        },
        20000));
    EXPECT_TRUE(view->activeDocumentPath().endsWith(QLatin1String("right.htm")));
    menu->close();
}

TEST_F(HtmlEditorCommandsTest, APageIsPrintedToAPdfFileAndPreviewed)
{
    makeProject();
    QString body;
    for (int i = 0; i < 120; ++i)
        body += QStringLiteral("<p>Line %1 of a page long enough for more than one sheet.</p>\n")
                    .arg(i);
    // Headings, paragraphs and a table, each with its glyph on the screen.
    write(QStringLiteral("pages/long.htm"),
          QStringLiteral("<html><body><h1>Heading</h1>%1<table><tr><td>Cell</td></tr></table>"
                         "</body></html>")
              .arg(body));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/long.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());

    // Print, with the print dialog answered as a user prints to a file.
    const QString pdf = QDir(m_app.workFolder()).filePath(QStringLiteral("long.pdf"));
    int resolution = 0;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *print = qobject_cast<QPrintDialog *>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        resolution = print->printer()->resolution();
        print->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.menuCommand(CommandId::FilePrint));
    EXPECT_LE(resolution, 300);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return QFileInfo(pdf).size() > 0; }, 30000));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString output = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch match = pages.match(output);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(output);
    EXPECT_GE(match.captured(1).toInt(), 2) << qPrintable(output);
    // Its mode is that of the user's other new files (the umask's), not the
    // owner's alone.
    const auto modeOf = [](const QString &path) {
        struct stat info = {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777
                                                                       : mode_t(0);
    };
    const mode_t umaskNow = ::umask(022);
    ::umask(umaskNow);
    EXPECT_TRUE(ComposedApp::waitFor([&] { return modeOf(pdf) == (0666 & ~umaskNow); }, 30000))
        << std::oct << modeOf(pdf);
    // The page is printed as it is, without the editor's glyphs.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Line 0 of a page"))) << qPrintable(printed);
    EXPECT_TRUE(printed.contains(QStringLiteral("Cell"))) << qPrintable(printed);
    for (const char *glyph : {"/P", "H1", "TABLE"})
        EXPECT_FALSE(printed.contains(QLatin1String(glyph))) << glyph;

    // Print Setup: the paper turned sideways is what the next print uses.
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *setup = qobject_cast<QPageSetupDialog *>(&dialog);
        if (!setup)
            return int(QDialog::Rejected);
        setup->printer()->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.menuCommand(CommandId::FilePrintSetup));
    const QString wide = QDir(m_app.workFolder()).filePath(QStringLiteral("wide.pdf"));
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *print = qobject_cast<QPrintDialog *>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        print->printer()->setOutputFileName(wide);
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_app.menuCommand(CommandId::FilePrint));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return QFileInfo(wide).size() > 0; }, 30000));
    QProcess wideInfo;
    wideInfo.start(QStringLiteral("pdfinfo"), {wide});
    ASSERT_TRUE(wideInfo.waitForFinished(30000));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
            .match(QString::fromUtf8(wideInfo.readAllStandardOutput()));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());

    // Print Preview shows the pages and closes.
    int previewPages = 0;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog);
        if (!preview)
            return int(QDialog::Rejected);
        auto *widget = preview->findChild<QPrintPreviewWidget *>();
        widget->updatePreview();
        previewPages = widget->pageCount();
        return int(QDialog::Rejected);
    }};
    ASSERT_TRUE(m_app.menuCommand(CommandId::FilePrintPreview));
    EXPECT_EQ(m_app.prompt().dialogsRun.last(), QStringLiteral("QPrintPreviewDialog"));
    EXPECT_GE(previewPages, 2);
}

TEST_F(HtmlEditorCommandsTest, AModelBoundElementLeadsToItsObjectInTheTreeAndToItsPage)
{
    makeProject();
    CDictObj *obj = addObject(m_doc, 2, 7, QStringLiteral("Take order"));
    ASSERT_NE(obj, nullptr);
    const QString code = obj->type()->m_codeShort;
    write(QStringLiteral("pages/steps.htm"),
          QStringLiteral(
              "<html xmlns:zun=\"http://www.kalvenorium.example/zun\"><body>\n"
              "<p id=\"bound\">Step: <zun:atr atrtype=\"1\" objtype=\"%1\" "
              "extid_num=\"7\"><a id=\"olink\" href=\"gone.htm\">Take order</a></zun:atr></p>\n"
              "<p id=\"plain\">Plain text</p>\n<p id=\"stale\"><zun:atr atrtype=\"1\" "
              "objtype=\"%1\" extid_num=\"99\"><a id=\"slink\" href=\"x.htm\">Gone</a>"
              "</zun:atr></p>\n</body></html>\n")
              .arg(code));
    // The object's generated page: its "LD" page.
    const QString page = MakeHtmlFilePath(m_doc, obj, m_site, QStringLiteral("LD"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(page).path()));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p>Take order</p></body></html>");
    file.close();
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/steps.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    view->GetParentFrame()->resize(800, 600);

    // Outside a bound element the command is off; inside it, it selects the
    // object in the tree.
    select(view, QStringLiteral("plain"), 1, 3);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return view->GetSelectedEl().attribute(QStringLiteral("id")) == QStringLiteral("plain");
        },
        20000));
    EXPECT_FALSE(m_app.isEnabled(HtmlEditSync::CmdSyncSelection));
    select(view, QStringLiteral("bound"), 7, 9);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return m_app.isEnabled(HtmlEditSync::CmdSyncSelection); }, 20000));
    ASSERT_TRUE(m_app.toolBarCommand(HtmlEditSync::CmdSyncSelection));
    CTreeVw *tree = m_app.tree(m_doc);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetActiveItemObject(), obj);

    // Its link opens the object's page, whatever the link says; an element
    // whose object is gone says so.
    view->GetParentFrame()->ActivateFrame();
    QMenu *menu = rightClick(view, QStringLiteral("olink"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(choose(menu, HtmlEditLinks::CmdOpenNewWindow));
    CHtmlEditViewZun2 *second = CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, page);
    ASSERT_NE(second, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_TRUE(waitReady(second));
    second->GetParentFrame()->close();
    ComposedApp::processEvents();
    view->GetParentFrame()->ActivateFrame();
    m_app.prompt().boxes.clear();
    menu = rightClick(view, QStringLiteral("slink"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(choose(menu, HtmlEditLinks::CmdOpenNewWindow));
    EXPECT_EQ(m_app.prompt().boxTexts(), QStringLiteral("Destination could not be found!"));
}
