// What a new user sees around the projects: help pages behind every help key,
// the recent-file entries, the diagram window's menu bar, printing in the
// orientation chosen, the pictures of the tool bars and the tree, and the
// shipped templates.
#include "CZunApp.h"

#include "CDlgAbout.h"
#include "CMainFrame.h"
#include "CTreeDocTemplate.h"
#include "ComposedApp.h"
#include "TestPaths.h"

#include <CDiagObj.h>
#include <CDiagVw.h>
#include <CDictVw.h>

#include <CProjDoc.h>
#include <OpenViewObj.h>
#include <CTreeFrm.h>
#include <CTreeVw.h>

#include <AppHelp.h>
#include <HelpFile.h>

#include <Cabinet.h>
#include <ChildFrame.h>
#include <CommandId.h>
#include <CommandRouter.h>
#include <DocManager.h>
#include <Settings.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>

#include <set>

#include <gtest/gtest.h>

namespace {

// The folder is made on each call, because saving an image does not create missing folders. mkpath
// also succeeds when the folder is already there, so repeated runs need no check.
QString screenshotPath(const QString &name)
{
    QDir().mkpath(TestPaths::homeDir() + QStringLiteral("/screenshots"));
    return TestPaths::homeDir() + QStringLiteral("/screenshots/") + name;
}

// Googletest builds a new fixture object for each test, so each one starts a composed program of
// its own and the prompt's recorded boxes, pages and dialogs do not carry over from test to test.
// A failed assertion in SetUp keeps the test body from running.
class FirstLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_composed.started()) << qPrintable(m_composed.prompt().boxTexts());
    }

    CZunApp &app() { return m_composed.app(); }
    CMainFrame *frame() { return m_composed.frame(); }
    ScriptedPrompt &prompt() { return m_composed.prompt(); }
    CDiagObj *diagramNamed(CProjDoc *doc, const QString &name)
    {
        return ComposedApp::diagramNamed(doc, name);
    }
    // The item of a popup of the menu bar, updated as the menu opens.
    QAction *menuItem(const QString &popup, int command)
    {
        // An item is found by its popup's title without the mnemonic mark, so "&File" matches
        // "File"; text() returns a copy, so the action keeps its mark. The result is null when the
        // popup or the command is missing, and callers assert on that before they use the item.
        for (QAction *top : frame()->menuBar()->actions()) {
            if (top->text().remove(QLatin1Char('&')) != popup || !top->menu())
                continue;
            // The signal is sent by hand, so its handlers bring the items up to date without the
            // menu appearing on screen. It has to come before the items are read, or their text
            // and enabled state could be stale.
            Q_EMIT top->menu()->aboutToShow();
            for (QAction *item : top->menu()->actions()) {
                if (CommandRouter::commandIdOf(item) == command)
                    return item;
            }
        }
        return nullptr;
    }

    // This member must stay declared before m_opened: members are initialized in order of
    // declaration, and the reference below is bound through m_composed.prompt().
    ComposedApp m_composed;
    // The help pages the program opened, through the prompt.
    QList<QUrl> &m_opened = m_composed.prompt().urlsOpened;
};

TEST_F(FirstLookTest, EveryHelpKeyOpensAnExistingPageAndF1InADialogOpensItsOwn)
{
    QFile file(TestPaths::binDir() + QStringLiteral("/help.zun"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const HelpFile help(file.readAll());
    // Without a lower bound, a help file with no entries would skip the loop and the test would
    // pass having checked nothing.
    ASSERT_GT(help.entryCount(), 50u);
    for (uint32_t i = 0; i < help.entryCount(); ++i) {
        HelpFile::Entry entry;
        ASSERT_TRUE(help.entry(i, &entry));
        SCOPED_TRACE(entry.key);
        // Emptied for each key, so that a size of 1 below means this key opened exactly one page,
        // not that an earlier page is still listed.
        m_opened.clear();
        // The key is or-ed into the context number: a key of 5, for instance, is asked for as
        // 0x20005.
        app().WinHelp(0x20000 | entry.key, AppHelp::Context);
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_TRUE(QFileInfo(m_opened.first().toLocalFile()).isFile());
        EXPECT_TRUE(m_opened.first().toLocalFile().endsWith(QString::fromLatin1(entry.text)));
    }
    // One look after the loop is enough, since nothing in the loop clears the boxes: a message
    // shown for any key would still be listed.
    EXPECT_TRUE(prompt().boxes.isEmpty()) << qPrintable(prompt().boxTexts());

    // Help Topics opens the start page, which lists the others.
    m_opened.clear();
    ASSERT_TRUE(m_composed.menuCommand(57667));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened.first().toLocalFile().endsWith(QLatin1String("/html/help.htm")));
    QFile start(m_opened.first().toLocalFile());
    ASSERT_TRUE(start.open(QIODevice::ReadOnly));
    EXPECT_TRUE(start.readAll().contains("href=\"dlgregset.htm\""));

    // F1 in a dialog opens the dialog's own page.
    m_opened.clear();
    CDlgAbout about(frame());
    about.show();
    // The key goes to the window the user works in.
    about.activateWindow();
    // Activation arrives from the window system some time after the request, so the test waits for
    // it before it sends the key.
    ASSERT_TRUE(ComposedApp::waitFor([&] { return about.isActiveWindow(); }));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and the opened page can be checked at once.
    QCoreApplication::sendEvent(&about, &f1);
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened.first().toLocalFile().endsWith(QLatin1String("/dlgabout.htm")))
        << qPrintable(m_opened.first().toString());
    EXPECT_TRUE(prompt().boxes.isEmpty()) << qPrintable(prompt().boxTexts());
}

TEST_F(FirstLookTest, ARecentFileEntryOpensItsProject)
{
    // A first start offers the demo; a project opened and closed comes first.
    CProjDoc *doc = m_composed.openDemo();
    ASSERT_NE(doc, nullptr);
    // The path is taken while the project is open, because doc is not used again after
    // OnCloseDocument.
    const QString path = doc->GetPathName();
    doc->OnCloseDocument();
    // With no document left open here, the single one found at the end must come from the
    // recent-file entry.
    ASSERT_TRUE(app().mainTemplate()->documents().isEmpty());

    for (int entry : {int(CommandId::FileRecentFirst), CommandId::FileRecentFirst + 1}) {
        QAction *item = menuItem(QStringLiteral("File"), entry);
        ASSERT_NE(item, nullptr) << entry;
        EXPECT_TRUE(item->isEnabled()) << entry;
    }
    // The item is used without a null check because the loop above has already asserted that this
    // same command is found. The demo stands second here, behind the project just closed.
    EXPECT_TRUE(menuItem(QStringLiteral("File"), CommandId::FileRecentFirst + 1)
                    ->text()
                    .contains(QLatin1String("DemoComp.prj")));
    ASSERT_TRUE(m_composed.menuCommand(CommandId::FileRecentFirst));
    const QList<Document *> docs = app().mainTemplate()->documents();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_TRUE(DocManager::samePath(docs.first()->GetPathName(), path));
}

TEST_F(FirstLookTest, TheDiagramWindowHasItsOwnMenuBar)
{
    CProjDoc *doc = m_composed.openDemo();
    ASSERT_NE(doc, nullptr);
    View *view = OpenViewObj(doc, diagramNamed(doc, QStringLiteral("Selling a bicycle")));
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->ActivateFrame();
    QCoreApplication::processEvents();
    // Asserted before the menus are read, so that the titles and commands below are those of the
    // diagram window's menu bar. The frame is activated and pending events are run first for the
    // same reason.
    ASSERT_EQ(frame()->currentMenuResource(), 125);
    QStringList popups;
    for (QAction *top : frame()->menuBar()->actions())
        popups << top->text().remove(QLatin1Char('&'));
    // The lists are compared whole, so a missing, additional or reordered popup fails.
    EXPECT_EQ(popups, (QStringList{"File", "Edit", "View", "Layout", "Insert", "Extra", "Options",
                                   "Window", "Help"}));
    for (int command : {57603, 57602, 57607, 57609, 57606}) {
        SCOPED_TRACE(command);
        QAction *item = menuItem(QStringLiteral("File"), command);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
    }
}

TEST_F(FirstLookTest, TheOrientationOfPrintSetupIsTheOnePrinted)
{
    // Print Setup: landscape.
    prompt().dialogAnswers = {[](QDialog &dialog) {
        auto *setup = qobject_cast<QPrintDialog *>(&dialog);
        if (!setup)
            return int(QDialog::Rejected);
        // Set before any diagram is open. The PDF and the preview further down must both show this
        // orientation, though neither dialog answer there sets it again.
        setup->printer()->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    }};
    ASSERT_TRUE(m_composed.menuCommand(CommandId::FilePrintSetup));
    EXPECT_EQ(prompt().dialogsRun, QStringList{QStringLiteral("QPrintDialog")});
    CProjDoc *doc = m_composed.openDemo();
    ASSERT_NE(doc, nullptr);
    auto *view = qobject_cast<CDiagVw *>(
        OpenViewObj(doc, diagramNamed(doc, QStringLiteral("Organisation of DemoComp"))));
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->ActivateFrame();
    QCoreApplication::processEvents();

    // No printer here: the program prints to a PDF file the user names.
    const QString pdf = QDir(m_composed.workFolder()).filePath(QStringLiteral("chart.pdf"));
    // The answers are put in place before the command, which asks for the file and runs the dialog
    // while it executes.
    prompt().fileAnswers = {pdf};
    prompt().dialogAnswers = {[](QDialog &dialog) {
        // The page-grid print dialog is answered as it stands.
        dialog.accept();
        // After accept(), result() is QDialog::Accepted, which the prompt hands back as the user's
        // answer.
        return dialog.result();
    }};
    ASSERT_TRUE(m_composed.menuCommand(CommandId::FilePrint));
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << qPrintable(prompt().boxTexts());
    // The grid of pages the drawing needs at the print scale.
    const int expectedPages = view->m_nPagesHorz * view->m_nPagesVert;

    QProcess info;
    // The finished file is measured by the external pdfinfo tool, which must be installed; if it
    // cannot start, waitForFinished returns false and the test stops here.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(out);
    ASSERT_TRUE(pages.hasMatch() && size.hasMatch()) << out.toStdString();
    EXPECT_GE(expectedPages, 1);
    // A grid of 2 pages across and 3 down, for example, must give 6 pages in the file. The check
    // before it rules out a grid of zero, which would also equal a page count that failed to
    // convert.
    EXPECT_EQ(pages.captured(1).toInt(), expectedPages);
    // Width is printed before height, so a size of 842 x 595 is landscape. The pattern accepts
    // decimals, hence the comparison as doubles.
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << out.toStdString();

    // Print Preview is on the File menu of the diagram window, in the same
    // orientation.
    QAction *preview = menuItem(QStringLiteral("File"), CommandId::FilePrintPreview);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text().remove(QLatin1Char('&')), QStringLiteral("Print Preview"));
    // The orientation check sits inside the answer function and would be silently skipped if no
    // preview came up; the count shows that it ran exactly once.
    int previews = 0;
    prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *shown = qobject_cast<QPrintPreviewDialog *>(&dialog);
        if (shown) {
            ++previews;
            EXPECT_EQ(shown->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        }
        return int(QDialog::Rejected);
    }};
    EXPECT_TRUE(m_composed.menuCommand(CommandId::FilePrintPreview));
    EXPECT_EQ(previews, 1);
}

TEST_F(FirstLookTest, ToolBarsAndTreeShowPictures)
{
    CProjDoc *doc = m_composed.openDemo();
    ASSERT_NE(doc, nullptr);
    const QList<CTreeVw *> trees = CTreeVw::treeViewsOf(doc);
    ASSERT_FALSE(trees.isEmpty());
    auto *treeFrame = qobject_cast<CTreeFrm *>(trees.first()->GetParentFrame());
    ASSERT_NE(treeFrame, nullptr);
    QList<QToolBar *> bars = frame()->findChildren<QToolBar *>();
    bars << treeFrame->toolBar();
    int buttons = 0;
    for (QToolBar *bar : bars) {
        for (QAction *action : bar->actions()) {
            // Separators, hidden actions and those without a positive command id are passed over,
            // as they are not command buttons that must show a picture.
            if (action->isSeparator() || CommandRouter::commandIdOf(action) <= 0
                || !action->isVisible())
                continue;
            if (bar->widgetForAction(action)
                && !qobject_cast<QWidget *>(bar->widgetForAction(action))->inherits("QToolButton"))
                continue; // a combo box stands in its place
            SCOPED_TRACE(CommandRouter::commandIdOf(action));
            ++buttons;
            EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
        }
    }
    // Keeps the loop from passing on bars that are empty or whose actions were all skipped.
    EXPECT_GE(buttons, 15);

    // The tree's groups of different types have pictures of their own.
    QAbstractItemModel *model = trees.first()->treeView()->model();
    const QModelIndex root = model->index(0, 0);
    ASSERT_GT(model->rowCount(root), 3);
    std::set<QByteArray> pictures;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const auto icon = model->index(row, 0, root).data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.isNull());
        // Each icon is drawn at the same requested size and reduced to its raw pixels, so two
        // groups count as alike when their pictures look the same, even if the icons are separate
        // objects. Five groups of which two share a picture give four entries in the set.
        const QImage image = icon.pixmap(16, 16).toImage();
        // The byte array copies the pixels, so the entry outlives the image, which is gone at the
        // end of each pass.
        pictures.insert(
            QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_GE(pictures.size(), 4u);

    // For a person to look at: the program with the demo's tree and chart.
    OpenViewObj(doc, diagramNamed(doc, QStringLiteral("Organisation of DemoComp")));
    // The tree goes on without end (objects, their relations, their
    // objects...): the groups are opened, one level.
    trees.first()->treeView()->expand(root);
    for (int row = 0; row < model->rowCount(root); ++row)
        trees.first()->treeView()->expand(model->index(row, 0, root));
    frame()->resize(1400, 900);
    // Lets the new size and the opened groups take effect before the window is grabbed.
    ComposedApp::processEvents();
    // The result of saving is not checked: the picture does not decide whether the test passes.
    frame()->grab().save(screenshotPath(QStringLiteral("FirstLookTest-demo.png")));
}

TEST_F(FirstLookTest, TheTemplatesCabinetHoldsTheApplicationTemplates)
{
    const QString target = QDir(m_composed.workFolder()).filePath(QStringLiteral("Template"));
    ASSERT_TRUE(Cabinet::extract(TestPaths::binDir() + QStringLiteral("/Template.Cab"), target));
    const QDir source(TestPaths::sourceDir() + QStringLiteral("/res/templates"));
    int files = 0;
    // One of the names lies in a subfolder, so the test also covers that extraction keeps the
    // cabinet's folders.
    for (const QString &name : {QStringLiteral("README.txt"), QStringLiteral("empty.htm"),
                                QStringLiteral("en/empty.htm")}) {
        SCOPED_TRACE(name.toStdString());
        QFile shipped(source.filePath(name));
        QFile extracted(QDir(target).filePath(name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
        // Both files are opened without text mode, so the comparison is byte for byte and a
        // changed line ending would fail.
        EXPECT_EQ(extracted.readAll(), shipped.readAll());
        ++files;
    }
    EXPECT_EQ(files, 3);
}

} // namespace
