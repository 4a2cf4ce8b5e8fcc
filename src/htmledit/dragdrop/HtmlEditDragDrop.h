#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class CHtmlEditViewZun2;
class HtmlEditBridge;
class HtmlPictureResizeSink;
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
        Search,   // a palette field picking its target
        SiteLink, // a page of the project's sites, from the site browser
    };
    Kind kindOf(const QMimeData *data) const;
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
};
