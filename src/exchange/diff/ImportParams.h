#pragma once

#include <vector>

class CObjType;
class CProjDoc;

// What an import from another open project works with: the two projects, the
// object types taking part and the four options. The parameters dialog fills
// it on OK; the difference builder and the executor read it.
struct ImportParams
{
    CProjDoc *source = nullptr;    // not owned
    CProjDoc *target = nullptr;    // not owned
    std::vector<CObjType *> types; // not owned: the dictionary's
    bool deleteMissing = false;
    bool onlySelectedRelations = true;
    bool checkDates = false;
    bool copyDates = true;

    bool isSelected(const CObjType *type) const;
};

// Whether an import from another project offers the type: an object type,
// not the site (142) nor type 87, of no hidden kind (code 4), and of the
// intermediate kind (code 3) only for flows (34) and communications (41).
bool IsImportOfferedType(const CObjType *type);
