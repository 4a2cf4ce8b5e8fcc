#pragma once

#include <QByteArray>

class QImage;

// GIF87a files of an 8-bit indexed picture: a global colour table of
// 2^bits entries (bits 1 to 8; entries past the image's table are black),
// one image without a table of its own, not interlaced, compressed with
// LZW. The bytes are those giflib writes for the same picture and table
// (the code size, the points at which codes grow and the table is cleared,
// the 255-byte blocks), so that pictures written before and after stay the
// same files; giflib looks each pixel's string up in a hash table, this
// encoder in a table indexed by the string's code and the pixel, which on a
// site of large diagrams is most of the picture's cost.
namespace GifEncoder {

// The whole file for `indexed` (Format_Indexed8, not null). Indexes at or
// above 2^max(2, bits) are masked to that many bits, as giflib does.
QByteArray encode(const QImage &indexed, int bits);

} // namespace GifEncoder
