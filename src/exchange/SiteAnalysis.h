#pragma once

#include <QString>

class CDictObj;
class CObjType;
class CProjDoc;

// What an analysis of a site's pages is to check, as the Analyze HTML
// Documents dialog collects it.
struct SiteAnalysisOptions
{
    CDictObj *site = nullptr; // not owned
    bool oneDocument = false; // "1 Document": documentPath alone, else the whole site
    QString documentPath;
    bool brokenLinks = true;  // local links and bookmarks without a target (112)
    bool orphans = false;     // pages no other page links to (115)
    bool nonUnique = true;    // elements of one kind sharing a NAME (118)
    bool relation = true;     // generated pages, pictures, maps and own elements against the model
    bool listObjects = false; // objects without their page (138)
    const CObjType *listType = nullptr; // none: every type
    QString suffix; // the listed pages' suffix ("LD", "IN", "RM", "DN") or empty
};

// Checks the pages of the site (files ending in .htm or .html, without
// regard to case, in the site's folder and below it; names that begin with
// "." are passed over, and a folder reached twice through links is walked
// once) as a busy function of the output bar: every finding is a line and
// a check message of the project, whose earlier ones are dropped. The user
// may stop between pages. False when another busy function runs.
bool RunSiteAnalysis(CProjDoc *doc, const SiteAnalysisOptions &options);

// A generated page's file title without a known description suffix ("_LD",
// "_IN", "_RM", "_DN"): the page name of its object.
QString PageBaseOfTitle(const QString &title);
// That suffix without its "_", as the title has it; empty for the object's own page.
QString PageSuffixOfTitle(const QString &title);
// The object of a generated page's file title: the title without a known
// description suffix ("_LD", "_IN", "_RM", "_DN") names it.
CDictObj *ObjectOfPageTitle(const CProjDoc *doc, const QString &title);
