#include "GifEncoder.h"

#include <QImage>

#include <algorithm>
#include <iterator>
#include <cstdint>

namespace {

// The largest code twelve bits hold; a table that reaches it is cleared.
constexpr int LastCode = 4095;

void appendWord(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// Codes of a varying width, least significant bit first, in blocks of at
// most 255 bytes each after its length.
class CodeBlocks
{
public:
    explicit CodeBlocks(QByteArray &out) : m_out(out) {}

    void put(int code, int width)
    {
        m_bits |= uint32_t(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            byte(uint8_t(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    // The last bits in a byte of their own, the last block and the empty
    // block that ends the image's data.
    void finish()
    {
        if (m_count > 0)
            byte(uint8_t(m_bits & 0xFF));
        m_bits = 0;
        m_count = 0;
        writeBlock();
        m_out.append('\0');
    }

private:
    void byte(uint8_t b)
    {
        if (m_fill == int(sizeof m_block))
            writeBlock();
        m_block[m_fill++] = b;
    }
    void writeBlock()
    {
        if (m_fill == 0)
            return;
        m_out.append(char(m_fill));
        m_out.append(reinterpret_cast<const char *>(m_block), m_fill);
        m_fill = 0;
    }

    QByteArray &m_out;
    uint8_t m_block[255];
    int m_fill = 0;
    uint32_t m_bits = 0;
    int m_count = 0;
};

// The strings the compressor has seen, each as its prefix's code and its
// last pixel with its own code, by open addressing in 8 192 slots (a table
// holds 4 096 codes at most): small enough to stay in the processor's
// nearest cache, which a slot for every code and pixel (2 MB at 8 bits) is
// not.
class StringTable
{
public:
    StringTable() { clear(); }

    // The slot of the string `prefix` + `pixel`: its code, or 0 when the
    // string has none yet (no string's code is 0).
    uint32_t *find(int prefix, int pixel)
    {
        const uint32_t key = (uint32_t(prefix) << 8 | uint32_t(pixel)) + 1;
        for (uint32_t i = (key * 0x9E3779B1u) >> (32 - Bits);; i = (i + 1) & (Slots - 1)) {
            if (m_slots[i] == 0 || m_slots[i] >> 12 == key)
                return &m_slots[i];
        }
    }
    static int codeIn(const uint32_t *slot) { return int(*slot & 0xFFF); }
    static void add(uint32_t *slot, int prefix, int pixel, int code)
    {
        *slot = ((uint32_t(prefix) << 8 | uint32_t(pixel)) + 1) << 12 | uint32_t(code);
    }
    // The string of `prefix` + `pixel` when it was the last one found after
    // `prefix` (0 when not): runs of one colour find the same strings over
    // and over, here in one step where the search takes several.
    int lastLonger(int prefix, int pixel) const
    {
        const uint32_t last = m_last[prefix];
        return last >> 16 == uint32_t(pixel) + 1 ? int(last & 0xFFFF) : 0;
    }
    int noteLonger(int prefix, int pixel, int code)
    {
        m_last[prefix] = (uint32_t(pixel) + 1) << 16 | uint32_t(code);
        return code;
    }
    void clear()
    {
        std::fill(std::begin(m_slots), std::end(m_slots), 0u);
        std::fill(std::begin(m_last), std::end(m_last), 0u);
    }

private:
    static constexpr int Bits = 13;
    static constexpr uint32_t Slots = 1u << Bits;
    uint32_t m_slots[Slots];
    uint32_t m_last[LastCode + 1];
};

void lzwCompress(const QImage &indexed, int codeSize, QByteArray &out)
{
    const int clearCode = 1 << codeSize;
    const int endCode = clearCode + 1;
    const uint8_t mask = uint8_t(clearCode - 1);
    CodeBlocks blocks(out);
    StringTable table;
    int next = endCode + 1;
    int width = codeSize + 1;
    // A code is written at the width that holds the next code to be made;
    // the width grows once the next code no longer fits.
    const auto emit = [&](int code) {
        blocks.put(code, width);
        if (next >= (1 << width))
            ++width;
    };
    emit(clearCode);
    const int pixels = indexed.width();
    const int rows = indexed.height();
    int current = -1;
    for (int y = 0; y < rows; ++y) {
        const uchar *row = indexed.constScanLine(y);
        int x = 0;
        if (current < 0)
            current = row[x++] & mask;
        for (; x < pixels; ++x) {
            const int pixel = row[x] & mask;
            if (const int known = table.lastLonger(current, pixel)) {
                current = known;
                continue;
            }
            uint32_t *slot = table.find(current, pixel);
            if (*slot != 0) {
                current = table.noteLonger(current, pixel, StringTable::codeIn(slot));
                continue;
            }
            emit(current);
            if (next >= LastCode) {
                emit(clearCode);
                table.clear();
                next = endCode + 1;
                width = codeSize + 1;
            } else {
                StringTable::add(slot, current, pixel, next++);
            }
            current = pixel;
        }
    }
    emit(current);
    emit(endCode);
    blocks.finish();
}

} // namespace

QByteArray GifEncoder::encode(const QImage &indexed, int bits)
{
    bits = std::clamp(bits, 1, 8);
    const int width = indexed.width();
    const int height = indexed.height();
    const QList<QRgb> colours = indexed.colorTable();
    QByteArray out;
    out.reserve(64 * 1024);
    out.append("GIF87a", 6);
    appendWord(out, width);
    appendWord(out, height);
    // A global table, colour resolution and table size both `bits`.
    out.append(char(0x80 | ((bits - 1) << 4) | (bits - 1)));
    out.append('\0'); // background colour
    out.append('\0'); // no aspect ratio
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(',');
    appendWord(out, 0);
    appendWord(out, 0);
    appendWord(out, width);
    appendWord(out, height);
    out.append('\0'); // no table of its own, not interlaced
    const int codeSize = std::max(2, bits);
    out.append(char(codeSize));
    lzwCompress(indexed, codeSize, out);
    out.append(';');
    return out;
}
