#pragma once

#include "Geom.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class CDiagObj;
class DrawContext;
struct DcOp;

// Pictures of a diagram (or of another view object) at screen resolution,
// written as GIF87a or Windows BMP files with a palette of at most 256
// colours: the colours actually painted (the most frequent ones, and the
// nearest of them for the rest, when more were painted). Shapes are painted
// without antialiasing so that a picture keeps to few colours.
class DiagPicture
{
public:
    enum Kind {
        Gif = 9,
        Bmp = 10
    };
    // The largest picture written, per side and in pixels overall.
    static constexpr int MaxSide = 32767;
    static constexpr int64_t MaxPixels = 64LL * 1024 * 1024;

    // Paints the content given its bounding rectangle (model units); the
    // context maps model units to the picture's pixels.
    using DrawFn = std::function<void(DrawContext &dc, const Rect &bounds)>;

    // The diagram's bounding rectangle drawn into a picture of `dpi` pixels
    // per inch (0: the screen's) and written to folder/fileName ("test.gif"
    // or "test.bmp" when the name is empty) as kind 9 (GIF) or 10 (BMP); any
    // other kind renders and writes nothing. Without `render` only the sizes
    // are computed. boundRect gets the bounding rectangle in model units,
    // pictureRect (0, 0, width, height) in pixels. False with the reason when
    // the picture cannot be made or written.
    static bool RenderAndSave(const QString &folder, int kind, const CDiagObj *diagram,
                              const QString &fileName, Rect *boundRect, Rect *pictureRect,
                              bool render, QString *errorMessage, int dpi = 0);
    // The same for any content with its bounding rectangle.
    static bool RenderAndSave(const QString &folder, int kind, const Rect &bounds,
                              const DrawFn &draw, const QString &fileName, Rect *pictureRect,
                              bool render, QString *errorMessage, int dpi = 0);

    // The picture's size in pixels for a bounding rectangle (model units).
    static Size PictureSize(const Rect &bounds, int dpi);
    // Whether a picture of that size can be made (neither empty nor too large).
    static bool CanRender(const Size &size);
    // The content painted into an RGB image of that size (null when too large).
    static QImage Render(const Rect &bounds, const DrawFn &draw, int dpi);
    // The content's drawing calls as a picture of `dpi` receives them: plain
    // values, so that the calling thread reads the model and any thread may
    // paint them (Render of the calls gives the same pixels as Render of the
    // content).
    static std::vector<DcOp> Record(const Rect &bounds, const DrawFn &draw, int dpi);
    // With a canvas, the picture is painted into the canvas's memory (see
    // CanvasView).
    static QImage Render(const Rect &bounds, const std::vector<DcOp> &ops, int dpi,
                         QImage *canvas = nullptr);
    // An 8-bit indexed copy whose colour table holds the painted colours
    // (at most 256; exactly those when there are no more); with a canvas, in
    // the canvas's memory.
    static QImage ToIndexed(const QImage &image, QImage *canvas = nullptr);
    // A picture of the size and format that uses the canvas's pixels, the
    // canvas made larger first when it is too small: a thread that makes many
    // pictures touches new memory only for the largest (on a virtual machine
    // the first touch of each page costs more than painting it). The picture
    // must not be used once the canvas changes or goes.
    static QImage CanvasView(QImage &canvas, int width, int height, QImage::Format format);

    // Writers of an indexed image. BMP: 8 bits per pixel with a palette of 256
    // entries. GIF: version 87a (GifEncoder), a global colour table of the
    // smallest power of two that holds the image's colours. False with the
    // reason; an existing file is replaced only by a complete picture.
    static bool SaveBmp(const QImage &indexed, const QString &path, QString *errorMessage);
    static bool SaveGif(const QImage &indexed, const QString &path, QString *errorMessage);
    // The bytes SaveGif writes, for a caller that writes them itself (empty
    // when the image is not indexed).
    static QByteArray GifBytes(const QImage &indexed);
    // The writers' reasons: no picture to write, and a file that could not be
    // opened (`opened` false) or written, with the system's reason.
    static QString NoPicture(const QString &path);
    static QString WriteFailure(const QString &kind, const QString &path, const QString &reason,
                                bool opened);
};
