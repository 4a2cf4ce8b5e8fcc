#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class Archive;
class TypeDictionary;

// The dictionary-definition file ("Obj.zun" shipped, "ObjUsr.zun" the user's
// copy): a version word, then the nine lists of the type dictionary in their
// order (the drawing techniques only from version 30100000 on). Reading fills a
// new dictionary, runs the fix-ups that resolve stored ids, and checks that
// every type can be written back whole.
class DictFile
{
public:
    static QString shippedPath(const QString &dictFolder); // ".../Obj.zun"
    static QString userPath(const QString &dictFolder);    // ".../ObjUsr.zun"
    static QString xmlPath(const QString &dictFolder);     // ".../ObjUsr.xml"
    // A version word as "%d.%d.%d.%d" (30500000 is 3.5.0.0).
    static QString versionText(uint32_t version);

    // Reads the lists that follow the version word. The new dictionary is the
    // current one while it is read and fixed up (records and fix-ups look
    // types and attributes up there); the previous one is current again
    // afterwards. The dictionary file version is set to `version` and stays.
    // Throws ArchiveException for a malformed archive; null with a message
    // when references cannot be resolved or a type is incomplete.
    static std::unique_ptr<TypeDictionary> readLists(Archive &ar, uint32_t version,
                                                     QString *errorMessage);
    // Writes the program's version word and the nine lists.
    static void writeLists(Archive &ar, const TypeDictionary &dictionary);
    // False, naming the first type that cannot be stored whole.
    static bool checkStorable(const TypeDictionary &dictionary, QString *errorMessage);

    enum class Status {
        Ok,
        CannotOpen,
        BadVersion,
        Damaged
    };
    struct Contents
    {
        std::unique_ptr<TypeDictionary> dictionary;
        uint32_t version = 0;
        int archiveCause = 0; // the archive exception's cause when Damaged
    };
    // Reads a whole file. acceptVersion decides on the version word before
    // anything else is read (BadVersion, with Contents::version set).
    static Status readFile(const QString &path, const std::function<bool(uint32_t)> &acceptVersion,
                           Contents *out, QString *errorMessage);
    // Writes a dictionary through a temporary file renamed over the target, so
    // a failure leaves the old file whole. False with a message on failure or
    // when a type cannot be stored.
    static bool writeFile(const QString &path, const TypeDictionary &dictionary,
                          QString *errorMessage);

    // The start-up load: the user's copy (in userFolder, by default the
    // dictionary folder) when it can be read, else the shipped file. A
    // damaged user copy is reported and the shipped file read instead. A
    // user copy newer than the program, or a shipped file of another
    // version, shows message 3 and answers false; an older user copy is
    // converted (false ends start-up). On success the dictionary is current.
    // Throws FileException when the shipped file cannot be opened and
    // ArchiveException (with its path) when it is damaged.
    static bool loadAtStartup(const QString &dictFolder, const QString &userFolder = QString());

    // Save Options: writes "ObjUsr.zun" and "ObjUsr.xml" of the current
    // dictionary into the user's dictionary folder, each through a temporary
    // file, and clears the options-modified flag. False with a message when
    // anything failed (a failed "ObjUsr.zun" leaves both files as they were).
    static bool saveOptions(const QString &userFolder, QString *errorMessage);

    // Shows numbered message 3 for a file whose version does not fit.
    static void reportVersion(const QString &path, uint32_t version);
};
