/*
 * Serves requests about pages by finding the view that holds a path and handing the request to it.
 * A change from outside is bracketed by openPage, which announces it to the view before giving out
 * the document, and pageRepaired, which reports it afterwards; openPaths and filesRewritten go
 * over all views instead.
 */
#include "HtmlEditViews.h"

#include "CHtmlEditViewZun2.h"

#include <CProjDoc.h>

#include <DocTemplate.h>

HtmlDocument *HtmlEditViews::openPage(CProjDoc *doc, const QString &path)
{
    CHtmlEditViewZun2 *view = CHtmlEditViewZun2::FindHtmlEditView(doc, nullptr, path);
    if (!view)
        return nullptr;
    view->documentAboutToChangeOutside(path);
    return view->document(path);
}

void HtmlEditViews::pageRepaired(CProjDoc *doc, const QString &path)
{
    if (CHtmlEditViewZun2 *view = CHtmlEditViewZun2::FindHtmlEditView(doc, nullptr, path))
        view->documentChangedOutside(path);
}

bool HtmlEditViews::showPage(CProjDoc *doc, CDictObj *site, const QString &path)
{
    // The flag is tested first, so no view is opened while the surface is marked unusable.
    return m_usable && CHtmlEditViewZun2::Open(doc, site, path);
}

bool HtmlEditViews::selectInPage(CProjDoc *doc, const QString &path, const QString &tag,
                                 const QString &attribute, const QString &value, int occurrence)
{
    CHtmlEditViewZun2 *view = CHtmlEditViewZun2::FindHtmlEditView(doc, nullptr, path);
    return view && view->SelectElement(path, tag, attribute, value, occurrence);
}

QStringList HtmlEditViews::openPaths() const
{
    QStringList paths;
    for (CHtmlEditViewZun2 *view : CHtmlEditViewZun2::allViews())
        paths += view->documentPaths();
    return paths;
}

void HtmlEditViews::filesRewritten(const QStringList &paths)
{
    for (CHtmlEditViewZun2 *view : CHtmlEditViewZun2::allViews())
        view->filesRewritten(paths);
}
