/*
 * Turns drawn content into pixels and the pixels into picture files. RenderAndSave runs the whole
 * path: PictureSize gives the size, paintPicture makes the RGB image, ToIndexed reduces it to a
 * palette, and SaveGif or SaveBmp builds the bytes in memory for writePicture. Painting can also
 * be split into Record and a Render of the recorded calls, which need the same bounds and
 * resolution. The functions keep no state between calls; pixel memory is reused only through a
 * canvas that the caller passes in.
 */
#include "DiagPicture.h"

#include "CDiagObj.h"
#include "GifEncoder.h"

#include "DcMapping.h"
#include "DcPainterDevice.h"
#include "DcRecordingDevice.h"
#include "DrawContext.h"

#include <HeapGrowthAdvice.h>

#include <QDir>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Counts the colour-table entries an indexed image uses (the highest index
// painted, plus one).
int usedColours(const QImage &indexed)
{
    const int width = indexed.width();
    const int height = indexed.height();
    int highest = 0;
    for (int y = 0; y < height; ++y) {
        const uchar *row = indexed.constScanLine(y);
        // Stops at the width, since the bytes that pad a scan line are no indices. The image must
        // have at least one column, or there is no largest element to read.
        highest = std::max(highest, int(*std::max_element(row, row + width)));
    }
    return highest + 1;
}

// Low byte first, as both BMP headers need it: 0x1234 is written as 34 12.
void putWord(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void putDword(QByteArray &out, uint32_t v)
{
    putWord(out, uint16_t(v & 0xFFFF));
    putWord(out, uint16_t(v >> 16));
}

// The picture's bytes in place of the file, which is replaced only by them
// whole.
bool writePicture(const QString &path, const QByteArray &bytes, const QString &kind,
                  QString *errorMessage)
{
    QSaveFile file(path);
    const bool opened = file.open(QIODevice::WriteOnly);
    // QSaveFile writes to a temporary file that takes the target's place in commit(); when a step
    // before that fails, the old file stays as it was.
    if (opened && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (errorMessage)
        *errorMessage = DiagPicture::WriteFailure(kind, path, file.errorString(), opened);
    return false;
}

} // namespace

Size DiagPicture::PictureSize(const Rect &bounds, int dpi)
{
    // Model units are 720 to the inch, so a width of 1440 at 96 dpi gives 1440 * 96 / 720 = 192
    // pixels. The absolute value is needed because model heights can be negative, and it is taken
    // in 64 bits so that the lowest int does not overflow.
    return Size(MulDivRound(std::abs(int64_t(bounds.width())), dpi, 720),
                MulDivRound(std::abs(int64_t(bounds.height())), dpi, 720));
}

bool DiagPicture::CanRender(const Size &size)
{
    // Both limits count: 8192 x 8192 is exactly MaxPixels and passes, while 32767 x 2049 keeps to
    // MaxSide but has too many pixels.
    return size.cx > 0 && size.cy > 0 && size.cx <= MaxSide && size.cy <= MaxSide
           && int64_t(size.cx) * size.cy <= MaxPixels;
}

namespace {

// A white picture of the content's size, painted by `paint` without
// antialiasing (null when the size cannot be made).
// A new image, marked for huge pages: a site's picture runs to hundreds of
// megabytes, each page of it touched first by the painting.
QImage newImage(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    HeapGrowthAdvice::adviseBlock(image.bits(), std::size_t(image.sizeInBytes()));
    return image;
}

QImage paintPicture(const Rect &bounds, int dpi,
                    const std::function<void(DcPainterDevice &device)> &paint,
                    QImage *canvas = nullptr)
{
    const Size size = DiagPicture::PictureSize(bounds, dpi);
    // Checked before an image or canvas is allocated, so a refused size costs no memory and
    // `paint` is not called.
    if (!DiagPicture::CanRender(size))
        return QImage();
    QImage image = canvas ? DiagPicture::CanvasView(*canvas, size.cx, size.cy, QImage::Format_RGB32)
                          : newImage(size.cx, size.cy, QImage::Format_RGB32);
    // A canvas still holds the previous picture and a new image has undefined pixels, so the whole
    // picture is cleared first.
    image.fill(Qt::white);
    QPainter painter(&image);
    DcPainterDevice device(&painter, dpi, dpi);
    device.setAntialiasing(false);
    paint(device);
    // Without this the painter would still be active on the image when it is returned.
    painter.end();
    return image;
}

// Draws the content through a context that maps its bounds onto a picture
// of `dpi`.
void drawPicture(DcDevice &device, const Rect &bounds, const DiagPicture::DrawFn &draw, int dpi)
{
    DrawContext dc(&device);
    // One inch is 720 model units and `dpi` pixels, and the negative height turns the model's
    // upward y into the picture's downward one. With left 100, top 500 and 96 dpi, the point (820,
    // -220) lands on pixel (96, 96).
    dc.setViewportExt(Size(dpi, dpi));
    dc.setWindowExt(Size(720, -720));
    dc.setWindowOrg(Point(bounds.left, bounds.top));
    if (draw)
        draw(dc, bounds);
}

// A number for each colour of a picture (its pixels, then its entry), by
// open addressing on the colour's value: an opaque colour is never 0, the
// mark of a free slot. A picture holds a few colours, or some hundreds where
// text is smoothed, and each run of a colour asks once.
class ColourNumbers
{
public:
    // Finds the colour's number or adds the colour with number 0, which lets callers count with
    // +=. The reference holds only until another colour is added, since growing replaces the
    // arrays.
    int64_t &operator[](QRgb opaque)
    {
        for (size_t i = slotOf(opaque);; i = (i + 1) & (m_keys.size() - 1)) {
            if (m_keys[i] == opaque)
                return m_numbers[i];
            if (m_keys[i] == 0) {
                // Keeps at least half of the slots free, so a search always meets a free slot and
                // ends. With 64 slots, the 33rd colour makes the table grow.
                if (2 * (m_size + 1) > m_keys.size()) {
                    grow();
                    // The slots have moved, so the search starts again from the beginning.
                    return (*this)[opaque];
                }
                ++m_size;
                m_keys[i] = opaque;
                return m_numbers[i];
            }
        }
    }
    size_t size() const { return m_size; }
    // f(colour, its number) for each colour, in the order of the slots.
    template <class F>
    void forEach(F f)
    {
        for (size_t i = 0; i < m_keys.size(); ++i)
            if (m_keys[i] != 0)
                f(m_keys[i], m_numbers[i]);
    }

private:
    size_t slotOf(QRgb c) const
    {
        // Takes the upper bits of the product, where the colour's bits are mixed best. The mask
        // works only for a power of two, which 64 slots and doubling keep.
        return size_t((uint64_t(c) * 0x9E3779B97F4A7C15ull) >> 40) & (m_keys.size() - 1);
    }
    void grow()
    {
        std::vector<QRgb> keys(m_keys.size() * 2, 0);
        std::vector<int64_t> numbers(keys.size(), 0);
        // After the swaps the locals hold the old entries and the members the empty arrays. Adding
        // the entries again counts m_size up from 0 and cannot grow the table once more, as it
        // ends up about a quarter full.
        std::swap(keys, m_keys);
        std::swap(numbers, m_numbers);
        m_size = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != 0)
                (*this)[keys[i]] = numbers[i];
    }

    std::vector<QRgb> m_keys = std::vector<QRgb>(64, 0);
    std::vector<int64_t> m_numbers = std::vector<int64_t>(64, 0);
    size_t m_size = 0;
};

} // namespace

QImage DiagPicture::Render(const Rect &bounds, const DrawFn &draw, int dpi)
{
    return paintPicture(bounds, dpi,
                        [&](DcPainterDevice &device) { drawPicture(device, bounds, draw, dpi); });
}

std::vector<DcOp> DiagPicture::Record(const Rect &bounds, const DrawFn &draw, int dpi)
{
    DcRecordingDevice recorder(dpi, dpi);
    drawPicture(recorder, bounds, draw, dpi);
    return recorder.takeOps();
}

QImage DiagPicture::Render(const Rect &bounds, const std::vector<DcOp> &ops, int dpi,
                           QImage *canvas)
{
    // The calls were recorded behind the model's mapping, so they go to the device as they are,
    // with no DrawContext.
    return paintPicture(
        bounds, dpi,
        [&ops](DcPainterDevice &device) {
            for (const DcOp &op : ops)
                device.paint(op);
        },
        canvas);
}

QImage DiagPicture::CanvasView(QImage &canvas, int width, int height, QImage::Format format)
{
    // Each side grows on its own and does not shrink: a canvas of 800 x 600 asked for 1000 x 400
    // becomes 1000 x 600. Replacing the canvas ends the use of earlier views of it.
    if (canvas.format() != format || canvas.width() < width || canvas.height() < height)
        canvas =
            newImage(std::max(width, canvas.width()), std::max(height, canvas.height()), format);
    // The canvas's rows are longer than the picture's: the view steps by them.
    return QImage(canvas.bits(), width, height, canvas.bytesPerLine(), format);
}

QImage DiagPicture::ToIndexed(const QImage &source, QImage *canvas)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // A diagram is mostly runs of one colour: each run is counted, and later
    // looked up, once.
    ColourNumbers colours;
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width;) {
            // The top byte of an RGB32 pixel carries no colour; setting it makes equal colours
            // compare equal and keeps the key from being 0.
            const QRgb c = row[x] | 0xFF000000u;
            int end = x + 1;
            while (end < width && (row[end] | 0xFF000000u) == c)
                ++end;
            colours[c] += end - x;
            x = end;
        }
    }
    // The most frequent colours make the table; ties keep a fixed order.
    std::vector<std::pair<QRgb, int64_t>> order;
    order.reserve(colours.size());
    colours.forEach([&order](QRgb rgb, int64_t &count) { order.emplace_back(rgb, count); });
    // The slot order depends on the hash and the table's size, so ties are settled by the colour's
    // value; the same picture then gets the same table.
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (order.size() > 256)
        order.resize(256);
    QList<QRgb> table;
    table.reserve(qsizetype(order.size()));
    for (const auto &entry : order)
        table.append(entry.first);
    // Every colour painted is known now: each gets its entry, a colour of
    // the table its own, any other the nearest (the first of equals).
    const auto nearest = [&table](QRgb c) {
        int best = 0;
        int64_t bestDistance = std::numeric_limits<int64_t>::max();
        for (int i = 0; i < table.size(); ++i) {
            const int dr = qRed(c) - qRed(table[i]);
            const int dg = qGreen(c) - qGreen(table[i]);
            const int db = qBlue(c) - qBlue(table[i]);
            const int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    };
    // The counts are used up, so the same numbers now become table indices, with -1 marking a
    // colour that has no index yet.
    colours.forEach([](QRgb, int64_t &number) { number = -1; });
    for (int i = 0; i < table.size(); ++i)
        colours[table[i]] = i;
    colours.forEach([&nearest](QRgb rgb, int64_t &number) {
        if (number < 0)
            number = nearest(rgb);
    });
    // The canvas must not be the one that holds `source`: the format differs, so it would be
    // replaced while the loop below still reads the source's pixels.
    QImage out = canvas ? CanvasView(*canvas, width, height, QImage::Format_Indexed8)
                        : newImage(width, height, QImage::Format_Indexed8);
    out.setColorTable(table.isEmpty() ? QList<QRgb>{0xFFFFFFFFu} : table);
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *dest = out.scanLine(y);
        for (int x = 0; x < width;) {
            const QRgb c = row[x] | 0xFF000000u;
            // The colour was counted in the first pass, so this lookup adds nothing, and its
            // number is at most 255.
            const uchar index = uchar(colours[c]);
            dest[x++] = index;
            while (x < width && (row[x] | 0xFF000000u) == c)
                dest[x++] = index;
        }
    }
    return out;
}

bool DiagPicture::SaveBmp(const QImage &indexed, const QString &path, QString *errorMessage)
{
    if (indexed.isNull() || indexed.format() != QImage::Format_Indexed8) {
        if (errorMessage)
            *errorMessage = NoPicture(path);
        return false;
    }
    const int width = indexed.width();
    const int height = indexed.height();
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives (40 + 31) / 32 = 2
    // words, so 8 bytes.
    const int stride = ((8 * width + 31) / 32) * 4;
    const uint32_t paletteBytes = 4 * 256;
    const uint32_t imageBytes = uint32_t(stride) * uint32_t(height);
    // The pixels start after the two headers and the full palette: 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + 40 + paletteBytes;
    QByteArray out;
    out.reserve(int(offset + imageBytes));
    out.append("BM", 2);
    putDword(out, offset + imageBytes);
    putWord(out, 0);
    putWord(out, 0);
    putDword(out, offset);
    // BITMAPINFOHEADER
    putDword(out, 40);
    putDword(out, uint32_t(width));
    putDword(out, uint32_t(height)); // bottom row first
    putWord(out, 1);
    putWord(out, 8);
    putDword(out, 0); // no compression
    putDword(out, imageBytes);
    putDword(out, 0);
    putDword(out, 0);
    putDword(out, 0); // all 256 entries
    putDword(out, 0);
    const QList<QRgb> table = indexed.colorTable();
    for (int i = 0; i < 256; ++i) {
        // The header promises 256 entries, so a shorter table is filled up with black. The order
        // is blue, green, red and a zero byte.
        const QRgb c = i < table.size() ? table[i] : 0;
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    for (int y = height - 1; y >= 0; --y) {
        // Copies the pixels alone and writes the padding as zeros, because the image's own rows
        // may be longer, as in a view of a canvas.
        out.append(reinterpret_cast<const char *>(indexed.constScanLine(y)), width);
        out.append(QByteArray(stride - width, '\0'));
    }

    return writePicture(path, out, QStringLiteral("BMP"), errorMessage);
}

QByteArray DiagPicture::GifBytes(const QImage &indexed)
{
    if (indexed.isNull() || indexed.format() != QImage::Format_Indexed8)
        return QByteArray();
    // The declared table is the written one: the smallest power of two (at
    // least 2, as GIF needs) that holds every index painted.
    const int used = usedColours(indexed);
    // Five colours in use need 3 bits: 2 and 4 entries are too few, 8 are enough.
    int bits = 1;
    while ((1 << bits) < used && bits < 8)
        ++bits;
    return GifEncoder::encode(indexed, bits);
}

bool DiagPicture::SaveGif(const QImage &indexed, const QString &path, QString *errorMessage)
{
    const QByteArray bytes = GifBytes(indexed);
    if (bytes.isEmpty()) {
        if (errorMessage)
            *errorMessage = NoPicture(path);
        return false;
    }
    return writePicture(path, bytes, QStringLiteral("GIF"), errorMessage);
}

QString DiagPicture::NoPicture(const QString &path)
{
    return QStringLiteral("No picture to write to %1").arg(path);
}

QString DiagPicture::WriteFailure(const QString &kind, const QString &path, const QString &reason,
                                  bool opened)
{
    return opened ? QStringLiteral("Write Error in %1 file %2: %3").arg(kind, path, reason)
                  : QStringLiteral("Can't open file for writing! %1: %2").arg(path, reason);
}

bool DiagPicture::RenderAndSave(const QString &folder, int kind, const Rect &bounds,
                                const DrawFn &draw, const QString &fileName, Rect *pictureRect,
                                bool render, QString *errorMessage, int dpi)
{
    if (dpi <= 0)
        dpi = CDiagObj::ScreenLogPixels();
    const Size size = PictureSize(bounds, dpi);
    // Filled in before anything can fail, so the caller learns the size even of a picture that is
    // not rendered or is too large.
    if (pictureRect)
        *pictureRect = Rect(0, 0, size.cx, size.cy);
    if (!render)
        return true;
    const QImage image = Render(bounds, draw, dpi);
    if (image.isNull()) {
        // Render returns a null image for an empty and for an oversized picture alike, so the size
        // decides which reason is given.
        if (errorMessage)
            *errorMessage = size.cx <= 0 || size.cy <= 0
                                ? QStringLiteral("The picture is empty: nothing to write.")
                                : QStringLiteral("The picture is too large (%1 x %2 pixels).")
                                      .arg(size.cx)
                                      .arg(size.cy);
        return false;
    }
    // Stands after the rendering, so a kind that writes no file still reports a picture that
    // cannot be made.
    if (kind != Gif && kind != Bmp)
        return true;
    QString name = fileName;
    if (name.isEmpty())
        name = kind == Gif ? QStringLiteral("test.gif") : QStringLiteral("test.bmp");
    const QString path = QDir(folder).filePath(name);
    const QImage indexed = ToIndexed(image);
    return kind == Gif ? SaveGif(indexed, path, errorMessage)
                       : SaveBmp(indexed, path, errorMessage);
}

bool DiagPicture::RenderAndSave(const QString &folder, int kind, const CDiagObj *diagram,
                                const QString &fileName, Rect *boundRect, Rect *pictureRect,
                                bool render, QString *errorMessage, int dpi)
{
    const Rect bounds = diagram ? diagram->GetBoundRect() : Rect();
    if (boundRect)
        *boundRect = bounds;
    // The lambda uses the pointer unchecked. For a null diagram the bounds are a default Rect, and
    // CanRender refuses an empty size before `draw` would be called.
    const DrawFn draw = [diagram](DrawContext &dc, const Rect &r) { diagram->Draw(dc, r, false); };
    return RenderAndSave(folder, kind, bounds, draw, fileName, pictureRect, render, errorMessage,
                         dpi);
}
