#pragma once

#include "Archive.h"
#include "ArchiveException.h"
#include "SerialObject.h"

#include <memory>
#include <vector>

// The object list's archive form: a count, then each element as an object
// reference (class-tagged with its record the first time, a back-reference after).
// Reading appends to the list, as the framework's list does.
namespace ObList {

// An owning list.
template <class T>
void write(Archive &ar, const std::vector<std::unique_ptr<T>> &list)
{
    ar.writeCount(uint32_t(list.size()));
    for (const auto &element : list)
        ar.writeObject(element.get());
}

// Whether a list read may hold empty entries. The program writes none into an
// owning list, and whoever walks one reaches into every element: an empty entry
// is a bad file, unless the list is read only to be dropped.
enum class Empty {
    Refused,
    Kept
};

// Each element must be new to this archive: an owning list cannot share an
// element with what was read before, so a back-reference is a bad file. Elements
// read before a failure stay in the list (and are owned by it).
template <class T>
void read(Archive &ar, std::vector<std::unique_ptr<T>> &list, Empty empty = Empty::Refused)
{
    const uint32_t count = ar.readCount(2);
    if (ar.remaining() >= 0) // the count was checked against it
        list.reserve(list.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        bool isNew = false;
        T *element = ar.template readObjectAs<T>(&isNew);
        if ((element && !isNew) || (!element && empty == Empty::Refused))
            throw ArchiveException(ArchiveException::BadIndex, ar.fileName());
        list.emplace_back(element);
    }
}

// A list that refers to objects owned elsewhere.
template <class T>
void writeRefs(Archive &ar, const std::vector<T *> &list)
{
    ar.writeCount(uint32_t(list.size()));
    for (const T *element : list)
        ar.writeObject(element);
}

// An element met here for the first time in this archive is handed to *adopt;
// without adopt such an element is a bad file (it would have no owner).
template <class T>
void readRefs(Archive &ar, std::vector<T *> &list, std::vector<std::unique_ptr<T>> *adopt = nullptr)
{
    const uint32_t count = ar.readCount(2);
    if (ar.remaining() >= 0) // the count was checked against it
        list.reserve(list.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        bool isNew = false;
        T *element = ar.template readObjectAs<T>(&isNew);
        if (isNew) {
            if (!adopt) {
                delete element;
                throw ArchiveException(ArchiveException::BadIndex, ar.fileName());
            }
            adopt->emplace_back(element);
        }
        list.push_back(element);
    }
}

} // namespace ObList
