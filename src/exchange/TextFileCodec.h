#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The character sets of exchanged text files, by the file specification's
// file type: 0 Windows (ANSI, Windows-1252), 1 DOS or OS/2 (PC-8, code page
// 850), 2 UTF-8.
namespace TextFileCodec {
enum FileType : int {
    Ansi = 0,
    Oem = 1,
    Utf8 = 2,
};
// The names of the file types, in their order, as the user chooses them.
QStringList fileTypeNames();
// Characters the set cannot hold are written as '?'; *lossless tells
// whether any were.
QByteArray encode(const QString &text, int fileType, bool *lossless = nullptr);
// A UTF-8 file's byte-order mark is no part of its text.
QString decode(QByteArrayView bytes, int fileType);
} // namespace TextFileCodec
