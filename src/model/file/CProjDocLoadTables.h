#pragma once

#include "AttrMatching.h"

#include <cstdint>
#include <vector>

class CAtrType;
class CObjType;

// What a project read builds and keeps until it ends: the attributes it made
// for stored ones (taken out again when the read fails) and the foreign
// symbols the file named.
struct CProjDocLoadTables
{
    struct CreatedAtr
    {
        CAtrType *atr = nullptr; // owned by the dictionary's attribute list
        CObjType *type = nullptr;
    };
    std::vector<AtrCreation> pendingCreations;
    std::vector<CreatedAtr> created;
    bool fileHadMismatch = false;
    // The object count of the header, held against the object list.
    uint32_t headerObjectCount = 0;
};
