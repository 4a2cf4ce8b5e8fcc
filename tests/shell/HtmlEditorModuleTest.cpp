// The HTML editor and its browser engine are a module that the program loads
// when it first needs the editor: a start maps none of the engine's
// libraries, and a module that cannot be loaded leaves site pages to the
// desktop's application.
#include "../exchange/composed/SiteFixture.h"

#include "TestPaths.h"

#include <CZunApp.h>
#include <HtmlEditorLoader.h>

#include <CSiteDirView.h>
#include <CSiteFileView.h>
#include <CTreeVw.h>
#include <HtmlEditorModule.h>
#include <HtmlEditorPages.h>

#include <ChildFrame.h>
#include <DocTemplate.h>
#include <Document.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const char *ChildVariable = "KALV_EDITOR_MODULE_CHILD";

// The libraries this process has mapped (its /proc maps).
QString mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLatin1(maps.readAll()) : QString();
}

// What the dynamic loader would load with the program (ldd's list).
QString neededLibraries(const QString &program)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    ldd.waitForFinished(30000);
    return QString::fromLocal8Bit(ldd.readAllStandardOutput());
}

bool holdsBrowserEngine(const QString &libraries)
{
    return libraries.contains(QLatin1String("libQt6WebEngine"))
           || libraries.contains(QLatin1String("libQt6WebChannel"))
           || libraries.contains(QLatin1String("kalvenorium-htmledit"));
}

} // namespace

// Neither the program nor this test program (whose composed program stands
// for it) links the engine or the editor's module.
TEST(HtmlEditorModuleTest, TheProgramLinksNoBrowserEngine)
{
    const QStringList programs{TestPaths::binDir() + QStringLiteral("/kalvenorium"),
                               QCoreApplication::applicationFilePath()};
    for (const QString &program : programs) {
        const QString libraries = neededLibraries(program);
        ASSERT_TRUE(libraries.contains(QLatin1String("libQt6Widgets"))) << qPrintable(libraries);
        EXPECT_FALSE(holdsBrowserEngine(libraries)) << qPrintable(program + libraries);
    }
}

// In a process of its own, so that no test before it has loaded the module.
TEST(HtmlEditorModuleTest, TheModuleLoadsWithTheFirstEditorWindow)
{
    QString output;
    EXPECT_TRUE(ComposedApp::runInChildProcess(
        ChildVariable, QStringLiteral("HtmlEditorModuleTest.Child"), &output))
        << qPrintable(output);
}

TEST(HtmlEditorModuleTest, Child)
{
    if (!qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP() << "run by the test above only";
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    ASSERT_NE(app.openDemo(), nullptr);
    EXPECT_FALSE(app.app().htmlEditor().loaded());
    EXPECT_FALSE(holdsBrowserEngine(mappedFiles()));
    HtmlEditorPages *standIn = HtmlEditorPages::installed();
    ASSERT_NE(standIn, nullptr);
    EXPECT_TRUE(standIn->openPaths().isEmpty());

    // The editor template's first window needs the module: its document
    // comes from there, every symbol the module takes from the program
    // resolved.
    DocTemplate *editor = app.app().docTemplate(CZunApp::IdHtmlTemplate);
    ASSERT_NE(editor, nullptr);
    Document *doc = editor->CreateNewDocument();
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());
    ASSERT_TRUE(app.app().htmlEditor().loaded());
    const QString mapped = mappedFiles();
    EXPECT_TRUE(mapped.contains(QLatin1String("libQt6WebEngineCore"))) << qPrintable(mapped);
    EXPECT_TRUE(mapped.contains(QLatin1String("kalvenorium-htmledit"))) << qPrintable(mapped);
    // From now on the site functions reach the module's own views.
    EXPECT_NE(HtmlEditorPages::installed(), standIn);
    EXPECT_EQ(HtmlEditorPages::installed(), &app.app().htmlEditor().module()->pages());
    EXPECT_TRUE(HtmlEditorPages::installed()->openPaths().isEmpty());
    editor->RemoveDocument(doc);
}

class HtmlEditorModuleMissingTest : public SiteFixture
{
protected:
    // Opens the page from the site browser's file list, as the user does.
    bool openFromSiteBrowser(const QString &relative)
    {
        const QModelIndex item = m_app.treeItem(m_doc, m_site);
        if (!CSiteDirView::FindFor(m_doc, m_site)
            && !m_app.contextCommand(m_doc, item, CTreeVw::CmdOpenSite))
            return false;
        CSiteDirView *browser = CSiteDirView::FindFor(m_doc, m_site);
        const QString path = QDir(m_root).filePath(relative);
        if (!browser || !browser->GotoDocument(path, false))
            return false;
        browser->GetParentFrame()->ActivateFrame();
        CSiteFileView *list = browser->fileView();
        list->setFocus();
        list->ApplySelection({QFileInfo(path).fileName()});
        return m_app.command(CSiteDirView::CmdOpenDocument);
    }
};

// A module that is not where the program looks is reported once; the page
// opens in the desktop's application then and from then on.
TEST_F(HtmlEditorModuleMissingTest, PagesOpenInTheDesktopsApplication)
{
    makeProject();
    write(QStringLiteral("index.htm"), QStringLiteral("<html><body><p>Home</p></body></html>"));
    m_app.useHtmlEditor();
    HtmlEditorLoader &loader = m_app.app().htmlEditor();
    loader.setModulePath(filePath(QStringLiteral("missing/kalvenorium-htmledit.so")));
    const QUrl page = QUrl::fromLocalFile(QDir(m_root).filePath(QStringLiteral("index.htm")));
    const int windows = int(m_app.frame()->findChildren<ChildFrame *>().size());

    ASSERT_TRUE(openFromSiteBrowser(QStringLiteral("index.htm")));
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_TRUE(m_app.prompt().boxes[0].text.startsWith(
        QLatin1String("The HTML editor cannot be used: its module could not be loaded")))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(QLatin1String("missing")));
    EXPECT_EQ(m_app.prompt().urlsOpened, QList<QUrl>{page});
    EXPECT_FALSE(loader.loaded());
    EXPECT_FALSE(loader.usable());

    ASSERT_TRUE(openFromSiteBrowser(QStringLiteral("index.htm")));
    EXPECT_EQ(m_app.prompt().boxes.size(), 1) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(m_app.prompt().urlsOpened, (QList<QUrl>{page, page}));
    // Only the site browser came; asking again for the editor changes nothing.
    EXPECT_EQ(int(m_app.frame()->findChildren<ChildFrame *>().size()), windows + 1);
    m_app.useHtmlEditor();
    EXPECT_FALSE(loader.usable());
}
