#pragma once

// Running a record's write or read over bytes in memory, for round-trip tests.

#include "Archive.h"

#include <QBuffer>
#include <QByteArray>

#include <functional>

namespace ArchiveTestUtil {

// Runs write(Archive &) on a storing archive and answers the bytes.
inline QByteArray store(const std::function<void(Archive &)> &write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        Archive ar(&buffer, Archive::Store);
        write(ar);
        ar.flush();
    }
    return bytes;
}

// Runs read(Archive &) on a loading archive over the bytes; answers whether
// every byte was consumed.
inline bool load(const QByteArray &bytes, const std::function<void(Archive &)> &read)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    read(ar);
    return ar.remaining() == 0;
}

} // namespace ArchiveTestUtil
