// Pictures of a diagram: GIF87a and BMP files checked by giflib, Python's
// imaging library and QImage; palettes of the painted colours; failures that
// say why.
#include "DiagPicture.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"
#include "FilledRectSymbol.h"
#include "ManyColourDrawing.h"

#include "CProjDoc.h"
#include "ModelState.h"

#include "DcBrush.h"
#include "DcMapping.h"
#include "DrawContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gif_lib.h>

#include <algorithm>
#include <limits>
#include <map>

#include "TestClasses.h"

#include <gtest/gtest.h>

namespace {

// Renders a small diagram, or an image built in the test, to GIF and BMP files in a temporary
// folder, then reads the files back and compares pixels. The fixture builds the diagram, and
// centre() and rgbOf() work out which pixel must hold which colour. Palettes are checked
// separately, against known colours and against countedPalette(), a slow reference that
// ToIndexed() has to match. Sizes rest on 720 logical units per inch, so at this resolution 720
// units become 96 pixels.
constexpr int Dpi = 96;

class DiagPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        ASSERT_TRUE(m_dir.isValid());
        m_diagram = new CDiagObj;
        // The id comes from the document before the diagram is added to it; the fixture keeps a
        // plain pointer and does not delete the diagram itself.
        m_diagram->setId(m_doc.NewObjId());
        m_doc.AddObj(m_diagram);
        m_diagram->SetSize(Size(7200, 5760));
        m_diagram->m_backColour = 0xFFFFFF;
        // The three rectangles do not overlap, so the pixel at each centre belongs to one symbol.
        // Y runs downwards into negative values, and colours carry blue in the high byte: 0x80FFFF
        // is red 255, green 255, blue 128.
        m_symbols = {
            rect(Rect(0, 0, 1440, -720), 0x0000FF),        // red
            rect(Rect(2160, 0, 3600, -720), 0x00FF00),     // green
            rect(Rect(720, -1440, 2160, -2520), 0x80FFFF), // the default light yellow
        };
    }

    CDiagRelRect *rect(const Rect &r, ColorRef fill)
    {
        return addFilledRect(m_doc, m_diagram, r, fill);
    }

    // A symbol's centre in the picture's pixels.
    QPoint centre(const CDiagRelRect *s, const Rect &bounds) const
    {
        // Maps 720 units to Dpi pixels with y flipped and the top left corner of the bounds at
        // pixel (0, 0). With bounds starting at (0, 0), the red symbol's centre (720, -360) lands
        // on pixel (96, 48).
        DcMapping m;
        m.setViewportExt(Size(Dpi, Dpi));
        m.setWindowExt(Size(720, -720));
        m.setWindowOrg(Point(bounds.left, bounds.top));
        return m.toDevice(s->m_rect.center()).toQPoint();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    CProjDoc m_doc;
    CDiagObj *m_diagram = nullptr;
    std::vector<CDiagRelRect *> m_symbols;
};

QRgb rgbOf(ColorRef c)
{
    // ColorRef holds red in its lowest byte, QRgb holds blue there, so the bytes are taken apart
    // and reassembled. qRgb also sets alpha to 255, which lets the result be compared directly
    // with QImage::pixel().
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TEST_F(DiagPictureTest, GifOfThreeSymbolsDecodesWithGiflibAndPython)
{
    Rect bounds, picture;
    QString error;
    ASSERT_TRUE(DiagPicture::RenderAndSave(m_dir.path(), DiagPicture::Gif, m_diagram,
                                           QStringLiteral("d.gif"), &bounds, &picture, true, &error,
                                           Dpi))
        << error.toStdString();
    EXPECT_EQ(bounds, m_diagram->GetBoundRect());
    // The bottom of the bounds lies below the top, so their height is negative and is negated to
    // give pixels. A width of 3600 units gives 3600 * 96 / 720 = 480 pixels.
    const int width = MulDivRound(bounds.width(), Dpi, 720);
    const int height = MulDivRound(-bounds.height(), Dpi, 720);
    EXPECT_EQ(picture, Rect(0, 0, width, height));

    QFile file(path(QStringLiteral("d.gif")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(6), QByteArray("GIF87a"));
    file.close();

    int err = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(file.fileName()).constData(), &err);
    ASSERT_NE(gif, nullptr) << GifErrorString(err);
    // DGifSlurp decodes the whole file into memory; SavedImages and the raster read below are
    // filled only after it succeeds.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, width);
    EXPECT_EQ(gif->SHeight, height);
    ASSERT_EQ(gif->ImageCount, 1);
    const ColorMapObject *map = gif->SColorMap;
    ASSERT_NE(map, nullptr);
    // A GIF colour table holds a power of two entries, so it may be larger than the number of
    // colours used.
    EXPECT_EQ(map->ColorCount, 1 << map->BitsPerPixel);
    const SavedImage &image = gif->SavedImages[0];
    // The raster holds one palette index per pixel, row after row. Using the screen width as row
    // length requires the single image to cover the whole screen; at width 480, pixel (96, 48) is
    // index 48 * 480 + 96 = 23136.
    const auto pixelAt = [&](const QPoint &p) {
        const GifColorType c = map->Colors[image.RasterBits[p.y() * width + p.x()]];
        return qRgb(c.Red, c.Green, c.Blue);
    };
    for (const CDiagRelRect *s : m_symbols)
        EXPECT_EQ(pixelAt(centre(s, bounds)), rgbOf(s->m_fillColour));
    // Closing frees the colour map and the raster, so neither map, image nor pixelAt may be used
    // after this.
    DGifCloseFile(gif, &err);

    // An independent decoder: the imaging library of Debian's Python.
    QString script = QStringLiteral("from PIL import Image\n"
                                    "im = Image.open(%1)\n"
                                    "print(im.format, im.size[0], im.size[1])\n"
                                    "im = im.convert('RGB')\n")
                         .arg(QLatin1Char('"') + file.fileName() + QLatin1Char('"'));
    // Adds one print per symbol, giving its centre pixel as six hex digits. The order of m_symbols
    // fixes the order of the output lines, and the expected list below follows it.
    for (const CDiagRelRect *s : m_symbols) {
        const QPoint p = centre(s, bounds);
        script += QStringLiteral("print('%02x%02x%02x' % im.getpixel((") + QString::number(p.x())
                  + QStringLiteral(", ") + QString::number(p.y()) + QStringLiteral(")))\n");
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    // Also returns false when the interpreter cannot be started, so the test then stops here and
    // does not look at an exit code.
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QStringList expected{QStringLiteral("GIF %1 %2").arg(width).arg(height)};
    // The mask drops the alpha byte and the padding keeps leading zeros: green, 0xFF00FF00,
    // becomes "00ff00", as the script's %02x prints it.
    for (const CDiagRelRect *s : m_symbols)
        expected.append(
            QStringLiteral("%1").arg(rgbOf(s->m_fillColour) & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    // Without trimming, the final newline would add an empty last element to the split list.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')),
              expected);
}

TEST_F(DiagPictureTest, BmpHasItsSizeInTheHeaderAndReadsBack)
{
    Rect bounds, picture;
    QString error;
    ASSERT_TRUE(DiagPicture::RenderAndSave(m_dir.path(), DiagPicture::Bmp, m_diagram, QString(),
                                           &bounds, &picture, true, &error, Dpi))
        << error.toStdString();
    // An empty name writes "test.bmp".
    QFile file(path(QStringLiteral("test.bmp")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 54 bytes are the two BMP headers, 14 and 40 long; the check keeps the reads at offsets 2 and
    // 10 inside the data.
    ASSERT_GT(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    // BMP numbers are little-endian. The uchar casts matter because a signed char of 0x80 or more
    // would be sign-extended and spoil the higher bytes.
    const auto dword = [&bytes](int at) {
        return uint32_t(uchar(bytes[at])) | uint32_t(uchar(bytes[at + 1])) << 8
               | uint32_t(uchar(bytes[at + 2])) << 16 | uint32_t(uchar(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(dword(2), uint32_t(bytes.size()));
    // The pixel data starts at 1078: both headers, then a full palette of 256 entries of 4 bytes,
    // even though this picture needs far fewer colours.
    EXPECT_EQ(dword(10), 14u + 40u + 1024u);

    const QImage image(file.fileName());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), picture.width());
    EXPECT_EQ(image.height(), picture.height());
    for (const CDiagRelRect *s : m_symbols)
        EXPECT_EQ(image.pixel(centre(s, bounds)), rgbOf(s->m_fillColour));
}

TEST_F(DiagPictureTest, SizesWithoutRenderingAndOnlyKnownKindsWrite)
{
    Rect bounds, picture;
    QString error;
    // With the render flag false the call still succeeds and fills in the picture's size.
    ASSERT_TRUE(DiagPicture::RenderAndSave(m_dir.path(), DiagPicture::Gif, m_diagram, QString(),
                                           &bounds, &picture, false, &error, Dpi));
    EXPECT_FALSE(picture.isEmpty());
    ASSERT_TRUE(DiagPicture::RenderAndSave(m_dir.path(), 3, m_diagram, QString(), &bounds, &picture,
                                           true, &error, Dpi));
    // Checked once for both calls above: neither the size-only call nor the one with kind 3 may
    // leave a file behind.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
    // 720 units give as many pixels as the resolution has per inch.
    EXPECT_EQ(DiagPicture::PictureSize(Rect(0, 0, 720, -1440), 96), Size(96, 192));
    EXPECT_EQ(DiagPicture::PictureSize(Rect(0, 0, 720, -1440), 120), Size(120, 240));
}

TEST_F(DiagPictureTest, FailuresSayWhy)
{
    QString error;
    Rect bounds, picture;
    // A folder that does not exist.
    const QString missing = path(QStringLiteral("no/such/folder"));
    for (int kind : {int(DiagPicture::Gif), int(DiagPicture::Bmp)}) {
        SCOPED_TRACE(kind);
        // Cleared on each pass so that the second kind cannot pass on the message left by the
        // first.
        error.clear();
        EXPECT_FALSE(DiagPicture::RenderAndSave(missing, kind, m_diagram, QString(), &bounds,
                                                &picture, true, &error, Dpi));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Can't open file for writing!")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(missing));
    }
    // An empty diagram has nothing to picture.
    CDiagObj empty;
    // The diagram has a size but no symbols, so it is the lack of content that makes the call
    // fail.
    empty.SetSize(Size(7200, 7200));
    EXPECT_FALSE(DiagPicture::RenderAndSave(m_dir.path(), DiagPicture::Gif, &empty, QString(),
                                            &bounds, &picture, true, &error, Dpi));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("test.gif"))));
    // A picture beyond the size cap is refused before anything is drawn.
    const Rect huge(0, 0, 720 * 400, -720 * 400);
    EXPECT_FALSE(DiagPicture::RenderAndSave(m_dir.path(), DiagPicture::Bmp, huge,
                                            DiagPicture::DrawFn(), QString(), &picture, true,
                                            &error, Dpi));
    EXPECT_TRUE(error.contains(QStringLiteral("too large")));
}

TEST_F(DiagPictureTest, PaletteHoldsThePaintedColoursOrTheMostFrequent)
{
    // Few colours: exactly those, and a GIF table of the next power of two.
    QImage few(8, 4, QImage::Format_RGB32);
    few.fill(qRgb(1, 2, 3));
    few.setPixel(0, 0, qRgb(200, 100, 50));
    few.setPixel(1, 0, qRgb(10, 20, 30));
    const QImage indexed = DiagPicture::ToIndexed(few);
    EXPECT_EQ(indexed.colorCount(), 3);
    for (int y = 0; y < few.height(); ++y)
        for (int x = 0; x < few.width(); ++x)
            ASSERT_EQ(indexed.pixel(x, y), few.pixel(x, y));
    QString error;
    ASSERT_TRUE(DiagPicture::SaveGif(indexed, path(QStringLiteral("few.gif")), &error));
    int err = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path("few.gif")).constData(), &err);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    // Three colours need two bits per pixel, hence a table of four entries.
    EXPECT_EQ(gif->SColorMap->ColorCount, 4);
    DGifCloseFile(gif, &err);

    // Many colours (a gradient of 1024 plus a large block): the block's colour
    // stays exact, the rest goes to the nearest entry of 256.
    QImage many(1024, 64, QImage::Format_RGB32);
    many.fill(qRgb(255, 255, 128));
    // Overwrites the top row with 1024 different colours of one pixel each; x / 4 and x % 256
    // together identify x. The block colour keeps the other 63 rows, 64512 pixels, so it ranks
    // first by count.
    for (int x = 0; x < 1024; ++x)
        many.setPixel(x, 0, qRgb(x % 256, x / 4, 255 - x % 256));
    const QImage quantised = DiagPicture::ToIndexed(many);
    EXPECT_EQ(quantised.colorCount(), 256);
    // Pixel (500, 30) lies in the block, well below the gradient row.
    EXPECT_EQ(quantised.pixel(500, 30), qRgb(255, 255, 128));
    ASSERT_TRUE(DiagPicture::SaveGif(quantised, path(QStringLiteral("many.gif")), &error));
    ASSERT_TRUE(DiagPicture::SaveBmp(quantised, path(QStringLiteral("many.bmp")), &error));
    const QImage back(path(QStringLiteral("many.gif")));
    ASSERT_EQ(back.size(), many.size());
    EXPECT_EQ(back.pixel(500, 30), qRgb(255, 255, 128));
    EXPECT_EQ(QImage(path(QStringLiteral("many.bmp"))).pixel(500, 30), qRgb(255, 255, 128));
}

// The palette by its definition, counted pixel by pixel: the 256 most
// frequent colours (of equal counts the lower value first), every other
// colour the nearest entry (of equal distances the first).
QImage countedPalette(const QImage &image, QList<QRgb> *table)
{
    std::map<QRgb, int64_t> counts;
    // Alpha is forced to opaque so that it cannot split one colour into several keys.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    std::vector<std::pair<QRgb, int64_t>> order(counts.begin(), counts.end());
    // The map delivers colours in ascending value and the stable sort keeps that order among equal
    // counts, which is what puts the lower value first. An unstable sort could choose other
    // colours at the cut after 256.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    table->clear();
    for (size_t i = 0; i < order.size() && i < 256; ++i)
        table->append(order[i].first);
    QImage mapped(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            int best = 0;
            int64_t bestDistance = std::numeric_limits<int64_t>::max();
            for (int i = 0; i < table->size(); ++i) {
                const int64_t dr = qRed(c) - qRed(table->at(i));
                const int64_t dg = qGreen(c) - qGreen(table->at(i));
                const int64_t db = qBlue(c) - qBlue(table->at(i));
                // The strict comparison keeps the earlier entry on a tie: for red 10, entries with
                // red 8 and 12, otherwise equal, both lie at distance 4 and the first one wins. A
                // colour in the table finds itself at distance 0.
                if (dr * dr + dg * dg + db * db < bestDistance) {
                    bestDistance = dr * dr + dg * dg + db * db;
                    best = i;
                }
            }
            // Stores the colour and not its index, so the result can be compared with a decoded
            // file whatever order that file's table has.
            mapped.setPixel(x, y, table->at(best));
        }
    }
    return mapped;
}

TEST_F(DiagPictureTest, ManyColoursKeepThePaletteOfTheirCountsAndTheNearestEntry)
{
    // Smoothed text, a gradient, slanted lines: more than 256 colours, most
    // of them a few pixels each.
    const QImage drawing = ManyColourDrawing();
    QList<QRgb> table;
    const QImage expected = countedPalette(drawing, &table);
    // Makes sure the drawing has enough colours to fill the palette; with fewer, the table
    // comparison would not cover a full one.
    ASSERT_EQ(table.size(), 256);
    const QImage indexed = DiagPicture::ToIndexed(drawing);
    // Compares the order of the entries as well as the colours, so ties in the counts must be
    // settled the same way.
    EXPECT_EQ(indexed.colorTable(), table);
    QString error;
    ASSERT_TRUE(DiagPicture::SaveGif(indexed, path(QStringLiteral("many.gif")), &error));
    // The reader may return another pixel format; converting gives opaque RGB values like those of
    // the expected image.
    const QImage decoded =
        QImage(path(QStringLiteral("many.gif"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(decoded.size(), drawing.size());
    // Counting the mismatches gives one failure with their number in place of one message per
    // pixel.
    int differing = 0;
    for (int y = 0; y < drawing.height(); ++y)
        for (int x = 0; x < drawing.width(); ++x)
            differing += decoded.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

} // namespace
