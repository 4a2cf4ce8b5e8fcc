#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class HtmlDocument;
struct HtmlEditSelection;

// HTML on its way into a page of the editor: copied or cut from a page (of
// this view or another), dragged from one, or taken from another program's
// clipboard. It is made fit for the receiving page in one place, whichever way
// it came.

// An image map that travels with the pictures of a fragment: its NAME and the
// MAP element's HTML as the page it comes from writes it.
struct HtmlFragmentMap
{
    QString name;
    QString html;
};

struct HtmlFragment
{
    QString html;
    // The absolute folder of the page it comes from, which its plain
    // references are relative to. Empty for HTML of another program (or of
    // the surface's own copy): its inline styles are a browser's computed
    // ones, and its scripts and event attributes never go into a page.
    QString folder;
    // The references its author wrote with a scheme, in absolute form: they
    // stay as written.
    QStringList keep;
    // The maps its pictures use that lie outside it, in the page it comes from.
    QList<HtmlFragmentMap> maps;
    // The opening tag of the own element around a picture taken whole; empty
    // when there is none.
    QString ownTag;

    bool fromPage() const { return !folder.isEmpty(); }
    bool isEmpty() const { return html.trimmed().isEmpty(); }
};

// The selection of the document at `path` as a fragment, the document left
// as it is: the HTML it covers, the maps its pictures use that lie outside
// it, its scheme-written references and, for a picture selected whole in an
// own element, that element's opening tag. Empty HTML for a caret.
HtmlFragment HtmlFragmentOfSelection(const HtmlDocument &doc, const QString &path,
                                     const HtmlEditSelection &selection);

struct PreparedHtmlFragment
{
    // What goes in at the selection: the content, then the maps it brings;
    // both in the own element of `ownTag` when that binds a diagram picture.
    QString html;
    // The names of the maps it brings: maps of those names already in the
    // receiving page give way to them.
    QStringList mapNames;
    // References to files outside `siteRoot` were kept absolute.
    int referencesOutside = 0;
};

// The fragment made fit for the page at `targetPath`: references relative to
// that page (files outside `siteRoot` keep their absolute "file:" form), the
// maps along with their references made relative too, a diagram picture
// wrapped in its own element again; from another program, without inline
// styles (and the spans left bare by them), scripts, event attributes,
// "javascript:" references and head or embedding elements.
PreparedHtmlFragment PrepareHtmlFragment(const HtmlFragment &fragment, const QString &targetPath,
                                         const QString &siteRoot);
