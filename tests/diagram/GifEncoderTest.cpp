// GIF87a files from our encoder against giflib's encoder on the same
// picture: the same bytes, so that a picture exported again stays the file it
// was. The pictures make the compressor take each of its turns: long runs,
// noise that fills the code table many times over (the table cleared, the
// codes widened again), every table size, indexes beyond the table, one
// pixel.
#include "GifEncoder.h"

#include "DiagPicture.h"
#include "ManyColourDrawing.h"

#include <QImage>
#include <QRandomGenerator>

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

int appendTo(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

// What giflib writes for the picture with a global table of 2^bits entries.
QByteArray giflibBytes(const QImage &indexed, int bits)
{
    const QList<QRgb> table = indexed.colorTable();
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours.size() && i < size_t(table.size()); ++i)
        colours[i] =
            GifColorType{GifByteType(qRed(table[int(i)])), GifByteType(qGreen(table[int(i)])),
                         GifByteType(qBlue(table[int(i)]))};
    ColorMapObject *map = GifMakeMapObject(int(colours.size()), colours.data());
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, appendTo, &error);
    EXPECT_NE(gif, nullptr);
    if (!gif)
        return QByteArray();
    EGifSetGifVersion(gif, false);
    EXPECT_EQ(EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr),
              GIF_OK);
    std::vector<GifPixelType> line(size_t(indexed.width()));
    for (int y = 0; y < indexed.height(); ++y) {
        std::copy_n(indexed.constScanLine(y), line.size(), line.begin());
        EXPECT_EQ(EGifPutLine(gif, line.data(), int(line.size())), GIF_OK);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
    return out;
}

QImage indexedOf(int width, int height, int colours)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(qRgb(i * 37 % 256, i * 91 % 256, 255 - i));
    image.setColorTable(table);
    image.fill(0);
    return image;
}

TEST(GifEncoderTest, WritesTheBytesGiflibWrites)
{
    struct Case
    {
        const char *name;
        QImage indexed;
        int bits;
    };
    std::vector<Case> cases;
    {
        QImage runs = indexedOf(1200, 700, 3);
        for (int y = 100; y < 600; y += 7)
            for (int x = 50; x < 1100; ++x)
                runs.scanLine(y)[x] = uchar(1 + (x / 90) % 2);
        cases.push_back({"long runs, 2 bits", runs, 2});
    }
    for (int bits = 1; bits <= 8; ++bits) {
        QImage noise = indexedOf(257, 211, 1 << bits);
        QRandomGenerator random{quint32(bits)};
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.scanLine(y)[x] = uchar(random.bounded(1 << bits));
        cases.push_back({"noise", noise, bits});
    }
    {
        // Indexes beyond a table of 2 entries: both writers keep 2 bits of them.
        QImage beyond = indexedOf(64, 64, 2);
        for (int i = 0; i < 64 * 64; ++i)
            beyond.scanLine(i / 64)[i % 64] = uchar(i * 7 % 256);
        cases.push_back({"indexes beyond the table", beyond, 1});
    }
    cases.push_back({"one pixel", indexedOf(1, 1, 2), 1});
    const QImage drawn = DiagPicture::ToIndexed(ManyColourDrawing());
    ASSERT_EQ(drawn.colorCount(), 256);
    cases.push_back({"a drawing of many colours", drawn, 8});

    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << c.bits << " bits");
        const QByteArray expected = giflibBytes(c.indexed, c.bits);
        const QByteArray written = GifEncoder::encode(c.indexed, c.bits);
        ASSERT_GT(expected.size(), 30);
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
    }
}

} // namespace
