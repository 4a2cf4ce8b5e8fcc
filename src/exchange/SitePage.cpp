/*
 * Loads one site page at a time, from the HTML editor if it has the page open or else from disk,
 * and finds elements in it. A load() is followed by work on the page and then finish(), which
 * saves or reports the change and lets the page go.
 */
#include "SitePage.h"

#include "HtmlDocument.h"
#include "HtmlEditorPages.h"
#include "SaveHtmlFile.h"
#include "UserFileLimits.h"

#include <BoundedFileRead.h>

// Defined here because the header only declares HtmlDocument, which unique_ptr must see whole to
// delete.
SitePageLoader::~SitePageLoader() = default;

HtmlDocument *SitePageLoader::load(const QString &path, QString *error)
{
    // This ends the life of a page read earlier, so pointers to it must not be used after a new
    // load().
    m_own.reset();
    m_page = nullptr;
    m_path = path;
    m_fromEditor = false;
    if (HtmlEditorPages *editor = HtmlEditorPages::installed()) {
        if (HtmlDocument *open = editor->openPage(m_doc, path)) {
            m_fromEditor = true;
            m_page = open;
            return m_page;
        }
    }
    QByteArray bytes;
    // On failure m_page stays null, and a later finish() writes nothing.
    if (ReadFileBounded(path, MaxSitePageBytes, &bytes, error) != BoundedRead::Whole)
        return nullptr;
    m_own = HtmlDocument::fromBytes(bytes, error);
    m_page = m_own.get();
    return m_page;
}

bool SitePageLoader::finish(bool changed, QString *error)
{
    bool written = true;
    if (m_page && changed) {
        if (m_fromEditor) {
            if (HtmlEditorPages *editor = HtmlEditorPages::installed())
                editor->pageRepaired(m_doc, m_path);
        } else {
            written = SaveHtmlPage(m_path, *m_page, error);
        }
    }
    m_own.reset();
    m_page = nullptr;
    m_fromEditor = false;
    return written;
}

SourceIndex::SourceIndex(const HtmlDocument &page)
{
    int position = 0;
    // Keyed by node address, so the index serves only the document it was built from.
    for (const HtmlElement &element : page.all())
        m_positions.insert(element.node(), position++);
}

int SourceIndex::of(const HtmlElement &element) const
{
    return m_positions.value(element.node(), -1);
}

HtmlElement GetElementFromDoc(const HtmlDocument &page, const QString &tag, const QString &name,
                              int occurrence)
{
    int seen = 0;
    for (const HtmlElement &element : page.tags(tag)) {
        if (element.attribute(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Only elements with a matching name are counted: occurrence 1 passes over the first match
        // and returns the second.
        if (seen++ == occurrence)
            return element;
    }
    return HtmlElement();
}
