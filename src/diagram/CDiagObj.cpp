/*
 * Holds a diagram's display settings, size and root, and answers questions about the symbols lying
 * on it. Attribute reads and writes convert between the model's units and byte order and those of
 * the attributes, and size changes pass limit checks before the views are told. The root and the
 * drawing technique are each kept as pointer and id: loading reads ids, and linkRoot later finds
 * the root. A root lists the diagrams that hang from it, so setRoot, Delete and AddToDoc must keep
 * that list in step with m_root.
 */
#include "CDiagObj.h"

#include <CProjDoc.h>
#include <ViewHint.h>

#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDictVw.h"
#include "PrinterPageSource.h"
#include "SymbolLinks.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDiagObjType.h"
#include "CDrawTech.h"
#include "CObjType.h"
#include "ProjectLoadContext.h"

#include "COutputBar.h"
#include "GeomUtil.h"
#include "UnitConv.h"
#include "VarConv.h"

#include "Archive.h"
#include "MenuBuilder.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <limits>

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDiagObj, CDictVwObj, 2)

namespace {

// A size the program can show: 720 to 65534 units (1 to 91 inch).
int limitedSize(int units)
{
    return std::clamp(units, int(CDiagObj::MinDiagramSize), int(CDiagObj::MaxDiagramSize));
}

} // namespace

CDiagObj::CDiagObj() = default;

CDiagObj::CDiagObj(CProjDoc *doc, CObjType *type, const QString &name, int viewHint)
    : CDictVwObj(doc, type, name, nullptr, viewHint)
{
    m_doc = doc;
    if (type && type->isKindOf(CDiagObjType::staticClass()))
        setDrawTech(static_cast<CDiagObjType *>(type)->GetPropObject(AtrId::DrawTech));
    // SwapRgb converts colours between attribute order and member order in both directions, so
    // each read or write of a colour attribute needs exactly one call.
    m_pen1.color = SwapRgb(uint32_t(TypeDefaultLong(type, AtrId::GridColor1)));
    m_pen2.color = SwapRgb(uint32_t(TypeDefaultLong(type, AtrId::GridColor2)));
    m_backColour = SwapRgb(uint32_t(TypeDefaultLong(type, AtrId::BackColor)));
    // The type keeps its default size in 1/720 inch already; only what the
    // user types is in the display unit.
    SetSize(Size(limitedSize(TypeDefaultLong(type, AtrId::Width)),
                 limitedSize(TypeDefaultLong(type, AtrId::Height))));
    m_rulerTop = TypeDefaultLong(type, AtrId::RulerTop);
    m_rulerLeft = TypeDefaultLong(type, AtrId::RulerLeft);
    m_showGrid = TypeDefaultLong(type, AtrId::ShowGrid);
    m_gridLines = TypeDefaultLong(type, AtrId::GridLines);
    m_pageLines = TypeDefaultLong(type, AtrId::PageLines);
    m_snapToGrid = TypeDefaultLong(type, AtrId::Snap);
}

CDiagObj::~CDiagObj() = default;

// Keeps pointer, id and the roots' lists together: the diagram leaves the old root's list and
// enters the new one's. It is added just when absent, so calling this again with the same root
// makes no duplicate, and puts back an entry that Delete removed.
void CDiagObj::setRoot(CDictObj *root)
{
    if (m_root && m_root != root) {
        auto &list = m_root->rootedViewsToChange();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_root = root;
    m_rootId = root ? root->id() : 0;
    if (root
        && std::find(root->rootedViews().begin(), root->rootedViews().end(), this)
               == root->rootedViews().end())
        root->rootedViewsToChange().push_back(this);
}

void CDiagObj::setDrawTech(CDrawTech *tech)
{
    m_drawTech = tech;
    m_drawTechId = tech ? tech->m_id : 0;
}

// The stored id is the fallback when no technique was found for it on loading, so saving the
// project again writes the same id.
int32_t CDiagObj::drawTechId() const
{
    return m_drawTech ? m_drawTech->m_id : m_drawTechId;
}

// The order of the fields is the file format, so reading and writing must change together. Writing
// has a single layout, the newest one; the arguments matter for reading alone.
void CDiagObj::serializeFields(Archive &ar, bool versioned, uint32_t schema)
{
    if (ar.isStoring()) {
        ar << m_showGrid << m_pageLines << m_rulerLeft << m_rulerTop << m_snapToGrid
           << m_backColour;
        m_pen1.write(ar);
        m_pen2.write(ar);
        // An unresolved root is written by its id, so the reference survives a load and save.
        ar << m_unit << m_gridLines << m_zoom << (m_root ? m_root->id() : m_rootId) << drawTechId()
           << int32_t(m_size.cx) << int32_t(m_size.cy);
        return;
    }
    ar >> m_showGrid >> m_pageLines >> m_rulerLeft >> m_rulerTop >> m_snapToGrid >> m_backColour;
    m_pen1.read(ar);
    if (!versioned || schema > 1)
        m_pen2.read(ar);
    ar >> m_unit >> m_gridLines >> m_zoom >> m_rootId;
    // Only the id is read here. linkRoot turns it into a pointer when LinkAfterLoad or
    // RelinkOnRestore runs.
    m_root = nullptr;
    // Schema 1 and below hold neither the second pen nor the technique id; the technique then
    // defaults to id 1. Reading either from such a file would shift the fields after it.
    if (!versioned || schema > 1)
        ar >> m_drawTechId;
    else
        m_drawTechId = 1;
    m_drawTech = FindDrawTechById(m_drawTechId);
    int32_t cx = 0;
    int32_t cy = 0;
    ar >> cx >> cy;
    // A stored size of 500 by 9000, for example, becomes 720 by 9000 and is reported.
    SetSize(Size(limitedSize(cx), limitedSize(cy)));
    if (m_size != Size(cx, cy))
        reportCorrectedSize(Size(cx, cy));
}

// Earlier versions could store sizes beyond the limits (a default taken for
// centimetres): such a diagram opens at the nearest size it may have, and
// the user is told.
void CDiagObj::reportCorrectedSize(const Size &stored) const
{
    // Without an output bar the correction is still made, just not reported.
    COutputBar *bar = COutputBar::current();
    if (!bar)
        return;
    const QString text =
        QStringLiteral("Diagram \"%1\": the stored size %2 x %3 lies outside %4..%5 "
                       "(1/720 inch) and was corrected to %6 x %7.")
            .arg(m_name)
            .arg(stored.cx)
            .arg(stored.cy)
            .arg(MinDiagramSize)
            .arg(MaxDiagramSize)
            .arg(m_size.cx)
            .arg(m_size.cy);
    if (bar->host())
        bar->host()->showBar();
    bar->AddLine(text, 2);
}

void CDiagObj::Serialize(Archive &ar)
{
    // Storing counts as schema 2, the newest layout. Objects of schema 0 hold the plain CObj data
    // as their base part, so reading them through CDictVwObj would consume bytes that belong to
    // the diagram's own fields.
    const uint32_t schema = ar.isLoading() ? ar.objectSchema() : 2;
    if (ar.isLoading() && schema == 0)
        CObj::Serialize(ar);
    else
        CDictVwObj::Serialize(ar);
    serializeFields(ar, true, schema);
    if (ar.isLoading())
        m_doc = ProjectLoadContext::document();
}

// The form without schema numbers: both directions use the full field list. The document is not
// set here; RelinkOnRestore does that.
void CDiagObj::SerializeBody(Archive &ar)
{
    CDictVwObj::SerializeBody(ar);
    serializeFields(ar, false, 2);
}

void CDiagObj::linkRoot(CProjDoc *doc)
{
    // Does nothing if the root is already linked or there is none. If the id leads to no object,
    // or to one that is not a CDictObj, m_rootId is kept and the diagram stays without a root
    // pointer.
    if (m_root || m_rootId == 0)
        return;
    CObj *root = SymbolLinks::FindObject(doc, m_rootId);
    if (root && root->isKindOf(CDictObj::staticClass()))
        setRoot(static_cast<CDictObj *>(root));
}

void CDiagObj::LinkAfterLoad(CProjDoc *doc)
{
    CDictVwObj::LinkAfterLoad(doc);
    linkRoot(doc);
}

void CDiagObj::RelinkOnRestore(CProjDoc *doc)
{
    CDictVwObj::RelinkOnRestore(doc);
    // Set before linkRoot, since SerializeBody restores the fields without a document.
    m_doc = doc;
    linkRoot(doc);
}

// The order matters: the view closes first, then the symbols go, then the entry in the root's
// list, and the base class comes last. DeleteCleanUp skips the symbols and the list.
void CDiagObj::Delete(int mode, CProjDoc *doc, bool cascade)
{
    // The view must not outlive what it shows, whatever the mode.
    CDictVw::CloseViewOf(this);
    if (mode == DeleteCleanUp) {
        // The whole document goes: the root's list goes with it.
        m_root = nullptr;
    } else {
        // A snapshot: each symbol leaves the list as it goes, and a damaged
        // list must not make this loop forever.
        const std::vector<CObj *> elements = m_elements;
        for (CObj *element : elements) {
            // Deleting one symbol can take others out of the list. The check comes before the
            // pointer is used, so a symbol that has already left is passed over.
            if (IndexOfElement(element) >= 0)
                element->Delete(mode, doc);
        }
        if (mode == DeleteDetach || mode == DeleteDetachViews)
            m_elements.clear();
        // The root keeps no pointer to a deleted diagram; an undone deletion
        // enters the list again (AddToDoc).
        if (m_root) {
            auto &list = m_root->rootedViewsToChange();
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
            // The detach modes forget the root for good. In the other modes m_root stays set,
            // which is what lets AddToDoc enter the diagram in the list again.
            if (mode == DeleteDetach || mode == DeleteDetachViews) {
                m_root = nullptr;
                m_rootId = 0;
            }
        }
    }
    CDictVwObj::Delete(mode, doc, cascade); // may destroy this object
}

// Returns values in the attribute's form: colours swapped back, references as ids, and lengths in
// the display unit m_unit. With inches (unit 2) a width of 1440 units reads as 2.0. A null
// attribute goes to the base class.
bool CDiagObj::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    switch (atr ? atr->m_id : 0) {
    case AtrId::RulerTop:
        value = Variant::fromLong(m_rulerTop);
        return true;
    case AtrId::ShowGrid:
        value = Variant::fromLong(m_showGrid);
        return true;
    case AtrId::GridLines:
        value = Variant::fromLong(m_gridLines);
        return true;
    case AtrId::PageLines:
        value = Variant::fromLong(m_pageLines);
        return true;
    case AtrId::RulerLeft:
        value = Variant::fromLong(m_rulerLeft);
        return true;
    case AtrId::Snap:
        value = Variant::fromLong(m_snapToGrid);
        return true;
    case AtrId::Width:
        value = Variant::fromFloat(float(UnitsToLength(m_size.cx, m_unit)));
        return true;
    case AtrId::Height:
        value = Variant::fromFloat(float(UnitsToLength(m_size.cy, m_unit)));
        return true;
    case AtrId::Root: // references travel as ids
        value = Variant::fromLong(m_root ? m_root->id() : m_rootId);
        return true;
    case AtrId::DrawTech:
        value = Variant::fromLong(drawTechId());
        return true;
    case AtrId::BackColor:
        value = Variant::fromLong(int32_t(SwapRgb(m_backColour)));
        return true;
    case AtrId::GridColor1:
        value = Variant::fromLong(int32_t(SwapRgb(m_pen1.color)));
        return true;
    case AtrId::GridColor2:
        value = Variant::fromLong(int32_t(SwapRgb(m_pen2.color)));
        return true;
    default:
        return CDictVwObj::GetAtrValue(atr, value);
    }
}

namespace {

// At 720 units to the inch this is 8.5 by 11 inches, used until a printer page is set or found.
Size s_printerPage(6120, 7920);
bool s_printerPageKnown = false; // set, or asked of the installed source

// A length of the user in the display unit, as model units rounded the
// program's way (0.5 added, then truncated).
int lengthToUnits(const Variant &value, int unit)
{
    double length = 0;
    VarToDouble(value, length);
    const double units = LengthToUnits(length, unit) + 0.5;
    // Converting a double outside int's range is undefined, so large values stop at the int
    // limits. The negated test also catches NaN, which gives the smallest int and then fails the
    // minimum size check.
    if (!(units > -2.0e9 && units < 2.0e9))
        return units > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return int(units);
}

// The format must take two doubles, centimetres first and inches second. For 720 units they are
// 2.54 and 1.00.
QString sizeMessage(const char *format, int units)
{
    return QString::asprintf(format, UnitsToLength(units, 1), UnitsToLength(units, 2));
}

} // namespace

// Enlarges the diagram as far as needed, never shrinking it, and returns whether the rectangle
// then fits. Y grows upwards, so a negative bottom is the part below the origin.
bool CDiagObj::GrowToHold(CProjDoc *doc, const Rect &rect)
{
    if (ContainsRect(rect))
        return true;
    // The extent runs from -cx/4 to 3cx/4 and from cy/4 down to -3cy/4.
    const auto needed = [](int64_t current, int64_t before, int64_t after) {
        // For a rectangle from -500 to 3000 across, the left side needs 4 * 500 + 1 = 2001 and the
        // right side 12002 / 3 + 1 = 4001, so the width becomes at least 4001. The added units
        // cover the integer divisions, and 64 bits keep the products from overflowing.
        const int64_t forBefore = before > 0 ? 4 * before + 1 : 0;
        const int64_t forAfter = after > 0 ? (after * 4 + 2) / 3 + 1 : 0;
        return std::max({current, forBefore, forAfter});
    };
    const int64_t cx = needed(m_size.cx, -int64_t(rect.left), rect.right);
    const int64_t cy = needed(m_size.cy, rect.top, -int64_t(rect.bottom));
    // Both sides are checked before either is changed, so a rectangle that is too large leaves the
    // diagram as it was.
    if (cx > MaxDiagramSize || cy > MaxDiagramSize)
        return false;
    const std::pair<int32_t, int> sizes[] = {{AtrId::Width, int(cx)}, {AtrId::Height, int(cy)}};
    for (const auto &[atrId, units] : sizes) {
        if (atrId == AtrId::Width ? units <= m_size.cx : units <= m_size.cy)
            continue;
        // The length travels in the display unit and SetAtrValue rounds it back to model units.
        // That call can refuse, which is why the result is tested again at the end.
        if (const CAtrType *atr = ObjAtr(this, atrId))
            SetAtrValue(SetUndo, doc, atr, Variant::fromDouble(UnitsToLength(units, m_unit)));
    }
    return ContainsRect(rect);
}

// Returns 0 when nothing was stored. Plain numbers and colours just pick the member to write and
// share the code at the end; sizes, scale, root and technique have checks or conversions of their
// own and return from their case.
int CDiagObj::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    int32_t *field = nullptr;
    uint32_t *colour = nullptr;
    switch (atr ? atr->m_id : 0) {
    case AtrId::RulerTop:
        field = &m_rulerTop;
        break;
    case AtrId::ShowGrid:
        field = &m_showGrid;
        break;
    case AtrId::GridLines:
        field = &m_gridLines;
        break;
    case AtrId::PageLines:
        field = &m_pageLines;
        break;
    case AtrId::RulerLeft:
        field = &m_rulerLeft;
        break;
    case AtrId::Snap:
        field = &m_snapToGrid;
        break;
    case AtrId::BackColor:
        colour = &m_backColour;
        break;
    case AtrId::GridColor1:
        colour = &m_pen1.color;
        break;
    case AtrId::GridColor2:
        colour = &m_pen2.color;
        break;
    case AtrId::Scale: {
        // The scale divides the page size and the view's mapping.
        int32_t scale = 0;
        VarToLong(value, scale);
        // The same range scalePercent accepts; a value outside it is refused rather than limited.
        if (scale < 10 || scale > 400)
            return 0;
        const int stored = CDictVwObj::SetAtrValue(mode, doc, atr, value);
        if (stored)
            OnDiagramSizeChanged(this, doc);
        return stored;
    }
    case AtrId::Width:
    case AtrId::Height: {
        const int units = lengthToUnits(value, m_unit);
        if (units < MinDiagramSize || units > MaxDiagramSize)
            return 0;
        // Another spelling of the same length changes nothing.
        if (units == (atr->m_id == 51 ? m_size.cx : m_size.cy))
            return 0;
        // Undo and replay restore earlier sizes as they were.
        if (mode == SetUndo && !ValidateDiagramSize(this, atr->m_id, value, nullptr))
            return 0;
        const int stored = setOwnValue(mode, doc, atr, value, [&] {
            Size size = m_size;
            (atr->m_id == 51 ? size.cx : size.cy) = units;
            SetSize(size);
        });
        // The views are told after the new size is in place, and not at all if it was refused.
        if (stored)
            OnDiagramSizeChanged(this, doc);
        return stored;
    }
    case AtrId::Root:
        return setRootValue(mode, doc, atr, value);
    case AtrId::DrawTech:
        return setOwnValue(mode, doc, atr, value, [&] {
            int32_t id = 0;
            VarToLong(value, id);
            setDrawTech(FindDrawTechById(id));
        });
    default:
        return CDictVwObj::SetAtrValue(mode, doc, atr, value);
    }
    if (colour)
        return setOwnValue(mode, doc, atr, value, [&] {
            int32_t rgb = 0;
            VarToLong(value, rgb);
            *colour = SwapRgb(uint32_t(rgb));
        });
    // Here field is set: each case above fills field or colour, or has returned.
    return setOwnValue(mode, doc, atr, value, [&] { VarToLong(value, *field); });
}

void CDiagObj::ResetValues()
{
    CDictVwObj::ResetValues();
    // The pointer is dropped directly, not through setRoot, so no root's list is changed here.
    m_root = nullptr;
    m_rootId = 0;
    m_drawTech = nullptr;
    m_drawTechId = 0;
    m_runtimeWord = 0;
    // The three bytes are equal, so this grey is the same in either byte order.
    m_pen2.color = 0xC0C0C0;
}

CObj *CDiagObj::CopyTo(CProjDoc *doc, CObj *target)
{
    // A new copy starts with its type's defaults, which the assignments below replace.
    if (!target)
        target = new CDiagObj(doc, m_type, QString());
    CDictVwObj::CopyTo(doc, target);
    // The base class may copy into another kind of object; the fields below exist just in a
    // diagram.
    if (!target->isKindOf(CDiagObj::staticClass()))
        return target;
    auto *copy = static_cast<CDiagObj *>(target);
    // Enters the copy in the root's list as well. With no root pointer setRoot writes 0 as the id,
    // so an unresolved id has to be copied after this call.
    copy->setRoot(m_root);
    if (!m_root)
        copy->m_rootId = m_rootId;
    copy->m_drawTech = m_drawTech;
    copy->m_drawTechId = m_drawTechId;
    copy->m_snapToGrid = m_snapToGrid;
    copy->m_rulerTop = m_rulerTop;
    copy->m_rulerLeft = m_rulerLeft;
    copy->m_showGrid = m_showGrid;
    copy->m_gridLines = m_gridLines;
    copy->m_pageLines = m_pageLines;
    copy->m_pen1 = m_pen1;
    copy->m_pen2 = m_pen2;
    copy->m_backColour = m_backColour;
    return copy;
}

void CDiagObj::AddToDoc(CProjDoc *doc)
{
    // Undoing a deletion comes through here: Delete took the diagram out of the root's list but
    // kept m_root, and setRoot puts it back.
    if (m_root)
        setRoot(m_root);
    CDictVwObj::AddToDoc(doc);
}

// Accepts a diagram or a diagram type. A type supplies the unit but has no symbols, so for it just
// the absolute limits count. The message may be null; otherwise it receives the reason, or an
// empty text when the size is accepted.
bool CDiagObj::ValidateDiagramSize(const SerialObject *object, int32_t atrId, const Variant &value,
                                   QString *message)
{
    const bool width = atrId == 51;
    const CDiagObj *diagram = object && object->isKindOf(CDiagObj::staticClass())
                                  ? static_cast<const CDiagObj *>(object)
                                  : nullptr;
    int unit = 0;
    if (diagram)
        unit = diagram->m_unit;
    else if (object && object->isKindOf(CObjType::staticClass()))
        unit = TypeDefaultLong(static_cast<const CObjType *>(object), AtrId::Unit);
    const int units = lengthToUnits(value, unit);
    QString text;
    if (units > MaxDiagramSize) {
        text = sizeMessage(width ? "Horizontal diagramsize exceeds absolute maximum (%.2f cm or "
                                   "%.2f inch)"
                                 : "Vertical diagramsize exceeds absolute maximum (%.2f cm or "
                                   "%.2f inch)",
                           MaxDiagramSize);
    } else if (units < MinDiagramSize) {
        text = sizeMessage(width ? "Horizontal diagramsize is below absolute minimum (%.2f cm or "
                                   "%.2f inch)"
                                 : "Vertical diagramsize is below absolute minimum (%.2f cm or "
                                   "%.2f inch)",
                           MinDiagramSize);
    } else if (diagram) {
        // The origin lies a quarter of the size in from the left and top, so
        // the bounds fit when the size holds four times what lies left of (or
        // above) it and four thirds of what lies right of (or below) it.
        const Rect bounds = diagram->GetBoundRect();
        // With bounds from -500 to 3000 across, the left side asks for 2000 and the right side for
        // 4000, so a width of 3999 is refused and 4000 passes.
        const int64_t before = width ? (bounds.left < 0 ? -4LL * bounds.left : 0)
                                     : (bounds.top > 0 ? 4LL * bounds.top : 0);
        const int64_t after = width ? (bounds.right > 0 ? 4LL * bounds.right / 3 : 0)
                                    : (bounds.bottom < 0 ? -4LL * bounds.bottom / 3 : 0);
        // Limited before the cast, as four times a far coordinate can exceed 32 bits.
        const int needed = int(std::min<int64_t>(std::max(before, after), INT32_MAX));
        if (units < needed)
            text = sizeMessage(width ? "Horizontal diagramsize should be at least %.2f cm or "
                                       "%.2f inch, so all objects will fit!"
                                     : "Vertical diagramsize should be at least %.2f cm or "
                                       "%.2f inch, so all objects will fit!",
                               needed);
    }
    if (message)
        *message = text;
    return text.isEmpty();
}

int CDiagObj::scalePercent() const
{
    // m_zoom is read from a file without a check, so anything outside 10 to 400 counts as 100; a
    // stored 0 would otherwise reach code that divides by the scale.
    return m_zoom >= 10 && m_zoom <= 400 ? m_zoom : 100;
}

void CDiagObj::OnDiagramSizeChanged(CDiagObj *diagram, CProjDoc *doc)
{
    // Callers may pass no document; the diagram's own is used then, and without either nothing is
    // sent.
    if (diagram && !doc)
        doc = diagram->document();
    if (diagram && doc)
        doc->UpdateAllViews(nullptr, HintDiagramSize, diagram);
}

// Asks the installed source once and keeps the answer. While no source is installed the flag stays
// false, so a later call tries again.
Size CDiagObj::PrinterPageSize()
{
    if (!s_printerPageKnown) {
        if (PrinterPageSource *source = PrinterPageSource::installed()) {
            s_printerPageKnown = true;
            SetPrinterPageSize(source->defaultPrinterPage());
        }
    }
    return s_printerPage;
}

void CDiagObj::SetPrinterPageSize(const Size &size)
{
    // Marked as known even for an empty size, which leaves the previous page in force and stops
    // further questions to the source.
    s_printerPageKnown = true;
    if (size.cx > 0 && size.cy > 0)
        s_printerPage = size;
}

// Returns to the starting state, so the next PrinterPageSize asks the source again.
void CDiagObj::ForgetPrinterPageSize()
{
    s_printerPage = Size(6120, 7920);
    s_printerPageKnown = false;
}

int CDiagObj::ScreenLogPixels()
{
    // A program without a QGuiApplication has no screens to ask; it gets 96, as does a screen that
    // reports no resolution.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    const int dpi = screen ? qRound(screen->logicalDotsPerInchX()) : 0;
    return dpi > 0 ? dpi : 96;
}

// A separate list in element order, leaving out elements that are not symbols. Changing m_elements
// afterwards does not affect it.
std::vector<CDiagRel *> CDiagObj::symbols() const
{
    std::vector<CDiagRel *> list;
    list.reserve(m_elements.size());
    for (CObj *element : m_elements) {
        if (element && element->isKindOf(CDiagRel::staticClass()))
            list.push_back(static_cast<CDiagRel *>(element));
    }
    return list;
}

static bool isSkipped(const CDiagRel *symbol, const CDiagRel *skip,
                      const std::vector<CDiagRel *> *skipList)
{
    // Both skip and skipList may be null; the symbol is left out if either one names it.
    return symbol == skip
           || (skipList
               && std::find(skipList->begin(), skipList->end(), symbol) != skipList->end());
}

// Returns 1 when the place is not free, either because a symbol is there or because the rectangle
// leaves the diagram. In the second case *found is null, so the result alone does not prove a
// symbol.
int CDiagObj::FindSymbolInRect(const Rect &rect, const CDiagRel *skip,
                               const std::vector<CDiagRel *> *skipList, CDiagRel **found) const
{
    if (found)
        *found = nullptr;
    Rect r = NormalizeLogRect(rect);
    // A rectangle without height or width is widened by one unit each way so it can intersect
    // something: the point (100, 200) becomes 99 to 101 across and 199 to 201 up.
    if (r.top == r.bottom) {
        ++r.top;
        --r.bottom;
    }
    if (r.left == r.right) {
        --r.left;
        ++r.right;
    }
    if (!ContainsRect(r))
        return 1;
    const std::vector<CDiagRel *> list = symbols();
    // Goes from the last element to the first, so where symbols overlap the later one is found.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (isSkipped(*it, skip, skipList))
            continue;
        if ((*it)->Intersects(r, false)) {
            if (found)
                *found = *it;
            return 1;
        }
    }
    return 0;
}

// Tests each segment between neighbouring points against the symbols' borders. A path that leaves
// the diagram counts as blocked with *found null. The symbol reported is the first in element
// order, not the one nearest to the start of the path.
int CDiagObj::IsPathBlocked(const Point *points, int count, const CDiagRel *skip, CDiagRel **found,
                            const std::vector<CDiagRel *> *skipList) const
{
    if (found)
        *found = nullptr;
    if (!ContainsPoints(points, count))
        return 1;
    for (CDiagRel *symbol : symbols()) {
        if (isSkipped(symbol, skip, skipList))
            continue;
        // The loop starts at 1 because count points make count - 1 segments; a single point is
        // checked just against the diagram's extent.
        for (int i = 1; i < count; ++i) {
            Point hit;
            if (symbol->GetBorderPoint(points[i - 1], points[i], &hit)) {
                if (found)
                    *found = symbol;
                return 1;
            }
        }
    }
    return 0;
}

// Appends to the list without clearing it. It takes rectangles of type 24 that no line enters, and
// flow lines that have no source or whose source is of type 71.
void CDiagObj::CollectSymbolsForCheck(std::vector<CDiagRel *> &list) const
{
    // A missing symbol or type counts as id 0, which matches neither id tested below.
    const auto symbolTypeId = [](const CDiagRel *symbol) {
        return symbol && symbol->type() ? symbol->type()->m_id : 0;
    };
    for (CDiagRel *symbol : symbols()) {
        const int32_t typeId = symbolTypeId(symbol);
        if (typeId == 24 && symbol->isKindOf(CDiagRelRect::staticClass())) {
            if (static_cast<CDiagRelRect *>(symbol)->m_incoming.empty())
                list.push_back(symbol);
        } else if (CDiagRelLine::IsFlowLine(symbol)) {
            const CDiagRelRect *start = static_cast<CDiagRelLine *>(symbol)->source();
            if (!start || symbolTypeId(start) == 71)
                list.push_back(symbol);
        }
    }
}

QString CDiagObj::RootMenuItemText() const
{
    // One command serves both ways, so its text has to follow m_root.
    return m_root ? QStringLiteral("Remove root...") : QStringLiteral("Add root...");
}

void CDiagObj::UpdateRootMenuItem(QMenu *menu) const
{
    if (!menu)
        return;
    // A menu without the command is left as it is.
    if (QAction *action = MenuBuilder::findCommandAction(menu->actions(), CmdRootAction))
        action->setText(RootMenuItemText());
}
