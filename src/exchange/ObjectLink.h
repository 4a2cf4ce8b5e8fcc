#pragma once

#include "AttrList.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <unordered_map>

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
// The entries LinkFieldsOf fills, with empty values: the keys the link
// templates name, "objextid", "descname", "href1" and "href2".
const AttrList &LinkFieldNames();

// While one lives, LinkFieldsOf on its thread makes the values of each diagram
// and matrix for its project and site once and answers them again after, and
// the link templates are read once: a
// site export links to a view from the page of every object the view shows,
// and the project does not change while the export runs. Other objects are
// linked from a few pages only; keeping theirs would cost a large project more
// memory than it saves time.
class LinkFieldsMemo
{
public:
    LinkFieldsMemo(const CProjDoc *doc, const CDictObj *site);
    ~LinkFieldsMemo();
    LinkFieldsMemo(const LinkFieldsMemo &) = delete;
    LinkFieldsMemo &operator=(const LinkFieldsMemo &) = delete;

    // The memo in force for the project and site, if any.
    static LinkFieldsMemo *current(const CProjDoc *doc, const CDictObj *site);
    const AttrList *find(const CDictObj *obj) const;
    void keep(const CDictObj *obj, const AttrList &fields) { m_fields.emplace(obj, fields); }
    // The view's link (ViewLink), made once.
    QString viewLink(const CDictObj *view, const std::function<QString()> &make);
    // A default of the settings type (a link template), read once.
    QString settingsText(int32_t atrId, QString (*read)(int32_t atrId));
    // Tells this memo from every other one made in the process.
    uint64_t serial() const { return m_serial; }

private:
    const CProjDoc *m_doc;
    const CDictObj *m_site;
    LinkFieldsMemo *m_outer; // the one in force before
    uint64_t m_serial = 0;
    std::unordered_map<const CDictObj *, AttrList> m_fields;
    std::unordered_map<const CDictObj *, QString> m_viewLinks;
    std::unordered_map<int32_t, QString> m_settings;
};
// A link to a diagram or matrix's page named by its display name (form 2).
QString ViewLink(const CProjDoc *doc, const CDictObj *view, const CDictObj *site);
