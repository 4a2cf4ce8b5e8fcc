// What a new user sees around the projects: help pages behind every help key,
// the recent-file entries, the diagram window's menu bar, printing in the
// orientation chosen, the pictures of the tool bars and the tree, and the
// shipped templates.
#include "CZunApp.h"

#include "CDlgAbout.h"
#include "CMainFrame.h"
#include "CTreeDocTemplate.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include <CDiagObj.h>
#include <CDiagVw.h>
#include <CDictVw.h>

#include <CProjDoc.h>
#include <CProjDocHooks.h>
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
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>

#include <set>

#include <gtest/gtest.h>

namespace {

class FirstLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellTest::clearSettings();
        ASSERT_TRUE(m_dir.isValid());
        m_demo = m_dir.filePath(QStringLiteral("DemoComp/DemoComp.prj"));
        ASSERT_TRUE(Cabinet::extract(TestPaths::binDir() + QStringLiteral("/DemoComp.Cab"),
                                     m_dir.filePath(QStringLiteral("DemoComp"))));
    }
    void TearDown() override
    {
        CDictVw::setPrintSetup({});
        if (m_started)
            m_app.ExitInstance();
        ShellTest::clearSettings();
    }
    void start()
    {
        m_started = true;
        ASSERT_TRUE(m_app.InitInstance({QStringLiteral("kalvenorium")}));
        m_app.setUrlOpener([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
    }
    CProjDoc *openDemo() { return dynamic_cast<CProjDoc *>(m_app.OpenDocumentFile(m_demo)); }
    CDiagObj *diagramNamed(CProjDoc *doc, const QString &name)
    {
        for (const auto &obj : doc->GetObjList()) {
            auto *diagram = dynamic_cast<CDiagObj *>(obj.get());
            if (diagram && diagram->GetName() == name)
                return diagram;
        }
        return nullptr;
    }
    QAction *menuItem(const QString &popup, int command)
    {
        for (QAction *top : m_app.mainFrame()->menuBar()->actions()) {
            if (top->text().remove(QLatin1Char('&')) != popup || !top->menu())
                continue;
            // As the user opens it: the recent files and windows come in.
            Q_EMIT top->menu()->aboutToShow();
            for (QAction *item : top->menu()->actions()) {
                if (CommandRouter::commandIdOf(item) == command)
                    return item;
            }
        }
        return nullptr;
    }

    ScriptedPrompt m_prompt;
    CZunApp m_app;
    bool m_started = false;
    QTemporaryDir m_dir;
    QString m_demo;
    QList<QUrl> m_opened;
};

TEST_F(FirstLookTest, EveryHelpKeyOpensAnExistingPageAndF1InADialogOpensItsOwn)
{
    start();
    QFile file(TestPaths::binDir() + QStringLiteral("/help.zun"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const HelpFile help(file.readAll());
    ASSERT_GT(help.entryCount(), 50u);
    for (uint32_t i = 0; i < help.entryCount(); ++i) {
        HelpFile::Entry entry;
        ASSERT_TRUE(help.entry(i, &entry));
        SCOPED_TRACE(entry.key);
        m_opened.clear();
        m_app.WinHelp(0x20000 | entry.key, AppHelp::Context);
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_TRUE(QFileInfo(m_opened.first().toLocalFile()).isFile());
        EXPECT_TRUE(m_opened.first().toLocalFile().endsWith(QString::fromLatin1(entry.text)));
    }
    EXPECT_TRUE(m_prompt.boxes.isEmpty()) << m_prompt.boxes.first().text.toStdString();

    // Help Topics opens the start page, which lists the others.
    m_opened.clear();
    ASSERT_TRUE(m_app.mainFrame()->executeCommand(57667));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened.first().toLocalFile().endsWith(QLatin1String("/html/help.htm")));
    QFile start(m_opened.first().toLocalFile());
    ASSERT_TRUE(start.open(QIODevice::ReadOnly));
    EXPECT_TRUE(start.readAll().contains("href=\"dlgregset.htm\""));

    // F1 in a dialog opens the dialog's own page.
    m_opened.clear();
    CDlgAbout about(m_app.mainFrame());
    about.show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&about, &f1);
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened.first().toLocalFile().endsWith(QLatin1String("/dlgabout.htm")));
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
}

TEST_F(FirstLookTest, ARecentFileEntryOpensItsProject)
{
    Settings::WriteProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"), m_demo);
    start();
    QAction *entry = menuItem(QStringLiteral("File"), CommandId::FileRecentFirst);
    ASSERT_NE(entry, nullptr);
    m_app.mainFrame()->commandRouter().updateAction(entry);
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(entry->text().contains(QLatin1String("DemoComp.prj")));
    ASSERT_TRUE(m_app.mainFrame()->executeCommand(CommandId::FileRecentFirst));
    const QList<Document *> docs = m_app.mainTemplate()->documents();
    ASSERT_EQ(docs.size(), 1);
    EXPECT_TRUE(DocManager::samePath(docs.first()->GetPathName(), m_demo));
}

TEST_F(FirstLookTest, TheDiagramWindowHasItsOwnMenuBar)
{
    start();
    CProjDoc *doc = openDemo();
    ASSERT_NE(doc, nullptr);
    View *view = CProjDocHooks::OpenViewObj(doc, diagramNamed(doc, QStringLiteral("Selling a bicycle")));
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->ActivateFrame();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_app.mainFrame()->currentMenuResource(), 125);
    QStringList popups;
    for (QAction *top : m_app.mainFrame()->menuBar()->actions())
        popups << top->text().remove(QLatin1Char('&'));
    EXPECT_EQ(popups, (QStringList{"File", "Edit", "View", "Window", "Help"}));
    m_app.mainFrame()->updateCommandUi();
    for (int command : {57603, 57602, 57607, 57609, 57606}) {
        SCOPED_TRACE(command);
        QAction *item = menuItem(QStringLiteral("File"), command);
        ASSERT_NE(item, nullptr);
        m_app.mainFrame()->commandRouter().updateAction(item);
        EXPECT_TRUE(item->isEnabled());
    }
}

TEST_F(FirstLookTest, TheOrientationOfPrintSetupIsTheOnePrinted)
{
    start();
    // Print Setup: landscape.
    {
        ShellTest::ScopedRunner runner([](QDialog &dialog) {
            auto *setup = qobject_cast<QPrintDialog *>(&dialog);
            if (!setup)
                return int(QDialog::Rejected);
            setup->printer()->setPageOrientation(QPageLayout::Landscape);
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(m_app.mainFrame()->executeCommand(CommandId::FilePrintSetup));
    }
    CProjDoc *doc = openDemo();
    ASSERT_NE(doc, nullptr);
    auto *view = qobject_cast<CDiagVw *>(
        CProjDocHooks::OpenViewObj(doc, diagramNamed(doc, QStringLiteral("Organisation of DemoComp"))));
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->ActivateFrame();
    QCoreApplication::processEvents();

    const QString pdf = m_dir.filePath(QStringLiteral("chart.pdf"));
    int expectedPages = 0;
    CDictVw::setPrintSetup([&](QPrinter &printer, CDictVw &printed) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        // The grid of pages the drawing needs at the print scale.
        printed.PreparePrinting(&printer);
        expectedPages = printed.m_nPagesHorz * printed.m_nPagesVert;
        return true;
    });
    ASSERT_TRUE(m_app.mainFrame()->executeCommand(CommandId::FilePrint));
    ASSERT_TRUE(QFileInfo(pdf).isFile());

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(out);
    ASSERT_TRUE(pages.hasMatch() && size.hasMatch()) << out.toStdString();
    EXPECT_GE(expectedPages, 1);
    EXPECT_EQ(pages.captured(1).toInt(), expectedPages);
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << out.toStdString();

    // Print Preview is on the File menu of the diagram window.
    QAction *preview = menuItem(QStringLiteral("File"), CommandId::FilePrintPreview);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text().remove(QLatin1Char('&')), QStringLiteral("Print Preview"));
}

TEST_F(FirstLookTest, ToolBarsAndTreeShowPictures)
{
    start();
    CProjDoc *doc = openDemo();
    ASSERT_NE(doc, nullptr);
    const QList<CTreeVw *> trees = CTreeVw::treeViewsOf(doc);
    ASSERT_FALSE(trees.isEmpty());
    auto *frame = qobject_cast<CTreeFrm *>(trees.first()->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    QList<QToolBar *> bars = m_app.mainFrame()->findChildren<QToolBar *>();
    bars << frame->toolBar();
    int buttons = 0;
    for (QToolBar *bar : bars) {
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || CommandRouter::commandIdOf(action) <= 0 || !action->isVisible())
                continue;
            if (bar->widgetForAction(action) && !qobject_cast<QWidget *>(bar->widgetForAction(action))
                                                     ->inherits("QToolButton"))
                continue; // a combo box stands in its place
            SCOPED_TRACE(CommandRouter::commandIdOf(action));
            ++buttons;
            EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
        }
    }
    EXPECT_GE(buttons, 15);

    // The tree's groups of different types have pictures of their own.
    QAbstractItemModel *model = trees.first()->treeView()->model();
    const QModelIndex root = model->index(0, 0);
    ASSERT_GT(model->rowCount(root), 3);
    std::set<QByteArray> pictures;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const auto icon = model->index(row, 0, root).data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.isNull());
        const QImage image = icon.pixmap(16, 16).toImage();
        pictures.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()),
                                   image.sizeInBytes()));
    }
    EXPECT_GE(pictures.size(), 4u);
}

TEST_F(FirstLookTest, TheTemplatesCabinetHoldsTheApplicationTemplates)
{
    const QString target = m_dir.filePath(QStringLiteral("Template"));
    ASSERT_TRUE(Cabinet::extract(TestPaths::binDir() + QStringLiteral("/Template.Cab"), target));
    const QDir source(TestPaths::sourceDir() + QStringLiteral("/res/templates"));
    int files = 0;
    for (const QString &name : {QStringLiteral("README.txt"), QStringLiteral("empty.htm"),
                                QStringLiteral("en/empty.htm")}) {
        SCOPED_TRACE(name.toStdString());
        QFile shipped(source.filePath(name));
        QFile extracted(QDir(target).filePath(name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
        EXPECT_EQ(extracted.readAll(), shipped.readAll());
        ++files;
    }
    EXPECT_EQ(files, 3);
}

} // namespace
