#pragma once

#include <SiteService.h>

// The sites' services as the project document and the views reach them: the
// analysis and repairs of a site's pages, and opening and making its
// documents. The shell owns one and installs it at start-up.
class SiteServices : public SiteService
{
public:
    void AnalyzeSiteDocuments(CProjDoc *doc, CDictObj *site, const QString &documentPath) override;
    void UpdateSiteDocuments(CProjDoc *doc, int command) override;
    bool OpenSiteDocument(CProjDoc *doc, CDictObj *site, const QString &root,
                          const QString &relative, const QString &fileName) override;
    bool OpenSiteView(CProjDoc *doc, CDictObj *site, const QString &documentPath) override;
    bool CanRemoveSite(CProjDoc *doc, CDictObj *site) override;
    bool SelectFindingElement(CProjDoc *doc, int command) override;
    bool NewSiteFolderOrDocument(CProjDoc *doc, const QString &root, const QString &relative,
                                 const QString &proposedName, CDictObj *obj) override;
};
