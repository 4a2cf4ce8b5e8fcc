#pragma once

#include <QString>

#include <cstdint>

class TypeDictionary;

// Carries a user's dictionary copy of an older version over into the shipped
// dictionary: user-defined attributes of types that still exist (with their
// values), their kind-20 defaults, the file specifications and the user's own
// layout templates. Everything else of the user copy is replaced by the
// shipped file's contents.
class UserDictConverter
{
public:
    // The current dictionary is the user copy read from a file of userVersion.
    // Reads the shipped file, merges, and makes the result current with the
    // options-modified flag set. False when the shipped file's version is not
    // the program's (message 3 shown). Throws FileException when the shipped
    // file cannot be opened and ArchiveException when it is damaged.
    static bool convert(const QString &dictFolder, uint32_t userVersion);

    // The merge itself: moves what survives of `user` into `shipped`, which
    // must be the current dictionary. `user` keeps what is left for deletion.
    static void merge(TypeDictionary &user, TypeDictionary &shipped);
};
