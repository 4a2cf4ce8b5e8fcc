/*
 * Paints a symbol with a number beside it and turns loading, saving, copying and attribute access
 * into calls that do nothing. Draw works from the fields that ResetValues fills and from the
 * rectangle and pen of the base class. The place of the number is worked out in the first paint
 * that needs it and kept in m_countRect for later paints, until ResetValues empties it.
 */
#include "CDiagRelSim.h"

#include "SymbolShapes.h"

#include "CSymRect.h"

#include "GeomUtil.h"

#include "DcTextLayout.h"
#include "DrawContext.h"

KALV_IMPLEMENT_SERIAL(CDiagRelSim, CDiagRel, 1)

namespace {
// The outline every simple symbol takes.
constexpr int32_t SimpleShapeId = 4;
// How far above the symbol's top the count stands.
constexpr int CountRise = 36;
} // namespace

CDiagRelSim::CDiagRelSim() = default;
CDiagRelSim::~CDiagRelSim() = default;

// The base class is deliberately not called: this and SerializeBody move no data, so anything
// added to either would change the layout of the file.
void CDiagRelSim::Serialize(Archive &) {}

void CDiagRelSim::SerializeBody(Archive &) {}

void CDiagRelSim::LinkAfterLoad(CProjDoc *) {}

void CDiagRelSim::RelinkOnRestore(CProjDoc *) {}

// The base goes first, then the fields of this class, with the same values as their initialisers
// in the header; the two sets have to be kept equal.
void CDiagRelSim::ResetValues()
{
    CDiagRel::ResetValues();
    m_count = 0;
    m_brushStyle = 0;
    m_fillColour = 0x80FFFF;
    m_brushHatch = 4;
    m_countRect.reset();
    m_word1 = 0;
    m_word2 = 0;
}

CObj *CDiagRelSim::CopyTo(CProjDoc *, CObj *)
{
    return nullptr;
}

CDiagRel *CDiagRelSim::CopySymbol(CProjDoc *, CDiagRel *, CDictVwObj *)
{
    return nullptr;
}

int CDiagRelSim::SetAtrValue(int, CProjDoc *, const CAtrType *, const Variant &)
{
    return 0;
}

bool CDiagRelSim::GetAtrValue(const CAtrType *, Variant &) const
{
    return false;
}

void CDiagRelSim::Draw(DrawContext &dc, bool shadowPass, Rect *bounds)
{
    if (shadowPass || m_count == 0)
        return;
    GrowBounds(bounds, m_rect);

    // A negative width means no outline, as for every other symbol.
    const LogPen logPen = this->logPen();
    const DcPen pen =
        logPen.widthX < 0 ? DcPen::null() : DcPen(logPen.style, logPen.widthX, logPen.color);
    const DcBrush brush(uint32_t(m_brushStyle), m_fillColour, uint32_t(m_brushHatch));
    const DcPen oldPen = dc.selectPen(pen);
    const DcBrush oldBrush = dc.selectBrush(brush);
    const DcBkMode oldMode = dc.setBkMode(DcBkMode::Transparent);
    DrawShape(FindSymRectById(SimpleShapeId), m_rect.left, m_rect.top, m_rect.right, m_rect.bottom,
              dc);

    if (m_count > 1) {
        const QString text = QString::number(m_count);
        if (!m_countRect) {
            // A trial rectangle for measuring only. Its bottom is negative because y grows upwards
            // here.
            Rect r(0, 0, 1000, -1000);
            dc.drawText(text, r,
                        DcText::WordBreak | DcText::ExternalLeading | DcText::CalcRect
                            | DcText::NoPrefix);
            if (r.left == r.right)
                ++r.right;
            r = NormalizeLogRect(r);
            r.bottom -= 1;
            // Puts the left edge of the text on the symbol's right edge and its top CountRise
            // above the symbol's: with right 200 and top 100 the text starts at 200, 136.
            r.offset(m_rect.right - r.left, m_rect.top + CountRise - r.top);
            m_countRect = r;
        }
        // Drawing goes through a copy, so the kept rectangle cannot be altered by drawText.
        Rect r = *m_countRect;
        dc.drawText(text, r,
                    DcText::WordBreak | DcText::NoClip | DcText::ExternalLeading
                        | DcText::NoPrefix);
        GrowBounds(bounds, *m_countRect);
    }

    dc.setBkMode(oldMode);
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}
