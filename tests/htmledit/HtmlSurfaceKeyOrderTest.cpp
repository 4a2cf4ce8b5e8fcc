#include <HtmlSurfaceKeyOrder.h>

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Stands for the surface: what reaches it, in order.
class TypedKeys : public QObject
{
public:
    QString text;
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            text += static_cast<QKeyEvent *>(event)->text();
        return true;
    }
};

// Types as the view's key filter hands keys on: held ones are taken.
void type(HtmlSurfaceKeyOrder &order, TypedKeys &surface, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier,
                        QString(c));
        if (!order.holds(&surface, &press, false))
            QCoreApplication::sendEvent(&surface, &press);
    }
}

} // namespace

// Keys typed while the program waits for the page go on, in their order,
// however the wait ends: the page's answer, a new page ready, or no answer
// at all within the longest wait. Only with the page gone are they dropped.
TEST(HtmlSurfaceKeyOrderTest, KeysThatWaitForThePageGoOnInTheirOrderHoweverTheWaitEnds)
{
    struct Case
    {
        const char *name;
        std::function<void(HtmlSurfaceKeyOrder &, int wait)> end;
        bool takesTheLongestWait;
        const char *reaches;
    };
    const Case cases[] = {
        {"answered", [](HtmlSurfaceKeyOrder &order, int wait) { order.answerTo(wait)(); }, false,
         "abc"},
        {"never answered", [](HtmlSurfaceKeyOrder &, int) {}, true, "abc"},
        {"a new page",
         [](HtmlSurfaceKeyOrder &order, int) {
             order.pageReplaced();
             order.pageReady();
         },
         false, "abc"},
        {"the page lost", [](HtmlSurfaceKeyOrder &order, int) { order.pageLost(); }, false, "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HtmlSurfaceKeyOrder order(100ms);
        TypedKeys surface;
        type(order, surface, QStringLiteral("a"));
        const int wait = order.await();
        type(order, surface, QStringLiteral("bc"));
        EXPECT_EQ(surface.text, QStringLiteral("a"));
        c.end(order, wait);
        if (c.takesTheLongestWait) {
            EXPECT_EQ(surface.text, QStringLiteral("a"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !order.busy(); }, 5000));
        }
        EXPECT_EQ(surface.text, QLatin1String(c.reaches));
        EXPECT_FALSE(order.busy());
        type(order, surface, QStringLiteral("d"));
        EXPECT_EQ(surface.text, QLatin1String(c.reaches) + QLatin1Char('d'));
    }
}

// The program's steps that wait for the page run in the order they began,
// whatever order the answers come in, and before the keys typed after them.
// Keys typed while a page loads wait until it is ready and has answered
// what was sent to it meanwhile; an answer of the old page that comes late
// lets none of them go early.
TEST(HtmlSurfaceKeyOrderTest, StepsRunInTheirOrderAndAnOldPagesAnswerReleasesNothing)
{
    HtmlSurfaceKeyOrder order(60s);
    TypedKeys surface;
    const int first = order.await([&] { surface.text += QLatin1Char('1'); });
    const int second = order.await([&] { surface.text += QLatin1Char('2'); });
    type(order, surface, QStringLiteral("a"));
    order.answered(second);
    EXPECT_EQ(surface.text, QString());
    order.answered(first);
    EXPECT_EQ(surface.text, QStringLiteral("12a"));

    const std::function<void()> oldAnswer = order.answerTo(order.await());
    order.pageReplaced();
    type(order, surface, QStringLiteral("b"));
    const int caretPutBack = order.await();
    order.pageReady();
    oldAnswer();
    EXPECT_EQ(surface.text, QStringLiteral("12a"));
    order.answered(caretPutBack);
    EXPECT_EQ(surface.text, QStringLiteral("12ab"));
}

// A command that comes another way than by a key (from a menu) while keys
// wait goes behind them, and what it begins holds the keys after it; with
// no key waiting it runs at once.
TEST(HtmlSurfaceKeyOrderTest, AStepAfterHeldKeysRunsBehindThemAndBeforeTheKeysAfterIt)
{
    HtmlSurfaceKeyOrder order(60s);
    TypedKeys surface;
    order.afterHeldKeys([&] { surface.text += QLatin1Char('0'); });
    EXPECT_EQ(surface.text, QStringLiteral("0"));

    const int wait = order.await();
    type(order, surface, QStringLiteral("a"));
    int stepsWait = 0;
    order.afterHeldKeys([&] {
        surface.text += QLatin1Char('1');
        stepsWait = order.await();
    });
    type(order, surface, QStringLiteral("b"));
    EXPECT_EQ(surface.text, QStringLiteral("0"));
    order.answered(wait);
    EXPECT_EQ(surface.text, QStringLiteral("0a1"));
    order.answered(stepsWait);
    EXPECT_EQ(surface.text, QStringLiteral("0a1b"));
}
