/*
 * Keeps a matrix's measures, texts, row, column and relation types and its two attribute
 * references, and derives its extent from them. References exist twice: as ids in m_ids, which are
 * stored and exchanged, and as pointers looked up from those ids. Loading reads the ids first;
 * LinkAfterLoad or RelinkOnRestore then calls resolveRefs for the remaining pointers and recounts
 * rows and columns from the elements. Changes to counts or lengths must be followed by RecalcRect,
 * since extent and size are stored, not computed on demand.
 */
#include "CMatObj.h"

#include "MatrixRelTypes.h"

#include "CDiagRelCol.h"

#include "CDictVw.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "ModelState.h"
#include "ProjectLoadContext.h"

#include "UnitConv.h"
#include "VarConv.h"

#include "Archive.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CMatObj, CDictVwObj, 0)

namespace {
// Positions in m_ids. The file does not depend on their order, because serializeRecord names each
// slot.
enum RefSlot {
    RowRef,
    ColRef,
    RelRef,
    SelRef,
    ShowRef
};
} // namespace

CMatObj::CMatObj()
{
    m_flags = 3;
}

CMatObj::CMatObj(CProjDoc *doc, CObjType *type, const QString &name) : CDictVwObj(doc, type, name)
{
    m_flags = 3;
    m_doc = doc;
    // Entry i belongs to the attribute id ColStart + i, so this order must follow the ids.
    // GetAtrValue and SetAtrValue index their own arrays in the same way.
    int32_t *lengths[] = {&m_startFirstCol, &m_heightFirstRow, &m_rowHeight, &m_widthFirstCol,
                          &m_colWidth};
    for (int i = 0; i < 5; ++i) {
        const CAtrType *atr = type ? FindAtrTypeById(AtrId::ColStart + i, type) : nullptr;
        Variant value;
        int32_t defType = 0;
        // Stays 0 when the type has no default. The value is rounded half away from zero, so 12.5
        // becomes 13 and -12.5 becomes -13, and it is first limited to a billion either way so
        // that it fits 32 bits.
        double length = 0;
        // A type keeps its default lengths in internal units.
        if (atr && GetObjTypeAtrDefault(type, atr, value, defType) && !value.isEmpty())
            VarToDouble(value, length);
        *lengths[i] = int32_t(std::clamp(length, -1e9, 1e9) + (length < 0 ? -0.5 : 0.5));
    }
    // The two cell texts start from the type's defaults as well, and stay as they are when there
    // is none.
    for (int32_t id : {AtrId::CellRef, AtrId::CellIsRef}) {
        const CAtrType *atr = type ? FindAtrTypeById(id, type) : nullptr;
        Variant value;
        int32_t defType = 0;
        if (atr && GetObjTypeAtrDefault(type, atr, value, defType) && !value.isEmpty())
            (id == AtrId::CellRef ? m_refText : m_refByText) = VarToString(value);
    }
    // The defaults may lie outside what a load accepts; a new matrix obeys the
    // same bounds, so its first save reads back unchanged.
    clampLengths();
    RecalcRect();
}

CMatObj::~CMatObj() = default;

// This setter and the four after it change pointer and id together, because saving and GetAtrValue
// use just the id. Null is kept as id 0.
void CMatObj::setRowType(CObjType *type)
{
    m_rowType = type;
    m_ids[RowRef] = type ? type->m_id : 0;
}

void CMatObj::setColType(CObjType *type)
{
    m_colType = type;
    m_ids[ColRef] = type ? type->m_id : 0;
}

void CMatObj::setRelType(CObjType *type)
{
    m_relType = type;
    m_ids[RelRef] = type ? type->m_id : 0;
}

void CMatObj::setSelAtr(CAtrType *atr)
{
    m_selAtr = atr;
    m_ids[SelRef] = atr ? atr->m_id : 0;
}

void CMatObj::setShowAtr(CAtrType *atr)
{
    m_showAtr = atr;
    m_ids[ShowRef] = atr ? atr->m_id : 0;
}

// Counts anew from the elements instead of adjusting the old numbers; elements that are no row or
// column header are ignored. Needed whenever elements come or go.
void CMatObj::RecalcCounts()
{
    m_colCount = 0;
    m_rowCount = 0;
    for (const CObj *element : m_elements) {
        if (!element->isKindOf(CDiagRelCol::staticClass()))
            continue;
        if (static_cast<const CDiagRelCol *>(element)->m_isColumn)
            ++m_colCount;
        else
            ++m_rowCount;
    }
    RecalcRect();
}

// Centres the matrix on the origin with y pointing up, so top is greater than bottom. Three
// columns of 100 and a first column of 200 make a width of 500, from -250 to 250. An odd width of
// 501 runs from -250 to 251, since right is taken from left and loses nothing to rounding. The
// products use 64 bits so that many columns do not overflow before the sum is made.
void CMatObj::RecalcRect()
{
    const int64_t width = int64_t(m_colCount) * m_colWidth + m_widthFirstCol;
    const int64_t height = int64_t(m_rowCount) * m_rowHeight + m_heightFirstRow;
    Rect r;
    r.left = int(-(width / 2));
    r.top = int(height / 2);
    r.right = int(r.left + width);
    r.bottom = int(r.top - height);
    m_extent = r;
    m_size = Size(int(width), int(height));
}

// Lengths from a file or from a type's defaults are kept within what the
// matrix can draw and hit-test (a row height or column width of 0 would divide
// by zero).
void CMatObj::clampLengths()
{
    // The start of the first column may be 0, while the four sizes are at least 1.
    m_startFirstCol = std::clamp(m_startFirstCol, 0, 2000);
    for (int32_t *v : {&m_heightFirstRow, &m_rowHeight, &m_widthFirstCol, &m_colWidth})
        *v = std::clamp(*v, 1, 2000);
}

// Reads and writes one flat record. Both branches must name the same fields in the same order, or
// everything after the difference is misread.
void CMatObj::serializeRecord(Archive &ar, bool versioned)
{
    if (ar.isStoring()) {
        ar << m_unit << m_zoom << m_startFirstCol << m_heightFirstRow << m_rowHeight
           << m_widthFirstCol << m_colWidth << m_refText << m_refByText << m_ids[RowRef]
           << m_ids[ColRef] << m_ids[RelRef] << m_ids[SelRef] << m_selValue << m_ids[ShowRef];
        return;
    }
    ar >> m_unit >> m_zoom >> m_startFirstCol >> m_heightFirstRow >> m_rowHeight >> m_widthFirstCol
        >> m_colWidth >> m_refText >> m_refByText >> m_ids[RowRef] >> m_ids[ColRef] >> m_ids[RelRef]
        >> m_ids[SelRef] >> m_selValue >> m_ids[ShowRef];
    clampLengths();
    m_rowType = FindObjTypeById(m_ids[RowRef]);
    m_colType = FindObjTypeById(m_ids[ColRef]);
    // These three wait for resolveRefs; until then just their ids are valid. Row and column types
    // are looked up at once.
    m_relType = nullptr;
    m_selAtr = nullptr;
    m_showAtr = nullptr;
    if (versioned) {
        // Flags are in the record just for versions from 20100000 up to, but not including,
        // 30100000. Older ones get the value 3, and newer ones have nothing to read here, which
        // matches the storing branch, where no flags are written.
        const uint32_t version = ModelState::projectVersion();
        if (version < 20100000)
            m_flags = 3;
        else if (version < 30100000)
            ar >> m_flags;
        m_doc = ProjectLoadContext::document();
    }
    // The elements are counted later, by resolveRefs. Until then the extent covers the first row
    // and first column alone.
    m_colCount = 0;
    m_rowCount = 0;
    RecalcRect();
}

void CMatObj::Serialize(Archive &ar)
{
    CDictVwObj::Serialize(ar);
    serializeRecord(ar, true);
}

// Same record as Serialize, but without the version-dependent part, so reading it leaves the flags
// and the document pointer alone. RelinkOnRestore sets the document afterwards.
void CMatObj::SerializeBody(Archive &ar)
{
    CDictVwObj::SerializeBody(ar);
    serializeRecord(ar, false);
}

void CMatObj::resolveRefs()
{
    // The relation type must come first, because the two attributes are looked up in what it owns.
    // An attribute id of 0 means none.
    m_relType = FindObjTypeById(m_ids[RelRef]);
    // Without a relation type the ids are looked up in the global list.
    const CObjType *atrOwner = MatrixAttributeOwner(m_relType);
    m_selAtr = m_ids[SelRef] ? FindAtrTypeById(m_ids[SelRef], atrOwner) : nullptr;
    m_showAtr = m_ids[ShowRef] ? FindAtrTypeById(m_ids[ShowRef], atrOwner) : nullptr;
    RecalcCounts();
}

void CMatObj::LinkAfterLoad(CProjDoc *doc)
{
    CDictVwObj::LinkAfterLoad(doc);
    resolveRefs();
}

void CMatObj::RelinkOnRestore(CProjDoc *doc)
{
    CDictVwObj::RelinkOnRestore(doc);
    // Set here because the body record does not carry the document.
    m_doc = doc;
    resolveRefs();
}

// Fills the given target or, without one, a new matrix of the same type and name.
CObj *CMatObj::CopyTo(CProjDoc *doc, CObj *target)
{
    if (!target)
        target = new CMatObj(doc, m_type, m_name);
    CObj *copy = CDictVwObj::CopyTo(doc, target);
    // The target comes from the caller and may be of another class, in which case just the base
    // class's part is copied.
    if (copy && copy->isKindOf(CMatObj::staticClass())) {
        auto *mat = static_cast<CMatObj *>(copy);
        // The counts are not taken over, as they describe this matrix's elements; RecalcCounts
        // sets them from the copy's own.
        mat->m_colCount = 0;
        mat->m_rowCount = 0;
        mat->m_startFirstCol = m_startFirstCol;
        mat->m_heightFirstRow = m_heightFirstRow;
        mat->m_rowHeight = m_rowHeight;
        mat->m_widthFirstCol = m_widthFirstCol;
        mat->m_colWidth = m_colWidth;
        mat->m_refText = m_refText;
        mat->m_refByText = m_refByText;
        mat->m_rowType = m_rowType;
        mat->m_colType = m_colType;
        mat->m_relType = m_relType;
        mat->m_selAtr = m_selAtr;
        mat->m_showAtr = m_showAtr;
        // Ids are copied along with the pointers, so a reference that could not be resolved still
        // keeps its id in the copy.
        std::copy(std::begin(m_ids), std::end(m_ids), std::begin(mat->m_ids));
        mat->m_selValue = m_selValue;
        mat->RecalcRect();
    }
    return copy;
}

void CMatObj::Delete(int mode, CProjDoc *doc, bool cascade)
{
    // The editor of a matrix that goes lets go of it and closes, whatever
    // the mode.
    CDictVw::CloseViewOf(this);
    // In clean-up mode the elements are left alone and just the base class's work is done.
    if (mode != DeleteCleanUp) {
        // A snapshot: each element leaves the list as it goes, and a damaged
        // list must not make this loop forever.
        const std::vector<CObj *> elements = m_elements;
        for (CObj *element : elements) {
            // Deleting one element may have taken another along. The list is asked before the
            // pointer is used, so an element that is already gone is not touched.
            if (IndexOfElement(element) >= 0)
                element->Delete(mode, doc);
        }
        // When detaching, whatever is still in the list is dropped without being deleted.
        if (mode == DeleteDetach || mode == DeleteDetachViews)
            m_elements.clear();
        RecalcCounts();
    }
    CDictVwObj::Delete(mode, doc, cascade); // may destroy this object
}

// Calls CObj directly and so passes over what CDictVwObj may do in its own version.
void CMatObj::AddToDoc(CProjDoc *doc)
{
    CObj::AddToDoc(doc);
}

// Answers for the matrix's own attributes and leaves the rest, including a null attribute, to the
// base class. Lengths are converted from internal units to the matrix's unit.
bool CMatObj::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    const int32_t id = atr ? atr->m_id : 0;
    const int32_t lengths[] = {m_startFirstCol, m_heightFirstRow, m_rowHeight, m_widthFirstCol,
                               m_colWidth};
    switch (id) {
    case AtrId::ColStart:
    case AtrId::FirstRowHeight:
    case AtrId::RowHeight:
    case AtrId::FirstColWidth:
    case AtrId::ColWidth:
        value = Variant::fromFloat(float(UnitsToLength(lengths[id - AtrId::ColStart], m_unit)));
        return true;
    case AtrId::CellRef:
        value = Variant::fromString(m_refText);
        return true;
    case AtrId::CellIsRef:
        value = Variant::fromString(m_refByText);
        return true;
    case AtrId::ColType: // references travel as ids
        value = Variant::fromLong(m_ids[ColRef]);
        return true;
    case AtrId::RowType:
        value = Variant::fromLong(m_ids[RowRef]);
        return true;
    case AtrId::MatRelType:
        value = Variant::fromLong(m_ids[RelRef]);
        return true;
    case AtrId::SelAttr:
        value = Variant::fromLong(m_ids[SelRef]);
        return true;
    case AtrId::SelValue:
        value = m_selValue;
        return true;
    case AtrId::ShowAttr:
        value = Variant::fromLong(m_ids[ShowRef]);
        return true;
    default:
        return CDictVwObj::GetAtrValue(atr, value);
    }
}

// Returns 0 without changing anything when the value is the same or is refused. Attributes outside
// the id range from ColStart to ShowAttr go to the base class.
int CMatObj::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    const int32_t id = atr ? atr->m_id : 0;
    if (id < AtrId::ColStart || id > AtrId::ShowAttr)
        return CDictVwObj::SetAtrValue(mode, doc, atr, value);
    int32_t *lengths[] = {&m_startFirstCol, &m_heightFirstRow, &m_rowHeight, &m_widthFirstCol,
                          &m_colWidth};
    // Converts from the matrix's unit and rounds to whole internal units, so 12.6 becomes 13. The
    // test and the later assignment share it and thus agree on the value.
    auto toUnits = [this](const Variant &v) {
        double length = 0;
        VarToDouble(v, length);
        return int32_t(LengthToUnits(length, m_unit) + 0.5);
    };
    if (id <= AtrId::ColWidth) {
        // Lengths that round to the same internal value are no change. A length
        // outside what a load accepts is refused here too: the dialogs check
        // it, but imports and automation set attributes without a dialog, and
        // a row height or column width of 0 would divide by zero when drawn.
        const int32_t units = toUnits(value);
        // A row height of 0 or 2001 is refused and 1 to 2000 accepted; the start of the first
        // column may also be 0.
        if (units == *lengths[id - AtrId::ColStart] || units > 2000
            || units < (id == AtrId::ColStart ? 0 : 1))
            return 0;
    } else if (id == AtrId::SelValue && VarToString(value).isEmpty()
               && (m_selValue.isEmpty() || m_selValue.type() == VT_NULL)) {
        // Clearing a selection value that is already empty or null is no change either.
        return 0;
    }
    // The lambda holds just the assignment for each attribute; setOwnValue is given it together
    // with mode, document and value.
    return setOwnValue(mode, doc, atr, value, [&] {
        int32_t ref = 0;
        switch (id) {
        case AtrId::CellRef:
            VarToStr(value, m_refText);
            return;
        case AtrId::CellIsRef:
            VarToStr(value, m_refByText);
            return;
        case AtrId::SelValue:
            if (VarToString(value).isEmpty())
                m_selValue.clear();
            else
                m_selValue = value;
            return;
        case AtrId::ColType:
        case AtrId::RowType:
        case AtrId::MatRelType:
            VarToLong(value, ref);
            if (id == AtrId::ColType)
                setColType(FindObjTypeById(ref));
            else if (id == AtrId::RowType)
                setRowType(FindObjTypeById(ref));
            else
                setRelType(FindObjTypeById(ref));
            return;
        case AtrId::SelAttr:
        case AtrId::ShowAttr:
            VarToLong(value, ref);
            // The id is stored first because resolveRefs reads it from there. An id that finds no
            // attribute stays stored while its pointer is null.
            m_ids[id == AtrId::SelAttr ? SelRef : ShowRef] = ref;
            resolveRefs();
            return;
        default:
            *lengths[id - AtrId::ColStart] = toUnits(value);
            // A changed length alters the extent, so it is computed again at once.
            RecalcRect();
            return;
        }
    });
}

void CMatObj::ResetValues()
{
    CDictVwObj::ResetValues();
    m_colCount = m_rowCount = 0;
    // A length of 0 is below what the sizes may have in use; reading a record afterwards sets and
    // limits them again.
    m_startFirstCol = m_heightFirstRow = m_rowHeight = m_widthFirstCol = m_colWidth = 0;
    m_rowType = m_colType = m_relType = nullptr;
    m_selAtr = m_showAtr = nullptr;
    std::fill(std::begin(m_ids), std::end(m_ids), 0);
    m_flags = 3;
}
