/*
 * Hands out window numbers counting up from 1, keeping 0 for none; each search for a window also
 * drops the destroyed ones it passes.
 */
#include "WindowRegistry.h"

int WindowRegistry::idOf(QWidget *window)
{
    if (!window)
        return 0;
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (it.value().isNull()) {
            it = m_windows.erase(it); // gone: its number stays unused
        } else if (it.value() == window) {
            return it.key();
        } else {
            ++it;
        }
    }
    m_windows.insert(++m_lastId, window);
    return m_lastId;
}

QWidget *WindowRegistry::find(int id) const
{
    return m_windows.value(id).data();
}
