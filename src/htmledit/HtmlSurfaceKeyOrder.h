#pragma once

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class QEvent;
class QKeyEvent;
class QObject;

// Keys reach the surface's page on another path than the program's scripts:
// a key typed after a program command that runs in the page (Del and
// Backspace among them) could act there before the command, and the page
// would read as the keys in another order. Keys to the surface that come
// while the program waits for the page wait here and go on, in their order,
// once the page answered.
//
// No key is lost for an answer that never comes: a page loaded anew voids
// what the old one owed (the keys wait for the new page to be ready), and
// after the longest wait the keys go on anyway, out of step with the page
// rather than never. Only with the page itself gone (its renderer ended,
// the view closed) are the waiting keys dropped: nothing would take them.
class HtmlSurfaceKeyOrder
{
public:
    // Long enough for a loaded machine's slowest answers (a restyle of a
    // long page takes over a second at load 20-40).
    static constexpr std::chrono::milliseconds LongestWait{5000};

    explicit HtmlSurfaceKeyOrder(std::chrono::milliseconds longestWait = LongestWait);
    ~HtmlSurfaceKeyOrder();
    HtmlSurfaceKeyOrder(const HtmlSurfaceKeyOrder &) = delete;
    HtmlSurfaceKeyOrder &operator=(const HtmlSurfaceKeyOrder &) = delete;

    // The program waits for an answer of the page (the number returned):
    // keys that come from now on wait for it. `then` runs once it came
    // (or will never come), before the keys behind it and in the order the
    // waits began.
    int await(std::function<void()> then = {});
    // The page answered the wait of this number; answers to waits voided
    // (by a new page) or unknown change nothing.
    void answered(int wait);
    // A call that gives the page's answer to the wait of this number: safe
    // to call any number of times, also once this object is gone.
    std::function<void()> answerTo(int wait);

    // The key-downs handed to the page since it loaded, and those it is
    // known to have seen: a program step that acts on what the keys
    // before it did waits for the page to see them all. A modifier's
    // press changes nothing there and is not counted (the page counts
    // alike): Ctrl+V waits for nothing.
    void keyHandedToPage(const QKeyEvent *key);
    int keysHanded() const { return m_keysHanded; }
    void pageSawKeys(int count) { m_keysSeen = std::max(m_keysSeen, count); }
    bool pageSawEveryKey() const { return m_keysSeen >= m_keysHanded; }

    // Whether a key is waiting or the program waits for the page.
    bool busy() const { return !m_waits.empty() || !m_held.empty() || m_loading; }
    bool holdsKeys() const { return !m_held.empty(); }
    // Whether the key event for `target` is kept back to go after an
    // answer still to come (it is then taken; the caller drops it). A key
    // of a program command waits only behind keys that wait: what it sends
    // the page follows, on the same path, what was sent before it.
    bool holds(QObject *target, QEvent *event, bool programKey);

    // Runs `step` once the keys now held have gone on to the page (at once
    // when none is held): a command of the program's that came after them
    // by another way than a key (a menu's) takes its place behind them.
    void afterHeldKeys(std::function<void()> step);

    // The surface loads a page anew: the old page's answers will not come.
    // Keys wait until the new page is ready (and has answered what the
    // program sent it meanwhile: the caret put back, say).
    void pageReplaced();
    void pageReady();
    // The surface lost its page for good: waiting keys are dropped.
    void pageLost();

private:
    struct HeldKey
    {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
        std::function<void()> step; // in place of a key: runs as one would go
    };
    struct Wait
    {
        std::function<void()> then;
        bool answered = false;
    };
    void voidWaits();
    void release();

    std::map<int, Wait> m_waits; // by number, in the order they began
    int m_nextWait = 1;
    int m_keysHanded = 0;
    int m_keysSeen = 0;
    bool m_loading = false;
    bool m_releasing = false;
    std::deque<HeldKey> m_held;
    // Keys stop waiting for a page that does not answer.
    QTimer m_longestWait;
    // Gone with this object: an answer that comes after it finds nothing.
    std::shared_ptr<HtmlSurfaceKeyOrder *> m_self;
};
