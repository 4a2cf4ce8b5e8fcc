/*
 * Keeps the ids of owed elements in two sets, beside the state of the one settle on its way. due
 * moves what is to be reported again into the owed set and remembers what it gives; answered then
 * drops those ids, or notes the serial that stood down. After due returns a settle, it returns no
 * other until answered gets the same serial or reset is called.
 */
#include "HtmlSurfaceOwed.h"

#include "HtmlSurfaceIds.h"

#include <libxml/tree.h>

uint64_t HtmlSurfaceOwed::around(const _xmlNode *node) const
{
    if (m_owed.empty() && m_again.empty())
        return 0;
    // Starts at the parent, so `node` itself does not count, and the nearest owed ancestor wins.
    for (const xmlNode *up = node ? node->parent : nullptr; up && up->type == XML_ELEMENT_NODE;
         up = up->parent) {
        const uint64_t id = HtmlSurfaceIds::idOf(up);
        if (id && (m_owed.count(id) || m_again.count(id)))
            return id;
    }
    return 0;
}

void HtmlSurfaceOwed::given(const HtmlDocument &doc, const _xmlNode *element)
{
    const auto inside = [&](uint64_t id) {
        const xmlNode *node = HtmlSurfaceIds::find(doc, id);
        if (!node)
            return true; // gone from the tree: nothing to give
        for (; node; node = node->parent) {
            if (node == element)
                return true;
        }
        return false;
    };
    for (std::set<uint64_t> *ids : {&m_owed, &m_again}) {
        for (auto it = ids->begin(); it != ids->end();)
            it = inside(*it) ? ids->erase(it) : std::next(it);
    }
}

std::optional<HtmlSurfaceOwed::Settle> HtmlSurfaceOwed::due(int serial)
{
    // An empty m_stoodDownAt compares below any serial. After standing down at 7, 7 yields nothing
    // and 8 a settle.
    if (m_onItsWay || isEmpty() || (m_again.empty() && m_stoodDownAt >= serial))
        return std::nullopt;
    Settle settle{serial, {}, {m_again.begin(), m_again.end()}};
    // With 3 and 5 owed and 5 to be reported again, only 3 is given.
    for (uint64_t id : m_owed) {
        if (!m_again.count(id))
            settle.give.append(id);
    }
    // Asked once: the report that answers reads the element whole.
    m_owed.insert(m_again.begin(), m_again.end());
    m_again.clear();
    m_onItsWay = serial;
    m_sent = settle.give;
    return settle;
}

void HtmlSurfaceOwed::answered(int serial, bool given)
{
    if (m_onItsWay != serial)
        return;
    m_onItsWay.reset();
    if (given) {
        // Only what was sent is dropped: elements owed since, or asked to report whole, stay owed.
        for (uint64_t id : std::as_const(m_sent))
            m_owed.erase(id);
        m_stoodDownAt.reset();
    } else {
        m_stoodDownAt = serial;
    }
    m_sent.clear();
}

void HtmlSurfaceOwed::reset()
{
    m_owed.clear();
    m_again.clear();
    m_onItsWay.reset();
    m_stoodDownAt.reset();
    m_sent.clear();
}
