#pragma once

#include "RecentFileList.h"

#include <QList>
#include <QMdiArea>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class DocTemplate;
class Document;

// Holds the document templates in the order they were added, finds the
// template for a file, and reaches every open document. Frames of all
// templates go into one MDI area.
class DocManager
{
public:
    DocManager();
    ~DocManager();
    DocManager(const DocManager &) = delete;
    DocManager &operator=(const DocManager &) = delete;

    // Takes ownership.
    DocTemplate *AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    QList<DocTemplate *> templates() const;
    DocTemplate *findTemplate(int resourceId) const;

    // The documents of every template, in template order.
    QList<Document *> documents() const;

    // Activates the document that has the file open already, else opens it
    // through the template that matches it best. Null when that fails.
    Document *OpenDocumentFile(const QString &path);
    // Asks every modified document; false as soon as one refuses.
    bool SaveAllModified();
    void CloseAllDocuments();

    void setMdiArea(QMdiArea *area) { m_mdiArea = area; }
    QMdiArea *mdiArea() const { return m_mdiArea; }

    RecentFileList &recentFiles() { return m_recentFiles; }
    void AddToRecentFileList(const QString &path) { m_recentFiles.add(path); }

    // Whether two paths name the same file: absolute, cleaned and, where they
    // exist, with symbolic links resolved; case matters.
    static bool samePath(const QString &a, const QString &b);

private:
    std::vector<std::unique_ptr<DocTemplate>> m_templates; // owned
    QPointer<QMdiArea> m_mdiArea;
    RecentFileList m_recentFiles;
};
