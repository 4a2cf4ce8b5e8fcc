#include "HtmlProgramSelections.h"

int HtmlProgramSelections::moved()
{
    m_awaited = ++m_last;
    return m_last;
}

void HtmlProgramSelections::notTaken(int move)
{
    // A later move the page did take still holds older reports back.
    if (move == m_awaited)
        m_awaited = 0;
}

void HtmlProgramSelections::pageLoaded()
{
    if (!m_replaced)
        return;
    m_replaced = false;
    m_awaited = 0;
}
