// A page keeps the encoding it was written in through the editor: one that
// declares no charset and is not UTF-8 is read as Windows-1252, typed into
// and saved back in Windows-1252, old and new characters alike. One process
// per scenario: each pays the web engine's start.
#include "HtmlEditorFixture.h"

#include <HtmlDocument.h>

#include <QFile>

class HtmlEditorPageEncodingTest : public HtmlEditorFixture
{};

TEST_F(HtmlEditorPageEncodingTest, AnUndeclaredWindows1252PageIsTypedIntoAndSavedInItsOwnEncoding)
{
    makeProject();
    const QString path = QDir(m_root).filePath(QStringLiteral("legacy.htm"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><head><title>Caf\xe9</title></head><body>"
                   "<p id=\"note\">caf\xe9 \x80 \x93q\x94</p></body></html>");
    }
    CHtmlEditViewZun2 *view = open(QStringLiteral("legacy.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_FALSE(view->loadFailed()) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *tree = view->document(view->topPath());
    ASSERT_NE(tree, nullptr);
    const QString shown = QStringLiteral("caf\u00e9 \u20ac \u201cq\u201d");
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementById('note').textContent"), shown));

    caretAtEnd(view, QStringLiteral("note"));
    // Keys that bring characters outside ASCII, as a keyboard with them
    // sends them.
    QTest::keyClick(keys(view), Qt::Key_Space);
    QTest::sendKeyEvent(QTest::Click, keys(view), Qt::Key_Udiaeresis, QStringLiteral("\u00fc"),
                        Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, keys(view), Qt::Key_unknown, QStringLiteral("\u20ac"),
                        Qt::NoModifier);
    const QString typed = shown + QStringLiteral(" \u00fc\u20ac");
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return textOf(tree, QStringLiteral("note")) == typed; }, 20000))
        << qPrintable(textOf(tree, QStringLiteral("note"))) << "; " << focusState(view);
    ASSERT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml));
    ASSERT_FALSE(view->isModified()) << qPrintable(m_app.prompt().boxTexts());

    // Windows-1252 bytes throughout, and nothing that says otherwise.
    const QByteArray saved = bytes(QStringLiteral("legacy.htm"));
    EXPECT_TRUE(saved.contains("caf\xe9 \x80 \x93q\x94 \xfc\x80")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<title>Caf\xe9</title>")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("\xc3")) << "no UTF-8: " << saved.toStdString();
    EXPECT_FALSE(saved.toLower().contains("utf-8")) << saved.toStdString();
    // Read again as the program reads it, the text is what was shown.
    const std::unique_ptr<HtmlDocument> again = HtmlDocument::fromBytes(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->tags(QStringLiteral("p")).value(0).innerText(), typed);
}
