#include "HtmlSurfaceKeyOrder.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

bool typesNothing(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return key->type() == QEvent::KeyRelease;
    }
}

} // namespace

HtmlSurfaceKeyOrder::HtmlSurfaceKeyOrder(std::chrono::milliseconds longestWait)
    : m_self(std::make_shared<HtmlSurfaceKeyOrder *>(this))
{
    m_longestWait.setSingleShot(true);
    m_longestWait.setInterval(longestWait);
    m_longestWait.callOnTimeout([this] {
        voidWaits();
        m_loading = false;
        release();
    });
}

// Keys still waiting go with the view: no page is left to take them.
HtmlSurfaceKeyOrder::~HtmlSurfaceKeyOrder() = default;

int HtmlSurfaceKeyOrder::await(std::function<void()> then)
{
    const int wait = m_nextWait++;
    m_waits.emplace(wait, Wait{std::move(then), false});
    if (!m_longestWait.isActive())
        m_longestWait.start();
    return wait;
}

void HtmlSurfaceKeyOrder::answered(int wait)
{
    const auto it = m_waits.find(wait);
    if (it == m_waits.end())
        return;
    it->second.answered = true;
    release();
}

std::function<void()> HtmlSurfaceKeyOrder::answerTo(int wait)
{
    const std::weak_ptr<HtmlSurfaceKeyOrder *> self = m_self;
    return [self, wait] {
        if (const auto live = self.lock())
            (*live)->answered(wait);
    };
}

bool HtmlSurfaceKeyOrder::holds(QObject *target, QEvent *event, bool programKey)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // A key after one that waits waits too, also when nothing is awaited;
    // a key sent on from here goes.
    if (m_waits.empty() && !m_loading && (m_held.empty() || m_releasing))
        return false;
    // A release, or a modifier's press, types nothing: it waits only to keep
    // its place among keys that wait. A page still loading would take a
    // program command's script nowhere: the command's key waits for it.
    if (((programKey && !m_loading) || typesNothing(static_cast<const QKeyEvent *>(event)))
        && m_held.empty())
        return false;
    m_held.push_back({target, std::unique_ptr<QEvent>(event->clone()), {}});
    return true;
}

void HtmlSurfaceKeyOrder::afterHeldKeys(std::function<void()> step)
{
    if (m_held.empty()) {
        step();
        return;
    }
    m_held.push_back({nullptr, nullptr, std::move(step)});
}

void HtmlSurfaceKeyOrder::keyHandedToPage(const QKeyEvent *key)
{
    if (!typesNothing(key))
        ++m_keysHanded;
}

void HtmlSurfaceKeyOrder::pageReplaced()
{
    voidWaits();
    m_loading = true;
    m_keysHanded = m_keysSeen = 0;
    m_longestWait.start();
    release();
}

void HtmlSurfaceKeyOrder::pageReady()
{
    m_loading = false;
    release();
}

void HtmlSurfaceKeyOrder::pageLost()
{
    m_held.clear();
    voidWaits();
    m_loading = false;
    release();
}

void HtmlSurfaceKeyOrder::voidWaits()
{
    for (auto &[number, wait] : m_waits)
        wait.answered = true;
}

void HtmlSurfaceKeyOrder::release()
{
    // A key sent on, or a wait's `then`, may answer or begin a wait: the
    // loop below takes up what that changed.
    if (m_releasing)
        return;
    m_releasing = true;
    for (;;) {
        while (!m_waits.empty() && m_waits.begin()->second.answered) {
            const std::function<void()> then = std::move(m_waits.begin()->second.then);
            m_waits.erase(m_waits.begin());
            if (then)
                then();
        }
        if (!m_waits.empty() || m_loading || m_held.empty())
            break;
        // Each held key goes as it came; one that starts a command of the
        // page again holds the keys behind it.
        HeldKey key = std::move(m_held.front());
        m_held.pop_front();
        if (key.step)
            key.step();
        else if (key.target)
            QCoreApplication::sendEvent(key.target, key.event.get());
    }
    m_releasing = false;
    if (m_waits.empty() && !m_loading)
        m_longestWait.stop();
    else if (!m_longestWait.isActive())
        m_longestWait.start();
}
