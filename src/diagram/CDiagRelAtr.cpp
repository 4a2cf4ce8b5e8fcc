// The symbol's graphic and geometric attributes, their effective values
// against the layout template, and the z-order step.
#include "CDiagRel.h"

#include "CAtrType.h"
#include "CDictVwObj.h"
#include "CLayTempl.h"
#include "CProjDoc.h"
#include "CSymLine.h"
#include "CSymRect.h"

#include "GeomUtil.h"
#include "UnitConv.h"
#include "VarConv.h"

#include "Variant.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// What a symbol without template (or with one the dictionary lacks) draws with.
const CLayTempl &defaultTempl()
{
    // Built on the first call and shared from then on, so the reference templOrDefault hands out
    // stays valid after the call returns.
    static const CLayTempl templ;
    return templ;
}

int32_t roundHalfUp(double v)
{
    // Halves go towards positive infinity: 2.5 gives 3, -2.5 gives -2.
    return int32_t(std::floor(v + 0.5));
}

Variant rectValue(const Rect &r)
{
    return Variant::fromLongArray(QList<int32_t>{r.left, r.top, r.right, r.bottom});
}

// The order left, top, right, bottom mirrors rectValue. Unless the array holds exactly four
// numbers, the answer is false and the rectangle stays untouched.
bool rectFromValue(const Variant &value, Rect *rect)
{
    const QList<int32_t> &a = value.longArray();
    if (a.size() != 4)
        return false;
    *rect = Rect(a[0], a[1], a[2], a[3]);
    return true;
}

int32_t longOf(const Variant &value)
{
    int32_t v = 0;
    VarToLong(value, v);
    return v;
}

// Normalised rectangles (y up) that share an area.
bool overlaps(const Rect &a, const Rect &b)
{
    const Rect na = NormalizeLogRect(a);
    const Rect nb = NormalizeLogRect(b);
    // The strict comparisons leave out rectangles that merely touch: spans 0..10 and 10..20 give
    // 10 < 10, so no overlap. A rectangle of zero width or height overlaps nothing.
    return std::max(na.left, nb.left) < std::min(na.right, nb.right)
           && std::max(na.bottom, nb.bottom) < std::min(na.top, nb.top);
}

} // namespace

const CLayTempl &CDiagRel::templOrDefault() const
{
    return layTempl() ? *layTempl() : defaultTempl();
}

int CDiagRel::diagramUnit() const
{
    return m_pDiagram ? m_pDiagram->m_unit : 0;
}

// Answers the values as stored on the symbol, ignoring the own-value flags; GetPropValue is the
// one that weighs them against the template.
bool CDiagRel::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    if (!atr)
        return CObj::GetAtrValue(atr, value);
    switch (atr->m_id) {
    case AtrWidth:
        value = Variant::fromFloat(float(UnitsToLength(m_rect.right - m_rect.left, diagramUnit())));
        return true;
    case AtrHeight:
        value = Variant::fromFloat(float(UnitsToLength(m_rect.top - m_rect.bottom, diagramUnit())));
        return true;
    case AtrShadow:
        value = Variant::fromBool(shadow() != 0);
        return true;
    case AtrRect:
        value = rectValue(m_rect);
        return true;
    case AtrLayTempl:
        value = Variant::fromLong(layTempl() ? layTempl()->m_id : 0);
        return true;
    case AtrZOrder:
        // The place is looked up in the diagram's list at each read, not taken from m_nZOrder.
        value = Variant::fromLong(ZIndex());
        return true;
    case AtrLineWidth:
        value = Variant::fromLong(logPen().widthX);
        return true;
    case AtrLineColour:
        value = Variant::fromLong(int32_t(SwapRgb(logPen().color)));
        return true;
    case AtrShape:
        value = Variant::fromLong(shapeId());
        return true;
    default:
        return CObj::GetAtrValue(atr, value);
    }
}

// Must agree with the cases of GetAtrValue, since SetAtrValue compares against what that returns.
// Fill colour and default flags are absent, so both methods pass them to CObj.
bool CDiagRel::isSymbolAtr(int32_t id)
{
    switch (id) {
    case AtrWidth:
    case AtrHeight:
    case AtrShadow:
    case AtrRect:
    case AtrLayTempl:
    case AtrZOrder:
    case AtrLineWidth:
    case AtrLineColour:
    case AtrShape:
        return true;
    default:
        return false;
    }
}

int CDiagRel::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    if (!atr || !isSymbolAtr(atr->m_id))
        return CObj::SetAtrValue(mode, doc, atr, value);
    const int32_t id = atr->m_id;
    Variant current;
    GetAtrValue(atr, current);
    // Z-order reads back as an index but is written as a step, so comparing them would be
    // meaningless: a symbol at index 1 asked to step by 1 would look unchanged.
    if (id != AtrZOrder && current == value)
        return 0;

    // Work out the change before a transaction opens, so that a value that
    // changes nothing records nothing.
    Rect newRect = m_rect;
    Variant oldValue = current;
    switch (id) {
    case AtrWidth:
    case AtrHeight: {
        double units = 0;
        VarToDouble(value, units);
        // Rounded to whole model units before the comparison below, so a difference that vanishes
        // in rounding records nothing.
        const int32_t length = roundHalfUp(LengthToUnits(units, diagramUnit()));
        if (id == AtrWidth) {
            if (length == m_rect.right - m_rect.left)
                return 0;
            newRect.right = m_rect.left + length;
        } else {
            if (length == m_rect.top - m_rect.bottom)
                return 0;
            // The top-left corner stays fixed. With y up, a top of 100 and a length of 30 put the
            // bottom at 70.
            newRect.bottom = m_rect.top - length;
        }
        break;
    }
    case AtrRect:
        if (!rectFromValue(value, &newRect) || newRect == m_rect)
            return 0;
        break;
    case AtrZOrder: {
        // The value is a step; undo takes the opposite one.
        const int32_t step = longOf(value);
        // Restoring the recorded place bypasses SetWithUndo. When no matching step is on record,
        // the value is handled below as an ordinary step.
        if (doc && doc->IsUndoing() && stepBackZOrder(step))
            return 1;
        if ((step != 1 && step != -1) || zOrderStepTarget(step) < 0)
            return 0;
        // Replaces the index held in current, which would be wrong as a step: a move of 1 stores
        // -1.
        oldValue = Variant::fromLong(-step);
        break;
    }
    default:
        break;
    }

    // The lambda captures locals by reference, so it must not be kept beyond this call.
    return SetWithUndo(mode, doc, atr, oldValue, value, [&] {
        switch (id) {
        case AtrWidth:
        case AtrHeight:
        case AtrRect:
            m_rect = newRect;
            break;
        case AtrShadow:
            setShadow(longOf(value) != 0 ? 1 : 0);
            break;
        case AtrLayTempl: {
            CLayTempl *templ = FindLayTemplById(longOf(value));
            // The hook runs before setLayTempl, so an override still sees the old template.
            if (templ != layTempl())
                OnTemplateChanging();
            setLayTempl(templ);
            break;
        }
        case AtrZOrder:
            StepZOrder(longOf(value));
            break;
        case AtrLineWidth: {
            LogPen pen = logPen();
            // The whole pen is read, changed in one field and written back, which keeps its colour
            // and style.
            pen.widthX = longOf(value);
            setLogPen(pen);
            break;
        }
        case AtrLineColour: {
            LogPen pen = logPen();
            pen.color = SwapRgb(uint32_t(longOf(value)));
            setLogPen(pen);
            break;
        }
        case AtrShape: {
            const int32_t shape = longOf(value);
            if (IsLineSymbol())
                setShape(FindSymLineById(shape));
            else
                setShape(FindSymRectById(shape));
            break;
        }
        default:
            break;
        }
    });
}

int CDiagRel::zOrderStepTarget(int step) const
{
    if (!m_pDiagram || (step != 1 && step != -1))
        return -1;
    const std::vector<CObj *> &list = m_pDiagram->m_elements;
    const int self = m_pDiagram->IndexOfElement(this);
    if (self < 0)
        return -1;
    // Walks outwards from the symbol, skipping lines and symbols that don't overlap. From index 2
    // with step 1, a line at 3 and a distant symbol at 4 are passed over and an overlapping one at
    // 5 is answered.
    for (int i = self + step; i >= 0 && i < int(list.size()); i += step) {
        const CObj *obj = list[size_t(i)];
        if (!obj->isKindOf(CDiagRel::staticClass()))
            continue;
        const auto *other = static_cast<const CDiagRel *>(obj);
        if (other->IsLineSymbol())
            continue;
        if (overlaps(other->GetRect(), GetRect()))
            return i;
    }
    return -1;
}

bool CDiagRel::StepZOrder(int step)
{
    const int target = zOrderStepTarget(step);
    if (target < 0)
        return false;
    CObj *passed = m_pDiagram->m_elements[size_t(target)];
    // The index has to be noted before the removal; stepBackZOrder returns the symbol to it.
    extras().zSteps.push_back(ZStep{step, m_pDiagram->IndexOfElement(this)});
    m_pDiagram->RemoveElement(this);
    // Looked up again because the removal may shift it. Going up from 2 past 5, the passed symbol
    // drops to 4 and this one enters at 5; going down from 5 past 2, it stays at 2 and this one
    // enters there.
    const int at = m_pDiagram->IndexOfElement(passed);
    m_pDiagram->InsertElement(this, step > 0 ? at + 1 : at);
    return true;
}

bool CDiagRel::stepBackZOrder(int step)
{
    // The opposite step alone would pass only the nearest overlapping symbol;
    // undo puts the symbol back exactly where the step took it from.
    if (!m_extras || m_extras->zSteps.empty() || m_extras->zSteps.back().step != -step
        || !m_pDiagram)
        return false;
    // Copied out first, because popping the entry and dropping the block can destroy it.
    const int index = m_extras->zSteps.back().fromIndex;
    m_extras->zSteps.pop_back();
    dropIdleExtras();
    m_pDiagram->RemoveElement(this);
    m_pDiagram->InsertElement(this, index);
    return true;
}

bool CDiagRel::GetPropValue(const CAtrType *atr, Variant &value) const
{
    if (!atr)
        return false;
    const CLayTempl &templ = templOrDefault();
    switch (atr->m_id) {
    case AtrShadow:
        value = Variant::fromBool((m_flags & OwnShadow) ? shadow() != 0 : templ.m_shadow != 0);
        return true;
    case AtrLineWidth:
        value = Variant::fromLong((m_flags & OwnLineWidth) ? logPen().widthX : templ.m_pen.widthX);
        return true;
    case AtrLineColour:
        value = Variant::fromLong(
            int32_t(SwapRgb((m_flags & OwnLineColour) ? logPen().color : templ.m_pen.color)));
        return true;
    case AtrFillColour:
        // The base keeps no brush of its own, so the template's colour is answered whatever
        // OwnFillColour says.
        value = Variant::fromLong(int32_t(SwapRgb(templ.m_brush.color)));
        return true;
    case AtrShape: {
        // An own shape the dictionary lacks still answers the id it names.
        int32_t id = shapeId();
        if (id == 0)
            id = templ.symbolId();
        value = Variant::fromLong(id);
        return true;
    }
    default:
        return false;
    }
}

// An own shape known just by its id doesn't count here: the template's shape is used, although
// GetPropValue still reports the own id. Without a template the result is null, not the default
// template's shape.
SerialObject *CDiagRel::effectiveShape() const
{
    if (SerialObject *own = ownShape().get())
        return own;
    const CLayTempl *templ = layTempl();
    if (!templ)
        return nullptr;
    if (IsLineSymbol())
        return templ->symLine();
    return templ->symRect();
}
