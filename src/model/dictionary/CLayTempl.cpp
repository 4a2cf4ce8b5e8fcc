/*
 * Loads, stores, copies, compares, numbers and checks layout templates, and finds them in the
 * current dictionary. Serialize reads both old and current records but leaves the symbol and the
 * text lines' references as ids. ResolveRefs turns them into pointers, so the object types and
 * symbols must be loaded before FixUpLayTemplsAfterLoad runs. One highest-id counter is shared by
 * all templates: reading a template raises it and newId counts on from it.
 */
#include "CLayTempl.h"

#include "CDiagRelLineType.h"
#include "CDrawTech.h"
#include "CDrawTechLT.h"
#include "CLayTemplObj.h"
#include "CObjType.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "DictVersions.h"
#include "ModelState.h"
#include "ObList.h"
#include "TypeDictionary.h"

#include "Archive.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL(CLayTempl, SerialObject, 0)

namespace {
constexpr int32_t FirstHighestId = 10000;
// Reading raises this, so that a new template cannot take the id of a loaded one: after a template
// with id 10250, newId answers 10251.
int32_t s_highestId = FirstHighestId;

// Element type 98 of files older than 30100000 became 124.
constexpr int32_t OldElementType = 98;
constexpr int32_t NewElementType = 124;
} // namespace

CLayTempl::CLayTempl() = default;
CLayTempl::~CLayTempl() = default;

void CLayTempl::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        ar << m_id << m_idDrt << m_seqNrLt << int32_t(symbolId()) << m_name << uint32_t(m_bin);
        ar << m_brush.style << m_brush.color << m_brush.hatch;
        ar << m_pen.style << m_pen.widthX << m_pen.widthY << m_pen.color;
        ar << m_shadow << m_sizeX << m_sizeY;
        ObList::write(ar, m_objects);
        return;
    }
    const uint32_t version = ModelState::dictFileVersion();
    // Records from before the Flags version hold no id, so m_id keeps the value it had, 0 in a
    // fresh template. Every dropped value must still be read, or the fields after it would be
    // taken from the wrong place.
    const bool oldest = version < DictVersions::Flags;
    if (!oldest)
        ar >> m_id;
    ar >> m_idDrt >> m_seqNrLt;
    if (oldest)
        ar.read<int32_t>(); // a word of the old record, dropped
    setSymbolId(ar.read<int32_t>());
    ar >> m_name;
    if (oldest) {
        for (int i = 0; i < 4; ++i)
            ar.read<double>();
        const int32_t a = ar.read<int32_t>();
        const int32_t b = ar.read<int32_t>();
        // Two separate words of the old record become the two known flag bits: a = 0 and b = 1
        // give 2, which is FlagShowInLists.
        m_bin = (a != 0 ? 1u : 0u) | (b != 0 ? 2u : 0u);
    } else {
        ar >> m_bin;
    }
    ar >> m_brush.style >> m_brush.color >> m_brush.hatch;
    ar >> m_pen.style >> m_pen.widthX >> m_pen.widthY >> m_pen.color;
    if (version < DictVersions::DrawTechs) {
        // Twelve bytes are the three 32-bit fields read in the other branch. The members keep
        // their values, in a fresh template no shadow and a size of 864 by 432.
        ar.readBytes(12); // shadow and size of a layout that no longer exists
    } else {
        ar >> m_shadow >> m_sizeX >> m_sizeY;
    }
    m_objects.clear();
    ObList::read(ar, m_objects);
    raiseHighestId(m_id);
}

void CLayTempl::ResolveRefs()
{
    const CObjType *elementType = FindObjTypeById(m_idDrt);
    // The old number is replaced only when no type answers to it, so a dictionary that does have a
    // type 98 keeps its templates. The new number goes into m_idDrt itself and is stored with the
    // next save.
    if (!elementType && m_idDrt == OldElementType
        && ModelState::dictFileVersion() < DictVersions::DrawTechs) {
        m_idDrt = NewElementType;
        elementType = FindObjTypeById(m_idDrt);
    }
    // A template without a symbol id falls back to symbol 1. The element type decides whether the
    // id is sought among the line or the rectangle symbols; an unknown type counts as a rectangle.
    // When the symbol is not found, setSymbol gets null and the id becomes 0.
    const int32_t symId = symbolId() != 0 ? symbolId() : 1;
    if (elementType && elementType->isKindOf(CDiagRelLineType::staticClass()))
        setSymbol(FindSymLineById(symId));
    else
        setSymbol(FindSymRectById(symId));
    for (const auto &obj : m_objects)
        obj->ResolveRefs();
}

// A resolved symbol's own id wins over the remembered one, so storing follows a symbol whose id
// has changed since.
int32_t CLayTempl::symbolId() const
{
    if (m_symRect)
        return m_symRect->m_id;
    if (m_symLine)
        return m_symLine->m_id;
    return m_symId;
}

// The three setters keep the rule that at most one of m_symRect and m_symLine is set. Each clears
// the other pointer, because symbolId looks at the rectangle first and would answer a stale one.
void CLayTempl::setSymbol(CSymRect *sym)
{
    m_symRect = sym;
    m_symLine = nullptr;
    m_symId = sym ? sym->m_id : 0;
}

void CLayTempl::setSymbol(CSymLine *sym)
{
    m_symRect = nullptr;
    m_symLine = sym;
    m_symId = sym ? sym->m_id : 0;
}

void CLayTempl::setSymbolId(int32_t id)
{
    m_symRect = nullptr;
    m_symLine = nullptr;
    m_symId = id;
}

// The answered pointer stays valid when more lines are added, since the vector moves only the
// owning pointers and not the lines.
CLayTemplObj *CLayTempl::addObject(std::unique_ptr<CLayTemplObj> obj)
{
    m_objects.push_back(std::move(obj));
    return m_objects.back().get();
}

CLayTempl &CLayTempl::CopyTo(CLayTempl &target, bool deep) const
{
    // The id is copied as well, so a copy meant to become a template of its own needs a new one
    // from newId.
    target.m_id = m_id;
    target.m_idDrt = m_idDrt;
    target.m_seqNrLt = m_seqNrLt;
    target.m_name = m_name;
    target.m_symId = m_symId;
    target.m_symRect = m_symRect;
    target.m_symLine = m_symLine;
    target.m_shadow = m_shadow;
    target.m_sizeX = m_sizeX;
    target.m_sizeY = m_sizeY;
    target.m_bin = m_bin;
    target.m_brush = m_brush;
    target.m_pen = m_pen;
    if (deep) {
        target.m_objects.clear();
        for (const auto &obj : m_objects)
            target.m_objects.push_back(obj->CopyTo());
        target.m_drawTechs = m_drawTechs;
    }
    return target;
}

std::unique_ptr<CLayTempl> CLayTempl::CopyTo(bool deep) const
{
    auto copy = std::make_unique<CLayTempl>();
    CopyTo(*copy, deep);
    return copy;
}

// Lines are compared pairwise in order, so the same lines in another order count as a difference.
bool CLayTempl::IsEqual(const CLayTempl &other) const
{
    if (m_idDrt != other.m_idDrt || m_seqNrLt != other.m_seqNrLt || symbolId() != other.symbolId()
        || m_bin != other.m_bin || m_name != other.m_name || !(m_pen == other.m_pen)
        || !(m_brush == other.m_brush) || m_shadow != other.m_shadow || m_sizeX != other.m_sizeX
        || m_sizeY != other.m_sizeY || m_objects.size() != other.m_objects.size()
        || m_drawTechs.size() != other.m_drawTechs.size())
        return false;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (!m_objects[i]->IsEqual(*other.m_objects[i]))
            return false;
    }
    // The order of the techniques does not matter: with equal counts, finding each one in the
    // other list is enough as long as none is listed twice.
    for (const CDrawTech *tech : m_drawTechs) {
        if (std::find(other.m_drawTechs.begin(), other.m_drawTechs.end(), tech)
            == other.m_drawTechs.end())
            return false;
    }
    return true;
}

// Only the given numbers count; the dictionary is not consulted. The numbers 2001 and 2005 give
// 2006, so gaps are not filled. At INT32_MAX the number stays there instead of overflowing.
int32_t CLayTempl::AssignNewNr(const std::vector<int32_t> &numbersInList)
{
    int32_t highest = 2000;
    for (int32_t n : numbersInList)
        highest = std::max(highest, n);
    m_seqNrLt = highest < INT32_MAX ? highest + 1 : highest;
    return m_seqNrLt;
}

QStringList CLayTempl::CheckForElement(const CObjType *elementType, ElementShape shape) const
{
    QStringList findings;
    const QString label = QStringLiteral("LT: %1").arg(m_id);
    if (elementType) {
        // A type that answers a single list item is replaced by that item, and the template must
        // then carry the item's id. Without an element type only the symbol is checked.
        if (const CObjType *single = elementType->GetSingleListItem())
            elementType = single;
        if (elementType->m_id != m_idDrt)
            findings << QStringLiteral("%1; IdDRT is %2, should be %3!")
                            .arg(label)
                            .arg(m_idDrt)
                            .arg(elementType->m_id);
    }
    // An OLE element is drawn with a rectangle symbol, and shape Other accepts neither kind. A
    // template whose symbol is unresolved or absent gives no finding, as both pointers are null.
    const bool fits = (m_symLine && shape == ElementShape::Line)
                      || (m_symRect && (shape == ElementShape::Rect || shape == ElementShape::Ole));
    if ((m_symLine || m_symRect) && !fits)
        findings << QStringLiteral("%1; Error Symbol!").arg(label);
    return findings;
}

QStringList CLayTempl::CheckAgainst(const CLayTempl &later) const
{
    QStringList findings;
    if (later.m_idDrt == m_idDrt && later.m_seqNrLt == m_seqNrLt)
        findings << QStringLiteral("LT '%1', seqnr %2, has same sequencenr as '%3'!")
                        .arg(m_name)
                        .arg(later.m_seqNrLt)
                        .arg(later.m_name);
    if (later.m_idDrt == m_idDrt && later.m_name == m_name)
        findings << QStringLiteral("LT '%1', seqnr %2, has same name as '%3'!")
                        .arg(m_name)
                        .arg(later.m_seqNrLt)
                        .arg(later.m_name);
    if (later.m_id == m_id)
        findings << QStringLiteral("LT '%1', id %2, heeft same id as '%3'!")
                        .arg(m_name)
                        .arg(later.m_id)
                        .arg(later.m_name);
    return findings;
}

int32_t CLayTempl::highestId()
{
    return s_highestId;
}

void CLayTempl::raiseHighestId(int32_t id)
{
    s_highestId = std::max(s_highestId, id);
}

void CLayTempl::resetHighestId()
{
    s_highestId = FirstHighestId;
}

int32_t CLayTempl::newId()
{
    // Stopping at the limit avoids signed overflow, which is undefined; from then on the same id
    // is answered again.
    if (s_highestId < INT32_MAX)
        ++s_highestId;
    return s_highestId;
}

CLayTempl *FindLayTemplById(int32_t id)
{
    // Zero means no template, so templates read from old records without an id are not found by
    // it.
    if (id == 0)
        return nullptr;
    for (const auto &templ : TypeDictionary::current().LayTemplList) {
        if (templ->m_id == id)
            return templ.get();
    }
    return nullptr;
}

CLayTempl *FindLayTemplByTypeAndNr(int32_t typeId, int32_t number)
{
    if (typeId == 0)
        return nullptr;
    for (const auto &templ : TypeDictionary::current().LayTemplList) {
        if (templ->m_idDrt == typeId && templ->m_seqNrLt == number)
            return templ.get();
    }
    return nullptr;
}

void FixUpLayTemplsAfterLoad()
{
    for (const auto &templ : TypeDictionary::current().LayTemplList)
        templ->ResolveRefs();
}

void DeleteLayTemplList()
{
    TypeDictionary &dict = TypeDictionary::current();
    // The techniques' entries would otherwise point at templates that are gone.
    for (const auto &tech : dict.DrawTechList) {
        // This has to happen before the list is cleared, while the templates still exist. The
        // entries keep their ids, by which a template can be looked up again.
        for (const auto &entry : tech->m_entries)
            entry->m_templ.setId(entry->m_templ.id());
    }
    dict.LayTemplList.clear();
}

QStringList CLayTempl::CheckAgainstLater() const
{
    QStringList findings;
    const auto &list = TypeDictionary::current().LayTemplList;
    // The template is found by address, since its id may be the very duplicate being reported. In
    // a list A, B, C, A is checked against B and C, B against C, and C against nothing. A template
    // outside the list gives no findings.
    auto it = std::find_if(list.begin(), list.end(),
                           [this](const auto &templ) { return templ.get() == this; });
    if (it == list.end())
        return findings;
    for (++it; it != list.end(); ++it)
        findings << CheckAgainst(**it);
    return findings;
}
