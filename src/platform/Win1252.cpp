#include "Win1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// 0x80..0x9F; the undefined bytes map to themselves.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Every byte's UTF-16 unit: Latin-1's, but for 0x80..0x9F.
constexpr std::array<char16_t, 256> kUnits = [] {
    std::array<char16_t, 256> units{};
    for (int b = 0; b < 256; ++b)
        units[size_t(b)] = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
    return units;
}();

// The byte for a UTF-16 unit, or -1 when the code page has none.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

namespace Win1252 {

QByteArray encode(const QString &text, bool *lossless)
{
    bool ok = true;
    QByteArray out;
    out.resize(text.size());
    char *dst = out.data();
    const char16_t *src = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        const int b = byteFor(c);
        if (b >= 0) {
            *dst++ = char(b);
            continue;
        }
        ok = false;
        *dst++ = '?';
        // A surrogate pair is one character: one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1]))
            ++i;
    }
    out.truncate(dst - out.constData());
    if (lossless)
        *lossless = ok;
    return out;
}

bool encodeInto(QStringView text, char *out)
{
    for (const QChar c : text) {
        const int b = byteFor(c.unicode());
        if (b < 0)
            return false;
        *out++ = char(b);
    }
    return true;
}

char16_t unitOf(unsigned char byte)
{
    return kUnits[byte];
}

QString decode(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype i = 0;
    // Most text is plain ASCII: eight bytes at a time while it is, each
    // widened as it stands (the compiler does the eight at once).
    constexpr uint64_t HighBits = 0x8080808080808080u;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, src + i, sizeof word);
        if (word & HighBits)
            break;
        for (int k = 0; k < 8; ++k)
            dst[i + k] = src[i + k];
    }
    for (; i < n; ++i)
        dst[i] = kUnits[src[i]];
    return out;
}

bool canEncode(const QString &text)
{
    for (const QChar c : text) {
        if (byteFor(c.unicode()) < 0)
            return false;
    }
    return true;
}

} // namespace Win1252
