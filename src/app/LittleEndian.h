#pragma once

#include <QByteArray>

#include <cstdint>

// Little-endian integers in byte images of our own data files, read byte by byte
// so that the files do not depend on the machine's byte order. Callers check
// that pos lies inside the image.
namespace LittleEndian {

inline uint16_t read16(const QByteArray &image, qint64 pos)
{
    const auto *p = reinterpret_cast<const unsigned char *>(image.constData()) + pos;
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t read32(const QByteArray &image, qint64 pos)
{
    const auto *p = reinterpret_cast<const unsigned char *>(image.constData()) + pos;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void append16(QByteArray &image, uint16_t v)
{
    image.append(char(v & 0xFF));
    image.append(char(v >> 8));
}

inline void append32(QByteArray &image, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        image.append(char((v >> shift) & 0xFF));
}

} // namespace LittleEndian
