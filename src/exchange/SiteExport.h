#pragma once

#include <QString>

#include <utility>
#include <vector>

class CDictObj;
class QDir;
class CObj;
class CProjDoc;

// One export of a project's objects into a site's generated output: in HTML
// one page per object, made from the HTML template of the object's type, with
// each diagram's picture and image map in the site's picture folder; in XML
// one file per object type holding one element per object.
struct SiteExportRequest
{
    CProjDoc *doc = nullptr;
    const CDictObj *site = nullptr;
    int scope = 0; // 0 all objects, 1 the list-view rows, 2 the selected object
    CObj *selected = nullptr;
    std::vector<CObj *> listRows; // scope 1, in row order
    bool xml = false;
    QString outputFolder; // the site's HTML or XML output folder
    QString templatePath; // empty, or the one HTML template for every object
    QString pagePath;     // scope 2 in HTML: the page's own path, else named by its object
    // The named-site export: lines go to "export.log" alone and the bar stays
    // out of view.
    bool namedSite = false;
    // The threads that paint the pictures and fill and write the pages; 0:
    // one per processor.
    int threads = 0;
};

// 1 when the export ended without an error (a stop by the user is none), 0
// otherwise. Files already written stay. Progress and the closing lines go to
// the output bar; without one (a single object with a given template) an
// error is shown in a message box.
int ExportHtmlXml(const SiteExportRequest &request);

// The HTML template of a type's pages: "d_" + the short code in lower case +
// ".htm" in the language folder of the application templates, else "d_dia.htm"
// for a diagram or matrix and "d_obj.htm" for any other object. Empty with
// "No template available('first' or 'second')!" when neither is there.
QString FindSiteTemplate(const CObj *obj, QString *error);

// The site's start page: "index.htm" in the site's folder, beside "html_gen",
// made from the template of that name in the language folder of the
// application templates. Its element atrtype "descname" gets the project's
// name and "siteindex" the list of the pages.
QString SiteIndexName();
// The text by which a start page says it was generated (and may be made
// again): the shipped template carries it.
inline constexpr char SiteIndexMarker[] = "zun-site-index";
// Whether the file at path may be written over with a new start page: it is
// missing or carries the marker.
bool IsGeneratedSiteIndex(const QString &path);
// The list of the pages written (object and page path): per type a heading
// and a list of links relative to the root, diagrams and matrices first.
QString SiteIndexList(const std::vector<std::pair<const CDictObj *, QString>> &pages,
                      const QDir &root);
