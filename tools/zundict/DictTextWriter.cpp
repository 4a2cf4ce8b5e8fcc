/*
 * Prints a type dictionary as dictionary source text. write makes a writer, whose constructor
 * numbers the global values and attribute types, then goes through the nine lists in a fixed order
 * and appends to one output string. Records other than plain values become a block made by open,
 * line and close, which share the indentation depth. Many fields are left out when they equal
 * their default, so a missing line means the default. References appear as ids, or as "#n" for a
 * position in the numbering; value lists add to that numbering while they are written, so the
 * order of writing matters.
 */
#include "DictTextWriter.h"

#include "DictTextSyntax.h"

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CAtrTypeVal.h"
#include "CDescUnit.h"
#include "CDescriptor.h"
#include "CDiagObjType.h"
#include "CDiagRelLineType.h"
#include "CDiagRelRectType.h"
#include "CDictRelType.h"
#include "CDrawTech.h"
#include "CDrawTechLT.h"
#include "CIEFileSpec.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "TypeDictionary.h"

#include "ClassRegistry.h"

#include <memory>

using namespace DictTextSyntax;

namespace {

QString num(int64_t v)
{
    return DictTextSyntax::number(v);
}

QString flagText(const NameTable &table, uint32_t value)
{
    return flagWords(table, value).join(QLatin1Char(' '));
}

// A null reference is written as id 0, which keeps its place in lines with a fixed number of
// words.
QString idOf(const CObjType *type)
{
    return num(type ? type->m_id : 0);
}

// A new record of the same class, for the defaults its fields start from.
template <class T>
std::unique_ptr<T> fresh(const T &like)
{
    // The object is made from the runtime class, not from T: for a CDictRelType passed as CObjType
    // the result is a new CDictRelType, so the comparison uses that class's own defaults. The cast
    // holds because the class of `like` is T or derived from it. The caller owns the result.
    SerialObject *made = ClassRegistry::create(like.runtimeClass()->className);
    return std::unique_ptr<T>(static_cast<T *>(made));
}

QString idList(const std::vector<CObjType *> &types)
{
    // Keeps the order and any duplicates of the list, and a null entry becomes 0.
    QStringList ids;
    for (const CObjType *type : types)
        ids.append(idOf(type));
    return ids.join(QLatin1Char(' '));
}

} // namespace

// Numbers start at 1, since the size is read before the insertion: the first value gets 0 + 1. The
// keys are addresses, so the numbers are tied to these very objects and not to equal contents.
// Zero stays free and is what a lookup with value() returns for an attribute type that is not in
// the list.
DictTextWriter::DictTextWriter(const TypeDictionary &dictionary) : m_dict(dictionary)
{
    for (const auto &value : m_dict.AtrTypeValList)
        m_valueNr.insert(value.get(), int(m_valueNr.size()) + 1);
    for (const auto &atr : m_dict.AtrTypeList)
        m_atrNr.insert(atr.get(), int(m_atrNr.size()) + 1);
}

QString DictTextWriter::write(const TypeDictionary &dictionary)
{
    // The numbering is complete before the first record is written. Values must still come first:
    // a "#n" in an attribute's value list counts the value lines in the order they appear in the
    // text, beginning with these global ones.
    DictTextWriter w(dictionary);
    w.line(QStringLiteral("# Type dictionary, as written by zundict dump."));
    w.section(QStringLiteral("Values of the value domains"));
    for (const auto &value : dictionary.AtrTypeValList)
        w.writeValue(*value);
    w.section(QStringLiteral("Attribute types"));
    for (const auto &atr : dictionary.AtrTypeList)
        w.writeAttribute(*atr, QStringLiteral("attribute"));
    w.section(QStringLiteral("Object, relation, diagram, matrix and symbol types"));
    for (const auto &type : dictionary.ObjTypeList)
        w.writeType(*type);
    w.section(QStringLiteral("Rectangle symbols"));
    for (const auto &sym : dictionary.SymRectList)
        w.writeSymRect(*sym);
    w.section(QStringLiteral("Line symbols"));
    for (const auto &sym : dictionary.SymLineList)
        w.writeSymLine(*sym);
    w.section(QStringLiteral("Descriptors"));
    for (const auto &desc : dictionary.DescriptorList)
        w.writeDescriptor(*desc);
    w.section(QStringLiteral("Layout templates"));
    for (const auto &templ : dictionary.LayTemplList)
        w.writeLayTempl(*templ);
    w.section(QStringLiteral("File specifications"));
    for (const auto &spec : dictionary.FileSpecList)
        w.writeFileSpec(*spec);
    w.section(QStringLiteral("Drawing techniques"));
    for (const auto &tech : dictionary.DrawTechList)
        w.writeDrawTech(*tech);
    return w.m_out;
}

void DictTextWriter::line(const QString &text)
{
    // Each call adds exactly one line, indented by four spaces per level. The text must not hold a
    // raw line break, because a statement ends with its line; quote ensures this for texts by
    // writing a break as \n.
    m_out += QString(m_depth * 4, QLatin1Char(' ')) + text + QLatin1Char('\n');
}

void DictTextWriter::open(const QString &head)
{
    // Only top-level records get a blank line before them; nested blocks such as "value-list"
    // follow directly.
    if (m_depth == 0)
        m_out += QLatin1Char('\n');
    line(head + QStringLiteral(" {"));
    // Raised after the head is written, so the head stays at the outer level and the fields move
    // one level in.
    ++m_depth;
}

void DictTextWriter::close()
{
    // Lowered before the brace is written, which lines it up with its head. Each open needs
    // exactly one close, or the indentation of all later records shifts.
    --m_depth;
    line(QStringLiteral("}"));
}

void DictTextWriter::section(const QString &title)
{
    m_out += QLatin1Char('\n');
    line(QStringLiteral("# --- ") + title);
    m_out += QLatin1Char('\n');
}

// --- values and attribute types -------------------------------------------------------

QString DictTextWriter::valueFields(const CAtrTypeVal &value) const
{
    // The domain and the number are always present, while a text or description id of 0 is left
    // out. This form serves both the global values and those spelled out inside a value list.
    QString text = QStringLiteral("value %1 %2").arg(num(value.m_idDom), num(value.m_numValInt));
    if (value.m_strIdValInt != 0)
        text += QStringLiteral(" text ") + num(value.m_strIdValInt);
    if (value.m_strIdDescExt != 0)
        text += QStringLiteral(" desc ") + num(value.m_strIdDescExt);
    // The flags left out are those equal to FlagShowInLists, not zero. A value with no flags set
    // therefore gets an explicit "flags 0x0". The flags come last because the number of their
    // words varies.
    if (value.m_bin != CAtrTypeVal::FlagShowInLists)
        text += QStringLiteral(" flags ") + flagText(ListedFlags, value.m_bin);
    return text;
}

void DictTextWriter::writeValue(const CAtrTypeVal &value)
{
    line(valueFields(value));
}

void DictTextWriter::writeAttribute(const CAtrType &atr, const QString &keyword)
{
    // A newly constructed attribute type supplies the defaults. A field is written only when it
    // differs, so changing a default in the CAtrType constructor changes what a missing line
    // stands for in texts already written.
    const CAtrType def;
    open(QStringLiteral("%1 %2 %3").arg(keyword, num(atr.m_id), quote(atr.m_code)));
    if (atr.m_codeTrg != def.m_codeTrg)
        line(QStringLiteral("target-code ") + quote(atr.m_codeTrg));
    if (atr.m_seqNr != def.m_seqNr)
        line(QStringLiteral("seq ") + num(atr.m_seqNr));
    // A code without a name in the table comes out as a plain number, so it is kept too.
    if (atr.m_dataType != def.m_dataType)
        line(QStringLiteral("data-type ") + codeName(DataTypes, atr.m_dataType));
    if (atr.m_length != def.m_length)
        line(QStringLiteral("length ") + num(atr.m_length));
    if (atr.m_prec != def.m_prec)
        line(QStringLiteral("precision ") + num(atr.m_prec));
    if (atr.m_bin != def.m_bin)
        line(QStringLiteral("flags ") + flagText(AtrFlags, atr.m_bin));
    if (atr.m_colHead != def.m_colHead)
        line(QStringLiteral("short-name ") + quote(atr.m_colHead));
    if (atr.m_rowHead != def.m_rowHead)
        line(QStringLiteral("name ") + quote(atr.m_rowHead));
    if (atr.m_prompt != def.m_prompt)
        line(QStringLiteral("long-name ") + quote(atr.m_prompt));
    if (atr.m_lovType != def.m_lovType)
        line(QStringLiteral("list-kind ") + codeName(ListKinds, atr.m_lovType));
    if (atr.m_idDom != def.m_idDom)
        line(QStringLiteral("domain ") + num(atr.m_idDom));
    if (atr.m_metaType != def.m_metaType)
        line(QStringLiteral("storage ") + codeName(StorageKinds, atr.m_metaType));
    // An attribute type stored in a slot gets its number even when it equals the default, because
    // a slot missing from the source is left to the reader to count.
    if (atr.m_metaType == CAtrType::MetaSlot || atr.m_slotIndex != def.m_slotIndex)
        line(QStringLiteral("slot ") + num(atr.m_slotIndex));
    // The list kind alone decides whether a value list belongs to the record; for other kinds
    // nothing is written, even if values() has entries.
    if (CAtrType::persistsValueList(atr.m_lovType))
        writeValueList(atr);
    close();
}

void DictTextWriter::writeValueList(const CAtrType &atr)
{
    // Left out when the list is the domain's values of the global list, in order.
    std::vector<const CAtrTypeVal *> domain;
    for (const auto &value : m_dict.AtrTypeValList) {
        if (value->m_idDom == atr.m_idDom)
            domain.push_back(value.get());
    }
    const auto &values = atr.values();
    // Compares addresses and lengths: a list with the same objects in another order, or with equal
    // but separate objects, counts as different and is written out. When both lists are empty they
    // match, and nothing is written.
    if (std::equal(values.begin(), values.end(), domain.begin(), domain.end()))
        return;
    // Reached only when the domain does have global values but this attribute type lists none. The
    // empty block states that, as leaving it out would mean the domain's values.
    if (values.empty()) {
        line(QStringLiteral("value-list { }"));
        return;
    }
    open(QStringLiteral("value-list"));
    for (const CAtrTypeVal *value : values) {
        // A value that already has a number is written as a reference, which keeps it one shared
        // object. With 10 global values, the first value found only in a list is spelled out and
        // becomes number 11; a later list holding the same object writes "#11".
        const auto known = m_valueNr.constFind(value);
        if (known != m_valueNr.constEnd()) {
            line(QLatin1Char('#') + num(*known));
        } else {
            // The number has to be taken at the moment the value is spelled out, since the
            // numbering follows the order of the text. Skipping this would shift the numbers of
            // all values spelled out later.
            m_valueNr.insert(value, int(m_valueNr.size()) + 1);
            line(valueFields(*value));
        }
    }
    close();
}

// --- types ----------------------------------------------------------------------------

void DictTextWriter::writeType(const CObjType &type)
{
    // The keyword comes from the exact runtime class and tells which class the record stands for,
    // so a class stored in ObjTypeList needs an entry in TypeClasses.
    const char *keyword = typeKeyword(type.runtimeClass()->className);
    const std::unique_ptr<CObjType> def = fresh(type);
    open(
        QStringLiteral("%1 %2 %3").arg(QLatin1String(keyword), num(type.m_id), quote(type.m_name)));
    if (type.m_code != def->m_code)
        line(QStringLiteral("code ") + quote(type.m_code));
    if (type.m_codeShort != def->m_codeShort)
        line(QStringLiteral("short-code ") + quote(type.m_codeShort));
    if (type.m_namePl != def->m_namePl)
        line(QStringLiteral("plural ") + quote(type.m_namePl));
    if (type.m_typeCode != def->m_typeCode)
        line(QStringLiteral("type-code ") + num(type.m_typeCode));
    if (type.m_version != def->m_version)
        line(QStringLiteral("version ") + num(type.m_version));
    if (type.m_image != def->m_image)
        line(QStringLiteral("image ") + num(type.m_image));
    if (type.m_bin != def->m_bin) {
        // Relation types use the table with only "user" and "show". Flags of 0x13 read "user show
        // 0x10" for a relation type but "user show object" for another type.
        const NameTable &table =
            dynamic_cast<const CDictRelType *>(&type) ? RelTypeFlags : TypeFlags;
        line(QStringLiteral("flags ") + flagText(table, type.m_bin));
    }
    if (!type.m_superTypes.empty())
        line(QStringLiteral("super ") + idList(type.m_superTypes));
    writeTypeSpecifics(type);
    // Written even when it is zero, unlike the user slots below.
    line(QStringLiteral("regular-slots ") + num(type.m_regularSlots));
    if (type.m_userSlots != 0)
        line(QStringLiteral("user-slots ") + num(type.m_userSlots));
    writeTypeAttributes(type);
    // Each default gives the attribute id, its type as a plain number, and then the value, as in
    // "default 12 3 i4 5". The value goes last because its form varies from one word ("empty") to
    // several.
    for (const auto &d : type.atrTypeDefs()) {
        line(QStringLiteral("default %1 %2 %3")
                 .arg(num(d->attrId()), num(d->m_type), formatVariant(d->m_default)));
    }
    close();
}

void DictTextWriter::writeTypeAttributes(const CObjType &type)
{
    QStringList refs;
    // Writes the references gathered so far as one "attributes" line and starts again. The test
    // for an empty list matters for the last call: 24 attributes fill two lines and leave nothing,
    // while 30 leave a third line of 6. The order of m_atrTypes carries on across the lines.
    auto flush = [&]() {
        if (!refs.isEmpty())
            line(QStringLiteral("attributes ") + refs.join(QLatin1Char(' ')));
        refs.clear();
    };
    for (const CAtrType *atr : type.m_atrTypes) {
        // By id when that id names this very attribute type, else by its
        // number in the global list. (A type lists only global attribute
        // types: the file form has no place for others.)
        const CAtrType *byId = nullptr;
        // Stops at the first attribute type with this id, as duplicate ids are possible. If the
        // fifth and the ninth in the list both have id 40, the fifth is written as "40" and the
        // ninth as "#9", so each reference still leads to its own object.
        for (const auto &global : m_dict.AtrTypeList) {
            if (global->m_id == atr->m_id) {
                byId = global.get();
                break;
            }
        }
        // Ids of zero or below are never used as references; such attribute types go by their
        // number in the list.
        refs.append(byId == atr && atr->m_id > 0 ? num(atr->m_id)
                                                 : QLatin1Char('#') + num(m_atrNr.value(atr)));
        if (refs.size() == 12)
            flush();
    }
    flush();
}

void DictTextWriter::writeTypeSpecifics(const CObjType &type)
{
    // The casts are tested one after another without else, so a type that passes several of them
    // gets the lines of each, in this order. Defaults here are fixed values, mostly zero or null,
    // and not those of a new object.
    if (const auto *rel = dynamic_cast<const CDictRelType *>(&type)) {
        line(QStringLiteral("from %1 to %2").arg(idOf(rel->m_ref), idOf(rel->m_isRef)));
        if (rel->m_sub)
            line(QStringLiteral("via ") + idOf(rel->m_sub));
        if (!rel->m_relName.isEmpty())
            line(QStringLiteral("relation-name ") + quote(rel->m_relName));
        if (!rel->m_name2.isEmpty())
            line(QStringLiteral("second-name ") + quote(rel->m_name2));
        // The four words go out together as soon as one of them is set, because their position
        // tells them apart: {0, 0, 1, 0} becomes "roles 0 0 1 0".
        if (rel->m_roles != std::array<int32_t, 4>{}) {
            line(QStringLiteral("roles %1 %2 %3 %4")
                     .arg(num(rel->m_roles[0]), num(rel->m_roles[1]), num(rel->m_roles[2]),
                          num(rel->m_roles[3])));
        }
    }
    if (const auto *obj = dynamic_cast<const CDictObjType *>(&type)) {
        if (obj->m_descriptorNr != 0)
            line(QStringLiteral("descriptor-nr ") + num(obj->m_descriptorNr));
    }
    if (const auto *view = dynamic_cast<const CDictVwObjType *>(&type)) {
        if (view->m_genKind != 0)
            line(QStringLiteral("generation ") + num(view->m_genKind));
    }
    if (const auto *diag = dynamic_cast<const CDiagObjType *>(&type)) {
        if (diag->m_refType)
            line(QStringLiteral("ref-type ") + idOf(diag->m_refType));
    }
    if (const auto *sym = dynamic_cast<const CDiagRelType *>(&type)) {
        // Written even without a diagram type, then as 0; the type it draws is left out when null.
        line(QStringLiteral("diagram ") + idOf(sym->m_diagType));
        if (sym->m_dictType)
            line(QStringLiteral("draws ") + idOf(sym->m_dictType));
        // Here the value left out is 1, so a kind of 0 gets its own line.
        if (sym->m_kind != 1)
            line(QStringLiteral("kind ") + num(sym->m_kind));
    }
    if (const auto *lineType = dynamic_cast<const CDiagRelLineType *>(&type)) {
        // Any one end is enough for the line, and missing ends keep their place as 0: a first end
        // with id 7 alone gives "ends 7 0 0".
        if (lineType->m_rectTypes != std::array<CDiagRelRectType *, 3>{}) {
            line(QStringLiteral("ends %1 %2 %3")
                     .arg(idOf(lineType->m_rectTypes[0]), idOf(lineType->m_rectTypes[1]),
                          idOf(lineType->m_rectTypes[2])));
        }
        if (lineType->m_n2 != 0 || lineType->m_n3 != 0)
            line(QStringLiteral("words %1 %2").arg(num(lineType->m_n2), num(lineType->m_n3)));
    }
}

// --- symbols and descriptors ------------------------------------------------------------

void DictTextWriter::writeSymRect(const CSymRect &sym)
{
    open(QStringLiteral("rect-symbol %1 %2").arg(num(sym.m_id), quote(sym.m_name)));
    if (sym.m_roundness != 0)
        line(QStringLiteral("roundness ") + num(sym.m_roundness));
    if (sym.m_bin != CSymRect::FlagShowInLists)
        line(QStringLiteral("flags ") + flagText(ListedFlags, sym.m_bin));
    // The types are named by id in the order of the list; an empty list gives no line, as the bare
    // word would have no ids after it.
    if (!sym.m_elementTypes.empty())
        line(QStringLiteral("element-types ") + idList(sym.m_elementTypes));
    close();
}

void DictTextWriter::writeSymLine(const CSymLine &sym)
{
    open(QStringLiteral("line-symbol %1 %2").arg(num(sym.m_id), quote(sym.m_name)));
    // As for rectangle symbols, only flags other than FlagShowInLists appear, so a cleared flag
    // word reads "flags 0x0".
    if (sym.m_bin != CSymLine::FlagShowInLists)
        line(QStringLiteral("flags ") + flagText(ListedFlags, sym.m_bin));
    if (!sym.m_elementTypes.empty())
        line(QStringLiteral("element-types ") + idList(sym.m_elementTypes));
    close();
}

void DictTextWriter::writeDescriptor(const CDescriptor &desc)
{
    open(QStringLiteral("descriptor %1 %2").arg(num(desc.m_id), quote(desc.m_name)));
    line(QStringLiteral("type ") + num(desc.objTypeId()));
    if (desc.m_seqNr != 0)
        line(QStringLiteral("seq ") + num(desc.m_seqNr));
    if (desc.m_bin != CDescriptor::FlagShowInLists)
        line(QStringLiteral("flags ") + flagText(ListedFlags, desc.m_bin));
    // One line for each unit, in stored order, with its own sequence number and not its position.
    // A full line looks like: unit 1 before "(" attr 12 after ")" flags before-always. The texts
    // are left out when empty, while the attribute id is always there.
    for (const auto &unit : desc.units()) {
        QString text = QStringLiteral("unit ") + num(unit->m_seqNr);
        if (!unit->m_before.isEmpty())
            text += QStringLiteral(" before ") + quote(unit->m_before);
        text += QStringLiteral(" attr ") + num(unit->attrId());
        if (!unit->m_after.isEmpty())
            text += QStringLiteral(" after ") + quote(unit->m_after);
        if (unit->m_bin != 0)
            text += QStringLiteral(" flags ") + flagText(UnitFlags, unit->m_bin);
        line(text);
    }
    close();
}

// --- layout templates ------------------------------------------------------------------

void DictTextWriter::writeLayTempl(const CLayTempl &templ)
{
    // Supplies the values the brush, pen, shadow, size and flags are compared with; the symbol is
    // compared with 0 instead.
    const CLayTempl def;
    open(QStringLiteral("layout-template %1 %2").arg(num(templ.m_id), quote(templ.m_name)));
    line(QStringLiteral("element-type %1 number %2").arg(num(templ.m_idDrt), num(templ.m_seqNrLt)));
    if (templ.symbolId() != 0)
        line(QStringLiteral("symbol ") + num(templ.symbolId()));
    if (templ.m_bin != def.m_bin)
        line(QStringLiteral("flags ") + flagText(ListedFlags, templ.m_bin));
    // The brush is compared as a whole. If a single part differs, all three are written, including
    // those still at their default.
    if (!(templ.m_brush == def.m_brush)) {
        line(
            QStringLiteral("brush style %1 color %2 hatch %3")
                .arg(num(templ.m_brush.style), hex(templ.m_brush.color), num(templ.m_brush.hatch)));
    }
    if (!(templ.m_pen == def.m_pen)) {
        line(QStringLiteral("pen style %1 width %2 %3 color %4")
                 .arg(num(templ.m_pen.style), num(templ.m_pen.widthX), num(templ.m_pen.widthY),
                      hex(templ.m_pen.color)));
    }
    if (templ.m_shadow != def.m_shadow)
        line(QStringLiteral("shadow ") + num(templ.m_shadow));
    // Both sizes go out when either differs, since the line tells them apart only by position.
    if (templ.m_sizeX != def.m_sizeX || templ.m_sizeY != def.m_sizeY)
        line(QStringLiteral("size %1 %2").arg(num(templ.m_sizeX), num(templ.m_sizeY)));
    // The text lines of the template become nested blocks, so they must be written before this
    // record is closed.
    for (const auto &obj : templ.m_objects)
        writeLine(*obj);
    close();
}

void DictTextWriter::writeLine(const CLayTemplObj &obj)
{
    // A new layout object gives the defaults, including those of its font. The attribute and
    // descriptor ids are compared with 0.
    const CLayTemplObj def;
    open(QStringLiteral("line ") + num(obj.m_seqNrLto));
    if (obj.m_type != def.m_type)
        line(QStringLiteral("source ") + num(obj.m_type));
    if (obj.m_idAttr.id() != 0)
        line(QStringLiteral("attr ") + num(obj.m_idAttr.id()));
    if (obj.m_idDesr.id() != 0)
        line(QStringLiteral("descriptor ") + num(obj.m_idDesr.id()));
    if (obj.m_position != def.m_position)
        line(QStringLiteral("position ") + num(obj.m_position));
    if (obj.m_bin != def.m_bin)
        line(QStringLiteral("flags ") + flagText(LineFlags, obj.m_bin));
    if (obj.m_crTxt != def.m_crTxt)
        line(QStringLiteral("color ") + hex(obj.m_crTxt));

    const CLayTemplObj::TextFont &f = obj.m_txtFont;
    const CLayTemplObj::TextFont &d = def.m_txtFont;
    QStringList font;
    // Rebuilds the face array from its decoded name to see whether the name alone carries it. If
    // the bytes differ, the whole array is written in hex after "face-bytes", whatever the default
    // is. Otherwise the quoted name is enough, and it is left out when the array equals the
    // default.
    CLayTemplObj::TextFont clean;
    clean.setFaceName(f.faceName());
    if (clean.face != f.face) {
        font << QStringLiteral("face-bytes")
             << QString::fromLatin1(QByteArray(f.face.data(), int(f.face.size())).toHex());
    } else if (f.face != d.face) {
        font << QStringLiteral("face") << quote(f.faceName());
    }
    // Adds a name and a number for each font field that differs from the default. A weight of 700
    // against a default of 400 would add "weight 700"; the name makes the words clear even though
    // the fields before it may be missing.
    auto field = [&font](const char *name, int64_t value, int64_t defValue) {
        if (value != defValue)
            font << QLatin1String(name) << num(value);
    };
    field("height", f.height, d.height);
    field("width", f.width, d.width);
    field("escapement", f.escapement, d.escapement);
    field("orientation", f.orientation, d.orientation);
    field("weight", f.weight, d.weight);
    field("italic", f.italic, d.italic);
    field("underline", f.underline, d.underline);
    field("strike-out", f.strikeOut, d.strikeOut);
    field("charset", f.charSet, d.charSet);
    field("out-precision", f.outPrecision, d.outPrecision);
    field("clip-precision", f.clipPrecision, d.clipPrecision);
    field("quality", f.quality, d.quality);
    field("pitch-family", f.pitchAndFamily, d.pitchAndFamily);
    // All the words gathered share one line, and a font equal to the default gives none.
    if (!font.isEmpty())
        line(QStringLiteral("font ") + font.join(QLatin1Char(' ')));

    // The order must match the positions in step.conds, as the loop below picks the word by the
    // same index.
    static const char *const condNames[] = {"relation", "source", "target", "sub"};
    for (int s = 0; s < 2; ++s) {
        const CLayTemplObj::Step &step = obj.m_steps[size_t(s)];
        // Steps are counted from 0 in the array but from 1 in the text. The line is left out when
        // relation, start and end are all 0; the conditions below do not depend on it and are
        // written either way.
        if (step.relType.id() != 0 || step.relStart != 0 || step.relEnd != 0) {
            line(
                QStringLiteral("step %1 relation %2 start %3 end %4")
                    .arg(num(s + 1), num(step.relType.id()), num(step.relStart), num(step.relEnd)));
        }
        for (int c = 0; c < 4; ++c) {
            const CLayTemplObj::Condition &cond = step.conds[size_t(c)];
            // A condition is skipped only when both parts are unset, so a value without an
            // attribute still appears, with id 0. The second step's condition at index 1, with
            // attribute 15 and a long value 3, gives "condition 2 source 15 i4 3".
            if (cond.attr.id() == 0 && cond.value.isEmpty())
                continue;
            line(QStringLiteral("condition %1 %2 %3 %4")
                     .arg(num(s + 1), QLatin1String(condNames[c]), num(cond.attr.id()),
                          formatVariant(cond.value)));
        }
    }
    close();
}

// --- file specifications and drawing techniques ----------------------------------------

void DictTextWriter::writeFileSpec(const CIEFileSpec &spec)
{
    // Defaults come from a new specification. The object type and the decimal sign are written in
    // any case, without a comparison.
    const CIEFileSpec def;
    open(QStringLiteral("file-spec ") + quote(spec.m_name));
    line(QStringLiteral("object-type ") + num(spec.m_objType.id()));
    if (spec.m_skipLines != def.m_skipLines)
        line(QStringLiteral("skip-lines ") + num(spec.m_skipLines));
    // Separators go through quote, so a tab appears as \t inside the quotes and cannot be mistaken
    // for spacing.
    if (spec.m_fieldSep != def.m_fieldSep)
        line(QStringLiteral("field-separator ") + quote(spec.m_fieldSep));
    if (spec.m_textSep != def.m_textSep)
        line(QStringLiteral("text-separator ") + quote(spec.m_textSep));
    if (spec.m_columnWidth != def.m_columnWidth)
        line(QStringLiteral("column-width ") + num(spec.m_columnWidth));
    if (spec.m_fileType != def.m_fileType)
        line(QStringLiteral("file-type ") + num(spec.m_fileType));
    if (spec.m_dateSequence != def.m_dateSequence)
        line(QStringLiteral("date-sequence ") + quote(spec.m_dateSequence));
    if (spec.m_dateSep != def.m_dateSep)
        line(QStringLiteral("date-separator ") + quote(spec.m_dateSep));
    if (spec.m_timeSep != def.m_timeSep)
        line(QStringLiteral("time-separator ") + quote(spec.m_timeSep));
    if (spec.m_fourDigitYear != def.m_fourDigitYear)
        line(QStringLiteral("four-digit-year ") + num(spec.m_fourDigitYear));
    line(QStringLiteral("decimal-sign ") + quote(spec.m_decimalSign));
    if (spec.m_timeInDate != def.m_timeInDate)
        line(QStringLiteral("time-in-date ") + num(spec.m_timeInDate));
    if (spec.m_valueA != def.m_valueA)
        line(QStringLiteral("value-a ") + num(spec.m_valueA));
    if (spec.m_valueB != def.m_valueB)
        line(QStringLiteral("value-b ") + num(spec.m_valueB));
    // Columns keep their stored order and always show all their fields, zeros included, so nothing
    // in a column line rests on a default.
    for (const CIEFileCol &col : spec.m_columns) {
        line(QStringLiteral("column %1 attr %2 ref-code %3 type %4 position %5 max-length %6 "
                            "remove-zeros %7 string-conv %8 code-conv %9 result-conv %10")
                 .arg(quote(col.m_name), num(col.m_attr.id()), num(col.m_refCode),
                      num(col.m_type.id()), num(col.m_position), num(col.m_maxLength),
                      num(col.m_removeLeadingZeros), num(col.m_stringConv), num(col.m_codeConv))
                 .arg(num(col.m_resultConv)));
    }
    close();
}

void DictTextWriter::writeDrawTech(const CDrawTech &tech)
{
    open(QStringLiteral("drawing-technique %1 %2").arg(num(tech.m_id), quote(tech.m_name)));
    // Flags of 2 are the ones left out, and a value of 0 is written. There is no table of names
    // for these bits, so they appear in hex.
    if (tech.m_flags != 2)
        line(QStringLiteral("flags ") + hex(tech.m_flags));
    if (!tech.m_description.isEmpty())
        line(QStringLiteral("description ") + quote(tech.m_description));
    QStringList ids;
    // Symbols are named by their ids, read straight from the pointers, so unlike the type lists
    // passed to idList these must hold no null entries.
    for (const CSymRect *sym : tech.m_symRects)
        ids.append(num(sym->m_id));
    if (!ids.isEmpty())
        line(QStringLiteral("rect-symbols ") + ids.join(QLatin1Char(' ')));
    // The same list is used again for the line symbols; without clearing it, the rectangle ids
    // would show up there too.
    ids.clear();
    for (const CSymLine *sym : tech.m_symLines)
        ids.append(num(sym->m_id));
    if (!ids.isEmpty())
        line(QStringLiteral("line-symbols ") + ids.join(QLatin1Char(' ')));
    // The word "default" stands for exactly FlagDefault. When other bits are set along with it,
    // the whole flag word is written in hex, with the default bit included. Flags of 0 add nothing
    // after the template id.
    for (const auto &entry : tech.m_entries) {
        QString text = QStringLiteral("template ") + num(entry->m_templ.id());
        if (entry->m_flags == CDrawTechLT::FlagDefault)
            text += QStringLiteral(" default");
        else if (entry->m_flags != 0)
            text += QStringLiteral(" flags ") + hex(entry->m_flags);
        line(text);
    }
    close();
}
