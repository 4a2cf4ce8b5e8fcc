#pragma once

#include <memory>
#include <vector>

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

// Takes an element out of an owning list and hands it over; null when the
// list does not hold it.
template <class T>
std::unique_ptr<T> TakeFromList(std::vector<std::unique_ptr<T>> &list, const T *element)
{
    const int index = GetListIndex(list, element);
    if (index < 0)
        return nullptr;
    std::unique_ptr<T> taken = std::move(list[size_t(index)]);
    list.erase(list.begin() + index);
    return taken;
}

// The element at a row of a list of plain pointers; null outside the list.
template <class T>
T *ListItemAt(const std::vector<T *> &list, int row)
{
    return row >= 0 && size_t(row) < list.size() ? list[size_t(row)] : nullptr;
}
