/*
 * Chooses the template that opens a file and carries saving and closing across the documents of
 * all templates. A template is given a pointer back to the manager when it is added, and through
 * it reaches the MDI area, the recent files and the other templates. Closing asks nothing, so a
 * caller that wants the user asked runs SaveAllModified first and closes when it answers true.
 */
#include "DocManager.h"

#include "ChildFrame.h"
#include "DocTemplate.h"
#include "Document.h"
#include "Prompt.h"
#include "View.h"

#include <QDir>
#include <QFileInfo>

DocManager::DocManager() = default;

DocManager::~DocManager()
{
    // Documents go before their templates.
    for (auto &docTemplate : m_templates)
        docTemplate->m_documents.clear();
}

DocTemplate *DocManager::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate)
{
    docTemplate->m_manager = this;
    m_templates.push_back(std::move(docTemplate));
    return m_templates.back().get();
}

QList<DocTemplate *> DocManager::templates() const
{
    QList<DocTemplate *> list;
    for (const auto &docTemplate : m_templates)
        list.append(docTemplate.get());
    return list;
}

DocTemplate *DocManager::findTemplate(int resourceId) const
{
    for (const auto &docTemplate : m_templates) {
        if (docTemplate->resourceId() == resourceId)
            return docTemplate.get();
    }
    return nullptr;
}

QList<Document *> DocManager::documents() const
{
    QList<Document *> list;
    for (const auto &docTemplate : m_templates)
        list += docTemplate->documents();
    return list;
}

Document *DocManager::OpenDocumentFile(const QString &path)
{
    DocTemplate *best = nullptr;
    DocTemplate::Confidence bestMatch = DocTemplate::noAttempt;
    Document *open = nullptr;
    for (const auto &docTemplate : m_templates) {
        Document *match = nullptr;
        const DocTemplate::Confidence confidence = docTemplate->MatchDocType(path, &match);
        // The comparison is strict, so among equally good templates the one added first wins.
        if (confidence > bestMatch) {
            bestMatch = confidence;
            best = docTemplate.get();
        }
        // A document that is already open ends the search; templates further down are not asked.
        if (confidence == DocTemplate::yesAlreadyOpen) {
            open = match;
            break;
        }
    }
    if (open) {
        if (!open->views().isEmpty()) {
            if (ChildFrame *frame = open->views().constFirst()->GetParentFrame())
                frame->ActivateFrame();
        }
        return open;
    }
    if (!best) {
        Prompt::current().messageBox(QStringLiteral("Failed to open document."),
                                     MsgBox::Ok | MsgBox::IconError, 0);
        return nullptr;
    }
    return best->OpenDocumentFile(path);
}

bool DocManager::SaveAllModified()
{
    // A refusal stops the loop at once: documents saved before it stay saved, and later ones are
    // not asked.
    for (Document *doc : documents()) {
        if (!doc->SaveModified())
            return false;
    }
    return true;
}

void DocManager::CloseAllDocuments()
{
    for (const auto &docTemplate : m_templates)
        docTemplate->CloseAllDocuments();
}

bool DocManager::samePath(const QString &a, const QString &b)
{
    auto key = [](const QString &path) {
        const QFileInfo info(path);
        // The canonical path is empty for a file that does not exist, so such a path is compared
        // in its cleaned absolute form.
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    return key(a) == key(b);
}
