/*
 * Runs the life of a document: opening, saving, asking about changes, closing, and keeping its
 * views informed. Views and document point at each other, and AddView and RemoveView change both
 * sides together. When the last view goes, OnChangedViewList leads to OnCloseDocument, which has
 * the template delete the document; so after a call that can remove a view, the object may be
 * gone. Saving runs from DoFileSave through DoSave to OnSaveDocument, and the subclass supplies
 * the data through Serialize.
 */
#include "Document.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "ChildFrame.h"
#include "CommandId.h"
#include "DocManager.h"
#include "DocTemplate.h"
#include "FileException.h"
#include "Prompt.h"
#include "SaveFile.h"
#include "View.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Document::Document()
{
    onCommand(CommandId::FileClose, [this] {
        if (!SaveModified())
            return;
        // Nothing may follow this call in the handler, because it can delete the document.
        OnCloseDocument();
    });
    onCommand(CommandId::FileSave, [this] { DoFileSave(); });
    onCommand(CommandId::FileSaveAs, [this] { DoSave(QString()); });
}

Document::~Document()
{
    // Views outliving their document forget it.
    const QList<View *> views = m_views;
    m_views.clear();
    for (View *view : views)
        view->m_document = nullptr;
}

void Document::SetTitle(const QString &title)
{
    m_title = title;
    for (View *view : std::as_const(m_views)) {
        if (ChildFrame *frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle();
    }
}

void Document::SetPathName(const QString &path, bool addToRecentFiles)
{
    const QFileInfo info(path);
    m_pathName = QDir::cleanPath(info.absoluteFilePath());
    SetTitle(info.fileName());
    if (addToRecentFiles && m_template && m_template->docManager())
        m_template->docManager()->AddToRecentFileList(m_pathName);
}

void Document::AddView(View *view)
{
    if (!view || m_views.contains(view))
        return;
    // A view shows one document at a time. Taking it from its former document may close that
    // document, if this was its last view.
    if (view->m_document)
        view->m_document->RemoveView(view);
    m_views.append(view);
    view->m_document = this;
    OnChangedViewList();
}

void Document::RemoveView(View *view)
{
    if (!view || !m_views.removeOne(view))
        return;
    view->m_document = nullptr;
    // Has to stay last: with auto-delete on, losing the last view deletes this object inside the
    // call.
    OnChangedViewList();
}

void Document::UpdateAllViews(View *sender, int hint, SerialObject *hintObject)
{
    // A copy: a view's update may open or close views.
    const QList<View *> views = m_views;
    for (View *view : views) {
        // The lookup skips views closed by an earlier update. Views opened meanwhile are not in
        // the copy and get no call.
        if (view != sender && m_views.contains(view))
            view->OnUpdate(sender, hint, hintObject);
    }
}

bool Document::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const QString &path)
{
    // The file is opened before the contents are emptied, so a path that cannot be read leaves the
    // present data as it was.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reportFileError(file.errorString() + QStringLiteral(" (") + path + QLatin1Char(')'));
        return false;
    }
    DeleteContents();
    SetModifiedFlag(true); // a half-read document must not look clean
    try {
        Archive ar(&file, Archive::Load);
        Serialize(ar);
    } catch (const ArchiveException &e) {
        DeleteContents();
        reportFileError(e.text() + QStringLiteral(" (") + path + QLatin1Char(')'));
        return false;
    } catch (const FileException &e) {
        DeleteContents();
        reportFileError(e.errorText() + QStringLiteral(" (") + path + QLatin1Char(')'));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const QString &path)
{
    SaveFile file(path);
    QString error;
    if (!file.open(&error)) {
        reportFileError(error + QStringLiteral(" (") + path + QLatin1Char(')'));
        return false;
    }
    try {
        Archive ar(file.device(), Archive::Store);
        Serialize(ar);
        // The flush belongs inside the try block, so that an exception while the last data is
        // written is handled like one from Serialize.
        ar.flush();
    } catch (const ArchiveException &e) {
        // The error is handed to the SaveFile rather than shown here; commit below is the one
        // place that ends the save and reports its failure.
        file.setError(e.text());
    } catch (const FileException &e) {
        file.setError(e.errorText());
    }
    if (!file.commit(&error)) {
        reportFileError(error + QStringLiteral(" (") + path + QLatin1Char(')'));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument()
{
    // Removing the views below calls OnChangedViewList, and destroying frames may lead back here
    // as well; the flag keeps the close from starting a second time.
    if (m_closing)
        return;
    m_closing = true;
    const QList<View *> views = m_views;
    for (View *view : views) {
        // The frame is fetched while the view is still attached, and the view is detached before
        // the frame is destroyed.
        ChildFrame *frame = view->GetParentFrame();
        RemoveView(view);
        if (frame)
            frame->destroyFrame();
    }
    DeleteContents();
    // After RemoveDocument no member may be touched. A document that stays alive clears the flag
    // instead, so that it can be closed again later.
    if (m_autoDelete && m_template)
        m_template->RemoveDocument(this); // deletes this
    else
        m_closing = false;
}

bool Document::SaveModified()
{
    if (!IsModified())
        return true;
    const QString name = m_pathName.isEmpty() ? m_title : QFileInfo(m_pathName).fileName();
    const int answer = Prompt::current().messageBox(QStringLiteral("Save changes to %1?").arg(name),
                                                    MsgBox::YesNoCancel | MsgBox::IconWarning, 0);
    if (answer == MsgBox::IdCancel)
        return false;
    // For a document without a path this leads to the file dialog; cancelling there answers false
    // too, so the close that asked is stopped.
    if (answer == MsgBox::IdYes)
        return DoFileSave();
    return true;
}

bool Document::CanCloseFrame(ChildFrame *frame)
{
    // With two frames on the document the first closes without a question, and the second, now the
    // last, asks.
    for (const View *view : std::as_const(m_views)) {
        if (view->GetParentFrame() != frame)
            return true;
    }
    return SaveModified();
}

void Document::PreCloseFrame(ChildFrame *) {}

bool Document::DoSave(const QString &path, bool replace)
{
    QString target = path;
    if (target.isEmpty()) {
        QString proposal = m_pathName;
        QString filter;
        if (m_template) {
            const QString ext = m_template->GetDocString(DocTemplate::FilterExt);
            if (proposal.isEmpty())
                proposal = m_title + ext;
            const QString filterName = m_template->GetDocString(DocTemplate::FilterName);
            if (!filterName.isEmpty())
                filter = filterName;
        }
        target = Prompt::current().saveFileName(QStringLiteral("Save As"), proposal, filter);
        if (target.isEmpty())
            return false;
    }
    // The path changes after a successful write, so a failed Save As leaves the document tied to
    // its old file.
    if (!OnSaveDocument(target))
        return false;
    if (replace)
        SetPathName(target);
    return true;
}

bool Document::DoFileSave()
{
    if (m_pathName.isEmpty())
        return DoSave(QString());
    const QFileInfo info(m_pathName);
    // A file that was deleted since is written again under the same path; one that exists but is
    // write-protected leads to the file dialog.
    if (info.exists() && !info.isWritable())
        return DoSave(QString());
    return DoSave(m_pathName);
}

void Document::Serialize(Archive &) {}

void Document::DeleteContents() {}

void Document::OnChangedViewList()
{
    // While OnCloseDocument is removing the views itself, m_closing keeps the empty list from
    // starting another close.
    if (m_views.isEmpty() && m_autoDelete && !m_closing && m_template)
        OnCloseDocument();
}

void Document::reportFileError(const QString &text)
{
    Prompt::current().messageBox(text, MsgBox::Ok | MsgBox::IconError, 0);
}
