#pragma once

#include <QString>

class CProjDoc;

// A page of a site copied in the site browser (its item name), as a page of
// the editor takes it: a link to the page, relative to the receiving page's
// folder, named by the page's object or file. Empty when the name names no
// page of the project's sites.
QString SiteLinkHtml(const CProjDoc *doc, const QString &itemName, const QString &documentFolder);
