#pragma once

#include <QByteArrayView>

#include <cstdint>

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320). Pass the
// result of one call as `crc` to the next to checksum data in pieces.
uint32_t Crc32(QByteArrayView bytes, uint32_t crc = 0);
