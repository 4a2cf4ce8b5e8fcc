#pragma once

// Small archive helpers for the tests of attribute types and descriptors.

#include "Archive.h"
#include "ArchiveTestUtil.h"

#include <QBuffer>
#include <QByteArray>

#include <cstring>
#include <functional>

namespace AttrArchiveUtil {

inline QByteArray store(const std::function<void(Archive &)> &write)
{
    return ArchiveTestUtil::store(write);
}

// Reads with `read` and answers whether every byte was consumed.
inline bool load(const QByteArray &bytes, const std::function<void(Archive &)> &read)
{
    return ArchiveTestUtil::load(bytes, read);
}

// The tag of a class seen for the first time in an archive, written by hand
// for records in an older layout than the class writes today.
inline void writeNewClassTag(Archive &ar, const char *className, uint16_t schema = 0)
{
    const auto length = uint16_t(std::strlen(className));
    ar << uint16_t(0xFFFF) << schema << length;
    ar.writeBytes(className, length);
}

} // namespace AttrArchiveUtil
