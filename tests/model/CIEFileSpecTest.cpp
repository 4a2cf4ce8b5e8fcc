/*
 * Checks the description of an import or export file: the date masks built from its settings, its
 * defaults, its record and the copying of its columns. A column is read with bare numbers for its
 * attribute and type; ResolveRefs later turns these into pointers, using the specification's own
 * type or the column's type to decide where to search. The order matters, because resolving also
 * resets a number that names nothing. Reading must also refuse a record whose column count cannot
 * be true.
 */
#include "CIEFileSpec.h"

#include "CAtrType.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "LayoutTestSupport.h"

#include "ArchiveException.h"

#include <QLocale>

#include <gtest/gtest.h>

using LayoutTest::DictFixture;
using LayoutTest::load;
using LayoutTest::store;

TEST(CIEFileSpecTest, DateMasks)
{
    struct Case
    {
        const char *sequence;
        bool fourDigits;
        bool time;
        const char *dateSep;
        const char *timeSep;
        const char *display;
        const char *format;
    };
    // Three places are filled from the sequence with a separator after the first and second,
    // whatever the letters are: "DM" leaves the last place empty and gives "DD-MM-", while the
    // unknown small letters of "dmy" leave just "--". A fourth letter is ignored. In the format
    // mask a percent sign used as separator is doubled, since a single one would start a
    // conversion: "%d", "%%", "%m" and so on.
    const Case cases[] = {
        {"DMY", false, false, "-", ":", "DD-MM-YY", "%d-%m-%y"},
        {"YMD", true, true, "/", ".", "YYYY/MM/DD HH.MI.SS", "%Y/%m/%d %H.%M.%S"},
        {"DM", false, false, "-", ":", "DD-MM-", "%d-%m-"},
        {"dmy", false, false, "-", ":", "--", "--"},
        {"", false, true, ".", ":", ".. HH:MI:SS", ".. %H:%M:%S"},
        {"MDYX", false, false, "", ":", "MMDDYY", "%m%d%y"},
        {"DMY", false, true, "%", "%", "DD%MM%YY HH%MI%SS", "%d%%%m%%%y %H%%%M%%%S"},
    };
    for (const Case &c : cases) {
        CIEFileSpec spec;
        spec.m_dateSequence = QString::fromLatin1(c.sequence);
        spec.m_fourDigitYear = c.fourDigits;
        spec.m_timeInDate = c.time;
        spec.m_dateSep = QString::fromLatin1(c.dateSep);
        spec.m_timeSep = QString::fromLatin1(c.timeSep);
        QString display;
        QString format;
        spec.BuildDateMasks(display, format);
        EXPECT_EQ(display, QString::fromLatin1(c.display)) << c.sequence;
        EXPECT_EQ(format, QString::fromLatin1(c.format)) << c.sequence;
    }

    // The masks are appended: twice on the same strings doubles them.
    const CIEFileSpec fresh;
    // The leading mark shows that text already in the string stays in front of the mask. A caller
    // that wants only the mask must pass empty strings.
    QString display = QStringLiteral(">");
    QString format;
    fresh.BuildDateMasks(display, format);
    fresh.BuildDateMasks(display, format);
    EXPECT_EQ(display, QStringLiteral(">DD-MM-YYDD-MM-YY"));
    EXPECT_EQ(format, QStringLiteral("%d-%m-%y%d-%m-%y"));
}

TEST(CIEFileSpecTest, DefaultsOfANewSpecification)
{
    // The constructor takes the decimal sign from the default locale, so that locale must be set
    // before the object is made. It applies to the whole process and is therefore put back to the
    // C locale at once.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    const CIEFileSpec spec;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(spec.m_name, QStringLiteral("New File specification"));
    EXPECT_EQ(spec.m_fieldSep, QStringLiteral(";"));
    EXPECT_EQ(spec.m_textSep, QStringLiteral("\""));
    EXPECT_EQ(spec.m_decimalSign, QStringLiteral(","));
    EXPECT_EQ(spec.m_valueB, 1);
    // Made after the switch back, this one gets a point, while spec above keeps the comma it was
    // constructed with.
    EXPECT_EQ(CIEFileSpec().m_decimalSign, QStringLiteral("."));
}

// Makes a column in which only attribute, reference code, type and name vary. The other fields get
// fixed values so that the round trip has something to carry.
static CIEFileCol column(int32_t attr, int32_t refCode, int32_t type, const char *name)
{
    CIEFileCol col;
    col.m_attr.setId(attr);
    col.m_refCode = refCode;
    col.m_type.setId(type);
    col.m_name = QString::fromLatin1(name);
    col.m_position = 3;
    col.m_maxLength = 40;
    col.m_removeLeadingZeros = 1;
    col.m_stringConv = CIEFileCol::InitialCapital;
    col.m_codeConv = CIEFileCol::Description;
    col.m_resultConv = 2;
    return col;
}

TEST(CIEFileSpecTest, RecordRoundTripsAndResolvesColumns)
{
    DictFixture fx;
    TypeDictionary &d = fx.dict();
    auto makeAtr = [&](int32_t id) { return TypeDictTest::addBareAtr(d, id); };
    CAtrType *name = makeAtr(500);
    CAtrType *code = makeAtr(501);
    CAtrType *size = makeAtr(502);
    auto makeType = [&](int32_t id, std::vector<CAtrType *> atrs) {
        auto *type = TypeDictTest::addBareType<CDictObjType>(d, id);
        for (CAtrType *atr : atrs)
            type->appendAtrType(atr);
        return type;
    };
    CDictObjType *person = makeType(1, {name});
    CDictObjType *unit = makeType(2, {code});
    CDictObjType *other = makeType(3, {size});
    auto *rel = TypeDictTest::addBareType<CDictRelType>(d, 50);
    // The two ends used by the columns below: reference code 23 leads to m_ref, here person, and
    // code 20 to m_isRef, here unit.
    rel->m_ref = person;
    rel->m_isRef = unit;

    CIEFileSpec spec;
    spec.m_name = QStringLiteral("Staff list");
    spec.m_objType.setId(50);
    spec.m_skipLines = 2;
    spec.m_fieldSep = QStringLiteral("\t");
    spec.m_columnWidth = CIEFileSpec::VariableWidth;
    spec.m_fileType = 1;
    spec.m_dateSequence = QStringLiteral("YMD");
    spec.m_fourDigitYear = 1;
    spec.m_decimalSign = QStringLiteral(",");
    spec.m_timeInDate = 1;
    spec.m_valueA = 7;
    spec.m_valueB = 0;
    spec.m_columns = {
        column(0, 0, 0, "No attribute"),
        column(501, 20, 0, "Target's code"),  // from the relation type's target type
        column(500, 23, 0, "Source's name"),  // from its source type
        column(502, 0, 3, "Own type"),        // the column's own type
        column(500, 20, 3, "Not a relation"), // no end to take: all attributes
        column(999, 0, 0, "Unknown"),
    };
    // Written with the numbers as set above, since nothing has been resolved yet.
    const QByteArray bytes = store([&](Archive &ar) { ar.writeObject(&spec); });
    std::unique_ptr<CIEFileSpec> back;
    EXPECT_EQ(load(bytes, [&](Archive &ar) { back.reset(ar.readObjectAs<CIEFileSpec>()); }), 0);
    ASSERT_TRUE(back);
    // Compared before ResolveRefs, which changes the unknown attribute number 999 to 0.
    EXPECT_EQ(store([&](Archive &ar) { ar.writeObject(back.get()); }), bytes);
    ASSERT_EQ(back->m_columns.size(), 6u);
    EXPECT_EQ(back->m_columns[1].m_name, QStringLiteral("Target's code"));
    EXPECT_EQ(back->m_columns[1].m_maxLength, 40);
    EXPECT_EQ(back->m_columns[1].m_resultConv, 2);

    back->ResolveRefs();
    EXPECT_EQ(back->m_objType.id(), 50);
    EXPECT_FALSE(back->m_columns[0].m_attr);
    // Code 20 on relation type 50 leads to unit, and 501 is one of unit's attributes.
    EXPECT_EQ(back->m_columns[1].m_attr.get(), code);
    EXPECT_EQ(back->m_columns[2].m_attr.get(), name);
    EXPECT_EQ(back->m_columns[3].m_type.get(), other);
    EXPECT_EQ(back->m_columns[3].m_attr.get(), size);
    // Type 3 has only attribute 502 and is no relation type, so 500 is found by searching the
    // whole dictionary.
    EXPECT_EQ(back->m_columns[4].m_attr.get(), name);
    EXPECT_FALSE(back->m_columns[5].m_attr);
    EXPECT_EQ(back->m_columns[5].m_attr.id(), 0);
}

TEST(CIEFileSpecTest, CopyAppendsColumnsAndRefusesImpossibleCounts)
{
    DictFixture fx;
    CIEFileSpec spec;
    spec.m_name = QStringLiteral("A");
    spec.m_valueA = 3;
    spec.m_columns = {column(1, 0, 0, "one"), column(2, 0, 0, "two")};
    CIEFileSpec target;
    target.m_columns = {column(9, 0, 0, "kept")};
    // Single fields are overwritten but columns are added at the end: one kept and two copied make
    // three.
    spec.CopyTo(target);
    EXPECT_EQ(target.m_name, QStringLiteral("A"));
    EXPECT_EQ(target.m_valueA, 3);
    ASSERT_EQ(target.m_columns.size(), 3u);
    EXPECT_EQ(target.m_columns[0].m_name, QStringLiteral("kept"));
    EXPECT_EQ(target.m_columns[2].m_name, QStringLiteral("two"));
    // Copying onto itself must stop after the original two columns and not run on over those it
    // appends.
    spec.CopyTo(spec);
    EXPECT_EQ(spec.m_columns.size(), 4u);

    // A column count far beyond what the record holds.
    CIEFileSpec bare;
    QByteArray bytes = store([&](Archive &ar) { bare.Serialize(ar); });
    // An empty specification ends with its four-byte column count, so cutting four bytes lets
    // another count take its place.
    bytes.chop(4);
    bytes += store([](Archive &ar) { ar << int32_t(0x40000000); });
    bytes += store([](Archive &ar) { column(1, 0, 0, "only one").write(ar); });
    CIEFileSpec victim;
    EXPECT_THROW(load(bytes, [&](Archive &ar) { victim.Serialize(ar); }), ArchiveException);
    // One whole column does follow the count, but a refused record must not leave even that one
    // behind.
    EXPECT_TRUE(victim.m_columns.empty());
}
