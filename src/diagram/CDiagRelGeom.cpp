// The symbol's handles, hit tests, moves, copy, opening and in-place text
// editing: what every kind shares.
#include "CDiagRel.h"

#include "SymbolView.h"

#include "CAtrType.h"
#include "CDict.h"
#include "CDictVwObj.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CProjDoc.h"

#include "GeomUtil.h"

#include "DcMapping.h"
#include "Variant.h"

#include <QList>

#include <algorithm>

QString CDiagRel::GetDisplayName(int) const
{
    return QString();
}

// The copy made here belongs to no diagram, since CopySymbol gets a null one. A target that is not
// a symbol can take just the CObj part, so it goes to the base class before the cast.
CObj *CDiagRel::CopyTo(CProjDoc *doc, CObj *target)
{
    if (target && !target->isKindOf(CDiagRel::staticClass()))
        return CObj::CopyTo(doc, target);
    return CopySymbol(doc, static_cast<CDiagRel *>(target), nullptr);
}

// Makes a plain CDiagRel when no target is given, so a derived class has to create its own kind
// before calling this. The copy shows the same element as this symbol, but nothing here enters it
// in the m_symbols of the element or the m_elements of the diagram, where CheckConsistency expects
// it exactly once.
CDiagRel *CDiagRel::CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram)
{
    if (!target)
        target = new CDiagRel;
    CObj::CopyTo(doc, target);
    // Text rectangles are offsets from the corner of m_rect and follow the layout template. Both
    // are replaced below, so those of the target no longer fit.
    target->dropTextRects();
    target->m_rect = m_rect;
    target->m_pDiagram = diagram;
    target->m_pDict = m_pDict;
    target->m_layTempl = m_layTempl;
    target->setOwnShape(ownShape());
    target->setLogPen(logPen());
    return target;
}

// Handles run from 1 at the left top, along the top and down the right side, to 8 at the middle of
// the left. Midpoints add half the signed difference, so they also hold with top above bottom: top
// 100 and bottom 50 give 100 + (-50) / 2 = 75.
Point CDiagRel::GetHandle(int handle) const
{
    const Rect &r = m_rect;
    const int cx = r.left + (r.right - r.left) / 2;
    const int cy = r.top + (r.bottom - r.top) / 2;
    switch (handle) {
    case 1:
        return Point(r.left, r.top);
    case 2:
        return Point(cx, r.top);
    case 3:
        return Point(r.right, r.top);
    case 4:
        return Point(r.right, cy);
    case 5:
        return Point(r.right, r.bottom);
    case 6:
        return Point(cx, r.bottom);
    case 7:
        return Point(r.left, r.bottom);
    case 8:
        return Point(r.left, cy);
    default:
        return Point(handle, handle);
    }
}

Qt::CursorShape CDiagRel::GetHandleCursor(int handle) const
{
    switch (handle) {
    case 1:
    case 5:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeVerCursor;
    case 3:
    case 7:
        return Qt::SizeBDiagCursor;
    case 4:
    case 8:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void CDiagRel::Draw(DrawContext &, bool, Rect *) {}

// A null bounds rectangle means that nothing has been collected yet, so the first r replaces it
// instead of being united with it.
void CDiagRel::GrowBounds(Rect *bounds, const Rect &r)
{
    if (!bounds)
        return;
    if (bounds->isNull())
        *bounds = NormalizeLogRect(r);
    else
        UnionLogRect(bounds, r);
}

// The move is an ordinary change of AtrRect in SetUndo mode. It returns 0 without a document, on a
// read-only one, or when the rectangle stays the same.
int CDiagRel::MoveTo(CProjDoc *doc, const Rect &rect, SymbolView *view)
{
    if (!doc || doc->IsReadOnly() || rect == m_rect)
        return 0;
    // Invalidated before and after the change, so that both the old and the new place are
    // repainted.
    if (view)
        view->invalidateSymbol(this);
    const int changed = SetAtrValue(
        SetUndo, doc, ObjAtr(this, AtrRect),
        Variant::fromLongArray(QList<int32_t>{rect.left, rect.top, rect.right, rect.bottom}));
    if (view)
        view->invalidateSymbol(this);
    return changed;
}

// The result depends on selected: for an unselected symbol 1 means a hit anywhere inside, for a
// selected one it is the number of the handle hit.
int CDiagRel::HitTest(const Point &p, const DcMapping &mapping, bool selected) const
{
    if (!selected) {
        // Half open: the left and top edges belong to the symbol, the right
        // and bottom edges to what lies beyond.
        const int left = std::min(m_rect.left, m_rect.right);
        // Taking minimum and maximum lets a rectangle with swapped sides be hit too. With x from 0
        // to 100 and y from -50 to 0, the point (0, 0) hits and (100, -50) does not.
        const int right = std::max(m_rect.left, m_rect.right);
        const int top = std::max(m_rect.top, m_rect.bottom);
        const int bottom = std::min(m_rect.top, m_rect.bottom);
        return p.x >= left && p.x < right && p.y > bottom && p.y <= top ? 1 : 0;
    }
    // On a selected symbol a point inside but off the handles gives 0. Where handles overlap on a
    // small symbol, the lowest number wins.
    const int count = GetHandleCount();
    for (int handle = 1; handle <= count; ++handle) {
        const Point device = mapping.toDevice(GetHandle(handle));
        // The square is laid out in device units and mapped back, so it keeps its size on screen
        // at any zoom: a handle at device (100, 40) reaches from (97, 37) to (103, 43).
        const Rect square(mapping.toLogical(Point(device.x - 3, device.y - 3)),
                          mapping.toLogical(Point(device.x + 3, device.y + 3)));
        if (PtInLogRect(NormalizeLogRect(square), p))
            return handle;
    }
    return 0;
}

// The overlap needs both width and height, so symbols that merely touch do not count: spans 0 to
// 100 and 100 to 200 compare 100 < 100 and give 0.
int CDiagRel::HitsRect(const Rect &rect) const
{
    const Rect a = NormalizeLogRect(m_rect);
    const Rect b = NormalizeLogRect(rect);
    return std::max(a.left, b.left) < std::min(a.right, b.right)
                   && std::max(a.bottom, b.bottom) < std::min(a.top, b.top)
               ? 1
               : 0;
}

void CDiagRel::OnOpen(SymbolView *view)
{
    if (view && m_pDict)
        view->openElement(m_pDict);
}

// The stored rectangles are relative to the left top of m_rect, so they stay valid when the symbol
// moves. On false *rect is left as it was.
bool CDiagRel::GetTextLineRect(int index, Rect *rect) const
{
    const std::vector<Rect> *rects = textRects();
    if (!rects || index < 0 || index >= int(rects->size()))
        return false;
    *rect = (*rects)[size_t(index)].translated(m_rect.left, m_rect.top);
    return true;
}

QString CDiagRel::GetTextLineValue(const CLayTemplObj *) const
{
    return QString();
}

void CDiagRel::EditTextInPlace(SymbolView *view, CLayTemplObj *line, const Point &)
{
    CProjDoc *doc = m_pDiagram ? m_pDiagram->document() : nullptr;
    if (!view || !line || !layTempl() || (doc && doc->IsReadOnly()))
        return;
    const auto &lines = layTempl()->m_objects;
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [line](const auto &entry) { return entry.get() == line; });
    // The place of the line in the template is also the index of its text rectangle, so both lists
    // must keep the same order. A line of another template is refused.
    if (it == lines.end())
        return;
    Rect area;
    if (!GetTextLineRect(int(it - lines.begin()), &area))
        return;
    // Normalized first, so that the widening below moves both sides outwards.
    area = NormalizeLogRect(area);
    area.left -= 15;
    area.right += 15;
    const Rect device = view->LPtoDP(area).normalized();

    int limit = 0;
    if (const CAtrType *atr = line->m_idAttr.get(); atr && atr->m_dataType == CAtrType::DtString)
        limit = atr->m_length;
    const int position = line->m_position;
    const int alignment = position == 3 || position == 6 || position == 9 ? 2 : 1;
    // Multiplied before dividing, so the zoom is not rounded first: height 10 at 150 percent gives
    // 150 * 10 * 20 / 100 = 300.
    const int twips = view->zoomPercent() * line->m_txtFont.height * 20 / 100;
    QString text = GetTextLineValue(line);
    if (text.isEmpty())
        text = QStringLiteral(" ");
    view->beginTextEdit(this, line, device, text, limit, alignment, twips);
}

// The edited object need not be this symbol: the value goes into edited, while the symbol is what
// gets redrawn, even if the value turned out unchanged. Other views hear of it just when something
// changed.
int CDiagRel::CommitTextEdit(CProjDoc *doc, CObj *edited, const CAtrType *atr, const Variant &value,
                             SymbolView *view)
{
    if (!doc || doc->IsReadOnly() || !edited || !atr)
        return 0;
    const int changed = edited->SetAtrValue(SetUndo, doc, atr, value);
    if (view)
        view->redrawSymbol(this);
    if (changed)
        doc->UpdateAllViews(nullptr, 0, edited);
    return changed;
}
