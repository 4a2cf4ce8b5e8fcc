#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of the 8-bit strings in our files. The five bytes
// the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// controls of the same value, so every byte sequence survives decode + encode.
namespace Win1252 {
// Characters the code page cannot hold become '?'; *lossless tells whether any did.
QByteArray encode(const QString &text, bool *lossless = nullptr);
// Writes text.size() bytes at out when every character has a byte in the code
// page, and answers true; answers false at the first one that has none (out is
// then partly written).
bool encodeInto(QStringView text, char *out);
QString decode(QByteArrayView bytes);
// The character a byte stands for.
char16_t unitOf(unsigned char byte);
bool canEncode(const QString &text);
} // namespace Win1252
