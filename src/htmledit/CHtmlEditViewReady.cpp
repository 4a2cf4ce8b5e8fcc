// The view is ready, or says why not, within a stated time: a page the
// surface cannot finish showing never leaves a window that silently does
// nothing.
#include "CHtmlEditViewZun2.h"

#include <QDir>
#include <QLabel>
#include <QBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {
// The frames of the shown page, at any depth, that have not finished
// loading (by their SRC as the page writes it); null while the top document
// itself is still being read.
const char *const WaitingFramesScript = R"JS(
(function () {
  if (document.readyState === 'loading') return null;
  var waiting = [];
  function walk(doc) {
    var frames = doc.querySelectorAll('frame, iframe');
    for (var i = 0; i < frames.length; ++i) {
      var d = null;
      try { d = frames[i].contentDocument; } catch (e) { }
      if (!d || d.readyState !== 'complete') waiting.push(frames[i].getAttribute('src') || '');
      else walk(d);
    }
  }
  walk(document);
  return waiting;
})()
)JS";
} // namespace

void CHtmlEditViewZun2::watchReadiness()
{
    readinessSettled();
    if (!m_readyWatch) {
        m_readyWatch = new QTimer(this);
        m_readyWatch->setSingleShot(true);
        m_readyWatch->setInterval(ReadyWithinMs);
        connect(m_readyWatch, &QTimer::timeout, this, &CHtmlEditViewZun2::onReadyLate);
    }
    m_readyWatch->start();
}

void CHtmlEditViewZun2::readinessSettled()
{
    if (m_readyWatch)
        m_readyWatch->stop();
    m_notReadyReason.clear();
    delete m_lateNote;
    m_lateNote = nullptr;
}

void CHtmlEditViewZun2::onReadyLate()
{
    if (m_ready || m_surfaceLost || m_bLoadFailed || !m_web)
        return;
    const QString page = QDir::toNativeSeparators(topPath());
    sayNotReady(QStringLiteral("The page '%1' is not shown within %2 seconds: the browser engine "
                               "is still reading it. It cannot be edited until it is shown; "
                               "close the window to give up.")
                    .arg(page)
                    .arg(ReadyWithinMs / 1000));
    // What the engine still waits for, when it can say.
    QPointer<CHtmlEditViewZun2> self(this);
    m_web->page()->runJavaScript(
        QString::fromLatin1(WaitingFramesScript), QWebEngineScript::ApplicationWorld,
        [self, page](const QVariant &result) {
            if (!self || self->m_ready || self->m_notReadyReason.isEmpty()
                || result.userType() != QMetaType::QVariantList)
                return;
            const QStringList frames = result.toStringList();
            self->sayNotReady(
                frames.isEmpty()
                    ? QStringLiteral("The page '%1' is not shown within %2 seconds: the editor's "
                                     "script could not take it on. It cannot be edited; close "
                                     "the window and open it again.")
                          .arg(page)
                          .arg(ReadyWithinMs / 1000)
                    : QStringLiteral("The page '%1' is not shown within %2 seconds: the browser "
                                     "engine is still loading its frames %3. It cannot be "
                                     "edited until they are shown; close the window to give "
                                     "up.")
                          .arg(page)
                          .arg(ReadyWithinMs / 1000)
                          .arg(QLatin1Char('"') + frames.join(QStringLiteral("\", \""))
                               + QLatin1Char('"')));
        });
}

void CHtmlEditViewZun2::sayNotReady(const QString &reason)
{
    m_notReadyReason = reason;
    if (!m_lateNote) {
        m_lateNote = new QLabel(this);
        m_lateNote->setAlignment(Qt::AlignCenter);
        m_lateNote->setWordWrap(true);
        // Above the surface, which stays: the page may still come.
        if (auto *box = qobject_cast<QBoxLayout *>(layout()))
            box->insertWidget(0, m_lateNote);
        m_lateNote->show();
    }
    m_lateNote->setText(reason);
    Q_EMIT notReady(reason);
}
