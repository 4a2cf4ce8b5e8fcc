#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CAtrType;
class CObjType;
class CProjDoc;

// The user-defined attribute edits of one type, collected until they are
// applied to the dictionary in one step.
struct UserAtrChanges
{
    // New attributes, not yet in the type (owned).
    std::vector<std::unique_ptr<CAtrType>> added;
    // Edited copies of attributes of the type (owned); each carries the id of
    // the attribute it copies in its ID_DOM until it is applied.
    std::vector<std::unique_ptr<CAtrType>> changed;
    // Attributes of the type to delete (owned by the dictionary).
    std::vector<CAtrType *> doomed;

    bool empty() const { return added.empty() && changed.empty() && doomed.empty(); }
    // Drops what is collected (the new attributes and copies are deleted).
    void discard();
};

// The sequence number a new attribute gets: one more than the highest among
// the listed ones, at least 2001.
int32_t NextUserAtrSeqNr(const std::vector<const CAtrType *> &listed);
// A new user-defined text attribute numbered after the listed ones.
std::unique_ptr<CAtrType> NewUserAtr(const std::vector<const CAtrType *> &listed);

// Applies the collected changes to the type and the dictionary: deletions
// (every reference of the dictionary to a deleted attribute moves to the
// type's name attribute; conditions on it are cleared), then the edited
// copies, then the new attributes. The objects of the type in every open
// project keep their values in step with the type's value slots; as the undo
// records and journals of those projects hold values in the old layout, they
// are emptied when the layout changes. Marks the options modified. The lists
// are empty afterwards.
void ApplyUserAtrChanges(CObjType *type, UserAtrChanges &changes,
                         const std::vector<CProjDoc *> &openDocs);
