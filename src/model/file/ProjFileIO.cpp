// Reading and writing the compound file of a project document.

#include "ProjFileIO.h"

#include "CProjDoc.h"
#include "CProjDocItem.h"

#include "CompoundFileWriter.h"
#include "DocManager.h"
#include "FileLock.h"
#include "HeapGrowthAdvice.h"
#include "Prompt.h"
#include "SaveFile.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

ProjFileIO::ProjFileIO(CProjDoc &doc) : m_doc(doc) {}

ProjFileIO::~ProjFileIO() = default;

const QString &ProjFileIO::contentsStreamName()
{
    static const QString name = QStringLiteral("Contents");
    return name;
}

void ProjFileIO::showRefusal(const QString &text)
{
    Prompt::current().messageBox(text, MsgBox::Ok | MsgBox::IconError, 0);
}

QString ProjFileIO::withFileName(const QString &text, const QString &fileName)
{
    // A text that names the file already (a refusal, an archive's cause
    // with its path) says where once.
    if (fileName.isEmpty() || text.contains(fileName)
        || text.contains(QDir::toNativeSeparators(fileName)))
        return text;
    return QStringLiteral("%1\n%2").arg(fileName, text);
}

CompoundStorage ProjFileIO::openedRoot() const
{
    return m_file ? m_file->root() : CompoundStorage();
}

bool ProjFileIO::Open(const QString &path, QString *errorMessage)
{
    m_refusalShown = false;
    m_openDeclined = false;
    if (m_doc.IsPathOpenElsewhere(path)) {
        showRefusal(QStringLiteral("Document already open!"));
        m_refusalShown = true;
        if (errorMessage)
            errorMessage->clear();
        return false;
    }
    m_doc.CloseJournal();
    m_doc.DeleteContents();
    m_file.reset();
    auto file = std::make_unique<CompoundFile>();
    QString error;
    bool readOnly = m_doc.IsReadOnly();
    bool opened =
        file->open(path, readOnly ? CompoundFile::ReadOnly : CompoundFile::ReadWrite, &error);
    if (!opened && !readOnly
        && (file->failure() == CompoundFile::Failure::Locked
            || file->failure() == CompoundFile::Failure::AccessDenied)) {
        // A project the user may not write (a file or folder of another
        // user, an installed demo) is read-only, not locked by anyone.
        const QString why =
            file->failure() == CompoundFile::Failure::Locked
                ? QStringLiteral("The project you want to open is locked by another user. ")
                : QStringLiteral("The project you want to open is read-only.\n%1\n").arg(error);
        const int answer = Prompt::current().messageBox(
            why + QStringLiteral("Do you want to open the project in ReadOnly-mode?"),
            MsgBox::YesNo | MsgBox::IconQuestion, 0);
        if (answer != MsgBox::IdYes) {
            if (errorMessage)
                errorMessage->clear();
            m_doc.m_loadError.clear();
            m_refusalShown = true; // the user said no: nothing more to say
            m_openDeclined = true;
            return false;
        }
        readOnly = true;
        opened = file->open(path, CompoundFile::ReadOnly, &error);
    }
    if (!opened) {
        if (errorMessage)
            *errorMessage = withFileName(error, path);
        return false;
    }
    m_doc.setReadOnly(readOnly);
    // The model takes about eight times its file's size in memory.
    const HeapGrowthAdvice heapAdvice(std::size_t(QFileInfo(path).size()) * 8);
    // The records are read where they lie in the file, a piece at a time:
    // a copy of the whole stream would cost as much memory as the file, and
    // a page fault for every few kilobytes of it, at every open.
    const std::unique_ptr<QIODevice> contents =
        file->root().openStream(contentsStreamName(), &error);
    if (!contents) {
        if (errorMessage)
            *errorMessage = withFileName(error, path);
        return false;
    }
    m_refusalShown = false;
    m_doc.SetPathName(path, false);
    // The project's data files and sites lie beside it.
    m_doc.SetDataFolders();
    const bool keepReadOnly = m_doc.IsReadOnly();
    if (!m_doc.LoadContents(*contents, path, errorMessage)) {
        m_doc.setReadOnly(keepReadOnly);
        return false;
    }
    m_doc.setReadOnly(keepReadOnly);
    // Read whole, the project needs no copy that a save of a process which
    // ended before its rename left beside it.
    if (!m_doc.IsReadOnly())
        SaveFile::removeLeftovers(path, FileLock::takeDeadHolderSince(path));
    m_file = std::move(file);

    // A read-only project has no journal: another instance writes this one.
    if (!m_doc.IsReadOnly() && !m_doc.StartJournal(path, errorMessage)) {
        m_refusalShown = !errorMessage || errorMessage->isEmpty();
        m_doc.DeleteContents();
        m_file.reset();
        return false;
    }
    m_doc.SetTitle(QString());
    if (m_doc.journalReplayed()) {
        // What was recovered is saved at once, so that a second crash cannot
        // cost it; only then does the journal start afresh. A failed save
        // keeps it in the journal instead.
        QString saveError;
        const bool saved = Save(path, &saveError);
        if (!saved)
            showRefusal(
                QStringLiteral("The recovered project could not be saved:\n%1").arg(saveError));
        m_doc.FinishRecovery(path, saved);
    }
    return true;
}

bool ProjFileIO::write(const QString &path, QString *errorMessage)
{
    const CompoundStorage root = openedRoot();
    CompoundFileWriter writer(path);
    QString error;
    if (!writer.open(&error)) {
        if (errorMessage)
            *errorMessage = withFileName(error, path);
        return false;
    }
    if (root.isValid() && !root.classId().isEmpty())
        writer.setClassId(root.classId());
    // The archive goes into the file as it is made: a large project's stream
    // is never held whole in memory, and its cost follows the bytes written.
    writer.writeStream(contentsStreamName(), [this](QIODevice *stream, QString *error) {
        return m_doc.StoreContents(*stream, error);
    });
    for (const auto &item : m_doc.m_items) {
        const QString name = CProjDoc::itemStorageName(item->m_number);
        if (!root.isValid() || root.entryType(name) != CompoundStorage::EntryType::Storage)
            continue; // nothing was read for it: the record alone goes back
        QString storageError;
        const CompoundStorage storage = root.storage(name, &storageError);
        if (storage.isValid())
            writer.copyStorage(storage, name);
    }
    if (!writer.commit(&error)) {
        if (errorMessage)
            *errorMessage = withFileName(error, path);
        return false;
    }
    return true;
}

bool ProjFileIO::Save(const QString &path, QString *errorMessage)
{
    auto refuse = [&](const QString &text) {
        if (errorMessage)
            *errorMessage = text;
        return false;
    };
    const QString current = m_doc.GetPathName();
    const bool samePath = !current.isEmpty() && DocManager::samePath(current, path);
    if (!current.isEmpty() && !samePath && m_doc.IsPathOpenElsewhere(path))
        return refuse(QStringLiteral("File with this name is already open!"));
    if (samePath && m_doc.IsReadOnly())
        return refuse(withFileName(QStringLiteral("The project is open read-only; save it "
                                                  "under another name."),
                                   path));
    if (!samePath && FileLock::isHeld(path))
        return refuse(withFileName(QStringLiteral("The project is locked by another user."), path));

    // The undo history goes only once the new file is safely in place.
    if (!write(path, errorMessage))
        return false;
    m_doc.m_undoList.Reset();
    m_doc.m_journalFile.markSaved();
    m_doc.m_savedDate = m_doc.documentDate();
    const bool hadJournal = m_doc.m_journalFile.ownsJournal();
    if (m_file && !samePath) {
        // The project now lives at the new path: hold that file instead.
        auto file = std::make_unique<CompoundFile>();
        QString error;
        if (file->open(path, CompoundFile::ReadWrite, &error)) {
            m_file = std::move(file);
            m_doc.setReadOnly(false);
        }
    }
    m_doc.SetPathName(path, false);
    if (!samePath)
        m_doc.SetDataFolders(); // the data files and sites follow the project
    if (hadJournal || (m_file && !m_doc.IsReadOnly() && !samePath)) {
        if (hadJournal && !samePath)
            m_doc.CloseJournal(); // the old project's journal goes with its path
        m_doc.m_journalFile.Renew(path);
    }
    m_doc.SetTitle(QString());
    return true;
}
