#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// What a power cut may leave of a write of bytes [from, to) of a file: the
// file ending at `from`; the file's size kept with zeros there (the file's
// room, or blocks never written); or with stale bytes there. By name, for
// tests of readers that must take the bytes before `from` and nothing after.
inline QList<std::pair<const char *, QByteArray>> tornWrites(const QByteArray &bytes,
                                                             qsizetype from, qsizetype to)
{
    QByteArray zeroed = bytes;
    QByteArray stale = bytes;
    for (qsizetype i = from; i < to; ++i) {
        zeroed[i] = 0;
        stale[i] = char(0xA5);
    }
    return {{"cut", bytes.left(from)}, {"zeros", zeroed}, {"stale", stale}};
}
