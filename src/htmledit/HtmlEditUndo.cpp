/*
 * Keeps a linear history in which m_done parts the done transactions from those that can be
 * redone, and m_savedAt is the position matching the saved files. New transactions enter through
 * push, which cuts the redo tail and trims the front, while recordBurst and extendTop can alter
 * the newest one in place.
 */
#include "HtmlEditUndo.h"

void HtmlEditUndo::recordBurst(const Unit &unit)
{
    if (m_done > 0 && m_done == m_list.size()) {
        Transaction &top = m_list.last();
        if (top.openBurst && top.units.size() == 1 && top.units[0].document == unit.document
            && top.units[0].element == unit.element) {
            top.units[0].after = unit.after;
            ++m_serial;
            // The saved state was this transaction's former after-state, just overwritten, so no
            // position matches it now.
            if (m_savedAt == m_done)
                m_savedAt = -1;
            return;
        }
    }
    push({{unit}, true});
}

void HtmlEditUndo::record(const QList<Unit> &units)
{
    if (!units.isEmpty())
        push({units, false});
}

void HtmlEditUndo::closeBurst()
{
    if (!m_list.isEmpty())
        m_list.last().openBurst = false;
}

void HtmlEditUndo::extendTop(const Unit &unit)
{
    if (!canUndo() || m_done != m_list.size()) {
        record({unit});
        return;
    }
    Transaction &top = m_list.last();
    top.openBurst = false;
    ++m_serial;
    if (m_savedAt == m_done)
        m_savedAt = -1;
    for (Unit &existing : top.units) {
        if (existing.document == unit.document && existing.element == unit.element) {
            existing.after = unit.after;
            return;
        }
    }
    top.units.append(unit);
}

void HtmlEditUndo::push(Transaction transaction)
{
    ++m_serial;
    closeBurst();
    // With m_savedAt 5 and m_done 3, the saved state lies in the tail about to be cut.
    if (m_savedAt > m_done)
        m_savedAt = -1;
    m_list.resize(m_done);
    m_list.append(std::move(transaction));
    while (m_list.size() > m_limit) {
        m_list.removeFirst();
        // Positions shift down with the front: 4 becomes 3, and 0 becomes -1.
        m_savedAt = m_savedAt > 0 ? m_savedAt - 1 : -1;
    }
    m_done = int(m_list.size());
}

void HtmlEditUndo::clear()
{
    const bool clean = isClean();
    m_list.clear();
    m_done = 0;
    m_savedAt = clean ? 0 : -1;
}
