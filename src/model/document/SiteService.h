#pragma once

#include <InstalledService.h>

#include <QString>

class CDictObj;
class CProjDoc;

// What the project document and the views ask of the sites kept in step with
// the model: the analysis of a site's pages, the repairs of its findings, and
// the opening and making of site documents. The data exchange implements it;
// the shell installs it at start-up.
class SiteService : public InstalledService<SiteService>
{
public:
    virtual ~SiteService() = default;

    // Asks what to check (the site preset when given, one document when a
    // path is given) and checks the site's pages as a busy function of the
    // output bar; every finding becomes a line and a check message.
    virtual void AnalyzeSiteDocuments(CProjDoc *doc, CDictObj *site,
                                      const QString &documentPath) = 0;
    // A repair command of the chosen check message (33317-33328): that one
    // finding, or every finding of its number.
    virtual void UpdateSiteDocuments(CProjDoc *doc, int command) = 0;

    // Opens a file of a site (site null: the program's template folder),
    // given by root folder, folder relative to it and file name: a page in
    // the program's HTML editor when there is one (an open page comes to the
    // front), anything else in the desktop's application for it. False when
    // nothing could open it.
    virtual bool OpenSiteDocument(CProjDoc *doc, CDictObj *site, const QString &root,
                                  const QString &relative, const QString &fileName) = 0;
    // Opens the site browser of the site (its open one comes to the front);
    // with a document path the document's folder is shown with it selected.
    // False, having told the user, when the site's root folder is missing.
    virtual bool OpenSiteView(CProjDoc *doc, CDictObj *site, const QString &documentPath) = 0;
    // Whether the site may be cut or deleted: false when a site browser or
    // an HTML editor view of the project shows it.
    virtual bool CanRemoveSite(CProjDoc *doc, CDictObj *site) = 0;
    // "Edit Link" (33316) and "Select ... - 1" to "- 3" (33324-33326) of the
    // chosen finding: its page opens in the HTML editor and, once the page
    // is shown, the link or the first to third element of the name the
    // finding names is selected. False when that cannot be done.
    virtual bool SelectFindingElement(CProjDoc *doc, int command) = 0;
    // The New HTML document dialog over the folder, with the proposed name
    // (empty: the next free one); what it made is opened. False on Cancel.
    // With an object the page is for, its templates are offered and a page
    // made from one is generated for it.
    virtual bool NewSiteFolderOrDocument(CProjDoc *doc, const QString &root,
                                         const QString &relative, const QString &proposedName,
                                         CDictObj *obj) = 0;
};
