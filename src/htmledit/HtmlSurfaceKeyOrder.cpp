#include "HtmlSurfaceKeyOrder.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

bool typesNothing(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        return key->type() == QEvent::KeyRelease;
    }
}

} // namespace

HtmlSurfaceKeyOrder::HtmlSurfaceKeyOrder()
    : m_release(std::make_shared<std::function<void(int)>>([this](int page) { ran(page); }))
{}

HtmlSurfaceKeyOrder::~HtmlSurfaceKeyOrder() = default;

void HtmlSurfaceKeyOrder::runBeforeLaterKeys(QWebEnginePage *page, const QString &script)
{
    ++m_unrun;
    const std::weak_ptr<std::function<void(int)>> release = m_release;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                        [release, loaded = m_page](const QVariant &) {
                            if (const auto live = release.lock())
                                (*live)(loaded);
                        });
}

bool HtmlSurfaceKeyOrder::holds(QObject *target, QEvent *event, bool programKey)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // A key after one that waits waits too, also when nothing is on its way.
    if (m_unrun == 0 && (m_held.empty() || m_replaying))
        return false;
    // A release, or a modifier's press, types nothing: it waits only to keep
    // its place among keys that wait.
    if ((programKey || typesNothing(static_cast<const QKeyEvent *>(event))) && m_held.empty())
        return false;
    m_held.push_back({target, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

void HtmlSurfaceKeyOrder::pageReplaced()
{
    ++m_page;
    m_unrun = 0;
    releaseHeld();
}

void HtmlSurfaceKeyOrder::ran(int page)
{
    if (page != m_page || m_unrun == 0)
        return;
    --m_unrun;
    releaseHeld();
}

void HtmlSurfaceKeyOrder::releaseHeld()
{
    // Each held key goes as it came; one that starts a command of the page
    // again holds the keys behind it.
    while (m_unrun == 0 && !m_held.empty()) {
        HeldKey key = std::move(m_held.front());
        m_held.pop_front();
        if (!key.target)
            continue;
        m_replaying = true;
        QCoreApplication::sendEvent(key.target, key.event.get());
        m_replaying = false;
    }
}
