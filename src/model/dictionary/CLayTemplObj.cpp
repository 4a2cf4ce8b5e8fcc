/*
 * Handles one text line of a layout template: which attribute or descriptor it shows, over which
 * relation steps that is reached, and its font, colour and place in the symbol. Serialize reads
 * ids, or for old files a descriptor position, and ResolveRefs turns them into pointers once the
 * dictionary is loaded. GetDisplayName and GetRefObj rely on those pointers. PlaceText and
 * drawingFont prepare the line for drawing and leave the line itself unchanged.
 */
#include "CLayTemplObj.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDescriptor.h"
#include "CDiagRelType.h"
#include "CDictRelType.h"
#include "CDictObjType.h"
#include "CDictType.h"
#include "CLayTempl.h"
#include "CObjType.h"
#include "DictVersions.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "Archive.h"
#include "Win1252.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

KALV_IMPLEMENT_SERIAL(CLayTemplObj, SerialObject, 0)

QString CLayTemplObj::TextFont::faceName() const
{
    // A face that fills the whole array has no terminating zero; the search then stops at the
    // array's end and all of it is decoded.
    const auto end = std::find(face.begin(), face.end(), '\0');
    return Win1252::decode(QByteArrayView(face.data(), end - face.begin()));
}

void CLayTemplObj::TextFont::setFaceName(const QString &name)
{
    // One byte is kept back so that the name always ends in a zero. Windows-1252 uses one byte per
    // character, so cutting a long name cannot split one.
    const QByteArray bytes = Win1252::encode(name).left(int(face.size()) - 1);
    face.fill('\0');
    std::memcpy(face.data(), bytes.constData(), size_t(bytes.size()));
}

// The fields follow the order of the Windows LOGFONT record, with the face name as a block of
// fixed size. Reading and writing must keep the same order and widths.
void CLayTemplObj::TextFont::read(Archive &ar)
{
    ar >> height >> width >> escapement >> orientation >> weight;
    ar >> italic >> underline >> strikeOut >> charSet >> outPrecision >> clipPrecision >> quality
        >> pitchAndFamily;
    ar.readBytes(face.data(), qint64(face.size()));
}

void CLayTemplObj::TextFont::write(Archive &ar) const
{
    ar << height << width << escapement << orientation << weight;
    ar << italic << underline << strikeOut << charSet << outPrecision << clipPrecision << quality
       << pitchAndFamily;
    ar.writeBytes(face.data(), qint64(face.size()));
}

CLayTemplObj::CLayTemplObj() = default;
CLayTemplObj::~CLayTemplObj() = default;

void CLayTemplObj::writeStep(Archive &ar, const Step &step) const
{
    ar << step.relStart << step.relEnd;
    for (const Condition &cond : step.conds)
        ar << int32_t(cond.attr.id()) << cond.value;
    ar << int32_t(step.relType.id());
}

void CLayTemplObj::readStep(Archive &ar, Step &step, bool old)
{
    // Old files hold both ends as 16-bit numbers. Reading them as 32-bit ones would swallow the
    // conditions that follow.
    if (old) {
        step.relStart = ar.read<uint16_t>();
        step.relEnd = ar.read<uint16_t>();
    } else {
        ar >> step.relStart >> step.relEnd;
    }
    for (Condition &cond : step.conds) {
        cond.attr.setId(ar.read<int32_t>());
        ar >> cond.value;
    }
    step.relType.setId(ar.read<int32_t>());
}

void CLayTemplObj::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        ar << m_type;
        writeStep(ar, m_steps[0]);
        writeStep(ar, m_steps[1]);
        ar << uint32_t(m_bin) << int32_t(m_idAttr.id()) << int32_t(m_idDesr.id());
        ar << m_position << m_seqNrLto;
        m_txtFont.write(ar);
        ar << uint32_t(m_crTxt);
        return;
    }
    const bool old = ModelState::dictFileVersion() < DictVersions::Flags;
    ar >> m_type;
    readStep(ar, m_steps[0], old);
    // In old files the first flag stands between the two steps and the other two follow the second
    // step, so it has to be held until all three are known. With f1 = 1, f2 = 0 and f3 = 7 the
    // flags become 1 | 4 = 5.
    int32_t f1 = 0;
    if (old)
        ar >> f1;
    readStep(ar, m_steps[1], old);
    if (old) {
        const int32_t f2 = ar.read<int32_t>();
        const int32_t f3 = ar.read<int32_t>();
        m_bin = (f1 != 0 ? 1u : 0u) | (f2 != 0 ? 2u : 0u) | (f3 != 0 ? 4u : 0u);
    } else {
        ar >> m_bin;
    }
    m_idAttr.setId(ar.read<int32_t>());
    if (old) {
        // Old files name the descriptor by its position in the list, which cannot be turned into a
        // descriptor until that list is complete. The position waits here for ResolveRefs; storing
        // the line before that would write descriptor id 0.
        m_descByPosition = true;
        m_descPosition = ar.read<int32_t>();
        m_idDesr.setId(0);
    } else {
        m_descByPosition = false;
        m_idDesr.setId(ar.read<int32_t>());
    }
    ar >> m_position >> m_seqNrLto;
    m_txtFont.read(ar);
    ar >> m_crTxt;
}

// Gives resolve a lookup that takes only an id. The null type means that the attribute is not
// sought within one particular type.
static CAtrType *findGlobalAtr(int32_t id)
{
    return FindAtrTypeById(id, nullptr);
}

void CLayTemplObj::ResolveRefs()
{
    for (Step &step : m_steps) {
        for (Condition &cond : step.conds)
            cond.attr.resolve(findGlobalAtr);
        step.relType.resolve(FindObjTypeById);
    }
    m_idAttr.resolve(findGlobalAtr);
    if (m_descByPosition) {
        const auto &list = TypeDictionary::current().DescriptorList;
        // Positions count from 0. A negative one, or one past the end of the list, leaves the line
        // without a descriptor.
        const bool inList = m_descPosition >= 0 && size_t(m_descPosition) < list.size();
        m_idDesr.set(inList ? list[size_t(m_descPosition)].get() : nullptr);
        // From here on the descriptor is known by reference, so a second call resolves it by id
        // and does not use the old position again.
        m_descByPosition = false;
    } else {
        m_idDesr.resolve(FindDescriptorById);
    }
}

CLayTemplObj &CLayTemplObj::CopyTo(CLayTemplObj &target) const
{
    target.m_seqNrLto = m_seqNrLto;
    target.m_type = m_type;
    target.m_steps = m_steps;
    target.m_bin = m_bin;
    target.m_idAttr = m_idAttr;
    target.m_idDesr = m_idDesr;
    target.m_position = m_position;
    target.m_txtFont = m_txtFont;
    target.m_crTxt = m_crTxt;
    // The waiting position is copied too, so that a copy made before ResolveRefs can still find
    // its descriptor.
    target.m_descByPosition = m_descByPosition;
    target.m_descPosition = m_descPosition;
    return target;
}

std::unique_ptr<CLayTemplObj> CLayTemplObj::CopyTo() const
{
    auto copy = std::make_unique<CLayTemplObj>();
    CopyTo(*copy);
    return copy;
}

// Of the font only face, height, weight, italic and underline are compared; strike-out still
// counts through its bit in m_bin. Faces are compared as decoded names, so leftover bytes after
// the terminating zero make no difference. The line's number is not compared.
bool CLayTemplObj::IsEqual(const CLayTemplObj &other) const
{
    const TextFont &f = m_txtFont;
    const TextFont &g = other.m_txtFont;
    if (m_bin != other.m_bin || m_crTxt != other.m_crTxt || f.faceName() != g.faceName()
        || f.height != g.height || f.weight != g.weight || f.italic != g.italic
        || f.underline != g.underline || m_position != other.m_position || m_type != other.m_type)
        return false;
    for (size_t s = 0; s < m_steps.size(); ++s) {
        const Step &a = m_steps[s];
        const Step &b = other.m_steps[s];
        if (a.relStart != b.relStart || a.relEnd != b.relEnd || !a.relType.sameAs(b.relType))
            return false;
        for (size_t c = 0; c < a.conds.size(); ++c) {
            if (!a.conds[c].attr.sameAs(b.conds[c].attr) || !(a.conds[c].value == b.conds[c].value))
                return false;
        }
    }
    return m_idAttr.sameAs(other.m_idAttr) && m_idDesr.sameAs(other.m_idDesr);
}

// Gives, for example, "2001 Name (Person)": the number, the attribute's row head and the type that
// GetRefObj finds. An attribute takes precedence over a descriptor, and without a type the
// brackets are left out.
QString CLayTemplObj::GetDisplayName(const CLayTempl &templ) const
{
    QString what;
    if (m_idAttr)
        what = m_idAttr->m_rowHead;
    else if (m_idDesr)
        what = m_idDesr->m_name;
    else
        what = QStringLiteral("Empty");
    QString text = QString::number(m_seqNrLto) + QLatin1Char(' ') + what;
    if (const CObjType *type = GetRefObj(templ))
        text += QStringLiteral(" (") + type->GetTypeName(1) + QLatin1Char(')');
    return text;
}

// The end of a relation type that a step reaches: 1 source, 2 target, else
// the intermediate object's type.
static CObjType *relationEndType(const CObjType *relType, int32_t relEnd)
{
    if (!relType || !relType->isKindOf(CDictRelType::staticClass()))
        return nullptr;
    const auto *rel = static_cast<const CDictRelType *>(relType);
    switch (relEnd) {
    case 1:
        return rel->m_ref;
    case 2:
        return rel->m_isRef;
    default:
        return rel->m_sub;
    }
}

// Answers the type whose data the line shows. The first two sources use the dictionary type behind
// the symbol's relation type, and give null if the template's element type is not such a type.
// With steps only the last one counts, so for two steps the end of the second decides.
CObjType *CLayTemplObj::GetRefObj(const CLayTempl &templ) const
{
    switch (m_type) {
    case SourceOwn:
    case SourceIntermediate: {
        const CObjType *symbolType = FindObjTypeById(templ.m_idDrt);
        if (!symbolType || !symbolType->isKindOf(CDiagRelType::staticClass()))
            return nullptr;
        return static_cast<const CDiagRelType *>(symbolType)->m_dictType;
    }
    case SourceOneStep:
        return relationEndType(m_steps[0].relType.get(), m_steps[0].relEnd);
    case SourceTwoSteps:
        return relationEndType(m_steps[1].relType.get(), m_steps[1].relEnd);
    default:
        return nullptr;
    }
}

int CLayTemplObj::PlaceText(Rect &text, const Rect &symbol) const
{
    // Sources from SourceNotPlaced upwards leave the rectangle where it is. The 0 answered is also
    // the value for left alignment, so the result does not tell the two cases apart.
    if (m_type >= SourceNotPlaced)
        return 0;
    return PlaceTextAt(m_position, text, symbol);
}

// The y axis points up, so moving down the symbol subtracts from its top. For a symbol from (0, 0)
// to (100, -40) and a text of 30 by 10, position 5 puts the text's top left at (35, -15) and
// answers 1; position 9 puts it at (68, -30) and answers 2.
int CLayTemplObj::PlaceTextAt(int position, Rect &text, const Rect &symbol)
{
    const int textWidth = text.right - text.left;
    const int textHeight = std::abs(text.bottom - text.top);
    const int symWidth = symbol.right - symbol.left;
    const int symHeight = std::abs(symbol.bottom - symbol.top);

    int x = 0;
    int y = 0;
    int align = 0;
    // Positions run row by row from the top left: 6 gives column 2 and row 1, the middle of the
    // right side. For any other number x and y stay 0, so the text moves to the origin of the
    // coordinates and not to the symbol.
    if (position >= 1 && position <= 9) {
        const int column = (position - 1) % 3; // left, centre, right
        const int row = (position - 1) / 3;    // top, middle, bottom
        switch (column) {
        case 0:
            x = symbol.left + 2;
            break;
        case 1:
            x = symbol.left + (symWidth - textWidth) / 2;
            break;
        default:
            x = symbol.right - textWidth - 2;
            break;
        }
        switch (row) {
        case 0:
            y = symbol.top;
            break;
        case 1:
            y = symbol.top - (symHeight - textHeight) / 2;
            break;
        default:
            y = symbol.top - symHeight + textHeight;
            break;
        }
        align = column;
    }
    text.offset(x - text.left, y - text.top);
    return align;
}

// Works on a copy, so the stored height keeps its own unit: 12 becomes -120. In a Windows font a
// negative height asks for the character height and not the cell height.
CLayTemplObj::TextFont CLayTemplObj::drawingFont() const
{
    TextFont font = m_txtFont;
    // A damaged height must not overflow.
    const int64_t height = int64_t(font.height) * -10;
    font.height = int32_t(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
    return font;
}

// The bits in m_bin are the source and the font's three fields follow them, so this has to be
// called after the bits change.
void CLayTemplObj::mirrorStyleIntoFont()
{
    m_txtFont.italic = (m_bin & FlagItalic) ? 1 : 0;
    m_txtFont.underline = (m_bin & FlagUnderline) ? 1 : 0;
    m_txtFont.strikeOut = (m_bin & FlagStrikeOut) ? 1 : 0;
}

int32_t CLayTemplObj::AssignNewId(const std::vector<int32_t> &numbersInList)
{
    // Lower numbers have no effect: 5 and 7 give 2001, while 2001 and 2004 give 2005. At INT32_MAX
    // the number no longer rises.
    int32_t highest = 2000;
    for (int32_t n : numbersInList)
        highest = std::max(highest, n);
    m_seqNrLto = highest < INT32_MAX ? highest + 1 : highest;
    return m_seqNrLto;
}
