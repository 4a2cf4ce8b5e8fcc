// Where Insert Object-data puts the model's data and what a failed insertion
// leaves: in a frameset the frame page with the caret takes the picture, and
// a picture that cannot be written, or a template the page cannot take or
// that is gone, leaves the page, the pictures it was to replace and the undo
// history as they were, as does data for a frameset no frame of which was
// chosen. One process per scenario: each pays the web engine's start.
#include "HtmlEditorFixture.h"

#include <CDlgInsMetadata.h>
#include <CDlgInsObjData.h>
#include <HtmlModelCommands.h>

#include <HtmlDocument.h>
#include <ObjectXml.h>

#include <DlgItem.h>
#include <ProgramFolders.h>

#include <QComboBox>
#include <QRadioButton>
#include <QScopeGuard>

#include <utility>

namespace {

const int CmdUndo = 57643;

class HtmlEditorInsertPlaceTest : public HtmlEditorFixture
{
protected:
    // The demo site with its diagram selected in the tree and the page
    // open at the caret in `id` (of the frame `frame`, or the top page).
    CHtmlEditViewZun2 *openAt(const QString &page, const QString &id,
                              const QString &frame = QString())
    {
        CHtmlEditViewZun2 *view = open(page);
        if (!view)
            return nullptr;
        if (!frame.isEmpty()
            && !ComposedApp::waitFor([&] { return view->documentPaths().size() > 1; }, 20000))
            return nullptr;
        selectDiagramInTree();
        view->GetParentFrame()->ActivateFrame();
        caretAtEnd(view, id, frame);
        const bool placed = ComposedApp::waitFor(
            [&] {
                const HtmlElement el = view->GetSelectedEl();
                return !el.isNull() && el.attribute(QStringLiteral("id")) == id;
            },
            20000);
        return placed ? view : nullptr;
    }
};

} // namespace

TEST_F(HtmlEditorInsertPlaceTest, ThePictureGoesIntoTheFramePageWithTheCaret)
{
    openDemoSite();
    write(QStringLiteral("html_gen/frames.htm"),
          QStringLiteral("<html><frameset cols=\"50%,50%\"><frame name=\"a\" src=\"a.htm\">"
                         "<frame name=\"b\" src=\"b.htm\"></frameset></html>"));
    write(QStringLiteral("html_gen/a.htm"),
          QStringLiteral("<html><body><p id=\"pa\">Left</p></body></html>"));
    write(QStringLiteral("html_gen/b.htm"),
          QStringLiteral("<html><body><p id=\"pb\">Right</p></body></html>"));
    CHtmlEditViewZun2 *view =
        openAt(QStringLiteral("html_gen/frames.htm"), QStringLiteral("pb"), QStringLiteral("b"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const QString bPath = QDir(m_root).filePath(QStringLiteral("html_gen/b.htm"));
    ASSERT_EQ(view->activeDocumentPath(), bPath);
    HtmlDocument *top = view->document(view->topPath());
    HtmlDocument *a = view->document(QDir(m_root).filePath(QStringLiteral("html_gen/a.htm")));
    HtmlDocument *b = view->document(bPath);
    ASSERT_TRUE(top && a && b);
    const QByteArray topBefore = top->toBytes();
    const QByteArray aBefore = a->toBytes();
    const QByteArray bBefore = b->toBytes();

    m_app.prompt().dialogAnswers = {insertPicture};
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdInsertModelData));
    ASSERT_EQ(m_app.prompt().dialogsRun.value(0), QStringLiteral("CDlgInsObjData"));
    EXPECT_EQ(b->tags(QStringLiteral("img")).size(), 1) << b->toBytes().constData();
    EXPECT_EQ(b->tags(QStringLiteral("map")).size(), 1);
    EXPECT_EQ(top->toBytes(), topBefore) << "the frameset takes nothing";
    EXPECT_EQ(a->toBytes(), aBefore);
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(b->toBytes(), bBefore);
}

TEST_F(HtmlEditorInsertPlaceTest, APictureThatCannotBeWrittenLeavesThePicturesItWasToReplace)
{
    openDemoSite();
    write(QStringLiteral("html_gen/page.htm"),
          QStringLiteral("<html><body><p id=\"first\">A: </p><p id=\"second\">B: </p>"
                         "</body></html>"));
    CHtmlEditViewZun2 *view = openAt(QStringLiteral("html_gen/page.htm"), QStringLiteral("first"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *page = view->document(view->topPath());
    m_app.prompt().dialogAnswers = {insertPicture};
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdInsertModelData));
    ASSERT_EQ(page->tags(QStringLiteral("img")).size(), 1) << page->toBytes().constData();
    ASSERT_TRUE(waitReady(view)); // shown anew with its picture written

    // The picture's file cannot be written again: a folder stands in its
    // place, which stops root too.
    const QString gif = QDir(GetSiteGenFolder(m_doc, m_site, 3))
                            .filePath(PageBaseName(m_diagram) + QStringLiteral(".gif"));
    ASSERT_TRUE(QFile::remove(gif)) << qPrintable(gif);
    ASSERT_TRUE(QDir().mkdir(gif));
    caretAtEnd(view, QStringLiteral("second"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return view->GetSelectedEl().attribute(QStringLiteral("id")) == "second"; }, 20000));
    const QByteArray before = page->toBytes();
    const int steps = view->undoHistory().size();
    m_app.prompt().boxes.clear();
    m_app.prompt().boxAnswers = {MsgBox::IdOk}; // remove the picture of that name
    int result = -1;
    m_app.prompt().dialogAnswers = {
        [&](QDialog &dialog) { return result = insertPicture(dialog); }};
    ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdInsertModelData));
    ASSERT_EQ(m_app.prompt().boxes.size(), 2) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(m_app.prompt().boxes[0].text,
              QStringLiteral("1 Image(s) with identical names found! Remove them?"));
    EXPECT_FALSE(m_app.prompt().boxes[1].text.isEmpty());
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_EQ(page->toBytes(), before) << "the first picture stays";
    EXPECT_EQ(page->tags(QStringLiteral("img")).size(), 1);
    EXPECT_EQ(view->undoHistory().size(), steps);
}

// An object template the page cannot take (its body holds only a stray end
// tag) and one that is gone when OK is pressed: each says why, and the page
// and its undo history stay as they were. The first ends the dialog as
// cancelled; the second leaves it open for another choice.
TEST_F(HtmlEditorInsertPlaceTest, AnObjectTemplateThatCannotBeInsertedOrReadLeavesThePage)
{
    openDemoSite();
    write(QStringLiteral("html_gen/page.htm"),
          QStringLiteral("<html><body><p id=\"first\">A: </p></body></html>"));
    // Templates of the kind "OBJ" are offered for every object.
    const QDir templates(ProgramFolders::folder(ProgramFolders::TemplatesLang));
    const QString strayEnd = templates.filePath(QStringLiteral("d_OBJ_stray_end.htm"));
    const QString vanishing = templates.filePath(QStringLiteral("d_OBJ_vanishing.htm"));
    const auto removeTemplates = qScopeGuard([&] {
        QFile::remove(strayEnd);
        QFile::remove(vanishing);
    });
    for (const auto &[path, body] : {std::pair{strayEnd, "</b>"}, {vanishing, "<p>Name</p>"}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        file.write(QByteArray("<html><body>") + body + "</body></html>");
    }
    CHtmlEditViewZun2 *view = openAt(QStringLiteral("html_gen/page.htm"), QStringLiteral("first"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const HtmlDocument *page = view->document(view->topPath());
    const QByteArray before = page->toBytes();
    const int steps = view->undoHistory().size();

    const struct
    {
        QString file;
        bool removed; // before OK
        QString told;
        int result; // the dialog's; -1: left open
    } cases[] = {
        {strayEnd, false, QStringLiteral("The data could not be inserted here."),
         int(QDialog::Rejected)},
        {vanishing, true, vanishing, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(QFileInfo(c.file).fileName()));
        m_app.prompt().boxes.clear();
        m_app.prompt().dialogsRun.clear();
        int result = 0;
        m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
            auto *data = qobject_cast<CDlgInsObjData *>(&dialog);
            auto *kind = GetDlgItemAs<QRadioButton>(&dialog, CDlgInsObjData::IdAllData);
            auto *list = GetDlgItemAs<QComboBox>(&dialog, CDlgInsObjData::IdObjTemplate);
            if (!data || !kind || !list)
                return int(QDialog::Rejected);
            kind->setChecked(true);
            const int entry = list->findText(QFileInfo(c.file).fileName());
            EXPECT_GE(entry, 0);
            list->setCurrentIndex(entry);
            if (c.removed)
                EXPECT_TRUE(QFile::remove(c.file));
            dialog.setResult(-1);
            data->OnOK();
            result = dialog.result();
            return int(QDialog::Rejected);
        }};
        ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdInsertModelData));
        ASSERT_EQ(m_app.prompt().dialogsRun.value(0), QStringLiteral("CDlgInsObjData"));
        ASSERT_EQ(m_app.prompt().boxes.size(), 1) << qPrintable(m_app.prompt().boxTexts());
        EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(c.told))
            << qPrintable(m_app.prompt().boxes[0].text);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(page->toBytes(), before);
        EXPECT_EQ(view->undoHistory().size(), steps);
    }
}

// A frameset before any of its frames was clicked into: the frameset itself
// holds no text, so a value (Insert Object-data, in a site) or an empty own
// element (Insert (meta)data, a page outside any site) cannot go in. Each
// says so, ends its dialog as cancelled and changes no page.
TEST_F(HtmlEditorInsertPlaceTest, DataForAFramesetWithNoFrameChosenIsRefusedAndEndsCancelled)
{
    openDemoSite();
    const QString frameset =
        QStringLiteral("<html><frameset cols=\"50%,50%\"><frame name=\"a\" src=\"fa.htm\">"
                       "<frame name=\"b\" src=\"fb.htm\"></frameset></html>");
    const QString left = QStringLiteral("<html><body><p id=\"pa\">Left</p></body></html>");
    const QString right = QStringLiteral("<html><body><p id=\"pb\">Right</p></body></html>");
    write(QStringLiteral("html_gen/frames.htm"), frameset);
    write(QStringLiteral("html_gen/fa.htm"), left);
    write(QStringLiteral("html_gen/fb.htm"), right);
    // The same frameset as a page template, outside the site.
    const QDir templates(ProgramFolders::folder(ProgramFolders::TemplatesLang));
    const QStringList templateFiles{templates.filePath(QStringLiteral("t_frames.htm")),
                                    templates.filePath(QStringLiteral("fa.htm")),
                                    templates.filePath(QStringLiteral("fb.htm"))};
    const auto removeTemplates = qScopeGuard([&] {
        for (const QString &path : templateFiles)
            QFile::remove(path);
    });
    for (int i = 0; i < 3; ++i) {
        QFile file(templateFiles[i]);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(templateFiles[i]);
        file.write((i == 0 ? frameset : i == 1 ? left : right).toUtf8());
    }
    selectDiagramInTree();

    // The dialog's answer: the value kind's first entry, or the metadata
    // dialog's first attribute, then OK.
    int result = -1;
    const ScriptedPrompt::DialogAnswer answer = [&](QDialog &dialog) {
        if (auto *value = GetDlgItemAs<QRadioButton>(&dialog, CDlgInsObjData::IdValue)) {
            value->setChecked(true);
            static_cast<CDlgInsObjData &>(dialog).UpdateChoices();
        }
        auto *attribute = GetDlgItemAs<QComboBox>(&dialog, CDlgInsObjData::IdAttribute);
        EXPECT_TRUE(attribute && attribute->count() > 0);
        if (!attribute)
            return int(QDialog::Rejected);
        attribute->setCurrentIndex(0);
        dialog.setResult(-1);
        if (auto *data = qobject_cast<CDlgInsObjData *>(&dialog))
            data->OnOK();
        else if (auto *metadata = qobject_cast<CDlgInsMetadata *>(&dialog))
            metadata->OnOK();
        result = dialog.result();
        return result;
    };
    const struct
    {
        const char *dialog;
        bool inSite;
    } cases[] = {{"CDlgInsObjData", true}, {"CDlgInsMetadata", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        CHtmlEditViewZun2 *view = c.inSite
                                      ? open(QStringLiteral("html_gen/frames.htm"))
                                      : CHtmlEditViewZun2::Open(m_doc, nullptr, templateFiles[0]);
        ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
        ASSERT_TRUE(waitReady(view));
        ASSERT_TRUE(ComposedApp::waitFor([&] { return view->documentPaths().size() == 3; }, 20000));
        view->GetParentFrame()->ActivateFrame();
        ASSERT_EQ(view->activeDocumentPath(), view->topPath()) << "no frame chosen yet";
        QList<QByteArray> before;
        for (const QString &path : view->documentPaths())
            before.append(view->document(path)->toBytes());
        const int steps = view->undoHistory().size();
        m_app.prompt().boxes.clear();
        m_app.prompt().dialogsRun.clear();
        m_app.prompt().dialogAnswers = {answer};
        result = -1;
        ASSERT_TRUE(m_app.menuCommand(HtmlModelCommands::CmdInsertModelData));
        ASSERT_EQ(m_app.prompt().dialogsRun.value(0), QLatin1String(c.dialog));
        ASSERT_EQ(m_app.prompt().boxes.size(), 1) << qPrintable(m_app.prompt().boxTexts());
        EXPECT_EQ(m_app.prompt().boxes[0].text,
                  QStringLiteral("The data could not be inserted here."));
        EXPECT_EQ(result, int(QDialog::Rejected));
        QList<QByteArray> after;
        for (const QString &path : view->documentPaths())
            after.append(view->document(path)->toBytes());
        EXPECT_EQ(after, before);
        EXPECT_EQ(view->undoHistory().size(), steps);
    }
}
