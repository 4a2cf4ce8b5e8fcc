/*
 * Collects edits to layout templates and writes them to the type dictionary in one go. A shown
 * template is looked up by the address of its pending copy; an address that is not found there is
 * taken as a dictionary template itself. The dictionary stays untouched until Apply, which runs
 * the deletions first, then the edits and additions, and finally empties both lists. Techniques
 * link to templates, so unlink and relink keep those links in step with the template list.
 */
#include "LayTemplEdits.h"

#include "CDrawTech.h"
#include "CDrawTechLT.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "TypeDictionary.h"

#include <algorithm>

namespace {

// Takes a template out of a technique; a default link it held passes to
// another template of the same element type.
void unlink(CDrawTech &tech, const CLayTempl *templ)
{
    auto &entries = tech.m_entries;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [templ](const auto &e) { return e->m_templ.get() == templ; });
    if (it == entries.end())
        return;
    const bool wasDefault = (*it)->isDefault();
    const int32_t elementType = templ->m_idDrt;
    entries.erase(it);
    if (!wasDefault)
        return;
    // The first remaining entry of the same element type becomes the default. With A (type 5,
    // default), B (type 7) and C (type 5), removing A marks C; with only B left, none is marked.
    for (const auto &entry : entries) {
        if (entry->m_templ.get() && entry->m_templ->m_idDrt == elementType) {
            entry->m_flags |= CDrawTechLT::FlagDefault;
            return;
        }
    }
}

void link(CDrawTech &tech, CLayTempl *templ)
{
    // An existing entry stays as it is, so relinking does not cost a template its default flag.
    if (tech.findEntry(templ))
        return;
    auto entry = std::make_unique<CDrawTechLT>();
    entry->m_templ.set(templ);
    tech.addEntry(std::move(entry));
}

// The techniques of a template follow the list its copy was given.
void relink(CLayTempl *templ, const std::vector<CDrawTech *> &wanted)
{
    // Walks every technique of the dictionary, not just the wanted ones, so that those dropped
    // from the list lose their link too.
    for (const auto &tech : TypeDictionary::current().DrawTechList) {
        const bool want = std::find(wanted.begin(), wanted.end(), tech.get()) != wanted.end();
        if (want)
            link(*tech, templ);
        else
            unlink(*tech, templ);
    }
    templ->m_drawTechs = wanted;
}

} // namespace

// Defined here, where CLayTempl is complete: the header only declares it, and destroying the owned
// copies needs the full type.
LayTemplEdits::LayTemplEdits() = default;
LayTemplEdits::~LayTemplEdits() = default;

std::vector<LayTemplEdits::Pending>::iterator LayTemplEdits::find(const CLayTempl *shown)
{
    return std::find_if(m_pending.begin(), m_pending.end(),
                        [shown](const Pending &p) { return p.copy.get() == shown; });
}

std::vector<LayTemplEdits::Pending>::const_iterator LayTemplEdits::find(
    const CLayTempl *shown) const
{
    return std::find_if(m_pending.begin(), m_pending.end(),
                        [shown](const Pending &p) { return p.copy.get() == shown; });
}

CLayTempl *LayTemplEdits::addNew(std::unique_ptr<CLayTempl> templ)
{
    m_pending.push_back({std::move(templ), nullptr});
    return m_pending.back().copy.get();
}

CLayTempl *LayTemplEdits::replace(CLayTempl *shown, std::unique_ptr<CLayTempl> copy)
{
    CLayTempl *result = copy.get();
    auto it = find(shown);
    if (it != m_pending.end()) {
        // Editing a pending copy again destroys the earlier copy but keeps its original. The shown
        // pointer is dangling afterwards, so the caller must go on with the answer.
        it->copy = std::move(copy);
        return result;
    }
    m_pending.push_back({std::move(copy), shown});
    return result;
}

void LayTemplEdits::remove(CLayTempl *shown)
{
    CLayTempl *dictTempl = shown;
    auto it = find(shown);
    if (it != m_pending.end()) {
        // Read before the erase; null for a new template, which then adds nothing to the deletion
        // list.
        dictTempl = it->original;
        m_pending.erase(it);
    }
    if (dictTempl && std::find(m_deleted.begin(), m_deleted.end(), dictTempl) == m_deleted.end())
        m_deleted.push_back(dictTempl);
}

CLayTempl *LayTemplEdits::original(const CLayTempl *shown) const
{
    auto it = find(shown);
    if (it != m_pending.end())
        return it->original;
    return const_cast<CLayTempl *>(shown);
}

bool LayTemplEdits::isPending(const CLayTempl *shown) const
{
    return find(shown) != m_pending.end();
}

void LayTemplEdits::Apply()
{
    TypeDictionary &dict = TypeDictionary::current();
    for (CLayTempl *templ : m_deleted) {
        // Links go before the list entry, because unlink still reads the template's element type.
        for (const auto &tech : dict.DrawTechList)
            unlink(*tech, templ);
        auto &list = dict.LayTemplList;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [templ](const auto &t) { return t.get() == templ; }),
                   list.end());
    }
    for (Pending &p : m_pending) {
        CLayTempl &copy = *p.copy;
        if (p.original && !(p.original->m_bin & CLayTempl::FlagUserDefined)) {
            // A built-in template keeps its lines; only their look changes.
            const int32_t id = p.original->m_id;
            copy.CopyTo(*p.original, false);
            p.original->m_id = id;
            const size_t n = std::min(copy.m_objects.size(), p.original->m_objects.size());
            for (size_t i = 0; i < n; ++i) {
                p.original->m_objects[i]->m_txtFont = copy.m_objects[i]->m_txtFont;
                p.original->m_objects[i]->m_crTxt = copy.m_objects[i]->m_crTxt;
            }
            continue;
        }
        if (p.original) {
            // The dictionary's object is overwritten in place, so pointers to it stay valid, and
            // its id is put back after the copy.
            const int32_t id = p.original->m_id;
            copy.CopyTo(*p.original, true);
            p.original->m_id = id;
            relink(p.original, copy.m_drawTechs);
            continue;
        }
        const std::vector<CDrawTech *> techs = copy.m_drawTechs;
        if (copy.m_id == 0)
            copy.m_id = CLayTempl::newId();
        // The list takes over the copy and p.copy becomes null, so the template is reached through
        // the list from here on.
        dict.LayTemplList.push_back(std::move(p.copy));
        relink(dict.LayTemplList.back().get(), techs);
    }
    clear();
}

void LayTemplEdits::clear()
{
    m_pending.clear();
    m_deleted.clear();
}
