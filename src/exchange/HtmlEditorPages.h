#pragma once

#include <InstalledService.h>

#include <QString>
#include <QStringList>

class CDictObj;
class CProjDoc;
class HtmlDocument;

// The pages the program's HTML editor has open, as the site functions reach
// them: the editor implements it and installs it. Until one is installed
// every page is read from its file and opens in the desktop's application.
class HtmlEditorPages : public InstalledService<HtmlEditorPages>
{
public:
    virtual ~HtmlEditorPages() = default;

    // The editor's live document of a page of the project (an absolute path),
    // or null when no editor view holds it.
    virtual HtmlDocument *openPage(CProjDoc *doc, const QString &path) = 0;
    // The repairs of a run changed that document: the editor shows it anew
    // and keeps it modified for the user to save.
    virtual void pageRepaired(CProjDoc *doc, const QString &path) = 0;
    // Opens the page in an editor view of the project, or brings the view
    // that holds it to the front. False when no view could be made.
    virtual bool showPage(CProjDoc *doc, CDictObj *site, const QString &path) = 0;
    // Selects an element of a page an editor view of the project holds: the
    // occurrence (0 the first) of the tag (ignoring case) whose attribute
    // has that value (a NAME ignoring case, an HREF as written), once the
    // page is shown. False when no view holds the page.
    virtual bool selectInPage(CProjDoc *doc, const QString &path, const QString &tag,
                              const QString &attribute, const QString &value, int occurrence) = 0;
    // The absolute paths of every page any editor view holds.
    virtual QStringList openPaths() const = 0;
    // The program wrote these files anew (absolute paths: a diagram's
    // picture renewed): every editor view that shows one of them shows it
    // as it is now, the user's unsaved changes and history kept.
    virtual void filesRewritten(const QStringList &paths) = 0;
};
