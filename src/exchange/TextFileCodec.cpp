/*
 * Converts text to the bytes of an exchanged file and back, in one of three character sets. PC-8
 * goes through UTF-8 and the C library's iconv in both directions, Windows text through Win1252,
 * and UTF-8 through Qt. A file type other than Oem and Utf8 is treated as Windows text by encode
 * and decode alike. Nothing is kept between calls.
 */
#include "TextFileCodec.h"

#include <Win1252.h>

#include <iconv.h>

#include <algorithm>

namespace {
// Converts with the C library's converter; unconvertible input becomes '?'
// and clears *lossless.
QByteArray convert(const char *to, const char *from, QByteArrayView input, bool *lossless)
{
    *lossless = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return QByteArray(input.data(), input.size());
    QByteArray out;
    out.resize(input.size() * 4 + 16);
    char *in = const_cast<char *>(input.data());
    size_t inLeft = size_t(input.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // On failure iconv has moved in, inLeft, outPtr and outLeft past the converted part, so
        // the loop replaces the one offending character and goes on from there.
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (outLeft == 0)
            break; // cannot happen with four bytes per input byte
        // Skip one input character (a UTF-8 sequence when coming from UTF-8).
        size_t skip = 1;
        if (qstrcmp(from, "UTF-8") == 0) {
            const auto lead = uchar(*in);
            // The lead byte tells the length of the sequence: the euro sign, E2 82 AC, is skipped
            // as three bytes and yields one '?', not three. The limit to inLeft keeps the unsigned
            // count from wrapping.
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            skip = std::min(skip, inLeft);
        }
        in += skip;
        inLeft -= skip;
        *outPtr++ = '?';
        --outLeft;
        *lossless = false;
    }
    iconv_close(cd);
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}
} // namespace

QStringList TextFileCodec::fileTypeNames()
{
    return {QStringLiteral("Windows (ANSI)"), QStringLiteral("DOS of OS/2 (PC-8)"),
            QStringLiteral("UTF-8")};
}

QByteArray TextFileCodec::encode(const QString &text, int fileType, bool *lossless)
{
    bool kept = true;
    QByteArray bytes;
    switch (fileType) {
    case Oem:
        bytes = convert("CP850", "UTF-8", text.toUtf8(), &kept);
        break;
    case Utf8:
        bytes = text.toUtf8();
        break;
    default:
        bytes = Win1252::encode(text, &kept);
        break;
    }
    if (lossless)
        *lossless = kept;
    return bytes;
}

QString TextFileCodec::decode(QByteArrayView bytes, int fileType)
{
    switch (fileType) {
    case Oem: {
        bool kept = true;
        return QString::fromUtf8(convert("UTF-8", "CP850", bytes, &kept));
    }
    case Utf8:
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        return QString::fromUtf8(bytes);
    default:
        return Win1252::decode(bytes);
    }
}
