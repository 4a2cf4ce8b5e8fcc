#include "Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252Test, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Win1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(Win1252::canEncode(text));
    bool lossless = false;
    EXPECT_EQ(Win1252::encode(text, &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Win1252Test, SpecialRangeAndUndefinedBytes)
{
    struct Case
    {
        unsigned char byte;
        char16_t unit;
    };
    const Case cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
                          {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x96, 0x2013},
                          {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xFC, 0x00FC}};
    for (const Case &c : cases) {
        const char byte = char(c.byte);
        EXPECT_EQ(Win1252::decode(QByteArrayView(&byte, 1)), QString(QChar(c.unit))) << int(c.byte);
        EXPECT_EQ(Win1252::encode(QString(QChar(c.unit))), QByteArray(1, byte)) << int(c.byte);
    }
}

TEST(Win1252Test, TextsOfAnyLengthDecodeWhereverTheirSpecialBytesStand)
{
    // ASCII runs go eight bytes at a time: a byte of 0x80 and above must
    // decode as itself whether it opens, closes or follows such a run.
    const char16_t units[] = {0x20AC, 0x0081, 0x0178, 0x00A0, 0x00FF};
    const unsigned char special[] = {0x80, 0x81, 0x9F, 0xA0, 0xFF};
    for (int length = 1; length <= 25; ++length) {
        for (int at = 0; at < length; ++at) {
            for (size_t s = 0; s < std::size(special); ++s) {
                QByteArray bytes(length, 'a');
                QString expected(length, QLatin1Char('a'));
                for (int i = 0; i < length; ++i) {
                    bytes[i] = char('a' + i % 26);
                    expected[i] = QLatin1Char(char('a' + i % 26));
                }
                bytes[at] = char(special[s]);
                expected[at] = QChar(units[s]);
                ASSERT_EQ(Win1252::decode(bytes), expected) << length << " " << at;
            }
        }
    }
    EXPECT_TRUE(Win1252::decode(QByteArrayView()).isEmpty());
}

TEST(Win1252Test, UnmappableCharactersAreReported)
{
    // U+0080 is a C1 control the code page has no byte for (0x80 is the euro sign).
    const QString cases[] = {QString(QChar(0x0080)), QStringLiteral("模型"),
                             QString::fromUtf8("a\xF0\x9F\x98\x80"
                                               "b")}; // a, emoji, b
    for (const QString &text : cases) {
        EXPECT_FALSE(Win1252::canEncode(text)) << text.toStdString();
        bool lossless = true;
        Win1252::encode(text, &lossless);
        EXPECT_FALSE(lossless) << text.toStdString();
    }
    // A surrogate pair is one character: one '?'.
    EXPECT_EQ(Win1252::encode(cases[2]), QByteArray("a?b"));
    EXPECT_TRUE(Win1252::canEncode(QString::fromUtf8("Grüße €")));
}
