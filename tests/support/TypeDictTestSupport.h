#pragma once

// The tests' builder of small type dictionaries in code (attribute, object and
// relation types added one by one), with archive helpers for the records of
// the type classes, the dictionary file and the converter. Shared by every
// test executable built on the model.

#include "Archive.h"
#include "ArchiveTestUtil.h"
#include "TestFiles.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDiagObjType.h"
#include "CDiagRelColType.h"
#include "CDiagRelLineType.h"
#include "CDiagRelOleType.h"
#include "CDiagRelRectType.h"
#include "CDiagRelSimType.h"
#include "CDictRelType.h"
#include "CMatObjType.h"
#include "DictFile.h"
#include "ModelClasses.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

#include <functional>

namespace TypeDictTest {

// The file helpers, by the names the dictionary tests call them.
using ::readBytes;
using ::writeBytes;

inline QByteArray store(const std::function<void(Archive &)> &write)
{
    return ArchiveTestUtil::store(write);
}

// Reads with `read`; answers whether every byte was consumed.
inline bool load(const QByteArray &bytes, const std::function<void(Archive &)> &read)
{
    return ArchiveTestUtil::load(bytes, read);
}

inline QByteArray dictBytes(const TypeDictionary &dict)
{
    return store([&dict](Archive &ar) { DictFile::writeLists(ar, dict); });
}

inline std::unique_ptr<TypeDictionary> readDictBytes(const QByteArray &bytes, QString *error)
{
    std::unique_ptr<TypeDictionary> dict;
    load(bytes, [&](Archive &ar) {
        const uint32_t version = ar.read<uint32_t>();
        dict = DictFile::readLists(ar, version, error);
    });
    return dict;
}

// Replaces the version word at the start of a dictionary file's bytes.
inline QByteArray withVersion(QByteArray bytes, uint32_t version)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((version >> (8 * i)) & 0xFF);
    return bytes;
}

// A record of class T with nothing set but its id, owned by the dictionary:
// for the tests that set just the fields they are about.
template <class T = CObjType>
T *addBareType(TypeDictionary &dict, int32_t id)
{
    auto type = std::make_unique<T>();
    type->m_id = id;
    T *raw = type.get();
    dict.ObjTypeList.push_back(std::move(type));
    return raw;
}

inline CAtrType *addBareAtr(TypeDictionary &dict, int32_t id, const QString &code = QString())
{
    auto atr = std::make_unique<CAtrType>();
    atr->m_id = id;
    atr->m_code = code;
    dict.AtrTypeList.push_back(std::move(atr));
    return dict.AtrTypeList.back().get();
}

template <class T>
T *addType(TypeDictionary &dict, int32_t id, const QString &codeShort)
{
    T *type = addBareType<T>(dict, id);
    type->m_codeShort = codeShort;
    type->m_code = QStringLiteral("CODE_") + codeShort;
    type->m_name = QStringLiteral("Name ") + codeShort;
    type->m_namePl = type->m_name + QLatin1Char('s');
    return type;
}

// A type named as the user reads it, its short code the first three letters.
template <class T>
T *addNamedType(TypeDictionary &dict, int32_t id, const QString &name)
{
    T *type = addBareType<T>(dict, id);
    type->m_name = name;
    type->m_codeShort = name.left(3).toUpper();
    return type;
}

inline CAtrType *addAtr(TypeDictionary &dict, int32_t id, const QString &code, int32_t dataType,
                        uint32_t extraFlags = 0)
{
    CAtrType *atr = addBareAtr(dict, id, code);
    atr->m_rowHead = QStringLiteral("Name of ") + code;
    atr->m_dataType = dataType;
    atr->m_length = 40;
    atr->m_lovType = CAtrType::LovNone;
    atr->m_metaType = CAtrType::MetaSlot;
    atr->m_bin |= extraFlags;
    return atr;
}

// An attribute kept in a slot of the objects' value array.
inline CAtrType *slotAtr(TypeDictionary &dict, int32_t id, const char *code, int32_t dataType,
                         int slot, uint32_t flags = 0)
{
    CAtrType *atr = addAtr(dict, id, QString::fromLatin1(code), dataType, flags);
    atr->m_slotIndex = slot;
    return atr;
}

// An attribute the objects keep in a field of their own (no slot).
inline CAtrType *builtInAtr(TypeDictionary &dict, int32_t id, const char *code, int32_t dataType,
                            int32_t metaType = 0)
{
    CAtrType *atr = addAtr(dict, id, QString::fromLatin1(code), dataType);
    atr->m_metaType = metaType;
    return atr;
}

inline void setDefault(CObjType *type, CAtrType *atr, const Variant &value, int32_t defType)
{
    SetObjTypeAtrDefault(type, atr, value, defType);
}

// One type of every class, wired as a loaded dictionary would be.
struct Sample
{
    CDictObjType *person = nullptr;          // 1
    CDictObjType *unit = nullptr;            // 2
    CDictObjType *flow = nullptr;            // 3 (intermediate)
    CDictRelType *worksIn = nullptr;         // 4: person -> unit through flow
    CDictRelType *reportsTo = nullptr;       // 5: person -> person, no DOSub
    CDiagObjType *chart = nullptr;           // 6
    CMatObjType *matrix = nullptr;           // 7
    CDiagRelRectType *personBox = nullptr;   // 8
    CDiagRelRectType *unitBox = nullptr;     // 9
    CDiagRelLineType *worksInLine = nullptr; // 10
    CDiagRelColType *column = nullptr;       // 11
    CDiagRelOleType *ole = nullptr;          // 12
    CDiagRelSimType *sim = nullptr;          // 13
    CDictVwObjType *view = nullptr;          // 14
    CDictType *plain = nullptr;              // 15
    CObjType *root = nullptr;                // 16
    CDiagRelType *symbol = nullptr;          // 17
    CAtrType *name = nullptr;                // 1001
    CAtrType *unitOfMeasure = nullptr;       // 37
};

// Builds the sample in `dict` the way a file would describe it: references
// are set through their ids and resolved by the fix-up, so the resolution
// lists are filled as after a load.
inline Sample buildSample(TypeDictionary &dict)
{
    Sample s;
    s.name = addAtr(dict, 1001, QStringLiteral("NAME"), CAtrType::DtString);
    s.unitOfMeasure =
        addAtr(dict, 37, QStringLiteral("UNIT"), CAtrType::DtNumber, CAtrType::FlagTypeProperty);
    s.person = addType<CDictObjType>(dict, 1, QStringLiteral("PER"));
    s.unit = addType<CDictObjType>(dict, 2, QStringLiteral("ORG"));
    s.flow = addType<CDictObjType>(dict, 3, QStringLiteral("FLO"));
    s.worksIn = addType<CDictRelType>(dict, 4, QStringLiteral("WIN"));
    s.reportsTo = addType<CDictRelType>(dict, 5, QStringLiteral("REP"));
    s.chart = addType<CDiagObjType>(dict, 6, QStringLiteral("OCH"));
    s.matrix = addType<CMatObjType>(dict, 7, QStringLiteral("MAT"));
    s.personBox = addType<CDiagRelRectType>(dict, 8, QStringLiteral("SPB"));
    s.unitBox = addType<CDiagRelRectType>(dict, 9, QStringLiteral("SUB"));
    s.worksInLine = addType<CDiagRelLineType>(dict, 10, QStringLiteral("SWL"));
    s.column = addType<CDiagRelColType>(dict, 11, QStringLiteral("SCO"));
    s.ole = addType<CDiagRelOleType>(dict, 12, QStringLiteral("SOL"));
    s.sim = addType<CDiagRelSimType>(dict, 13, QStringLiteral("SSI"));
    s.view = addType<CDictVwObjType>(dict, 14, QStringLiteral("VIE"));
    s.plain = addType<CDictType>(dict, 15, QStringLiteral("PLA"));
    s.root = addType<CObjType>(dict, 16, QStringLiteral("ROO"));
    s.symbol = addType<CDiagRelType>(dict, 17, QStringLiteral("SYM"));

    s.person->appendAtrType(s.name);
    s.person->m_regularSlots = 1;
    s.chart->appendAtrType(s.unitOfMeasure);
    s.person->m_superTypes = {s.unit};
    s.person->m_descriptorNr = 1;
    s.chart->m_genKind = 1;
    s.chart->m_refType = s.matrix;
    s.worksIn->m_ref = s.person;
    s.worksIn->m_isRef = s.unit;
    s.worksIn->m_sub = s.flow;
    s.worksIn->m_relName = QStringLiteral("works in");
    s.worksIn->m_name2 = QStringLiteral("employs");
    s.worksIn->m_roles = {1, 2, 3, 4};
    s.reportsTo->m_ref = s.person;
    s.reportsTo->m_isRef = s.person;
    s.reportsTo->m_relName = QStringLiteral("reports to");
    for (CDiagRelType *symbol : std::initializer_list<CDiagRelType *>{
             s.personBox, s.unitBox, s.worksInLine, s.column, s.ole, s.sim, s.symbol})
        symbol->m_diagType = s.chart;
    s.column->m_diagType = s.matrix;
    s.personBox->m_dictType = s.person;
    s.unitBox->m_dictType = s.unit;
    s.worksInLine->m_dictType = s.worksIn;
    s.worksInLine->m_rectTypes = {s.personBox, s.unitBox, nullptr};
    s.worksInLine->m_n2 = 5;
    s.worksInLine->m_n3 = 6;
    s.personBox->m_kind = 3;
    setDefault(s.chart, s.unitOfMeasure, Variant::fromLong(1), 1);
    return s;
}

} // namespace TypeDictTest
