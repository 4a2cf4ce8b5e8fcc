#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class CAtrType;
class CDict;
class CDictObj;
class CDictRelType;
class CObj;
class CObjType;
class CProjDoc;

// Lookups over model objects and types, and the names of objects' HTML pages.

// The object a reference code names from a dictionary element: below 10 the
// element; 10-14 the source and 15-19 the target of the relation (an
// intermediate object's first carried relation); 20-21 the target of its
// first outgoing and 22-23 the source of its first incoming relation of the
// type; none from 24 on.
CObj *ResolveObjRefByCode(CDict *element, int code, const CDictRelType *relType);

// The first relation type from the source type's list (or, without one, the
// target type's) that fits the given ends; commands 33195 and 33196 choose
// types 112 and 17 between the organisation chart's element types.
CObjType *FindDictRelType(const CObjType *source, const CObjType *target, const CObjType *further,
                          int command);

// 4 left, 3 right, 1 down, 2 up, 0 none: the step from the first point to the second.
int GetPointDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The group of a line kind: 2, 3 give 1; 12-18 give 11; 21 and 22 themselves; else 0.
int GetLineKindGroup(int kind);

// Whether a type may be offered for a new element.
bool IsSelectableType(const CObjType *type, bool dictTypes, bool kind5Types);

// Inserts the objects grouped by type (in order of first appearance); with
// sort, each before the first of its type whose key (display name, or the
// attribute's value) is not smaller, without regard to case.
void SortObjList(const std::vector<CObj *> &input, std::vector<CObj *> &output, bool sort,
                 const CAtrType *atr = nullptr);

// HTML page names. The base is the key text of a type keyed by text (made
// safe for a file name), else the number (padded to the width of the site
// settings' attribute 1107, 5 by default, when asked). Forms: 1 the base,
// 2 base[_suffix].htm, 3 base.gif, 4 site prefix + base, 5 prefix + base +
// site suffix.
QString MakeHtmlFileName(const CDictObj *obj, int form, bool *numbered, bool padded,
                         bool typePrefix, const QString &suffix = QString());
// The text put before and after a page name in site references.
QString SiteRefPrefix();
QString SiteRefSuffix();
// The type named by the first three characters (its short code, without
// regard to case) and the key of the rest: text or number by the type.
CObjType *SplitHtmlName(const QString &pageName, QString *keyText, int32_t *number);
// The project's object whose page that is, or none.
CDictObj *FindObjByHtmlName(const CProjDoc *doc, const QString &pageName);
// A key text made safe as a file name: separators, drive and wildcard
// characters and control characters become "_", as does a name of dots only.
QString SafeFileNamePart(const QString &text);
