#pragma once

#include <memory>

// The position of an element in an object list (owning std::unique_ptr lists
// or lists of plain pointers), counted from 0; -1 when absent.
template <class List, class T>
int GetListIndex(const List &list, const T *element)
{
    int index = 0;
    for (const auto &item : list) {
        if (std::to_address(item) == element)
            return index;
        ++index;
    }
    return -1;
}
