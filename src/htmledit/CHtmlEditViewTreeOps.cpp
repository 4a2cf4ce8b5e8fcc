// The view's program operations on its document trees: each is one undo
// step, and the surface is patched with what changed.
#include "CHtmlEditViewZun2.h"

#include "HtmlTreeTransaction.h"

bool CHtmlEditViewZun2::changeTree(HtmlSubDoc &sub, _xmlNode *scope,
                                   const std::function<bool()> &change)
{
    return changeTree(sub, QList<_xmlNode *>{scope}, change);
}

bool CHtmlEditViewZun2::changeTree(HtmlSubDoc &sub, const QList<_xmlNode *> &scopes,
                                   const std::function<bool()> &change)
{
    HtmlTreeTransaction transaction;
    if (!transaction.step(sub, scopes, change))
        return false;
    recordOperation(transaction.take());
    return true;
}

void CHtmlEditViewZun2::recordOperation(const QList<HtmlEditUndo::Unit> &units)
{
    if (units.isEmpty())
        return;
    m_undo.record(units);
    patchSurface(units);
    changed();
}
