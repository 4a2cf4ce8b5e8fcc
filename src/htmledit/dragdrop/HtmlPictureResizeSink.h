#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>

class CHtmlEditViewZun2;
class HtmlEditBridge;

// Listens to the resizes of pictures by their handles on the surface: when
// one ends at another size, the picture's new size goes into its document
// and its image map is scaled to fit, as one undo step.
class HtmlPictureResizeSink : public QObject
{
    Q_OBJECT

public:
    explicit HtmlPictureResizeSink(CHtmlEditViewZun2 &view);
    void attachBridge(HtmlEditBridge *bridge);

    // `document` is the surface's path of the document below the root.
    void OnResizeStart(const QString &document, const QString &element, int width, int height);
    void OnResizeEnd(const QString &document, const QString &element, int width, int height);

private:
    CHtmlEditViewZun2 &m_view;
    // The picture taken by a handle, and its size then; none between
    // resizes.
    QString m_path;
    uint64_t m_element = 0;
    QSize m_startSize;
};
