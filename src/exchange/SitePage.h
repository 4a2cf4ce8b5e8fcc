#pragma once

#include "HtmlElement.h"

#include <QHash>
#include <QString>

#include <memory>

class CProjDoc;
class HtmlDocument;

// One page of a site as the analysis and the repairs work on it: the HTML
// editor's live document when an editor view holds the page, else the file
// read into a document tree of its own. One loader serves a whole run and
// holds one page at a time.
class SitePageLoader
{
public:
    explicit SitePageLoader(CProjDoc *doc) : m_doc(doc) {}
    ~SitePageLoader();
    SitePageLoader(const SitePageLoader &) = delete;
    SitePageLoader &operator=(const SitePageLoader &) = delete;

    // Takes the page of the path (releasing the one before without saving);
    // null with the reason when the file cannot be read.
    HtmlDocument *load(const QString &path, QString *error);
    HtmlDocument *page() const { return m_page; }
    const QString &path() const { return m_path; }
    bool fromEditor() const { return m_fromEditor; }
    // Ends the work on the page: a changed page read from its file is written
    // back whole (DOCTYPE, comments and encoding kept); the editor is told of
    // a changed page of its own and keeps it for the user to save. False with
    // the reason when the file could not be written.
    bool finish(bool changed, QString *error);

private:
    CProjDoc *m_doc;
    std::unique_ptr<HtmlDocument> m_own;
    HtmlDocument *m_page = nullptr;
    QString m_path;
    bool m_fromEditor = false;
};

// The position of every element in the page's element order: the index by
// which findings name an element, the same for the analysis, the repairs and
// the editor's navigation.
class SourceIndex
{
public:
    explicit SourceIndex(const HtmlDocument &page);
    int of(const HtmlElement &element) const;

private:
    QHash<const void *, int> m_positions;
};

// The element of a tag (ignoring case) whose NAME is name (ignoring case):
// occurrence 0 the first, 1 the second; null when there is none.
HtmlElement GetElementFromDoc(const HtmlDocument &page, const QString &tag, const QString &name,
                              int occurrence);
