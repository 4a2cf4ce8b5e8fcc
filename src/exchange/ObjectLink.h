#pragma once

#include "AttrList.h"

#include <QString>

#include <cstdint>

class CDictObj;
class CDictRel;
class CProjDoc;

// The HTML link by which a generated page refers to another object: the
// object's descriptive name in the link its own page template defines (link
// field "href" + linkNumber), with the relation's bookmark for a document
// reference and, for a flow or message flow that carries a flow object,
// " (<a href=...>Flow<number></a>)" after it. Empty without an object.
QString MakeObjectLink(const CProjDoc *doc, const CDictObj *obj, const CDictRel *rel,
                       const CDictObj *site, const QString &linkNumber);

// The path of an object's generated page: its base name, "_" + suffix when
// one is given, ".htm"; with a site inside the site's "html_gen" folder, else
// the file name alone. The name never leads out of that folder. The site's
// folder is read as the project has it (a relative folder below the project
// file's folder).
QString MakeHtmlFilePath(const CProjDoc *doc, const CDictObj *obj, const CDictObj *site,
                         const QString &suffix = QString());

// The default of a link template of the settings type (attribute 1108 for
// diagrams and matrices, 1109 for other objects, 1110 documents, 1113
// applications) filled with the object's values.
QString FilledLinkTemplate(int32_t settingsAtr, const CDictObj *obj, const AttrList &fields);
// The values a link is made from: the object's attribute values, page name,
// descriptive name and link fields.
AttrList LinkFieldsOf(const CProjDoc *doc, const CDictObj *obj, const CDictObj *site);
// A link to a diagram or matrix's page named by its display name (form 2).
QString ViewLink(const CProjDoc *doc, const CDictObj *view, const CDictObj *site);
