#pragma once

#include "SerialObject.h"

#include <QString>

#include <cstdint>
#include <vector>

class CObjType;

// A rectangle symbol: a shape (named by its id) that objects, and relations
// drawn as boxes, may be drawn with, and the element types that may use it.
class CSymRect : public SerialObject
{
    KALV_DECLARE_CLASS(CSymRect)

public:
    enum Flag : uint32_t {
        FlagUserDefined = 0x01,
        FlagShowInLists = 0x02,
    };

    void Serialize(Archive &ar) override;

    int32_t m_id = 0;                       // ID: the shape the painter draws
    int32_t m_roundness = 0;                // ROUNDNESS: corner rounding
    QString m_name;                         // NAME
    uint32_t m_bin = FlagShowInLists;       // BIN; other bits kept as read
    std::vector<CObjType *> m_elementTypes; // not owned
};

CSymRect *FindSymRectById(int32_t id); // none for 0 or absent
void DeleteSymRectList();
