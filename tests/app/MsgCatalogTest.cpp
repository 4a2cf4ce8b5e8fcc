#include "MsgCatalog.h"

#include "TestPaths.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

MsgCatalog::Record rec(const char *text, uint8_t type)
{
    return {QByteArray(text), type};
}

QByteArray shippedCatalogue()
{
    QFile file(TestPaths::binDir() + QStringLiteral("/DictMsg.en"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

} // namespace

// The parameters each caller passes, by message number; every other number
// takes none. A text with fewer "%s" would drop a parameter, one with more
// would show an empty gap.
TEST(MsgCatalogTest, ShippedCatalogueHoldsEveryMessageWithItsParameters)
{
    const QMap<uint32_t, int> params = {
        {1, 1},   {2, 3},   {3, 3},   {11, 3},  {18, 2},  {19, 2},  {21, 1},  {23, 2},  {24, 2},
        {25, 2},  {26, 3},  {28, 3},  {29, 2},  {30, 2},  {31, 2},  {35, 2},  {36, 2},  {83, 1},
        {84, 1},  {88, 3},  {89, 1},  {90, 3},  {91, 3},  {94, 1},  {100, 1}, {101, 1}, {102, 2},
        {103, 2}, {105, 1}, {107, 1}, {108, 1}, {109, 2}, {110, 1}, {112, 2}, {113, 2}, {114, 2},
        {115, 1}, {116, 1}, {117, 2}, {118, 3}, {119, 1}, {120, 1}, {121, 1}, {123, 2}, {124, 3},
        {126, 2}, {128, 1}, {129, 1}, {130, 2}, {131, 2}, {132, 2}, {133, 2}, {134, 1}, {137, 1},
        {138, 2}, {139, 2}, {140, 1}, {142, 1}, {143, 1}, {144, 3}, {145, 3}, {146, 1}, {147, 1},
        {148, 2}, {149, 2}, {150, 2}, {151, 2}, {152, 1}, {153, 2}, {154, 1}};
    const MsgCatalog catalog(shippedCatalogue());
    EXPECT_EQ(catalog.version(), uint32_t(KALV_VERSION_NUMBER));
    EXPECT_EQ(catalog.version(), 30500000u);
    ASSERT_GE(catalog.count(), 154u);

    static const QRegularExpression placeholder(QStringLiteral("%s"));
    for (uint32_t n = 1; n <= catalog.count(); ++n) {
        MsgCatalog::Record r;
        ASSERT_TRUE(catalog.record(n, &r)) << n;
        EXPECT_FALSE(r.text.isEmpty()) << n;
        EXPECT_LE(r.type, MsgCatalog::Error) << n;
        EXPECT_EQ(QString::fromLatin1(r.text).count(placeholder), params.value(n, 0))
            << n << ": " << r.text.constData();
    }
    MsgCatalog::Record r;
    ASSERT_TRUE(catalog.record(7, &r));
    EXPECT_EQ(r.type, MsgCatalog::Info);
    EXPECT_FALSE(catalog.record(catalog.count() + 1, &r));
    EXPECT_FALSE(catalog.record(0, &r));
}

TEST(MsgCatalogTest, BuildAndReadBack)
{
    const QList<MsgCatalog::Record> records = {rec("first", 1), rec("", 2), rec("third %s\\n", 7)};
    const QByteArray image = MsgCatalog::build(30500000, records);
    const MsgCatalog catalog(image);
    EXPECT_EQ(catalog.version(), 30500000u);
    ASSERT_EQ(catalog.count(), 3u);
    for (uint32_t n = 1; n <= 3; ++n) {
        MsgCatalog::Record r;
        ASSERT_TRUE(catalog.record(n, &r));
        EXPECT_EQ(r.text, records[n - 1].text);
        EXPECT_EQ(r.type, records[n - 1].type);
    }
    // A catalogue of one message counts as one (the loader calls it empty).
    EXPECT_EQ(MsgCatalog(MsgCatalog::build(1, {rec("only", 0)})).count(), 1u);
}

// Every prefix of a catalogue and every single corrupted byte reads without
// touching memory outside the image (checked under AddressSanitizer); a record
// that is not whole inside the image is refused and reads as an empty error.
TEST(MsgCatalogTest, DamagedImagesNeverReadOutside)
{
    const QByteArray image =
        MsgCatalog::build(30500000, {rec("one", 1), rec("two %s", 2), rec("three", 3)});
    for (qsizetype size = 0; size <= image.size(); ++size) {
        const MsgCatalog catalog(image.left(size));
        for (uint32_t n = 0; n <= catalog.count() + 1; ++n) {
            MsgCatalog::Record r;
            if (!catalog.record(n, &r)) {
                EXPECT_TRUE(r.text.isEmpty());
                EXPECT_EQ(r.type, MsgCatalog::Error);
            }
        }
    }
    for (qsizetype at = 0; at < image.size(); ++at) {
        for (const char value : {char(0x00), char(0xFF), char(0x02)}) {
            QByteArray bad = image;
            bad[at] = value;
            const MsgCatalog catalog(bad);
            for (uint32_t n = 1; n <= catalog.count(); ++n) {
                MsgCatalog::Record r;
                catalog.record(n, &r);
                EXPECT_LE(r.text.size(), bad.size());
            }
        }
    }

    // Lengths below the minimum, past the end, and offsets far beyond the image.
    QByteArray shortRecord = image;
    shortRecord[8 + 4 * 4] = 2; // L of message 1 (the text area begins at 4N + 12)
    MsgCatalog::Record r;
    EXPECT_FALSE(MsgCatalog(shortRecord).record(1, &r));
    QByteArray longRecord = image;
    longRecord[8 + 4 * 4 + 1] = char(0x7F);
    EXPECT_FALSE(MsgCatalog(longRecord).record(1, &r));
    QByteArray farOffset = image;
    for (int i = 12; i < 16; ++i)
        farOffset[i] = char(0xFF);
    EXPECT_FALSE(MsgCatalog(farOffset).record(2, &r));
    EXPECT_TRUE(MsgCatalog(farOffset).record(3, &r));
}
