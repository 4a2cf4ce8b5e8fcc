// The diagram editor's arrangement commands: align, space evenly and make
// the same size, each one undo step over the selected symbols.
#include "CDiagVw.h"

#include "CDiagObj.h"
#include "CDiagRel.h"

#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "NumberedMessages.h"

#include "CmdUI.h"

#include <QApplication>

#include <algorithm>
#include <cstdlib>

namespace {

// Turns the selection into a list of symbols with target rectangles and hands it to placeSymbols,
// which applies it in one transaction. The handlers only calculate: they fill the list before a
// symbol moves, so targets do not depend on the order of placing. The commands are enabled only
// when enough symbols are selected and none is a line. Vertical coordinates grow upward, so a
// rectangle's top is its larger value and its bottom is top minus height.
int rectWidth(const Rect &r)
{
    return r.right - r.left;
}
int rectHeight(const Rect &r)
{
    return std::abs(r.top - r.bottom);
}

} // namespace

void CDiagVw::registerArrangeCommands()
{
    auto rectsOnly = [this](size_t least) {
        if (isReadOnly() || m_selection.size() < least)
            return false;
        return std::none_of(m_selection.begin(), m_selection.end(),
                            [](const auto &e) { return e->symbol->IsLineSymbol(); });
    };
    // The loops rely on consecutive command ids within a group, such as 33206 to 33209 for
    // aligning.
    for (int id = CmdAlignLeft; id <= CmdAlignBottom; ++id)
        onGuardedCommand(
            id, [rectsOnly] { return rectsOnly(2); }, [this, id] { OnAlign(id); });
    for (int id = CmdSpaceAcross; id <= CmdSpaceDown; ++id)
        onGuardedCommand(
            id, [rectsOnly] { return rectsOnly(3); }, [this, id] { OnSpaceEvenly(id); });
    for (int id = CmdSameWidth; id <= CmdSameSize; ++id)
        onGuardedCommand(
            id, [rectsOnly] { return rectsOnly(2); }, [this, id] { OnSameSize(id); });
}

bool CDiagVw::placeSymbols(const std::vector<std::pair<CDiagRel *, Rect>> &places)
{
    CProjDoc *doc = projDoc();
    if (!doc || doc->IsReadOnly())
        return false;
    UndoTransaction trx(doc);
    if (trx.refused())
        return false;
    for (const auto &[symbol, rect] : places) {
        // Compared at its turn, so a symbol that an earlier move carried along is still brought to
        // its own rectangle.
        if (symbol->m_rect == rect)
            continue;
        // One refusal gives up the whole list: places already set are undone with the transaction,
        // then trackers and view are refreshed.
        if (!symbol->ResizeWithSubtree(this, rect)) {
            QApplication::beep();
            if (trx.undoOwn())
                ShowPendingMsg();
            RefreshTrackers();
            viewport()->update();
            return false;
        }
    }
    OnUpdate(nullptr, 2, nullptr);
    trx.end();
    RefreshTrackers();
    viewport()->update();
    return true;
}

void CDiagVw::OnAlign(int id)
{
    const CDiagObj *diag = diagram();
    if (!diag || m_selection.size() < 2)
        return;
    const Rect &e = diag->extent();
    int target = 0;
    // The search starts at the extent's opposite edge, which symbols inside the extent can only
    // improve on. Aligning left with an extent right of 1000 and lefts of 100 and 250 gives 100.
    switch (id) {
    case CmdAlignLeft:
        target = e.right;
        break;
    case CmdAlignTop:
        target = e.bottom;
        break;
    case CmdAlignRight:
        target = e.left;
        break;
    default:
        target = e.top;
        break;
    }
    for (const auto &entry : m_selection) {
        const Rect &r = entry->symbol->m_rect;
        switch (id) {
        case CmdAlignLeft:
            target = std::min(target, r.left);
            break;
        case CmdAlignTop:
            target = std::max(target, r.top);
            break;
        case CmdAlignRight:
            target = std::max(target, r.right);
            break;
        default:
            target = std::min(target, r.bottom);
            break;
        }
    }
    std::vector<std::pair<CDiagRel *, Rect>> places;
    for (const auto &entry : m_selection) {
        Rect r = entry->symbol->m_rect;
        // The opposite edge is worked out first, because it needs the old value of the edge being
        // aligned. With target 100, a symbol from 250 to 400 gets right 400 + (100 - 250) = 250,
        // then left 100, and stays 150 wide.
        switch (id) {
        case CmdAlignLeft:
            r.right += target - r.left;
            r.left = target;
            break;
        case CmdAlignRight:
            r.left += target - r.right;
            r.right = target;
            break;
        case CmdAlignTop:
            r.bottom = target - rectHeight(r);
            r.top = target;
            break;
        default:
            r.top = target + rectHeight(r);
            r.bottom = target;
            break;
        }
        places.emplace_back(entry->symbol, r);
    }
    placeSymbols(places);
}

void CDiagVw::OnSpaceEvenly(int id)
{
    if (m_selection.size() < 3)
        return;
    const bool across = id == CmdSpaceAcross;
    // Insertion sort: a symbol goes before the first listed one that lies
    // further right (across) or lower (down); equal keys keep selection order.
    std::vector<CDiagRel *> order;
    for (const auto &entry : m_selection) {
        CDiagRel *s = entry->symbol;
        auto it = std::find_if(order.begin(), order.end(), [&](const CDiagRel *o) {
            return across ? o->m_rect.left > s->m_rect.left : o->m_rect.top < s->m_rect.top;
        });
        order.insert(it, s);
    }
    long long gaps = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        const Rect &prev = order[i - 1]->m_rect;
        const Rect &next = order[i]->m_rect;
        gaps += across ? next.left - prev.right : prev.bottom - next.top;
    }
    // Symbols across at 0-100, 150-200 and 400-500 have gaps 50 + 200 = 250, so each becomes 125
    // and the middle one moves to 225-275. Overlaps count as negative gaps.
    const int gap = int(gaps / (long long)(order.size() - 1));
    std::vector<std::pair<CDiagRel *, Rect>> places;
    Rect prev = order.front()->m_rect;
    // The first and last in order stay put, so the last gap absorbs what the integer division
    // drops.
    for (size_t i = 1; i + 1 < order.size(); ++i) {
        Rect r = order[i]->m_rect;
        if (across) {
            const int w = rectWidth(r);
            r.left = prev.right + gap;
            r.right = r.left + w;
        } else {
            const int h = rectHeight(r);
            r.top = prev.bottom - gap;
            r.bottom = r.top - h;
        }
        places.emplace_back(order[i], r);
        prev = r;
    }
    placeSymbols(places);
}

void CDiagVw::OnSameSize(int id)
{
    if (m_selection.size() < 2)
        return;
    // The last entry of the selection is the model and does not change; the others keep their left
    // and top. A model 200 wide and 80 high gives a symbol at left 50, top 300 the right 250 and
    // bottom 220.
    const Rect &model = m_selection.back()->symbol->m_rect;
    const int w = rectWidth(model);
    const int h = rectHeight(model);
    std::vector<std::pair<CDiagRel *, Rect>> places;
    for (size_t i = 0; i + 1 < m_selection.size(); ++i) {
        CDiagRel *symbol = m_selection[i]->symbol;
        Rect r = symbol->m_rect;
        if (id == CmdSameWidth || id == CmdSameSize)
            r.right = r.left + w;
        if (id == CmdSameHeight || id == CmdSameSize)
            r.bottom = r.top - h;
        places.emplace_back(symbol, r);
    }
    placeSymbols(places);
}
