/*
 * Filters the application's drag events for one editor view and sorts each into a kind by its data
 * and its position. Kinds the program handles itself are answered and consumed here; the surface
 * kind passes on to the page. A drop copies what it needs out of the event, asks the page where
 * the point lies, and inserts only when that answer comes. Drags that begin in this view's pages
 * are recorded program-wide through the bridge, which lets any view's filter tell them from
 * foreign HTML. The last kind seen is kept, because a leave event is judged by it alone.
 */
#include "HtmlEditDragDrop.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlDragSource.h"
#include "HtmlEditBridge.h"
#include "HtmlEditEngine.h"
#include "HtmlFragmentDrop.h"
#include "HtmlFragmentInsertion.h"
#include "HtmlFragmentTransfer.h"
#include "HtmlModelObjectDrop.h"
#include "HtmlPictureFileDrop.h"
#include "HtmlPictureResizeSink.h"
#include "HtmlSearchDrop.h"
#include "HtmlSiteLink.h"

#include <CDiagDropSource.h>
#include <CProjDoc.h>
#include <SiteTransfer.h>

#include <ObjDragData.h>

#include <ChildFrame.h>

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

HtmlEditDragDrop::HtmlEditDragDrop(CHtmlEditViewZun2 &view)
    : QObject(&view), m_view(view), m_resize(new HtmlPictureResizeSink(view))
{
    qApp->installEventFilter(this);
}

void HtmlEditDragDrop::attachBridge(HtmlEditBridge *bridge)
{
    m_resize->attachBridge(bridge);
    connect(bridge, &HtmlEditBridge::dragFromDocumentStarted, this,
            [this](const QString &document, const QString &type, const QString &anchor,
                   int anchorOffset, const QString &focus, int focusOffset) {
                const QString path = HtmlEditEngine::pathOfUrl(m_view, QLatin1Char('/') + document);
                // The page names its document relative to the root, so a slash in front makes it a
                // URL path. A name that leads to no document of this view records no drag.
                if (!m_view.subDocument(path))
                    return;
                HtmlDragSource::start(m_view,
                                      {path, HtmlEditSelection::typeOf(type), anchor.toULongLong(),
                                       anchorOffset, focus.toULongLong(), focusOffset});
                learnDocumentBoxes();
            });
    connect(bridge, &HtmlEditBridge::dragFromDocumentEnded, this,
            [this] { HtmlDragSource::end(m_view); });
}

void HtmlEditDragDrop::learnDocumentBoxes()
{
    // The old boxes go first: until the new answer arrives no document is found under any point,
    // and the drag stays with the surface.
    m_boxes = {};
    QSet<QString> folders;
    for (const QString &path : m_view.documentPaths())
        folders.insert(QFileInfo(path).absolutePath());
    QWebEngineView *surface = m_view.surface();
    // With all documents in one folder no drop can cross folders, so the page is not asked and the
    // boxes stay empty.
    if (folders.size() < 2 || !surface)
        return;
    // The answer comes later, when this object may already be gone; the guarded pointer then drops
    // it.
    QPointer<HtmlEditDragDrop> self(this);
    surface->page()->runJavaScript(QStringLiteral("kalvEditor.documentBoxes()"),
                                   QWebEngineScript::ApplicationWorld,
                                   [self](const QVariant &answer) {
                                       if (self)
                                           self->m_boxes = HtmlDocumentBoxes::fromSurface(answer);
                                   });
}

bool HtmlEditDragDrop::crossesFolders(const HtmlDragSource &source, const QPoint &at) const
{
    const QString under = m_boxes.documentAt(at);
    if (under.isEmpty())
        return false;
    // Folders are compared, not documents: a drag from /s/a/x.htm onto /s/a/z.htm does not cross,
    // one onto /s/b/y.htm does.
    const QString target = HtmlEditEngine::pathOfUrl(m_view, QLatin1Char('/') + under);
    return m_view.subDocument(target)
           && QFileInfo(target).absolutePath()
                  != QFileInfo(source.selection.document).absolutePath();
}

HtmlEditDragDrop::Kind HtmlEditDragDrop::kindOf(const QMimeData *data, const QPoint &at) const
{
    if (!data)
        return Kind::Surface;
    // A drag may carry several formats at once, so the order of these tests decides: the program's
    // own formats come before HTML, and HTML before plain file addresses.
    if (data->hasFormat(CDiagDropSource::searchMimeType()))
        return Kind::Search;
    if (data->hasFormat(ObjDragData::mimeType()))
        return Kind::ModelObjects;
    // HTML dragged within a view's pages is the surface's to move, unless
    // it goes into a page of another folder: the surface would carry its
    // references over as they are written.
    const HtmlDragSource *source = HtmlDragSource::current();
    if (source && (data->hasHtml() || data->hasText())) {
        // A drag from another view is taken at any point. One from this view is taken only where
        // it crosses folders; otherwise it falls through to the tests below.
        if (source->view != &m_view)
            return Kind::PageHtml;
        if (crossesFolders(*source, at))
            return Kind::FrameHtml;
    }
    // A page of a site goes in as a link to it, not as its content.
    if (data->hasFormat(SiteLinkMimeType())
        && !SiteLinkHtml(m_view.projDoc(), QString::fromUtf8(data->data(SiteLinkMimeType())),
                         m_view.rootDir())
                .isEmpty())
        return Kind::SiteLink;
    // Files of the desktop; a page's own drag of a picture or a link carries
    // its address with the HTML, and goes on to the surface.
    if (!data->hasUrls() || data->hasHtml())
        return Kind::Surface;
    // A single address that is not a local file gives the whole drag to the surface.
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return Kind::Surface;
    }
    return Kind::PictureFiles;
}

QWidget *HtmlEditDragDrop::surfaceWidget(QObject *watched) const
{
    // The filter sees the events of every widget in the program, so only the surface and the
    // widgets inside it count.
    QWidget *surface = m_view.surface();
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!surface || !widget || (widget != surface && !surface->isAncestorOf(widget)))
        return nullptr;
    return widget;
}

bool HtmlEditDragDrop::acceptsDrops() const
{
    const CProjDoc *doc = m_view.projDoc();
    return doc && !doc->IsReadOnly() && !m_view.loadFailed() && m_view.isReady();
}

Qt::DropAction HtmlEditDragDrop::effect(Kind kind, const QDropEvent &event) const
{
    if (!acceptsDrops())
        return Qt::IgnoreAction;
    switch (kind) {
    case Kind::PictureFiles:
        return HtmlPictureFileDrop::Effect(event.mimeData()->urls(), event.modifiers());
    case Kind::ModelObjects:
        // One object that cannot go in empties the whole list, and the drag is then refused as a
        // whole.
        return HtmlModelObjectDrop::DroppableObjects(m_view, event.mimeData()).isEmpty()
                   ? Qt::IgnoreAction
                   : Qt::CopyAction;
    case Kind::PageHtml:
    case Kind::FrameHtml:
        return event.modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
    case Kind::Search:
        return HtmlSearchDrop::Effect();
    case Kind::SiteLink:
        return Qt::CopyAction;
    case Kind::Surface:
        break;
    }
    return Qt::IgnoreAction;
}

// Returning false lets the event go on to the widget, returning true ends it here. A drag that is
// taken but refused also returns true, so the page does not get to handle it.
bool HtmlEditDragDrop::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave
        && type != QEvent::Drop)
        return false;
    QWidget *widget = surfaceWidget(watched);
    if (!widget)
        return false;
    if (type == QEvent::DragLeave) {
        // A leave event carries no data, so the kind remembered from the last event tells whose
        // drag it was. It is reset before the return, whichever way the leave goes.
        const Kind left = m_over;
        m_over = Kind::Surface;
        if (left == Kind::Search)
            HtmlSearchDrop::Leave();
        return left != Kind::Surface;
    }
    auto *drag = static_cast<QDropEvent *>(event);
    // The event may come from a child widget and be in its coordinates; the boxes and the page's
    // drop point are looked up in those of the surface.
    const QPoint at = widget->mapTo(m_view.surface(), drag->position().toPoint());
    // The kind is worked out anew on each event, since the same drag can change between surface
    // and frame HTML as it moves from one frame to another.
    const Kind kind = kindOf(drag->mimeData(), at);
    // Over a frame of another folder the drag is taken from the surface
    // without telling it the drag left (a leave sent to it loses the drop):
    // it takes the drag up again where it comes back.
    m_over = type == QEvent::Drop ? Kind::Surface : kind;
    if (kind == Kind::Surface)
        return false;
    const Qt::DropAction action = effect(kind, *drag);
    // The frame comes forward once, on entering, and only for a drag that could be dropped here.
    if (type == QEvent::DragEnter && action != Qt::IgnoreAction) {
        if (ChildFrame *frame = m_view.GetParentFrame())
            frame->ActivateFrame();
    }
    if (type == QEvent::DragMove && kind == Kind::ModelObjects && action != Qt::IgnoreAction)
        m_view.MoveCaretToPoint(at); // where the drop would go
    if (type != QEvent::Drop && kind == Kind::Search && action != Qt::IgnoreAction) {
        // The callback can be asked after this event is over. It says yes only while a search drag
        // is still the last kind seen here, which a leave or a drop ends.
        HtmlSearchDrop::ShowReferenceAt(m_view, at, [self = QPointer<HtmlEditDragDrop>(this)] {
            return self && self->m_over == Kind::Search;
        });
    }
    if (type == QEvent::Drop) {
        // Files are checked once more on the drop itself: only pictures go in.
        if (kind == Kind::PictureFiles ? !acceptsDrops() : action == Qt::IgnoreAction) {
            // For picture files only the view's own state refuses the drop. A mixed set of files
            // whose effect was to ignore still gets through, and the insertion picks the pictures
            // out of it.
            drag->ignore();
            return true;
        }
        // A page's HTML is taken out of its page by the program on a move:
        // the page the drag began in is told it was copied, so that it
        // removes nothing itself.
        const bool taken = kind == Kind::PageHtml || kind == Kind::FrameHtml;
        // Only the action reported to the drag's origin is altered; drop() below still receives
        // the real one and so knows a move from a copy. An ignored action gets this far only with
        // picture files and is reported as a copy.
        drag->setDropAction(action == Qt::IgnoreAction || taken ? Qt::CopyAction : action);
        drag->accept();
        drop(kind, *drag, action, at);
        return true;
    }
    if (action == Qt::IgnoreAction) {
        drag->ignore();
    } else {
        drag->setDropAction(action);
        drag->accept();
    }
    return true;
}

// Each insertion runs after this event is over, so whatever it needs is captured by value and
// nothing refers back to the event or its data.
void HtmlEditDragDrop::drop(Kind kind, const QDropEvent &event, Qt::DropAction action,
                            const QPoint &at)
{
    switch (kind) {
    case Kind::PictureFiles: {
        const QList<QUrl> urls = event.mimeData()->urls();
        atDropPoint(
            at, [urls](CHtmlEditViewZun2 &view) { HtmlPictureFileDrop::DropFiles(view, urls); });
        break;
    }
    case Kind::ModelObjects: {
        // The objects are looked up again when the drop point is known: the
        // project may have changed in between.
        auto *data = new QMimeData;
        // The event's data does not outlive the event, so the one format needed is copied into an
        // object of our own.
        data->setData(ObjDragData::mimeType(), event.mimeData()->data(ObjDragData::mimeType()));
        // std::function needs captures that can be copied, hence the shared pointer; the data is
        // freed with the last copy of the callback.
        atDropPoint(at, [data = std::shared_ptr<QMimeData>(data)](CHtmlEditViewZun2 &view) {
            HtmlModelObjectDrop::DropObjects(
                view, HtmlModelObjectDrop::DroppableObjects(view, data.get()));
        });
        break;
    }
    case Kind::PageHtml: {
        // What is dragged is taken now: the page it comes from may change
        // before the drop point is known.
        const HtmlDragSource source = *HtmlDragSource::current();
        // The source was copied above because this call clears the very record that current()
        // points to.
        HtmlDragSource::end(*source.view); // a drop ends the drag
        HtmlSubDoc *from = source.view->subDocument(source.selection.document);
        if (!from)
            break;
        const HtmlFragment fragment =
            HtmlFragmentOfSelection(*from->tree, from->path, source.selection);
        if (fragment.isEmpty())
            break;
        const bool move = action == Qt::MoveAction;
        // Removal waits for the insertion to succeed, so a drop that puts nothing in also takes
        // nothing out of the other page.
        atDropPoint(at, [fragment, source, move](CHtmlEditViewZun2 &view) {
            if (InsertHtmlFragment(view, fragment) && move)
                HtmlFragmentDrop::RemoveDragged(source);
        });
        break;
    }
    case Kind::FrameHtml: {
        const HtmlDragSource source = *HtmlDragSource::current();
        HtmlDragSource::end(m_view);
        HtmlSubDoc *from = m_view.subDocument(source.selection.document);
        const HtmlFragment fragment =
            from ? HtmlFragmentOfSelection(*from->tree, from->path, source.selection)
                 : HtmlFragment();
        // The fragment is also empty when the document dragged from is no longer in the view.
        if (fragment.isEmpty())
            break;
        const bool move = action == Qt::MoveAction;
        // Both ends lie in this view, so one call inserts and removes, where a drag between two
        // views needs two separate changes.
        atDropPoint(at, [fragment, source, move](CHtmlEditViewZun2 &view) {
            HtmlFragmentDrop::DropWithinView(view, fragment, source.selection, move);
        });
        break;
    }
    case Kind::Search:
        HtmlSearchDrop::Drop();
        break;
    case Kind::SiteLink: {
        const QString name = QString::fromUtf8(event.mimeData()->data(SiteLinkMimeType()));
        atDropPoint(at, [name](CHtmlEditViewZun2 &view) {
            // The link is built anew, relative to the folder of the document that received the
            // drop. kindOf built it against the root folder merely to see whether there is a link
            // at all.
            view.InsertHTML(
                SiteLinkHtml(view.projDoc(), name, QFileInfo(view.activeDocumentPath()).path()));
        });
        break;
    }
    case Kind::Surface:
        break;
    }
}

// The page turns the point into a document, an element and an offset, and the insertion hangs on
// that answer. When the surface is missing or not ready, or the view is gone by then, `insert` is
// not run.
void HtmlEditDragDrop::atDropPoint(const QPoint &at,
                                   const std::function<void(CHtmlEditViewZun2 &)> &insert)
{
    QWebEngineView *surface = m_view.surface();
    if (!surface || !m_view.isReady())
        return;
    surface->setFocus();
    QPointer<CHtmlEditViewZun2> view(&m_view);
    surface->page()->runJavaScript(
        QStringLiteral("kalvEditor.dropAt(%1, %2)").arg(at.x()).arg(at.y()),
        QWebEngineScript::ApplicationWorld, [view, insert](const QVariant &result) {
            const QVariantMap place = result.toMap();
            // An empty answer means the page found no place at the point, and the drop ends
            // without a change.
            if (!view || place.isEmpty())
                return;
            const QString path = HtmlEditEngine::pathOfUrl(
                *view, QLatin1Char('/') + place.value(QStringLiteral("document")).toString());
            if (!view->subDocument(path))
                return;
            // The caret has to stand at the drop point before `insert` runs, since the insertions
            // work at the view's selection.
            view->placeCaret(path, place.value(QStringLiteral("element")).toString().toULongLong(),
                             place.value(QStringLiteral("offset")).toInt());
            insert(*view);
        });
}
