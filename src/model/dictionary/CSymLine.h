#pragma once

#include "SerialObject.h"

#include <QString>

#include <cstdint>
#include <vector>

class CObjType;

// A line symbol: a line style (named by its id) that relations drawn as lines
// may use, and the element types that may use it.
class CSymLine : public SerialObject
{
    KALV_DECLARE_CLASS(CSymLine)

public:
    enum Flag : uint32_t {
        FlagUserDefined = 0x01,
        FlagShowInLists = 0x02,
    };

    void Serialize(Archive &ar) override;

    int32_t m_id = 0;                       // ID: the line style the painter draws
    QString m_name;                         // NAME
    uint32_t m_bin = FlagShowInLists;       // BIN; other bits kept as read
    std::vector<CObjType *> m_elementTypes; // not owned
};

CSymLine *FindSymLineById(int32_t id); // none for 0 or absent
void DeleteSymLineList();
