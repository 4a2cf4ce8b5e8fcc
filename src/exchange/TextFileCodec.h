#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The character sets of exchanged text files, by the file specification's
// file type: 0 Windows (ANSI, Windows-1252), 1 DOS or OS/2 (PC-8, code page
// 850). Characters a set cannot hold are written as '?'.
namespace TextFileCodec {
QByteArray encode(const QString &text, int fileType);
QString decode(QByteArrayView bytes, int fileType);
} // namespace TextFileCodec
