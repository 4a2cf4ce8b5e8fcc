/*
 * Handles drags that carry CDiagDropSource's search MIME type over an editor view. Enter and move
 * ask the page's script what lies under the mouse; the answer comes after Filter has returned, and
 * its callback then sets the field's text. The view property kalvSearchOver, set on enter and
 * cleared on leave or drop, links these events together.
 */
#include "HtmlSearchDrop.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlEditEngine.h"
#include "HtmlEditSelection.h"
#include "HtmlSurfaceIds.h"

#include <CDiagDropSource.h>

#include <ChildFrame.h>

#include <QDragMoveEvent>
#include <QMimeData>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// The name of the named anchor that holds the element, empty when none.
QString anchorNameAround(HtmlDocument *tree, uint64_t element)
{
    _xmlNode *node = tree ? HtmlSurfaceIds::find(*tree, element) : nullptr;
    // An anchor without a name, such as a plain link, does not end the search: it goes on from
    // that anchor's parent, so the nearest named one wins.
    for (node = HtmlEditSelect::enclosing(node, QStringLiteral("a")); node;
         node = HtmlEditSelect::enclosing(HtmlElement(node).parent().node(), QStringLiteral("a"))) {
        const QString name = HtmlElement(node).attribute(QStringLiteral("name"));
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

// Shows in the field the reference to what lies at the point.
void showReferenceAt(CHtmlEditViewZun2 &view, const QPoint &point)
{
    QPointer<CHtmlEditViewZun2> guard(&view);
    const QString call =
        QStringLiteral("kalvEditor.elementAt(%1, %2)").arg(point.x()).arg(point.y());
    view.surface()->page()->runJavaScript(
        call, QWebEngineScript::ApplicationWorld, [guard](const QVariant &answer) {
            // By the time the answer arrives the view may be destroyed or the drag over, so both
            // are checked again here instead of being captured as they were.
            CDiagDropSource *source = CDiagDropSource::active();
            if (!guard || !source || !source->targetIsLink())
                return;
            const QVariantMap at = answer.toMap();
            const QString path = HtmlEditEngine::pathOfUrl(
                *guard, QLatin1Char('/') + at.value(QStringLiteral("document")).toString());
            QString link;
            if (HtmlSubDoc *sub = guard->subDocument(path)) {
                link = source->referenceTo(
                    sub->path, anchorNameAround(sub->tree.get(),
                                                at.value(QStringLiteral("element")).toULongLong()));
            }
            // No reference, as when the view holds no document at that path: the field's own text
            // goes back, so the reference of an earlier point does not linger.
            if (link.isEmpty())
                source->ApplyText();
            else
                source->SetTargetText(link);
        });
}

} // namespace

namespace HtmlSearchDrop {

bool Filter(CHtmlEditViewZun2 &view, QEvent *event)
{
    CDiagDropSource *source = CDiagDropSource::active();
    if (event->type() == QEvent::DragLeave) {
        // A leave event has no MIME data to test, so the property set on enter tells whether this
        // drag was one of ours.
        if (!view.property("kalvSearchOver").toBool())
            return false;
        view.setProperty("kalvSearchOver", false);
        if (source && source->targetTakesReferences())
            source->ApplyText();
        return true;
    }
    // Enter, move and drop events all derive from QDropEvent, so one cast serves them; the caller
    // must pass no event outside the drag kinds.
    auto *drag = static_cast<QDropEvent *>(event);
    if (!drag->mimeData() || !drag->mimeData()->hasFormat(CDiagDropSource::searchMimeType()))
        return false;
    // Ignoring the event yet returning true refuses the drop here and still reports the drag as
    // handled.
    if (!source || view.loadFailed()) {
        drag->ignore();
        return true;
    }
    switch (event->type()) {
    case QEvent::DragEnter:
        view.setProperty("kalvSearchOver", true);
        if (ChildFrame *frame = view.GetParentFrame())
            frame->ActivateFrame();
        break;
    case QEvent::DragMove:
        break;
    case QEvent::Drop:
        view.setProperty("kalvSearchOver", false);
        if (source->targetTakesReferences())
            source->ReadTargetText();
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        return true;
    default:
        return false;
    }
    // Only a link field takes a place in a page.
    if (!source->targetIsLink()) {
        drag->ignore();
        return true;
    }
    showReferenceAt(view, drag->position().toPoint());
    drag->setDropAction(Qt::MoveAction);
    drag->accept();
    return true;
}

} // namespace HtmlSearchDrop
