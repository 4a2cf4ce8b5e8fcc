/*
 * Follows the resizing of a picture on the surface and, for a picture with an image map, carries
 * the change into the document tree. The start event stores document, element and size; the end
 * event is matched against them and supplies the new size. Both sizes are needed to resize, so an
 * end without its start is dropped.
 */
#include "HtmlPictureResizeSink.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlEditBridge.h"
#include "HtmlEditEngine.h"
#include "HtmlSurfaceIds.h"
#include "ImageMapLookup.h"
#include "PictureResize.h"

HtmlPictureResizeSink::HtmlPictureResizeSink(CHtmlEditViewZun2 &view) : QObject(&view), m_view(view)
{}

void HtmlPictureResizeSink::attachBridge(HtmlEditBridge *bridge)
{
    connect(bridge, &HtmlEditBridge::pictureResizeStarted, this,
            &HtmlPictureResizeSink::OnResizeStart);
    connect(bridge, &HtmlEditBridge::pictureResizeEnded, this, &HtmlPictureResizeSink::OnResizeEnd);
}

void HtmlPictureResizeSink::OnResizeStart(const QString &document, const QString &element,
                                          int width, int height)
{
    m_path = HtmlEditEngine::pathOfUrl(m_view, QLatin1Char('/') + document);
    m_element = element.toULongLong();
    m_startSize = QSize(width, height);
}

void HtmlPictureResizeSink::OnResizeEnd(const QString &document, const QString &element, int width,
                                        int height)
{
    const QString path = HtmlEditEngine::pathOfUrl(m_view, QLatin1Char('/') + document);
    const uint64_t id = element.toULongLong();
    // An end that no start of the same picture came before changes nothing.
    const bool started = m_element != 0 && id == m_element && path == m_path;
    const QSize from = m_startSize;
    // Cleared before any check can return, so one start serves one end at most.
    m_element = 0;
    if (!started || m_view.loadFailed())
        return;
    HtmlSubDoc *sub = m_view.subDocument(path);
    _xmlNode *node = sub ? HtmlSurfaceIds::find(*sub->tree, id) : nullptr;
    const HtmlElement img(node);
    // Pictures without a map are left alone here, and so is a drag that ends at its starting size,
    // such as 200 by 100 back to 200 by 100.
    if (!node || !IsMappedPicture(img) || QSize(width, height) == from)
        return;
    QList<_xmlNode *> scopes{node};
    // The map is an element apart from the picture, so when one is found it is named as a second
    // scope of the change.
    if (const HtmlElement map = MapOfPicture(*sub->tree, img); !map.isNull())
        scopes.append(map.node());
    m_view.changeTree(*sub, scopes,
                      [&] { return ResizePicture(*sub->tree, img, from, QSize(width, height)); });
}
