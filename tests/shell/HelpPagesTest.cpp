// The help page that each Help button and F1 open in the running program: a
// message box's is the page of its message, the new-diagram wizard's that of
// the page shown.
#include "ComposedApp.h"
#include "DialogPrompt.h"
#include "HelpWindow.h"

#include <CNewDiagWiz1.h>
#include <CPropSht3.h>

#include <CProjDoc.h>

#include <NumberedMessages.h>

#include <AppHelp.h>
#include <CZunApp.h>

#include <CommandId.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The program's own message boxes, with the pages they open kept instead of
// shown in a browser.
class BoxesKeepingPages : public DialogPrompt
{
public:
    QList<QUrl> opened;
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

class HelpPagesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts()); }

    ComposedApp m_app;
};

} // namespace

TEST_F(HelpPagesTest, TheHelpButtonOfAMessageBoxOpensThePageOfItsMessage)
{
    BoxesKeepingPages boxes;
    Prompt::install(&boxes);
    // Help, then OK, on the box once it shows.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        box->button(QMessageBox::Help)->click();
        box->button(QMessageBox::Ok)->click();
    });
    ShowMsg(47);
    Prompt::install(&m_app.prompt());
    ASSERT_EQ(boxes.opened.size(), 1);
    EXPECT_TRUE(boxes.opened.first().toLocalFile().endsWith(QLatin1String("/html/messages.htm")))
        << qPrintable(boxes.opened.first().toString());
    EXPECT_EQ(boxes.opened.first().fragment(), QStringLiteral("47"));
}

TEST_F(HelpPagesTest, TheWizardsHelpButtonAndF1OpenThePageOfItsPage)
{
    CProjDoc *demo = m_app.openDemo();
    ASSERT_NE(demo, nullptr);
    QList<QUrl> &opened = m_app.prompt().urlsOpened;
    bool asked = false;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *wizard = qobject_cast<CPropSht3 *>(&dialog);
        if (!wizard)
            return int(QDialog::Rejected);
        asked = true;
        wizard->show();
        QApplication::setActiveWindow(wizard);
        if (!QTest::qWaitForWindowActive(wizard))
            return int(QDialog::Rejected);
        opened.clear();
        wizard->button(QWizard::HelpButton)->click();
        // F1 where the user's focus is, in a field of the page.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && wizard->isAncestorOf(focus) ? focus : wizard, Qt::Key_F1);
        return int(QDialog::Rejected);
    }};
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdNewDiagram));
    ASSERT_TRUE(asked);
    ASSERT_EQ(opened.size(), 2) << qPrintable(m_app.prompt().boxTexts());
    for (const QUrl &url : opened)
        EXPECT_TRUE(url.toLocalFile().endsWith(QLatin1String("/html/newdiagwiz1.htm")))
            << qPrintable(url.toString());
}

// Where the desktop has no browser, the pages show in the program's own
// window, and a page's links lead on from there.
TEST_F(HelpPagesTest, WithoutABrowserThePagesShowInTheProgramsOwnWindow)
{
    m_app.prompt().urlsOpen = false;
    ASSERT_TRUE(m_app.menuCommand(CommandId::HelpFinder));
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
    HelpWindow *window = m_app.app().helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QTextBrowser *browser = window->browser();
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(QLatin1String("/html/help.htm")))
        << qPrintable(browser->source().toString());
    EXPECT_FALSE(browser->toPlainText().trimmed().isEmpty());

    // A message's Help shows its page at the message, in the same window.
    AppHelp::WinHelp(AppHelp::PromptBase + 2, AppHelp::Context);
    EXPECT_EQ(m_app.app().helpWindow(), window);
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(QLatin1String("/html/messages.htm")))
        << qPrintable(browser->source().toString());
    EXPECT_TRUE(browser->isBackwardAvailable());
}
