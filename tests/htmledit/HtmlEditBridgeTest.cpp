// What the bridge runs as a surface's top document is created, in a bare
// page of the editor's engine profile without the bridge itself: the page is
// editable from its start, yet no key changes it until the bridge is there to
// watch it.
#include "HtmlEditBridge.h"
#include "HtmlEditEngine.h"

#include "composed/HtmlEditorFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScriptCollection>

#include <gtest/gtest.h>

TEST(HtmlEditBridgeTest, TheTopDocumentIsEditableFromItsStartButTakesNoKeyBeforeTheBridge)
{
    QWebEngineView view;
    auto *page = new QWebEnginePage(HtmlEditEngine::profile(), &view);
    HtmlEditEngine::setUpSurfacePage(page);
    page->scripts().insert(HtmlEditBridge::creationScript());
    view.setPage(page);
    view.resize(400, 300);
    view.show();
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    page->setHtml(QStringLiteral("<html><body><p id=\"p\">Text</p></body></html>"));
    ASSERT_TRUE(loaded.wait(60000));
    EXPECT_EQ(HtmlEditorFixture::js(page, QStringLiteral("document.designMode")).toString(),
              QStringLiteral("on"));

    // The caret at the paragraph's end, the page focused; the page counts
    // the keys it has been through with.
    HtmlEditorFixture::js(
        page, QStringLiteral("window.keysDone = 0;"
                             " document.addEventListener('keyup', function () { ++keysDone; });"
                             " var r = document.createRange();"
                             " r.selectNodeContents(document.getElementById('p'));"
                             " r.collapse(false); getSelection().removeAllRanges();"
                             " getSelection().addRange(r); true"));
    QWidget *keys = view.focusProxy() ? view.focusProxy() : &view;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view.setFocus();
            return HtmlEditorFixture::js(page, QStringLiteral("document.hasFocus()")).toBool();
        },
        60000));
    const QString text = QStringLiteral("document.getElementById('p').textContent");

    QTest::keyClick(keys, Qt::Key_X);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return HtmlEditorFixture::js(page, QStringLiteral("keysDone")).toInt() == 1; },
        60000));
    // The bridge is there (as far as the script asks): keys type again.
    HtmlEditorFixture::js(page, QStringLiteral("window.kalvEditor = {}; true"));
    QTest::keyClick(keys, Qt::Key_Y);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return HtmlEditorFixture::js(page, QStringLiteral("keysDone")).toInt() == 2; },
        60000));
    EXPECT_EQ(HtmlEditorFixture::js(page, text).toString(), QStringLiteral("Texty"));
}
