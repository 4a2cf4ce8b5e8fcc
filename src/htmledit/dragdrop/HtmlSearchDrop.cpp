/*
 * Connects the palette's drag source to the page under the mouse. Effect, Leave and Drop look up
 * the active source and act on it at once, while ShowReferenceAt asks the page by script and
 * finishes later in a callback. No state is kept here between calls: the field's text belongs to
 * the drag source, and the callback turns the surface's answer into a page path and an anchor name
 * before writing it.
 */
#include "HtmlSearchDrop.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlEditEngine.h"
#include "HtmlEditSelection.h"
#include "HtmlSurfaceIds.h"

#include <CDiagDropSource.h>

#include <QPoint>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// The name of the named anchor that holds the element, empty when none.
QString anchorNameAround(HtmlDocument *tree, uint64_t element)
{
    _xmlNode *node = tree ? HtmlSurfaceIds::find(*tree, element) : nullptr;
    // An A without a NAME does not end the search: it goes on from that element's parent, so a
    // plain link inside a named anchor does not hide the anchor.
    for (node = HtmlEditSelect::enclosing(node, QStringLiteral("a")); node;
         node = HtmlEditSelect::enclosing(HtmlElement(node).parent().node(), QStringLiteral("a"))) {
        const QString name = HtmlElement(node).attribute(QStringLiteral("name"));
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

} // namespace

namespace HtmlSearchDrop {

Qt::DropAction Effect()
{
    const CDiagDropSource *source = CDiagDropSource::active();
    return source && source->targetIsLink() ? Qt::MoveAction : Qt::IgnoreAction;
}

void ShowReferenceAt(CHtmlEditViewZun2 &view, const QPoint &point,
                     const std::function<bool()> &stillOver)
{
    QPointer<CHtmlEditViewZun2> guard(&view);
    const QString call =
        QStringLiteral("kalvEditor.elementAt(%1, %2)").arg(point.x()).arg(point.y());
    view.surface()->page()->runJavaScript(
        call, QWebEngineScript::ApplicationWorld, [guard, stillOver](const QVariant &answer) {
            // This runs after ShowReferenceAt has returned, so the source is looked up again and
            // the view is reached through a guarded pointer: either can be gone by then.
            CDiagDropSource *source = CDiagDropSource::active();
            if (!guard || !source || !source->targetIsLink() || !stillOver())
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
            // Without a sub-document for the path the link stays empty, and putting the field's
            // own text back keeps an earlier page's reference from lingering.
            if (link.isEmpty())
                source->ApplyText();
            else
                source->SetTargetText(link);
        });
}

void Leave()
{
    CDiagDropSource *source = CDiagDropSource::active();
    if (source && source->targetTakesReferences())
        source->ApplyText();
}

void Drop()
{
    CDiagDropSource *source = CDiagDropSource::active();
    if (source && source->targetTakesReferences())
        source->ReadTargetText();
}

} // namespace HtmlSearchDrop
