#include "AttrList.h"

namespace {

// The name in lower case; most names are already, and are kept as they are
// without looking each character up.
QString lowerCase(const QString &name)
{
    for (const QChar c : name) {
        if (c.unicode() > 0x7f || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return name.toLower();
    }
    return name;
}

} // namespace

void SetListAttr(AttrList &list, const QString &name, const QString &value, int32_t number1,
                 int32_t number2, bool replace, bool onlyExisting)
{
    if (AttrListEntry *entry = FindListAttr(list, name)) {
        if (replace) {
            entry->value = value;
        } else if (!value.isEmpty()) {
            if (!entry->value.isEmpty())
                entry->value += QLatin1String(", ");
            entry->value += value;
        }
        return;
    }
    if (!onlyExisting)
        list.push_back({lowerCase(name), value, number1, number2, QString()});
}

void SetListAttrCaption(AttrList &list, const QString &name, const QString &value, int32_t number1,
                        const QString &caption, bool replace, bool onlyExisting)
{
    SetListAttr(list, name, value, number1, 0, replace, onlyExisting);
    if (caption.isEmpty())
        return;
    if (AttrListEntry *entry = FindListAttr(list, name))
        entry->caption = caption;
}

const AttrListEntry *FindListAttr(const AttrList &list, const QString &name)
{
    // Entries hold lower-case names: compared without making a lower-case
    // copy. Names of other lengths never match (case folding keeps each
    // character one unit), and most names differ in length.
    for (const AttrListEntry &entry : list) {
        if (entry.name.size() == name.size() && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

AttrListEntry *FindListAttr(AttrList &list, const QString &name)
{
    return const_cast<AttrListEntry *>(FindListAttr(std::as_const(list), name));
}

void ClearAttrListValues(AttrList &list)
{
    for (AttrListEntry &entry : list)
        entry.value.clear();
}

void DeleteAttrList(AttrList &list)
{
    list.clear();
}
