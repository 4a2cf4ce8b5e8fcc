#pragma once

#include "DcMapping.h"
#include "Geom.h"

#include <QString>

class CDiagRel;
class CDict;
class CDictVwObj;
class CLayTemplObj;

// What a symbol asks of the view that shows its diagram: the mapping between
// model units and the view's pixels, repainting of areas, opening an element
// and in-place text editing. The diagram's scroll view implements it; symbols
// work without one (null) everywhere, which is what tests and generation do.
class SymbolView
{
public:
    virtual ~SymbolView() = default;

    // The view's current mapping (zoom and scroll position included).
    virtual DcMapping mapping() const = 0;
    // The diagram the view shows.
    virtual CDictVwObj *shownDiagram() const = 0;
    // The zoom in percent (10..400).
    virtual int zoomPercent() const { return 100; }

    // Marks an area (model units) or a symbol's area for repainting.
    virtual void invalidateRect(const Rect &logical) { (void)logical; }
    virtual void invalidateSymbol(CDiagRel *symbol) { (void)symbol; }
    // Repaints a symbol now.
    virtual void redrawSymbol(CDiagRel *symbol) { invalidateSymbol(symbol); }

    // The symbol leaves the view: nothing of the view refers to it any more.
    virtual void forgetSymbol(CDiagRel *symbol) { (void)symbol; }

    // A move was refused because this symbol is in the way: the view shows
    // the user which one by making it the selection.
    virtual void selectInTheWay(CDiagRel *symbol) { (void)symbol; }

    // Opens the element in the view's way (its diagram, or its properties).
    virtual void openElement(CDict *element) { (void)element; }

    // Starts the in-place editor over an area (device pixels) for a text line
    // of a symbol; the view keeps it as its active editor. `text` is what the
    // editor starts with, all selected; `limit` is the text limit (0: none);
    // `alignment` 1 centre, 2 right; `fontTwips` the height of its font.
    virtual void beginTextEdit(CDiagRel *symbol, CLayTemplObj *line, const Rect &deviceArea,
                               const QString &text, int limit, int alignment, int fontTwips)
    {
        (void)symbol, (void)line, (void)deviceArea, (void)text, (void)limit, (void)alignment,
            (void)fontTwips;
    }

    Point LPtoDP(const Point &p) const { return mapping().toDevice(p); }
    Point DPtoLP(const Point &p) const { return mapping().toLogical(p); }
    Rect LPtoDP(const Rect &r) const { return mapping().toDevice(r); }
    Rect DPtoLP(const Rect &r) const { return mapping().toLogical(r); }
};
