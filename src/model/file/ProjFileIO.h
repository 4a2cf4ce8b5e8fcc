#pragma once

#include "CompoundFile.h"

#include <QString>

#include <memory>

class CProjDoc;

// Reading and writing a project document's compound file: the "Contents"
// stream with the archive of the document, and the storages of embedded
// items copied from the file last read. Holds that file while the project is
// open, and with it the lock that keeps another instance from writing it.
//
// Owned by its document, which forwards OnOpenDocument and OnSaveDocument
// here; the archive itself is the document's (CProjDoc::Serialize).
class ProjFileIO
{
public:
    explicit ProjFileIO(CProjDoc &doc);
    ~ProjFileIO();
    ProjFileIO(const ProjFileIO &) = delete;
    ProjFileIO &operator=(const ProjFileIO &) = delete;

    // The contracts are those of CProjDoc::OnOpenDocument and OnSaveDocument
    // with an error message.
    bool Open(const QString &path, QString *errorMessage);
    bool Save(const QString &path, QString *errorMessage);

    // The root storage of the file last read (invalid for a new project).
    CompoundStorage openedRoot() const;
    // Lets go of the file last read, and of its lock.
    void Release() { m_file.reset(); }

    // A refusal has shown its own box already.
    bool refusalShown() const { return m_refusalShown; }
    void setRefusalShown(bool shown) { m_refusalShown = shown; }
    // The user chose not to open the file (locked, not opened read-only).
    bool openDeclined() const { return m_openDeclined; }

    static const QString &contentsStreamName();
    // A file error's text with the file's name before it.
    static QString withFileName(const QString &text, const QString &fileName);
    // Tells the user why a file is not read or written.
    static void showRefusal(const QString &text);

private:
    bool write(const QString &path, QString *errorMessage);

    CProjDoc &m_doc;
    std::unique_ptr<CompoundFile> m_file; // the file last read (holds its lock)
    bool m_refusalShown = false;
    bool m_openDeclined = false;
};
