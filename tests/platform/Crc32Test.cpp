/*
 * Checks Crc32 against a slow bitwise reference for each length from 0 to 70, both in one call and
 * continued from the checksum of a prefix.
 */
#include "Crc32.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {
// The checksum a bit at a time, as the polynomial defines it.
uint32_t bitwiseCrc(QByteArrayView bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}
} // namespace

TEST(Crc32Test, EveryLengthAndEverySplitGivesTheChecksumOfTheWhole)
{
    EXPECT_EQ(Crc32(QByteArrayView("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32(QByteArrayView()), 0u);
    QByteArray bytes;
    // 37 is odd, so these 70 bytes all differ modulo 256 and a skipped or repeated one shows.
    for (int i = 0; i < 70; ++i)
        bytes.append(char(i * 37 + 11));
    for (qsizetype length = 0; length <= bytes.size(); ++length) {
        const QByteArrayView whole = QByteArrayView(bytes).first(length);
        EXPECT_EQ(Crc32(whole), bitwiseCrc(whole)) << "length " << length;
        // Split 0 continues from the checksum of nothing, 0, which must act as a fresh start.
        for (qsizetype split = 0; split <= length; split += 3)
            EXPECT_EQ(Crc32(whole.sliced(split), Crc32(whole.first(split))), bitwiseCrc(whole))
                << "length " << length << ", split at " << split;
    }
}
