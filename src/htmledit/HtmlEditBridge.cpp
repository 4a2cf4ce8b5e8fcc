/*
 * Joins the editor's embedded scripts into one source, installs them in a web page, and turns the
 * calls they make back into Qt signals. Reports pass straight through: the object keeps no state
 * of its own, so the order of signals is the order of the calls. Where a report also carries a key
 * count, that count goes out as a signal of its own, ahead of the report.
 */
#include "HtmlEditBridge.h"

#include "HtmlSurfaceIds.h"

#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>

namespace {

// The bridge's scripts (bridge/*.js, embedded by the build), in the order
// they run: each one after bridge.js uses what that exposes.
const char *const BridgeScripts[] = {"bridge.js",  "commands.js", "frames.js",
                                     "handles.js", "drops.js",    "tables.js"};

QString resourceText(const QString &path)
{
    // A resource that can't be opened reads as empty text, with no error raised here.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QString HtmlEditBridge::script()
{
    // The order matters: the web channel's client comes first, then the range start as a global,
    // so that both exist when the bridge scripts run.
    QString text = resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    text += QStringLiteral("\nvar kalvSurfaceRangeStart = %1;\n")
                .arg(HtmlSurfaceIds::SurfaceRangeStart);
    for (const char *name : BridgeScripts)
        text +=
            resourceText(QStringLiteral(":/htmledit/") + QLatin1String(name)) + QLatin1Char('\n');
    return text;
}

void HtmlEditBridge::addScripts(QWebEnginePage *page)
{
    // Call this before the page loads its document, since scripts are injected at fixed points of
    // a load. Both scripts use the same world, so they share globals with each other but not with
    // the page's own scripts.
    page->scripts().insert(creationScript());
    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("kalv-editor-bridge"));
    bridge.setSourceCode(script());
    bridge.setWorldId(QWebEngineScript::ApplicationWorld);
    bridge.setInjectionPoint(QWebEngineScript::DocumentReady);
    // Only the top document gets the bridge; frames don't run a second copy.
    bridge.setRunsOnSubFrames(false);
    page->scripts().insert(bridge);
}

QWebEngineScript HtmlEditBridge::creationScript()
{
    QWebEngineScript editable;
    editable.setName(QStringLiteral("kalv-editor-editable"));
    editable.setSourceCode(resourceText(QStringLiteral(":/htmledit/editable.js")));
    editable.setWorldId(QWebEngineScript::ApplicationWorld);
    // Runs before the document's content is parsed, whereas the bridge waits for DocumentReady and
    // so finds the elements in place.
    editable.setInjectionPoint(QWebEngineScript::DocumentCreation);
    editable.setRunsOnSubFrames(false);
    return editable;
}

// The scripts reach this method and those below by name over the web channel, so a changed name or
// argument order must be matched in the scripts.
void HtmlEditBridge::loaded(const QStringList &documents)
{
    Q_EMIT documentsLoaded(documents);
}

void HtmlEditBridge::changed(const QString &document, const QString &element,
                             const QVariantList &attributes, const QString &content, int serial,
                             int keys)
{
    // The key count goes first, so directly connected listeners have it before they handle the
    // change: a report with serial 4 and keys 12 emits keysActedOn(12), then elementChanged with
    // 4.
    Q_EMIT keysActedOn(keys);
    Q_EMIT elementChanged(document, element, attributes, content, serial);
}

void HtmlEditBridge::selected(const QString &document, const QString &type, const QString &anchor,
                              int anchorOffset, const QString &focus, int focusOffset, int keys,
                              int moves)
{
    // Same order as in changed(); `moves` stays with the selection, so the listener can tell a
    // report older than the program's last move.
    Q_EMIT keysActedOn(keys);
    Q_EMIT selectionChanged(document, type, anchor, anchorOffset, focus, focusOffset, moves);
}

void HtmlEditBridge::states(const QString &document, const QVariantMap &states)
{
    Q_EMIT statesReported(document, states);
}

void HtmlEditBridge::framesResized(const QString &document, const QString &frameset,
                                   const QVariantList &frames)
{
    Q_EMIT framesetResized(document, frameset, frames);
}

void HtmlEditBridge::commandDone(const QString &document, const QString &command, bool done)
{
    Q_EMIT commandFinished(document, command, done);
}

void HtmlEditBridge::keysSeen(int wait)
{
    // The wait's number is passed on untouched, which lets the listener match the answer to the
    // wait it started.
    Q_EMIT keysSeenByPage(wait);
}

void HtmlEditBridge::resizeStarted(const QString &document, const QString &element, int width,
                                   int height)
{
    Q_EMIT pictureResizeStarted(document, element, width, height);
}

void HtmlEditBridge::resizeEnded(const QString &document, const QString &element, int width,
                                 int height)
{
    Q_EMIT pictureResizeEnded(document, element, width, height);
}

void HtmlEditBridge::dragStarted(const QString &document, const QString &type,
                                 const QString &anchor, int anchorOffset, const QString &focus,
                                 int focusOffset)
{
    Q_EMIT dragFromDocumentStarted(document, type, anchor, anchorOffset, focus, focusOffset);
}

void HtmlEditBridge::dragEnded(const QString &document)
{
    Q_EMIT dragFromDocumentEnded(document);
}

void HtmlEditBridge::picturesShown(int request)
{
    Q_EMIT allPicturesShown(request);
}

void HtmlEditBridge::settled(const QString &document, int serial, bool given)
{
    Q_EMIT settleAnswered(document, serial, given);
}
