/*
 * Reads and writes the type dictionary as a binary archive and picks the dictionary the program
 * starts with. Loading goes from readFile, which bounds the size and tests the version word, to
 * readLists, which fills and fixes up a new dictionary; the caller then makes it current. Saving
 * tests the types first and writes through a SaveFile. The current dictionary and the dictionary
 * file version are shared state that records consult while they load, so readLists sets both
 * before the first list.
 */
#include "DictFile.h"

#include "CAtrType.h"
#include "CAtrTypeVal.h"
#include "CDescriptor.h"
#include "CDrawTech.h"
#include "CIEFileSpec.h"
#include "CLayTempl.h"
#include "CObjType.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "DictVersions.h"
#include "DictXmlWriter.h"
#include "ModelState.h"
#include "TypeDictionary.h"
#include "UserDictConverter.h"

#include "NumberedMessages.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "BoundedFileRead.h"
#include "FileException.h"
#include "ObList.h"
#include "Prompt.h"
#include "SaveFile.h"
#include "Variant.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

QString DictFile::shippedPath(const QString &dictFolder)
{
    return dictFolder + QStringLiteral("/Obj.zun");
}

QString DictFile::userPath(const QString &dictFolder)
{
    return dictFolder + QStringLiteral("/ObjUsr.zun");
}

QString DictFile::xmlPath(const QString &dictFolder)
{
    return dictFolder + QStringLiteral("/ObjUsr.xml");
}

QString DictFile::versionText(uint32_t version)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version / 10000000)
        .arg(version / 100000 % 100)
        .arg(version / 1000 % 100)
        .arg(version % 1000);
}

// --- the lists ------------------------------------------------------------------------

std::unique_ptr<TypeDictionary> DictFile::readLists(Archive &ar, uint32_t version,
                                                    QString *errorMessage)
{
    // Must come before the first list, since Serialize methods such as the symbols' choose the old
    // or current layout by it.
    ModelState::setDictFileVersion(version);
    TypeDictionaryScope scope(std::make_unique<TypeDictionary>());
    TypeDictionary &dict = scope.dictionary();

    // This sequence is the file format and has to match writeLists list for list; moving one line
    // would misread what follows.
    ObList::read(ar, dict.AtrTypeValList);
    ObList::read(ar, dict.AtrTypeList);
    ObList::read(ar, dict.ObjTypeList);
    ObList::read(ar, dict.SymRectList);
    ObList::read(ar, dict.SymLineList);
    ObList::read(ar, dict.DescriptorList);
    FixUpDescriptorsAfterLoad();
    ObList::read(ar, dict.LayTemplList);
    FixUpLayTemplsAfterLoad();
    ObList::read(ar, dict.FileSpecList);
    // Older files have no such list. Reading it anyway would take data that is not there, so the
    // list stays empty.
    if (version >= DictVersions::DrawTechs)
        ObList::read(ar, dict.DrawTechList);
    // Runs once all lists are in, so these fix-ups can look in any of them. Attribute types go
    // first, and a failure there skips the object types, so the message tells of the first
    // failure.
    if (!FixUpAtrTypesAfterLoad(0, errorMessage) || !FixUpObjTypesAfterLoad(errorMessage))
        return nullptr;
    FixUpFileSpecsAfterLoad();
    // A type that could not be written back is refused at load, before the user can work with a
    // dictionary that cannot be saved.
    if (!checkStorable(dict, errorMessage))
        return nullptr;

    // Hand the filled dictionary out and make the previous one current again.
    std::unique_ptr<TypeDictionary> previous = scope.commit();
    // The scope gave back the previous dictionary; installing it returns the one it replaces,
    // which is the newly read dictionary.
    return TypeDictionary::setCurrent(std::move(previous));
}

void DictFile::writeLists(Archive &ar, const TypeDictionary &dict)
{
    // The program's own version is written whatever version the dictionary was read from. The
    // lists must therefore be in the current layout, and the drawing techniques need no condition
    // here as they do in readLists.
    ar << ModelState::ProgramVersion;
    ObList::write(ar, dict.AtrTypeValList);
    ObList::write(ar, dict.AtrTypeList);
    ObList::write(ar, dict.ObjTypeList);
    ObList::write(ar, dict.SymRectList);
    ObList::write(ar, dict.SymLineList);
    ObList::write(ar, dict.DescriptorList);
    ObList::write(ar, dict.LayTemplList);
    ObList::write(ar, dict.FileSpecList);
    ObList::write(ar, dict.DrawTechList);
}

bool DictFile::checkStorable(const TypeDictionary &dict, QString *errorMessage)
{
    for (const auto &type : dict.ObjTypeList) {
        if (!type->CanStore(errorMessage))
            return false;
    }
    return true;
}

namespace {
// The most a dictionary file may hold; the shipped one holds a few hundred KB.
constexpr qint64 MaxDictionaryBytes = qint64(64) * 1024 * 1024;
} // namespace

// --- whole files ---------------------------------------------------------------------

DictFile::Status DictFile::readFile(const QString &path,
                                    const std::function<bool(uint32_t)> &acceptVersion,
                                    Contents *out, QString *errorMessage)
{
    *out = Contents();
    // A dictionary is read whole before a record of it is taken: one that
    // never ends (a device, a pipe, which would not even open until written
    // to) or beyond all reason is refused as damaged.
    const QFileInfo info(path);
    // A path that does not exist passes this test and is left to the bounded read. The difference
    // matters to loadAtStartup, which warns about a damaged user copy but passes silently over one
    // that cannot be opened.
    if (info.exists() && !info.isFile()) {
        out->archiveCause = ArchiveException::Generic;
        if (errorMessage)
            *errorMessage = QStringLiteral("%1: it is not a file.").arg(path);
        return Status::Damaged;
    }
    QByteArray bytes;
    QString problem;
    switch (ReadFileBounded(path, MaxDictionaryBytes, &bytes, &problem)) {
    case BoundedRead::Whole:
        break;
    case BoundedRead::Unreadable:
        if (errorMessage)
            *errorMessage = QStringLiteral("%1: %2").arg(path, problem);
        return Status::CannotOpen;
    case BoundedRead::TooLarge:
    case BoundedRead::Stopped:
        out->archiveCause = ArchiveException::Generic;
        if (errorMessage)
            *errorMessage = QStringLiteral("%1: %2").arg(path, problem);
        return Status::Damaged;
    }
    // The buffer works directly on bytes, which must stay alive and unchanged until the archive is
    // done.
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    try {
        Archive ar(&file, Archive::Load);
        ar.setFileName(path);
        ar >> out->version;
        // Tested before any list is read, because the layout of the lists depends on the version.
        // No message is set: the caller finds the number in out->version. An empty acceptVersion
        // takes every version.
        if (acceptVersion && !acceptVersion(out->version))
            return Status::BadVersion;
        QString problem;
        out->dictionary = readLists(ar, out->version, &problem);
        if (!out->dictionary) {
            out->archiveCause = ArchiveException::BadIndex;
            if (errorMessage)
                *errorMessage = QStringLiteral("%1: %2").arg(path, problem);
            return Status::Damaged;
        }
    } catch (const ArchiveException &e) {
        out->dictionary.reset();
        out->archiveCause = e.cause();
        if (errorMessage)
            *errorMessage = QStringLiteral("%1: %2").arg(path, e.text());
        return Status::Damaged;
    } catch (const FileException &e) {
        out->dictionary.reset();
        out->archiveCause = ArchiveException::Generic;
        if (errorMessage)
            *errorMessage = QStringLiteral("%1: %2").arg(path, e.errorText());
        return Status::Damaged;
    }
    return Status::Ok;
}

bool DictFile::writeFile(const QString &path, const TypeDictionary &dict, QString *errorMessage)
{
    // readLists made the same test, but the dictionary may have changed since. Testing before the
    // file is opened means a refused dictionary causes no writing at all.
    if (!checkStorable(dict, errorMessage))
        return false;
    SaveFile file(path);
    if (!file.open(errorMessage))
        return false;
    try {
        Archive ar(file.device(), Archive::Store);
        ar.setFileName(path);
        writeLists(ar, dict);
        // Flushed inside the try block, so that an error in writing the buffered rest is caught
        // here and reaches the file's error.
        ar.flush();
    } catch (const FileException &e) {
        // The error is handed to the file instead of returned, so every failure in writing passes
        // through the commit below.
        file.setError(e.errorText());
    } catch (const ArchiveException &e) {
        file.setError(e.text());
    }
    if (!file.commit(errorMessage)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("%1: %2").arg(path, *errorMessage);
        return false;
    }
    return true;
}

void DictFile::reportVersion(const QString &path, uint32_t version)
{
    ShowNumberedMessage(3, Variant::fromString(path), Variant::fromString(versionText(version)),
                        Variant::fromString(versionText(ModelState::ProgramVersion)));
}

// --- start-up and Save Options ----------------------------------------------------------

bool DictFile::loadAtStartup(const QString &dictFolder, const QString &userFolder)
{
    const uint32_t program = ModelState::ProgramVersion;
    Contents contents;
    QString problem;

    const QString user = userPath(userFolder.isEmpty() ? dictFolder : userFolder);
    // An older user copy is accepted because it can be converted afterwards; the shipped file
    // further down must match the program's version exactly.
    const Status userStatus = readFile(
        user, [program](uint32_t v) { return v <= program; }, &contents, &problem);
    switch (userStatus) {
    case Status::Ok:
        // Made current before the conversion, since convert is given just the folder and the old
        // version and no dictionary.
        TypeDictionary::setCurrent(std::move(contents.dictionary));
        if (contents.version < program)
            return UserDictConverter::convert(dictFolder, contents.version);
        return true;
    case Status::BadVersion:
        reportVersion(user, contents.version);
        return false;
    case Status::Damaged:
        // A user copy that cannot be read must not lock the user out.
        Prompt::current().messageBox(
            QStringLiteral("The user dictionary cannot be read and is not used:\n%1\n"
                           "The shipped dictionary is read instead.")
                .arg(problem),
            MsgBox::Ok | MsgBox::IconWarning, 0);
        break;
    // No user copy that can be opened is an ordinary case, for example before options were first
    // saved, so nothing is shown.
    case Status::CannotOpen:
        break;
    }

    const QString shipped = shippedPath(dictFolder);
    // A trial open, so that a failure is thrown as a FileException with the device's own error;
    // readFile would reduce it to a status.
    QFile probe(shipped);
    if (!probe.open(QIODevice::ReadOnly))
        throw FileException::fromDevice(probe);
    probe.close();
    // readFile resets contents first, so no version or cause from the user copy is left to mislead
    // the code below.
    const Status status = readFile(
        shipped, [program](uint32_t v) { return v == program; }, &contents, &problem);
    switch (status) {
    case Status::Ok:
        TypeDictionary::setCurrent(std::move(contents.dictionary));
        return true;
    case Status::BadVersion:
        reportVersion(shipped, contents.version);
        return false;
    case Status::CannotOpen:
    case Status::Damaged:
        break;
    }
    // CannotOpen can still occur after the trial open, when reading fails. It sets no cause, so 0
    // is replaced by Generic.
    throw ArchiveException(
        contents.archiveCause ? contents.archiveCause : int(ArchiveException::Generic), shipped);
}

bool DictFile::saveOptions(const QString &userFolder, QString *errorMessage)
{
    const TypeDictionary &dict = TypeDictionary::current();
    if (!writeFile(userPath(userFolder), dict, errorMessage))
        return false;
    // If this fails, the binary file has already been replaced. The modified flag stays set, so
    // the options still count as unsaved.
    if (!DictXmlWriter::writeFile(xmlPath(userFolder), dict, errorMessage))
        return false;
    ModelState::setOptionsModified(false);
    return true;
}
