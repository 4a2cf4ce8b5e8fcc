#pragma once

#include "AttrList.h"

#include <QString>

class CDictObj;
class CObj;
class CObjType;

// The program's own element in HTML pages, <zun:atr ...>value</zun:atr>: one
// value of one model object. Its attributes: atrtype (the key of the value in
// an AttrList, "fixedtext" when the element's own content is the value, "$$$"
// while none is chosen), objtype (the type's short code), extid_num or
// extid_str (the object's key), href ("1" or "2": the value is wrapped in the
// link of the list entry "href1" or "href2"), aname and desctype (kept).

// The opening tag: atrtype (the key, "$$$" when empty) and objtype, then with
// an object its extid_str (a type keyed by key text alone) or extid_num, then
// the extra attribute text, then ">" with `close`. Every value is escaped.
QString MakeAtrStartTag(const CDictObj *obj, const CObjType *type, const QString &key,
                        const QString &extra, bool close);
// "</zun:atr>".
QString MakeAtrEndTag();

// Rewrites every own element of `html` with the values of `list`. With
// `keepTags` the elements stay, bound to `obj`, a dictionary object (its type and key replace
// whatever they carried) with their href, aname and desctype, and hold the
// fresh values; without it each element is replaced by its value, which is how
// generated pages lose the markup. A "fixedtext" element keeps its own content,
// peeled of up to two wrapping tags. A key the list lacks gives no value. With
// `span` and the site's flag 512 each value is wrapped in SPAN; href "1" or "2"
// wraps it in that link when the list has one. Values go in as the list holds
// them: escaping is the business of whoever filled it.
//
// An element without atrtype, or whose tag is malformed, is left as it stands
// and the rest of the page is still rewritten. Keep-tags needs an object (the
// tags are bound to it): without one nothing changes and the answer is false.
bool FillAtrTags(const CObj *obj, QString &html, const AttrList &list, bool keepTags,
                 const CDictObj *site, bool span);

// The same without the tags (keepTags clear), from plain values alone, so any
// thread may fill a page: `spanValues` as the site's flag 512 with `span`.
QString FillAtrTagValues(const QString &html, const AttrList &list, bool spanValues);
// Whether the site wants each value of its pages wrapped in SPAN (flag 512).
bool SiteSpansValues(const CDictObj *site);

// Adds to the list an empty entry for every key, and one "href" + digit for
// every link, that the page's own elements use.
void CollectAtrTagTypes(const QString &html, AttrList &list);
