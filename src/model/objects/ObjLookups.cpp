/*
 * Answers questions about model objects and types without changing them, and converts between
 * objects and the names of their HTML pages. MakeHtmlFileName builds a page name from an object;
 * SplitHtmlName takes one apart into type and key, and FindObjByHtmlName looks that key up in the
 * project. All three ask keyedByText whether a type goes by text or by number, so a change of that
 * rule must fit both directions. SortObjList has two paths, one for an empty and one for a filled
 * output, which must give the same order.
 */
#include "ObjLookups.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObjType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"

#include "VarConv.h"

#include "Variant.h"

#include <algorithm>

namespace {
// The number flag wins when a type carries both flags; a null type counts as keyed by number.
bool keyedByText(const CObjType *type)
{
    return type && type->testFlag(CObjType::FlagKeyText)
           && !type->testFlag(CObjType::FlagKeyNumber);
}

// Whatever is not a relation is cast to CDictObj unchecked, so no other kind of CDict may be
// passed in. Only an object whose type code is 3 answers with a carried relation.
CDictRel *firstRel(const CDict *element)
{
    if (element->isKindOf(CDictRel::staticClass()))
        return static_cast<CDictRel *>(const_cast<CDict *>(element));
    const auto *obj = static_cast<const CDictObj *>(element);
    if (obj->m_type && obj->m_type->m_typeCode == 3 && !obj->m_carried.empty())
        return obj->m_carried.front();
    return nullptr;
}

CDictRel *firstOfType(std::span<CDictRel *const> list, const CDictRelType *type)
{
    for (CDictRel *rel : list) {
        if (rel->m_type == type)
            return rel;
    }
    return nullptr;
}

// The width stays 0 when the settings type, the attribute or its default is missing, and 0 or less
// turns into 5. The cap keeps a large setting from making endless names: 8 gives 8, 40 gives 20.
int paddingWidth()
{
    const CObjType *settings = FindObjTypeById(10);
    const CAtrType *atr = FindAtrTypeById(AtrId::PageDigits, settings);
    Variant value;
    int32_t defType = 0;
    int32_t width = 0;
    if (settings && atr && GetObjTypeAtrDefault(settings, atr, value, defType))
        VarToLong(value, width);
    return width > 0 ? std::min(width, 20) : 5;
}

// For a number attribute the key is left empty and the value goes to number, so the caller must
// look at numeric before comparing.
QString sortKey(const CObj *obj, const CAtrType *atr, bool *numeric, int32_t *number)
{
    *numeric = false;
    if (!atr)
        return obj->GetDisplayName(3).toCaseFolded();
    Variant value;
    obj->GetAtrValue(atr, value);
    if (atr->m_dataType == CAtrType::DtNumber) {
        *numeric = true;
        VarToLong(value, *number);
        return QString();
    }
    return VarToString(value).toCaseFolded();
}

// Both keys come from the same attribute, so the second call leaves numeric as the first one set
// it.
bool keyNotSmaller(const CObj *listed, const CObj *added, const CAtrType *atr)
{
    bool numeric = false;
    int32_t a = 0;
    int32_t b = 0;
    const QString ka = sortKey(listed, atr, &numeric, &a);
    const QString kb = sortKey(added, atr, &numeric, &b);
    return numeric ? a >= b : ka >= kb;
}
} // namespace

CObj *ResolveObjRefByCode(CDict *element, int code, const CDictRelType *relType)
{
    if (!element)
        return nullptr;
    if (code < 10)
        return element;
    if (code < 20) {
        CDictRel *rel = firstRel(element);
        if (!rel)
            return nullptr;
        return code < 15 ? rel->m_source : rel->m_target;
    }
    // The kind is tested before the cast below: a relation has no outgoing or incoming lists of
    // this sort to search, so codes from 20 on give it nothing.
    if (code >= 24 || !element->isKindOf(CDictObj::staticClass()))
        return nullptr;
    auto *obj = static_cast<CDictObj *>(element);
    if (code < 22) {
        CDictRel *rel = firstOfType(obj->m_outgoing, relType);
        return rel ? rel->m_target : nullptr;
    }
    CDictRel *rel = firstOfType(obj->m_incoming, relType);
    return rel ? rel->m_source : nullptr;
}

CObjType *FindDictRelType(const CObjType *source, const CObjType *target, const CObjType *further,
                          int command)
{
    const auto *from = dynamic_cast<const CDictObjType *>(source);
    const auto *to = dynamic_cast<const CDictObjType *>(target);
    if (from && to && command) {
        const auto linked = [](const CDictObjType *t, size_t i) {
            return i < t->m_superTypes.size() && t->m_superTypes[i] ? t->m_superTypes[i]->m_id : 0;
        };
        // For this pairing of super types the command alone decides: any other non-zero command
        // ends in no type, not in the search of the lists below.
        if (linked(from, 0) == 11 && linked(from, 1) == 3 && linked(to, 1) == 3) {
            if (command == 33195)
                return FindObjTypeById(112);
            if (command == 33196)
                return FindObjTypeById(17);
            return nullptr;
        }
    }
    // The source's list is taken even when it is empty; the target's list serves only when the
    // source is null or not a dictionary object type.
    const std::vector<CDictRelType *> *list = from ? &from->m_refRelTypes
                                              : to ? &to->m_isRefRelTypes
                                                   : nullptr;
    if (!list)
        return nullptr;
    // A null target or further type places no condition, so with both null the first non-null
    // entry is the answer.
    for (CDictRelType *type : *list) {
        if (!type)
            continue;
        if (target && type->m_isRef != target)
            continue;
        if (further && type->m_sub != further)
            continue;
        return type;
    }
    return nullptr;
}

// The horizontal step goes first, so a slanting step never counts as up or down: from (0, 0) to
// (5, -9) gives 3.
int GetPointDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x1 > x2)
        return 4;
    if (x1 < x2)
        return 3;
    if (y1 > y2)
        return 1;
    if (y1 < y2)
        return 2;
    return 0;
}

int GetLineKindGroup(int kind)
{
    if (kind == 2 || kind == 3)
        return 1;
    if (kind >= 12 && kind <= 18)
        return 11;
    if (kind == 21 || kind == 22)
        return kind;
    return 0;
}

bool IsSelectableType(const CObjType *type, bool dictTypes, bool kind5Types)
{
    if (!type)
        return false;
    // These ids are refused before either flag is looked at.
    for (int32_t never : {50, 138, 49, 87}) {
        if (type->m_id == never)
            return false;
    }
    // Type code 5 gets in through kind5Types only; the last line of the function turns it away
    // when just dictTypes is set.
    if (kind5Types && type->m_typeCode == 5)
        return true;
    if (!dictTypes)
        return false;
    if (const auto *rel = dynamic_cast<const CDictRelType *>(type)) {
        // Refused when the two limits add up to 3, as 1 and 2 do, or when the relation type has an
        // m_sub.
        if (RelTypeRules::maxPerTarget(rel) + RelTypeRules::maxPerSource(rel) == 3 || rel->m_sub)
            return false;
        const auto viewable = [](const CObjType *end) {
            return dynamic_cast<const CDictVwObjType *>(end) != nullptr;
        };
        return !viewable(rel->m_ref) && !viewable(rel->m_isRef);
    }
    return dynamic_cast<const CDictObjType *>(type) && type->m_typeCode != 5;
}

// The input must not be the output vector itself, since inserting would invalidate the loop over
// it.
void SortObjList(const std::vector<CObj *> &input, std::vector<CObj *> &output, bool sort,
                 const CAtrType *atr)
{
    if (output.empty()) {
        // The same order as inserting one by one, without its quadratic cost
        // on large projects: each key is made once. An object goes before the
        // first of its type whose key is not smaller, so equal keys end up in
        // the reverse of their input order.
        struct Entry
        {
            CObj *obj;
            size_t group;
            size_t seq;
            bool numeric;
            int32_t number;
            QString key;
        };
        std::vector<const CObjType *> groups;
        std::vector<Entry> entries;
        entries.reserve(input.size());
        for (CObj *obj : input) {
            auto found = std::find(groups.begin(), groups.end(), obj->type());
            // For a type not met before, this is the index it gets from the push_back below, so
            // groups number the types by first appearance.
            const size_t group = size_t(found - groups.begin());
            if (found == groups.end())
                groups.push_back(obj->type());
            Entry entry{obj, group, entries.size(), false, 0, QString()};
            if (sort)
                entry.key = sortKey(obj, atr, &entry.numeric, &entry.number);
            entries.push_back(std::move(entry));
        }
        // The sequence number breaks every tie, so the result is fixed although std::sort is not
        // stable. Sorted keys b, a, a of one type come out as third, second, first; unsorted, they
        // keep the input order.
        std::sort(entries.begin(), entries.end(), [sort](const Entry &a, const Entry &b) {
            if (a.group != b.group)
                return a.group < b.group;
            if (sort) {
                if (a.numeric ? a.number != b.number : a.key != b.key)
                    return a.numeric ? a.number < b.number : a.key < b.key;
                return a.seq > b.seq;
            }
            return a.seq < b.seq;
        });
        for (const Entry &entry : entries)
            output.push_back(entry.obj);
        return;
    }
    // Relies on the objects of one type standing together in the output, as only the first run of
    // the type is searched. The iterators are found anew for each object because insert
    // invalidates them.
    for (CObj *obj : input) {
        // The run of its type, or a new run at the end.
        auto first = std::find_if(output.begin(), output.end(),
                                  [&](const CObj *o) { return o->type() == obj->type(); });
        auto end = first;
        while (end != output.end() && (*end)->type() == obj->type())
            ++end;
        auto at = end;
        if (sort) {
            // When each listed key is smaller, this gives end and the object closes its run. A new
            // 5 among 2, 5, 5 goes before the first 5.
            at = std::find_if(first, end,
                              [&](const CObj *listed) { return keyNotSmaller(listed, obj, atr); });
        }
        output.insert(at, obj);
    }
}

QString SafeFileNamePart(const QString &text)
{
    QString safe = text;
    for (QChar &c : safe) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // A name such as ".." would mean a directory. The empty test is needed because all_of holds
    // for an empty text, which is to stay empty.
    if (!safe.isEmpty()
        && std::all_of(safe.begin(), safe.end(), [](QChar c) { return c == QLatin1Char('.'); }))
        safe = QStringLiteral("_");
    return safe;
}

QString SiteRefPrefix()
{
    return QStringLiteral("site:");
}

QString SiteRefSuffix()
{
    return QString();
}

// For a null object the name is empty and numbered is left untouched.
QString MakeHtmlFileName(const CDictObj *obj, int form, bool *numbered, bool padded,
                         bool typePrefix, const QString &suffix)
{
    if (!obj)
        return QString();
    QString base;
    // An object whose key text is still empty falls back to its number; numbered tells the caller
    // which was used.
    if (keyedByText(obj->m_type) && !obj->key().isEmpty()) {
        base = SafeFileNamePart(obj->key());
        if (numbered)
            *numbered = false;
    } else {
        // The width is a minimum: with 5, number 42 gives 00042, while 1234567 stays whole.
        base = padded
                   ? QStringLiteral("%1").arg(obj->m_number, paddingWidth(), 10, QLatin1Char('0'))
                   : QString::number(obj->m_number);
        if (numbered)
            *numbered = true;
    }
    if (typePrefix && obj->m_type)
        base.prepend(obj->m_type->m_codeShort);
    // With type code "abc", number 42 padded to 5 and suffix "x", form 2 gives abc00042_x.htm.
    switch (form) {
    case 2:
        return base + (suffix.isEmpty() ? QString() : QLatin1Char('_') + SafeFileNamePart(suffix))
               + QStringLiteral(".htm");
    case 3:
        return base + QStringLiteral(".gif");
    case 4:
        return SiteRefPrefix() + base;
    case 5:
        return SiteRefPrefix() + base + SiteRefSuffix();
    default:
        return base;
    }
}

// Expects the bare base with its type prefix, as no site prefix or extension is stripped here.
// Only the output that suits the type is written.
CObjType *SplitHtmlName(const QString &pageName, QString *keyText, int32_t *number)
{
    if (pageName.size() < 3)
        return nullptr;
    CObjType *type = FindObjTypeByName(pageName.left(3));
    if (!type)
        return nullptr;
    const QString rest = pageName.mid(3);
    if (keyedByText(type)) {
        if (keyText)
            *keyText = rest;
    } else if (number) {
        *number = TextToLong(rest);
    }
    return type;
}

CDictObj *FindObjByHtmlName(const CProjDoc *doc, const QString &pageName)
{
    // Both need a starting value, since SplitHtmlName fills just one of them.
    QString key;
    int32_t number = 0;
    const CObjType *type = SplitHtmlName(pageName, &key, &number);
    if (!type)
        return nullptr;
    return FindObjByKey(doc, type, key, keyedByText(type) ? 0 : number);
}
