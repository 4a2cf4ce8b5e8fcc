/*
 * Copies what is needed to paint a diagram, then measures and draws from the copy without going
 * back to the diagram. Of fills it in; boundRect and draw pass paint as a callback to the CDiagObj
 * routines, which choose the symbol and the pass. paint also hands over the symbol's layout cache,
 * which changes even in const calls.
 */
#include "DiagramSnapshot.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"

#include "DcBrush.h"
#include "DrawContext.h"

#include <typeinfo>

std::unique_ptr<DiagramSnapshot> DiagramSnapshot::Of(const CDiagObj &diagram)
{
    auto snapshot = std::make_unique<DiagramSnapshot>();
    snapshot->m_background = diagram.m_backColour;
    const std::vector<CDiagRel *> list = diagram.symbols();
    snapshot->m_symbols.reserve(list.size());
    for (CDiagRel *symbol : list) {
        // Compares the exact class, so a class derived from CDiagRelRect is refused too, and the
        // static_cast below is certain to fit.
        if (typeid(*symbol) != typeid(CDiagRelRect))
            return nullptr;
        const auto *rect = static_cast<const CDiagRelRect *>(symbol);
        Symbol &copy = snapshot->m_symbols.emplace_back();
        copy.look = rect->Look(true, true);
        copy.paintsShadow = CDiagObj::PaintsShadow(rect);
    }
    return snapshot;
}

void DiagramSnapshot::paint(size_t index, DrawContext &dc, bool shadowPass, Rect *bounds) const
{
    const Symbol &symbol = m_symbols[index];
    DrawRectSymbol(dc, symbol.look, shadowPass, bounds, symbol.layouts);
}

Rect DiagramSnapshot::boundRect(int dpi) const
{
    // front() needs at least one symbol.
    if (m_symbols.empty())
        return Rect();
    return CDiagObj::MeasureSymbols(m_symbols.front().look.rect, m_symbols.size(), dpi,
                                    [this](size_t i, DrawContext &dc, bool shadowPass,
                                           Rect *bounds) { paint(i, dc, shadowPass, bounds); });
}

void DiagramSnapshot::draw(DrawContext &dc, const Rect &rect) const
{
    dc.fillRect(rect, DcBrush::solid(m_background));
    CDiagObj::PaintSymbols(
        dc, rect, m_symbols.size(), [this](size_t i) { return m_symbols[i].paintsShadow; },
        [this](size_t i, DrawContext &on, bool shadowPass, Rect *bounds) {
            paint(i, on, shadowPass, bounds);
        });
}
