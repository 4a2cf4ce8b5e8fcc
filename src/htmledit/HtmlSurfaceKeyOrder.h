#pragma once

#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

class QEvent;
class QObject;
class QWebEnginePage;
class QString;

// Keys reach the surface's page on another path than the program's scripts:
// a key typed after a program command that runs in the page (Del and
// Backspace among them) could act there before the command, and the page
// would read as the keys in another order. Keys to the surface that come
// while such a command is on its way wait here and go on, in their order,
// once the page ran it.
class HtmlSurfaceKeyOrder
{
public:
    HtmlSurfaceKeyOrder();
    ~HtmlSurfaceKeyOrder();
    HtmlSurfaceKeyOrder(const HtmlSurfaceKeyOrder &) = delete;
    HtmlSurfaceKeyOrder &operator=(const HtmlSurfaceKeyOrder &) = delete;

    // Runs the script in the page's bridge world; keys that come before it
    // ran wait.
    void runBeforeLaterKeys(QWebEnginePage *page, const QString &script);
    // Whether a key is waiting or a command is on its way.
    bool busy() const { return m_unrun > 0 || !m_held.empty(); }
    // Whether the key event for `target` is kept back to go after a command
    // still on its way (it is then taken; the caller drops it). A key of a
    // program command waits only behind keys that wait: its script follows
    // the page's commands in the order it was sent.
    bool holds(QObject *target, QEvent *event, bool programKey);
    // The surface loads a page anew: the old page's commands will not be
    // answered, and the keys waiting for them go on.
    void pageReplaced();

private:
    struct HeldKey
    {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };
    void ran(int page);
    void releaseHeld();

    int m_unrun = 0;
    int m_page = 0; // counts the pages loaded
    bool m_replaying = false;
    std::deque<HeldKey> m_held;
    // Gone with this object: a page's answer that comes after it finds
    // nothing to release.
    std::shared_ptr<std::function<void(int)>> m_release;
};
