// Model data in the pages of a site, as the user puts it there and keeps it
// up to date: Insert Object-data with a diagram selected in the tree, Update
// Document over a frameset's pages after a rename, Update Diagram on a bare
// picture and Edit Diagram, Insert Metadata in a page template. One process
// per scenario: each pays the web engine's start.
#include "HtmlEditorFixture.h"

#include <CDlgInsMetadata.h>
#include <CDlgInsObjData.h>
#include <HtmlModelCommands.h>

#include <AtrMarkup.h>
#include <CAtrType.h>
#include <CDiagObj.h>
#include <HtmlDocument.h>
#include <HtmlModelLookup.h>
#include <ObjectXml.h>
#include <SiteExport.h>

#include <DlgItem.h>
#include <PathUtil.h>
#include <ProgramFolders.h>
#include <TestPaths.h>

#include <QComboBox>
#include <QDropEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QRadioButton>

namespace {

// These ids are sent through m_app.command, so they have to match the ids the application handles
// for Undo, Redo and Save.
const int CmdUndo = 57643;
const int CmdRedo = 57644;
const int CmdSave = 33264;

// The empty class gives these tests a suite of their own; project, site, prompt answers and page
// helpers come from HtmlEditorFixture.
class HtmlEditorModelDataTest : public HtmlEditorFixture
{};

// Two paragraphs with different ids let a test put the caret in one of them and later tell from
// the enclosing paragraph's id where something landed.
const char *const Page = "<html><head><title>p</title></head><body>\n"
                         "<p id=\"here\">Diagram: </p>\n<p id=\"other\">x</p>\n</body></html>\n";

// The stages build on each other: the inserted picture is undone, redone and saved, the saved file
// goes through outside programs, and only then is the same picture inserted a second time. A stage
// moved or left out changes what the later ones start from.
TEST_F(HtmlEditorModelDataTest, ADiagramPictureIsInsertedWithItsMapAndUndoneAsOneStep)
{
    openDemoSite();
    // The site's pages, which the map's areas lead to.
    SiteExportRequest exportRequest;
    exportRequest.doc = m_doc;
    exportRequest.site = m_site;
    exportRequest.outputFolder = GetSiteGenFolder(m_doc, m_site, 1);
    ASSERT_EQ(ExportHtmlXml(exportRequest), 1);
    // The page lies in html_gen beside img_gen, both under the root, which is why the picture's
    // address is later expected to climb one level with "../".
    write(QStringLiteral("html_gen/page.htm"), QString::fromLatin1(Page));
    CHtmlEditViewZun2 *view = open(QStringLiteral("html_gen/page.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // The diagram is the project's selected object: selected in the tree,
    // the window the user was in before the editor's.
    ASSERT_NO_FATAL_FAILURE(selectDiagramInTree());
    // Selecting in the tree left another window active. The menu command has to reach the editor,
    // and the next line makes sure that activating its frame did not lose the selected diagram,
    // which the command works on.
    view->GetParentFrame()->ActivateFrame();
    ASSERT_EQ(m_doc->GetSelectedObj(false), m_diagram);
    caretIn(view, QStringLiteral("here"));
    HtmlDocument *page = tree(view);
    const QString pictureName = QStringLiteral("ZUN_") + PageBaseName(m_diagram);

    // The answer is queued before the command, because the dialog opens and is answered while
    // menuCommand is still running.
    m_app.prompt().dialogAnswers = {insertPicture};
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdInsertModelData));
    // value(0) gives an empty string when no dialog ran, so the check fails with a readable
    // message instead of indexing past the end.
    ASSERT_EQ(m_app.prompt().dialogsRun.value(0), QStringLiteral("CDlgInsObjData"));
    QList<HtmlElement> own = page->tags(QStringLiteral("atr"));
    // The tree is asked for "atr" although the file spells the tag zun:atr; the prefix is not part
    // of the name given to tags().
    ASSERT_EQ(own.size(), 1) << page->toBytes().constData();
    EXPECT_EQ(own[0].attribute(QStringLiteral("atrtype")), QStringLiteral("dg_image"));
    const HtmlElement img = page->tags(QStringLiteral("img")).value(0);
    EXPECT_EQ(img.attribute(QStringLiteral("name")), pictureName);
    // Picture and map are tied by name. If the base name were d1, the picture would be ZUN_d1 and
    // its usemap #ZUN_d1_MAP.
    EXPECT_EQ(img.attribute(QStringLiteral("usemap")), QLatin1Char('#') + pictureName + "_MAP");
    EXPECT_EQ(page->tags(QStringLiteral("map")).size(), 1);
    EXPECT_EQ(GetParentElWithTag(img, QStringLiteral("p")).attribute(QStringLiteral("id")),
              QStringLiteral("here"));
    const QString gif = QDir(m_root).filePath(QStringLiteral("img_gen/") + PageBaseName(m_diagram)
                                              + QStringLiteral(".gif"));
    EXPECT_TRUE(QFileInfo::exists(gif)) << qPrintable(gif);
    EXPECT_EQ(img.attribute(QStringLiteral("src")),
              QStringLiteral("../img_gen/") + PageBaseName(m_diagram) + QStringLiteral(".gif"));
    // The checks above read the document tree only. The web engine follows in its own time, so its
    // page is asked by script and polled until the count fits.
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementsByTagName('map').length"), 1));

    // One Undo takes picture, map and own element back, in the page and on
    // the screen; Redo puts them in again.
    const int steps = view->undoHistory().size();
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_TRUE(page->tags(QStringLiteral("atr")).isEmpty()) << page->toBytes().constData();
    EXPECT_TRUE(page->tags(QStringLiteral("map")).isEmpty());
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementsByTagName('map').length"), 0));
    ASSERT_TRUE(m_app.command(CmdRedo));
    EXPECT_EQ(page->tags(QStringLiteral("map")).size(), 1);
    // The count was taken after the insertion, so Redo must bring the history back to that size; a
    // larger one would mean that Redo had recorded a step of its own.
    EXPECT_EQ(view->undoHistory().size(), steps);

    // The saved page reads as HTML; only the own element is unknown to it.
    ASSERT_TRUE(m_app.command(CmdSave));
    // xmllint reads the file from disk, not the editor's tree, so the page has to be saved first.
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--html"), QStringLiteral("--noout"),
                QDir(m_root).filePath(QStringLiteral("html_gen/page.htm"))});
    // This also fails when the program could not be started, so a machine without xmllint shows up
    // here and not as a passed check.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0);
    // The exit code stays 0 for an unknown tag, so the messages are read as well. Lines without
    // "error", such as the quoted source and the marker under it, are passed over.
    for (const QString &line : QString::fromUtf8(lint.readAllStandardError()).split('\n')) {
        if (line.contains(QLatin1String("error"))) {
            EXPECT_TRUE(line.contains(QLatin1String("Tag zun:atr invalid"))) << qPrintable(line);
        }
    }

    // A browser shows the picture, and each area's link leads to a page of
    // the site.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther;
    QFile::setPermissions(folder(), open); // linkchecker run as root reads as nobody
    // Another user needs the execute right on each folder along the path, not just on the last
    // one, to reach the page.
    QFile::setPermissions(m_root, open);
    const QString savedPage = QDir(m_root).filePath(QStringLiteral("html_gen/page.htm"));
    QProcess linkchecker;
    // Depth 1 checks the links of the saved page itself and does not go on to the links of the
    // pages they lead to.
    linkchecker.start(QStringLiteral("linkchecker"),
                      {QStringLiteral("--no-status"), QStringLiteral("--no-warnings"),
                       QStringLiteral("-r1"), QStringLiteral("-o"), QStringLiteral("text"),
                       savedPage});
    ASSERT_TRUE(linkchecker.waitForFinished(120000));
    const QString report = QString::fromUtf8(linkchecker.readAllStandardOutput());
    EXPECT_EQ(linkchecker.exitCode(), 0) << report.toStdString();
    // The leading space matters: without it "10 errors found" would match too.
    EXPECT_TRUE(report.contains(QStringLiteral(" 0 errors found"))) << report.toStdString();
    QProcess browser;
    browser.start(QStringLiteral("/usr/bin/python3"),
                  {JoinPath(TestPaths::sourceDir(),
                            QStringLiteral("tests/exchange/composed/click_map_area.py")),
                   savedPage, QStringLiteral("0")});
    ASSERT_TRUE(browser.waitForFinished(120000));
    const QByteArray shownBytes = browser.readAllStandardOutput();
    ASSERT_EQ(browser.exitCode(), 0)
        << shownBytes.toStdString() << browser.readAllStandardError().toStdString();
    // Output that is not JSON gives an empty object. Then "landed" and "href" are both empty and
    // compare equal, so it is the checks on "loaded" and on the existing file that catch that
    // case.
    const QJsonObject shown = QJsonDocument::fromJson(shownBytes).object();
    EXPECT_TRUE(shown.value(QStringLiteral("loaded")).toBool()) << shownBytes.toStdString();
    const QString landed = shown.value(QStringLiteral("landed")).toString();
    EXPECT_EQ(landed, shown.value(QStringLiteral("href")).toString());
    EXPECT_TRUE(QFileInfo::exists(QUrl(landed).toLocalFile())) << landed.toStdString();

    // Again: the question about the picture of that name; Cancel changes
    // nothing, not even the undo list.
    const QByteArray before = page->toBytes();
    const int saved = view->undoHistory().size();
    // The caret moves to the second paragraph so that a replaced picture can be told from the
    // first one by its place.
    caretIn(view, QStringLiteral("other"));
    // Boxes are collected over the whole test; clearing them makes the count of one below refer to
    // this command alone.
    m_app.prompt().boxes.clear();
    m_app.prompt().boxAnswers = {MsgBox::IdCancel};
    m_app.prompt().dialogAnswers = {insertPicture};
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdInsertModelData));
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_EQ(m_app.prompt().boxes[0].text,
              QStringLiteral("1 Image(s) with identical names found! Remove them?"));
    EXPECT_EQ(page->toBytes(), before);
    EXPECT_EQ(view->undoHistory().size(), saved);

    // OK replaces the picture: still one picture and one map, now in the
    // other paragraph; one Undo brings the first back.
    m_app.prompt().boxAnswers = {MsgBox::IdOk};
    m_app.prompt().dialogAnswers = {insertPicture};
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdInsertModelData));
    ASSERT_EQ(page->tags(QStringLiteral("img")).size(), 1) << page->toBytes().constData();
    EXPECT_EQ(page->tags(QStringLiteral("map")).size(), 1);
    EXPECT_EQ(GetParentElWithTag(page->tags(QStringLiteral("img")).value(0), QStringLiteral("p"))
                  .attribute(QStringLiteral("id")),
              QStringLiteral("other"));
    // The picture was written anew: the page shows it again, then takes
    // the Undo.
    ComposedApp::processEvents();
    ASSERT_TRUE(waitReady(view));
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(page->toBytes(), before);
}

// Both frame pages show the same object's name, so one rename has to reach two documents, and a
// single Undo has to restore both.
TEST_F(HtmlEditorModelDataTest, UpdateDocumentRenewsEveryFrameAndUndoesAsOneStep)
{
    openDemoSite();
    CDictObj *obj = nullptr;
    // The first dictionary object with type id 1 is taken. The cast gives null for other kinds of
    // object, and once obj is set the later candidates are ignored.
    for (const auto &candidate : m_doc->GetObjList()) {
        auto *dict = dynamic_cast<CDictObj *>(candidate.get());
        if (!obj && dict && candidate->typeId() == 1)
            obj = dict;
    }
    ASSERT_NE(obj, nullptr);
    // The element is bound to the object but holds the text "Old", so the update has something to
    // change in each page.
    const QString own =
        MakeAtrStartTag(obj, obj->type(), QStringLiteral("descname"), QString(), true)
        + QStringLiteral("Old") + MakeAtrEndTag();
    write(QStringLiteral("html_gen/frames.htm"),
          QStringLiteral("<html><frameset cols=\"50%,50%\"><frame name=\"a\" src=\"a.htm\">"
                         "<frame name=\"b\" src=\"b.htm\"></frameset></html>"));
    write(QStringLiteral("html_gen/a.htm"),
          QStringLiteral("<html><body><p id=\"pa\">") + own + QStringLiteral("</p></body></html>"));
    write(QStringLiteral("html_gen/b.htm"),
          QStringLiteral("<html><body><p id=\"pb\">") + own + QStringLiteral("</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("html_gen/frames.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // The frames load after the frameset. Three paths mean the frameset and both pages are there;
    // only then are the documents of a.htm and b.htm asked for.
    ASSERT_TRUE(ComposedApp::waitFor([&] { return view->documentPaths().size() == 3; }, 20000));
    HtmlDocument *a = view->document(QDir(m_root).filePath(QStringLiteral("html_gen/a.htm")));
    HtmlDocument *b = view->document(QDir(m_root).filePath(QStringLiteral("html_gen/b.htm")));
    ASSERT_TRUE(a && b);
    const QByteArray aBefore = a->toBytes();
    const QByteArray bBefore = b->toBytes();

    const CAtrType *nameAtr = nullptr;
    // The name attribute is found by its meta type, not by position; if several had that type, the
    // last would be used.
    for (const CAtrType *atr : obj->type()->m_atrTypes) {
        if (atr->m_metaType == CAtrType::MetaName)
            nameAtr = atr;
    }
    ASSERT_NE(nameAtr, nullptr);
    // The new name needs escaping: "Renamed & <new>" must appear in the page as "Renamed &amp;
    // &lt;new&gt;". The check below stops before the quotes, which the page writes in its own way.
    ASSERT_TRUE(obj->SetAtrValue(CObj::SetUndo, m_doc, nameAtr,
                                 Variant::fromString(QStringLiteral("Renamed & <new> \"q\""))));
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdUpdateDocument));
    for (HtmlDocument *doc : {a, b}) {
        const QString text = doc->tags(QStringLiteral("atr")).value(0).innerHtml();
        EXPECT_TRUE(text.contains(QLatin1String("Renamed &amp; &lt;new&gt;")))
            << doc->toBytes().constData();
        // The view's history holds the change; the tree keeps no page copy.
        EXPECT_EQ(doc->undoUnitCount(), 0);
    }
    // Two pages changed but the history holds one entry, which is what lets one Undo restore both.
    EXPECT_EQ(view->undoHistory().size(), 1);
    EXPECT_TRUE(view->isModified());
    // Up to date, though the page writes the quotes plainly where the model's
    // markup has entities: a second update changes nothing.
    const QByteArray aUpdated = a->toBytes();
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdUpdateDocument));
    // An update that finds nothing to change must not leave an empty step, or the Undo below would
    // take back that step and not the rename.
    EXPECT_EQ(view->undoHistory().size(), 1);
    EXPECT_EQ(a->toBytes(), aUpdated);
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(a->toBytes(), aBefore);
    EXPECT_EQ(b->toBytes(), bBefore);
}

TEST_F(HtmlEditorModelDataTest, UpdateDiagramWrapsABarePictureAndEditDiagramOpensIt)
{
    openDemoSite();
    const QString name = QStringLiteral("ZUN_") + PageBaseName(m_diagram);
    // arg() replaces every %1 at once, so a name ZUN_d1 gives the picture ZUN_d1, the usemap
    // #ZUN_d1_MAP and the map ZUN_d1_MAP. The picture is named like a generated one but has no own
    // element around it, and its file, area and link are old.
    write(QStringLiteral("html_gen/bare.htm"),
          QStringLiteral("<html><body><p id=\"p\"><img id=\"pic\" name=\"%1\" src=\"old.gif\" "
                         "usemap=\"#%1_MAP\"><map name=\"%1_MAP\"><area href=\"old.htm\" "
                         "coords=\"0,0,1,1\"></map></p></body></html>")
              .arg(name));
    CHtmlEditViewZun2 *view = open(QStringLiteral("html_gen/bare.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // The picture selected as an object.
    js(view, QStringLiteral("(function () { var p = document.getElementById('pic');"
                            " var r = document.createRange(); r.selectNode(p);"
                            " var s = getSelection(); s.removeAllRanges(); s.addRange(r);"
                            " return true; })()"));
    view->surface()->setFocus();
    // The selection is made in the web engine and reaches the view later. The commands below work
    // on the selected element, so they wait until the view reports it.
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return view->GetSelectedEl().attribute(QStringLiteral("id")) == "pic"; }, 20000));
    HtmlDocument *page = tree(view);

    ASSERT_TRUE(m_app.isEnabled(HtmlModelCommands::CmdUpdateDiagram));
    ASSERT_TRUE(m_app.command(HtmlModelCommands::CmdUpdateDiagram))
        << qPrintable(m_app.prompt().boxTexts());
    const QList<HtmlElement> own = page->tags(QStringLiteral("atr"));
    ASSERT_EQ(own.size(), 1) << page->toBytes().constData();
    EXPECT_EQ(own[0].attribute(QStringLiteral("atrtype")), QStringLiteral("dg_image"));
    const QList<HtmlElement> maps = page->tags(QStringLiteral("map"));
    // The old map must be replaced, not joined by a second of the same name, as usemap could then
    // mean either.
    ASSERT_EQ(maps.size(), 1) << "exactly one map keeps the name";
    EXPECT_FALSE(GetParentElWithTag(maps[0], QStringLiteral("atr")).isNull());

    // Edit Diagram on the wrapped picture opens the diagram's window.
    js(view, QStringLiteral("(function () { var p = document.getElementsByTagName('img')[0];"
                            " var r = document.createRange(); r.selectNode(p);"
                            " var s = getSelection(); s.removeAllRanges(); s.addRange(r);"
                            " return true; })()"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return view->GetSelectedEl().tagName() == QLatin1String("IMG"); }, 20000));
    // Copy and Cut keep the binding of the picture they copy.
    EXPECT_TRUE(HtmlModelCommands::GetZunTagNodig(*view).startsWith(
        QLatin1String("<zun:atr atrtype=\"dg_image\"")))
        << qPrintable(HtmlModelCommands::GetZunTagNodig(*view));
    const int before = int(m_doc->views().size());
    ASSERT_TRUE(m_app.command(HtmlModelCommands::CmdEditDiagram))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_GT(int(m_doc->views().size()), before);
}

TEST_F(HtmlEditorModelDataTest, MetadataGoesIntoATemplateButNotIntoAnOwnElement)
{
    makeProject();
    const QString templates = ProgramFolders::folder(ProgramFolders::TemplatesLang);
    const QString path = QDir(templates).filePath(QStringLiteral("d_tst.htm"));
    // The template goes into the program's own templates folder, not the test's project. The guard
    // is set before the file is written and also runs when a failed ASSERT leaves the test early.
    const auto removeTemplate = qScopeGuard([&] { QFile::remove(path); });
    {
        // The inner block closes the file, so its content is on disk before the editor opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p id=\"p\">Name: </p><p id=\"in\"><zun:atr "
                   "atrtype=\"descname\">"
                   "<b id=\"b\">x</b></zun:atr></p></body></html>");
    }
    CHtmlEditViewZun2 *view = CHtmlEditViewZun2::Open(m_doc, nullptr, path);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitReady(view));
    caretIn(view, QStringLiteral("p"));
    m_app.prompt().dialogsRun.clear();
    // The entry is chosen by its data, not its visible text, which may be translated. OnOK is
    // called directly, and the dialog's result is handed back as if the user had closed it.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        auto *box = GetDlgItemAs<QComboBox>(&dialog, CDlgInsMetadata::IdAttribute);
        box->setCurrentIndex(box->findData(QStringLiteral("fixedtext")));
        static_cast<CDlgInsMetadata &>(dialog).OnOK();
        return dialog.result();
    }};
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdInsertModelData));
    // The same command opened CDlgInsObjData on a site's page; on a template it has to offer the
    // metadata dialog.
    ASSERT_EQ(m_app.prompt().dialogsRun.value(0), QStringLiteral("CDlgInsMetadata"));
    const HtmlDocument *page = tree(view);
    EXPECT_TRUE(QString::fromUtf8(page->toBytes())
                    .contains(QLatin1String("<zun:atr atrtype=\"fixedtext\">Fixed text</zun:atr>")))
        << page->toBytes().constData();

    // Inside an own element: message 125, no dialog.
    caretIn(view, QStringLiteral("b"));
    // Both lists still hold entries from the first insertion and are emptied, so that one box and
    // no dialog can be checked for this command alone.
    m_app.prompt().boxes.clear();
    m_app.prompt().dialogsRun.clear();
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdInsertModelData));
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(QLatin1String("attribute element")))
        << qPrintable(m_app.prompt().boxes[0].text);
    EXPECT_TRUE(m_app.prompt().dialogsRun.isEmpty());
}

TEST_F(HtmlEditorModelDataTest, OnlyPictureFilesAreDroppedOntoAPage)
{
    makeProject();
    write(QStringLiteral("pages/drop.htm"), QString::fromLatin1(Page));
    // The space in the name is deliberate: the address written into the page must come out as
    // a%20b.gif.
    write(QStringLiteral("img/a b.gif"), QStringLiteral("GIF89a"));
    write(QStringLiteral("img/notes.txt"), QStringLiteral("text"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/drop.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    caretIn(view, QStringLiteral("here"));
    QWidget *target = keys(view);
    const QUrl gif = QUrl::fromLocalFile(QDir(m_root).filePath(QStringLiteral("img/a b.gif")));
    const QUrl text = QUrl::fromLocalFile(QDir(m_root).filePath(QStringLiteral("img/notes.txt")));

    // A picture with a text file: no drop.
    QMimeData both;
    // A drag event keeps only a pointer to its data, so this object must outlive the events; it is
    // used again for the drop below.
    both.setUrls({gif, text});
    QDragEnterEvent enterBoth(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &both,
                              Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enterBoth);
    EXPECT_FALSE(enterBoth.isAccepted());
    QMimeData one;
    one.setUrls({gif});
    // Copy and move are both offered; with Ctrl held the editor must settle on copy.
    QDragEnterEvent enterOne(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &one, Qt::LeftButton,
                             Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &enterOne);
    EXPECT_TRUE(enterOne.isAccepted());
    EXPECT_EQ(enterOne.dropAction(), Qt::CopyAction);

    // Dropped all the same, only the picture goes in, relative to the page.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &both, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    HtmlDocument *page = tree(view);
    // The picture may arrive after sendEvent has returned, so the tree is polled before the
    // pictures are counted.
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return !page->tags(QStringLiteral("img")).isEmpty(); }, 20000));
    const QList<HtmlElement> pictures = page->tags(QStringLiteral("img"));
    ASSERT_EQ(pictures.size(), 1) << page->toBytes().constData();
    EXPECT_EQ(pictures[0].attribute(QStringLiteral("src")), QStringLiteral("../img/a%20b.gif"));
    // The refused and accepted drag-enter events leave no trace in the history; the drop alone
    // makes one step.
    EXPECT_EQ(view->undoHistory().size(), 1);
}

} // namespace
