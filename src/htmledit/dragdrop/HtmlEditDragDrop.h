#pragma once

#include "HtmlDocumentBoxes.h"

#include <QObject>
#include <QPoint>

#include <functional>

class CHtmlEditViewZun2;
class HtmlEditBridge;
class HtmlPictureResizeSink;
struct HtmlDragSource;
class QDropEvent;
class QMimeData;
class QWidget;

// What is dragged over and dropped on an editor view's surface. Drags the
// program understands itself (picture files from the desktop, model objects
// from its other views, the HTML of its editor pages, the palette's
// choose-target drag) are taken here, before the page sees them; everything
// else goes on to the surface. The filter sits on the application: once the
// page has seen a drag enter, the rest of that drag no longer passes the
// surface's own widgets' filters.
class HtmlEditDragDrop : public QObject
{
    Q_OBJECT

public:
    explicit HtmlEditDragDrop(CHtmlEditViewZun2 &view);
    void attachBridge(HtmlEditBridge *bridge);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind {
        Surface,
        PictureFiles,
        ModelObjects,
        PageHtml, // from a page of another editor view
        // From a frame of this view onto one whose page lies in another
        // folder: the program moves it, its references rewritten.
        FrameHtml,
        Search,   // a palette field picking its target
        SiteLink, // a page of the project's sites, from the site browser
    };
    Kind kindOf(const QMimeData *data, const QPoint &at) const;
    // Whether HTML dragged from a page of this view and dropped at the point
    // lands in a page of another folder, where its references would break.
    bool crossesFolders(const HtmlDragSource &source, const QPoint &at) const;
    // A drag of this view's HTML began: where its documents lie is asked of
    // the surface when they lie in more than one folder.
    void learnDocumentBoxes();
    QWidget *surfaceWidget(QObject *watched) const;
    // The view takes no drop while its project is read-only or it shows no
    // page.
    bool acceptsDrops() const;
    Qt::DropAction effect(Kind kind, const QDropEvent &event) const;
    void drop(Kind kind, const QDropEvent &event, Qt::DropAction action, const QPoint &at);
    // Puts the caret where the drop landed, in the document there, then
    // runs `insert` (later: the surface answers where that is).
    void atDropPoint(const QPoint &at, const std::function<void(CHtmlEditViewZun2 &)> &insert);

    CHtmlEditViewZun2 &m_view;
    HtmlPictureResizeSink *m_resize; // a child
    Kind m_over = Kind::Surface;     // what the drag over the surface carries
    HtmlDocumentBoxes m_boxes;       // of this view's documents, while a drag of ours runs
};
