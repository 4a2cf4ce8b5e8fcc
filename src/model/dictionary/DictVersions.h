#pragma once

#include "Archive.h"
#include "ArchiveException.h"

#include <cstdint>

// Version words of the dictionary-definition file at which the records of the
// type classes changed. A file is "older than" a threshold when its version
// word is below it.
namespace DictVersions {
constexpr uint32_t NoSymbolStrings = 10001001; // older files carry dropped strings
constexpr uint32_t Flags = 10100003;           // flag words; references by id, not position
constexpr uint32_t SuperList = 20100000;       // super types as a list
constexpr uint32_t DrawTechs = 30100000;       // drawing techniques; fewer dropped words
constexpr uint32_t DefsChecked = 30300002;     // definitions always name a listed attribute
constexpr uint32_t Current = 30500000;

// A DWORD count of elements that take at least minBytes each, checked against
// what is left to read.
inline uint32_t readDwordCount(Archive &ar, uint32_t minBytes)
{
    const uint32_t count = ar.read<uint32_t>();
    const qint64 left = ar.remaining();
    if (left >= 0 && qint64(count) * minBytes > left)
        throw ArchiveException(ArchiveException::EndOfFile, ar.fileName());
    return count;
}

// Skips n DWORDs or strings of an older record.
inline void skipDwords(Archive &ar, int n)
{
    for (int i = 0; i < n; ++i)
        ar.read<uint32_t>();
}
inline void skipStrings(Archive &ar, int n)
{
    for (int i = 0; i < n; ++i)
        ar.readString();
}
} // namespace DictVersions
