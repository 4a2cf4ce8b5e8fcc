/*
 * Creates a document, its frame and its view as one set and takes the set apart again when a step
 * fails. OpenDocumentFile puts the new document into the template's list first, attaches frame and
 * view, and then lets the document load itself. Loading can show prompts, during which the
 * document or the frame may vanish, so both are checked again before use. The list owns the
 * documents: taking one out of it deletes it.
 */
#include "DocTemplate.h"

#include "ChildFrame.h"
#include "DocManager.h"
#include "Document.h"
#include "Prompt.h"
#include "View.h"

#include <QMdiArea>
#include <QPointer>

DocTemplate::DocTemplate(int resourceId, const QString &docString, DocumentFactory documentFactory,
                         FrameFactory frameFactory, ViewFactory viewFactory)
    : m_resourceId(resourceId),
      m_docStrings(docString.split(QLatin1Char('\n'))),
      m_documentFactory(std::move(documentFactory)),
      m_frameFactory(std::move(frameFactory)),
      m_viewFactory(std::move(viewFactory))
{}

DocTemplate::~DocTemplate() = default;

QString DocTemplate::GetDocString(DocStringIndex index) const
{
    // A document string with fewer fields than the enum gives an empty string for each missing
    // one.
    return index < m_docStrings.size() ? m_docStrings.at(index) : QString();
}

DocTemplate::Confidence DocTemplate::MatchDocType(const QString &path, Document **match) const
{
    *match = nullptr;
    for (const auto &doc : m_documents) {
        // An unsaved document has no path and cannot match any file.
        if (!doc->GetPathName().isEmpty() && DocManager::samePath(doc->GetPathName(), path)) {
            *match = doc.get();
            return yesAlreadyOpen;
        }
    }
    const QStringList extensions =
        GetDocString(FilterExt).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &ext : extensions) {
        // The extension is compared as a plain ending, ignoring case: with the filter ".abc;.xyz",
        // "Plan.XYZ" matches at the second entry.
        if (path.endsWith(ext.trimmed(), Qt::CaseInsensitive))
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

Document *DocTemplate::OpenDocumentFile(const QString &path, bool makeVisible)
{
    m_lastOpenDeclined = false;
    Document *doc = CreateNewDocument();
    if (!doc) {
        Prompt::current().messageBox(QStringLiteral("Failed to create empty document."),
                                     MsgBox::Ok | MsgBox::IconError, 0);
        return nullptr;
    }
    ChildFrame *frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        Prompt::current().messageBox(QStringLiteral("Failed to create empty document."),
                                     MsgBox::Ok | MsgBox::IconError, 0);
        RemoveDocument(doc);
        return nullptr;
    }
    // The document is found again by looking in the list, but the frame is in no list here, so a
    // QPointer tells whether it was destroyed meanwhile.
    const QPointer<ChildFrame> guardedFrame = frame;
    bool opened;
    if (path.isEmpty()) {
        SetDefaultTitle(doc);
        opened = doc->OnNewDocument();
    } else {
        opened = doc->OnOpenDocument(path);
    }
    // While the open asked the user something, the program may have closed
    // every document (it is ending): nothing of this one is left to use.
    if (!containsDocument(doc)) {
        if (guardedFrame)
            guardedFrame->destroyFrame();
        return nullptr;
    }
    if (!opened) {
        // This must be read before the frame goes, since destroying the frame can delete the
        // document.
        m_lastOpenDeclined = doc->openDeclined();
        // Losing its only view closes an auto-deleting document; delete the
        // document in any case.
        if (guardedFrame)
            guardedFrame->destroyFrame();
        if (containsDocument(doc))
            RemoveDocument(doc);
        return nullptr;
    }
    // The document can outlive its frame here when it does not delete itself; without a frame it
    // is dropped as a failed open.
    if (!guardedFrame) {
        RemoveDocument(doc);
        return nullptr;
    }
    // The path is set after loading has succeeded, so a file that failed to open neither becomes
    // the title nor enters the recent files.
    if (!path.isEmpty())
        doc->SetPathName(path);
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

Document *DocTemplate::CreateNewDocument()
{
    std::unique_ptr<Document> doc = m_documentFactory ? m_documentFactory() : nullptr;
    if (!doc)
        return nullptr;
    Document *raw = doc.get();
    AddDocument(std::move(doc));
    return raw;
}

ChildFrame *DocTemplate::CreateNewFrame(Document *doc, ChildFrame *)
{
    ChildFrame *frame = m_frameFactory ? m_frameFactory() : nullptr;
    if (!frame)
        return nullptr;
    frame->m_template = this;
    View *view = m_viewFactory ? m_viewFactory() : nullptr;
    // A view without a parent was not taken over by the frame and has to be deleted here; one with
    // a parent is left to it.
    if (!view || !frame->OnCreateClient(view)) {
        if (view && !view->parent())
            delete view;
        delete frame;
        return nullptr;
    }
    // The view joins the document after it sits in the frame, so a failed frame never shows up in
    // the document's view list.
    if (doc)
        doc->AddView(view);
    if (m_manager && m_manager->mdiArea())
        m_manager->mdiArea()->addSubWindow(frame);
    return frame;
}

void DocTemplate::InitialUpdateFrame(ChildFrame *frame, Document *, bool makeVisible)
{
    if (View *view = frame->GetActiveView())
        view->OnInitialUpdate();
    frame->OnUpdateFrameTitle();
    if (makeVisible)
        frame->ActivateFrame();
}

void DocTemplate::SetDefaultTitle(Document *doc)
{
    // With the name "Sheet" the titles run Sheet1, Sheet2 and so on. The count never goes back, so
    // closing Sheet2 does not free its number.
    const QString name = GetDocString(DocName);
    doc->SetTitle(name.isEmpty() ? QStringLiteral("Untitled")
                                 : name + QString::number(++m_untitledCount));
}

QList<Document *> DocTemplate::documents() const
{
    QList<Document *> list;
    list.reserve(qsizetype(m_documents.size()));
    for (const auto &doc : m_documents)
        list.append(doc.get());
    return list;
}

bool DocTemplate::containsDocument(const Document *doc) const
{
    // Compares addresses without following doc, so it may be asked about a document that has
    // already been deleted.
    for (const auto &owned : m_documents) {
        if (owned.get() == doc)
            return true;
    }
    return false;
}

void DocTemplate::AddDocument(std::unique_ptr<Document> doc)
{
    doc->m_template = this;
    m_documents.push_back(std::move(doc));
}

void DocTemplate::RemoveDocument(Document *doc)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() == doc) {
            // Ownership moves out before the entry is erased, so while the document's destructor
            // runs the list no longer contains it.
            std::unique_ptr<Document> owned = std::move(*it);
            m_documents.erase(it);
            return; // owned deletes the document here
        }
    }
}

void DocTemplate::CloseAllDocuments()
{
    // Works on a copy, because closing a document changes m_documents; each entry is looked up
    // again, as an earlier close may have removed it.
    const QList<Document *> docs = documents();
    for (Document *doc : docs) {
        if (containsDocument(doc))
            doc->OnCloseDocument();
        if (containsDocument(doc)) // one that does not delete itself
            RemoveDocument(doc);
    }
}

ChildFrame *DocTemplate::createFrameOf(Document *doc, int resourceId, DocTemplate **used)
{
    // A missing link anywhere (no document, template, manager or matching id) ends in null, and
    // *used is then set to null as well.
    DocTemplate *own = doc ? doc->GetDocTemplate() : nullptr;
    DocManager *manager = own ? own->docManager() : nullptr;
    DocTemplate *tmpl = manager ? manager->findTemplate(resourceId) : nullptr;
    if (used)
        *used = tmpl;
    return tmpl ? tmpl->CreateNewFrame(doc, nullptr) : nullptr;
}

View *DocTemplate::viewOf(ChildFrame *frame)
{
    return frame->GetActiveView();
}

void DocTemplate::destroy(ChildFrame *frame)
{
    frame->destroyFrame();
}
