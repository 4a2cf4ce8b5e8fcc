#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One value that a page's own elements may show: its key (always lower case),
// the value as it goes into the page, and two numbers kept for the caller.
// The entries "href1" and "href2" hold complete opening link tags.
struct AttrListEntry
{
    QString name;
    QString value;
    int32_t number1 = 0;
    int32_t number2 = 0;
    QString caption; // how the value is named to the user; empty for none
};

// The values of one object for filling a page, in the order they were added.
// Pointers to entries stay valid until the next entry is added.
using AttrList = std::vector<AttrListEntry>;

// Sets a value. A present entry (the name compared in lower case) takes the
// value with `replace`; without it an empty value changes nothing and another
// is appended after ", " (when the entry had a value). An absent entry is added
// at the end unless `onlyExisting` is set.
void SetListAttr(AttrList &list, const QString &name, const QString &value, int32_t number1,
                 int32_t number2, bool replace, bool onlyExisting);
// SetListAttr, then the entry's caption (when the entry is there).
void SetListAttrCaption(AttrList &list, const QString &name, const QString &value, int32_t number1,
                        const QString &caption, bool replace, bool onlyExisting);
// The entry of that name (in lower case), or null.
AttrListEntry *FindListAttr(AttrList &list, const QString &name);
const AttrListEntry *FindListAttr(const AttrList &list, const QString &name);
// Empties every value and keeps the entries.
void ClearAttrListValues(AttrList &list);
// Deletes every entry.
void DeleteAttrList(AttrList &list);
