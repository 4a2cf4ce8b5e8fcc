// The dictionary tool: a dump of a dictionary file compiles back to the very
// same bytes (the shipped file and one that uses every field in its rarer
// forms), the dump names every type, and faulty sources are refused.

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CAtrTypeVal.h"
#include "CDiagRelLineType.h"
#include "CDictRelType.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CObjType.h"
#include "DictFile.h"
#include "TypeDictionary.h"

#include "TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TestClasses.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

// The tool runs as a separate process out of the build's binary directory, so it has to be built
// before these tests run. Its output files are then checked as bytes or read in-process through
// DictFile.
QString tool()
{
    return TestPaths::binDir() + QStringLiteral("/zundict");
}

// Result of one tool run. A code of -1 means the run gave no usable exit code. The standard output
// stays raw bytes because a dump is written back and compared byte for byte; the error output is
// decoded, as it is only searched and printed.
struct ToolRun
{
    int code = -1;
    QByteArray out;
    QString err;
};

// Blocks until the tool ends. A tool that cannot be started or takes longer than 60 seconds gives
// code -1 with empty outputs, which matches none of the exit codes 0, 1 and 2 the tests expect.
ToolRun run(const QStringList &args)
{
    ToolRun r;
    QProcess p;
    p.start(tool(), args);
    if (!p.waitForFinished(60000))
        return r;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    // QProcess gives a meaningful exit code only after a normal exit. Mapping a crash to -1 keeps
    // it from passing as the tool's own refusal, code 1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// A file that cannot be opened gives the same empty array as an empty file. expectRoundTrip
// therefore compares files only after the tool has exited with 0 for both of them.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly alone truncates an older file, so one name can serve case after case, and
// leaves line ends untranslated. The file is closed on return, so a tool started afterwards reads
// the whole text.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// googletest builds a new fixture for each test, so each has its own temporary directory and fixed
// names such as "bad.txt" cannot collide between tests.
class ZunDictTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        // A fatal failure here makes googletest skip the test body, so no test runs without its
        // directory.
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // After a failure the directory outlives m_dir, leaving the sources, dumps and compiled
        // files of that run to be looked at.
        if (HasFailure())
            m_dir.setAutoRemove(false);
    }
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    // Compiles a source, dumps the file, compiles the dump: both files must be
    // the same, and so must both dumps.
    // (strict: the dump must compile without warnings, as the shipped source does.)
    void expectRoundTrip(const QString &zun, bool strict)
    {
        const ToolRun dump1 = run({QStringLiteral("dump"), zun});
        // The assertions in this helper leave only the helper when they fail; the calling test
        // carries on with its next statement.
        ASSERT_EQ(dump1.code, 0) << dump1.err.toStdString();
        ASSERT_TRUE(writeText(path("dump.txt"), dump1.out));
        QStringList args{QStringLiteral("compile"), path("again.zun"), path("dump.txt")};
        // Position 1 puts the option right after the command: compile --strict again.zun dump.txt.
        if (strict)
            args.insert(1, QStringLiteral("--strict"));
        const ToolRun compile = run(args);
        ASSERT_EQ(compile.code, 0) << compile.err.toStdString();
        EXPECT_EQ(fileBytes(path("again.zun")), fileBytes(zun));
        // This runs even if the byte comparison above failed; a difference between the two dumps
        // then shows in readable text what changed.
        const ToolRun dump2 = run({QStringLiteral("dump"), path("again.zun")});
        EXPECT_EQ(dump2.out, dump1.out);
    }

    QTemporaryDir m_dir;
};

// A source that uses the rarer forms of every record: non-default flags,
// shared and inline values, an attribute id used twice, every kind of value,
// every type class, an empty super entry, a raw font face, conditions.
const char rareSource[] = R"SRC(
value 1 1 text 10 desc 11
value 1 2 flags user 0x10
value 2 7 text 12
attribute 500 "DUP" { data-type string; length 5; list-kind none }
attribute 500 "DUP_TWO" {
    target-code "T\"q\"\n\u{e9}"; seq -3; data-type currency; length 7; precision 2
    flags mandatory 0x5 user; short-name "s"; name "Na\\me"; long-name "ümlaut ☃"
    list-kind texts; domain 1; storage slot
    value-list {
        #3
        value 9 9 text 1 desc 2 flags 0
        #2
    }
}
attribute 501 "SHARE" { list-kind descriptions; domain 1; storage slot
    value-list { #4 }
}
attribute 502 "EMPTYLIST" { list-kind numbers; domain 1; value-list { } }
attribute 503 "CUSTOM" { list-kind custom; storage number; slot 7 }
base-type 90 "Base" { code "B"; short-code "b"; version 3; image 0; flags 0xFFFF0000; super 0 91 0
    user-slots 2; regular-slots 9
    attributes #2 500 501 502 503
    default 500 20 i2 -5
    default 500 21 ui1 200
    default 501 3 r4 bits 0x7fc00001
    default 501 4 r8 -0.1
    default 502 5 date 45000.25
    default 502 6 cy -123456789012
    default 503 7 str ""
    default 503 8 bool 1
    default 503 9 error -2147352572
    default 503 10 vt 8195
    default 503 11 null
    default 503 12 empty
}
dict-type 91 "Dict" { type-code -1 }
object-type 92 "Obj" { descriptor-nr 2; attributes 503 }
view-type 93 "View" { generation 9 }
diagram-type 94 "Diag" { ref-type 90 }
matrix-type 95 "Mat" { }
relation-type 96 "Rel" { from 92 to 94 via 93; relation-name "r"; second-name "s"; roles 1 -2 3 4
    flags show 0x10c }
rect-symbol-type 97 "Rect" { diagram 94; draws 96; kind 0 }
line-symbol-type 98 "Line" { diagram 95; ends 97 0 97; words -1 2 }
ole-symbol-type 99 "Ole" { diagram 93 }
sim-symbol-type 100 "Sim" { diagram 94; draws 91 }
column-symbol-type 101 "Col" { diagram 95; draws 92 }
symbol-type 102 "Sym" { diagram 94 }
rect-symbol 1 "Shape" { roundness 33; flags user 0x80; element-types 97 99 }
rect-symbol 2 "Plain" { }
line-symbol 1 "Style" { flags 0; element-types 98 }
descriptor 0 "Desc" { type 92; seq 4; flags 0x7
    unit 1 before "(" attr 503 after ")" flags before-always after-always
    unit 2 attr 0
}
layout-template 7 "LT" { element-type 98 number 2; symbol 1; flags user
    brush style 1 color 0xFFFFFFFF hatch 0; pen style 2 width -3 5 color 0x123456
    shadow 1; size -1 0
    line 9 {
        source 3; attr 500; descriptor 0; position 11; flags italic 0x40; color 0xFF
        font face-bytes 417269616c00ff00000000000000000000000000000000000000000000000001 height -9 width 2 escapement 3 orientation 4 weight 0 italic 1 underline 255 strike-out 2 charset 3 out-precision 0 clip-precision 0 quality 9 pitch-family 17
        step 1 relation 96 start 3 end -1
        step 2 relation 0 start 0 end 2
        condition 1 relation 500 i4 1
        condition 1 sub 0 str "x"
        condition 2 target 503 r8 2.5
    }
    line 10 { }
}
layout-template 8 "Rect LT" { element-type 97 number 1; symbol 2 }
file-spec "" { object-type 0; skip-lines 99999; field-separator ""; text-separator "'"
    column-width 1; file-type 1; date-sequence "ymd"; date-separator "/"; time-separator "."
    four-digit-year 1; decimal-sign ","; time-in-date 1; value-a -4; value-b 0
    column "c" attr 503 ref-code 0 type 92 position 3 max-length 4 remove-zeros 1 string-conv 3 code-conv 2 result-conv 5
}
drawing-technique 4 "T" { flags 0; description "d"; rect-symbols 2 1; line-symbols 1
    template 8 default
    template 7 flags 0x6
}
)SRC";

} // namespace

TEST_F(ZunDictTest, DumpOfTheShippedFileCompilesToTheSameFile)
{
    expectRoundTrip(TestPaths::binDir() + QStringLiteral("/Obj.zun"), true);
}

TEST_F(ZunDictTest, EveryFieldSurvivesDumpAndCompile)
{
    ASSERT_TRUE(writeText(path("rare.txt"), QByteArray(rareSource)));
    // No --strict here: the source defines attribute id 500 twice, which is a warning that strict
    // mode turns into a refusal. The round trip below passes false for the same reason.
    const ToolRun compile = run({QStringLiteral("compile"), path("rare.zun"), path("rare.txt")});
    ASSERT_EQ(compile.code, 0) << compile.err.toStdString();
    expectRoundTrip(path("rare.zun"), false);

    // The program reads what the source says.
    DictFile::Contents contents;
    QString error;
    ASSERT_EQ(DictFile::readFile(path("rare.zun"), nullptr, &contents, &error),
              DictFile::Status::Ok)
        << error.toStdString();
    // The scope takes the dictionary over, so contents.dictionary must not be used from here on.
    // FindObjTypeById below is given only an id and finds the types of this dictionary, so the
    // scope has to live to the end of the test.
    TypeDictionaryScope scope(std::move(contents.dictionary));
    const TypeDictionary &dict = scope.dictionary();
    // Attributes keep the order of the source: 500, 500 again, 501, 502, 503. Index 1 is thus the
    // second 500.
    ASSERT_EQ(dict.AtrTypeList.size(), 5u);
    const CAtrType &dup = *dict.AtrTypeList[1];
    EXPECT_EQ(dup.m_codeTrg, QStringLiteral("T\"q\"\n\u00e9"));
    EXPECT_EQ(dup.m_prompt, QStringLiteral("ümlaut ☃"));
    // The flag words and the number end up in one field: 0x47 contains the 0x5 given as a number,
    // and the other bits, 0x42, come from "mandatory" and "user".
    EXPECT_EQ(dup.m_bin, 0x47u);
    ASSERT_EQ(dup.values().size(), 3u);
    // References with "#" count from 1, so "#3" is index 2. Comparing pointers proves that the
    // value is shared and not a copy with equal fields.
    EXPECT_EQ(dup.values()[0], dict.AtrTypeValList[2].get());
    EXPECT_EQ(dup.values()[1]->m_numValInt, 9);
    // The source has three values of its own before the attributes, so the inline value becomes
    // the fourth and "#4" in attribute 501 reaches it.
    EXPECT_EQ(dict.AtrTypeList[2]->values()[0], dup.values()[1]); // "#4": the inline value
    const CObjType *base = FindObjTypeById(90);
    ASSERT_NE(base, nullptr);
    // "super 0 91 0" must keep three entries: a 0 stays as a null pointer and is not dropped. Type
    // 91 is defined only after type 90, so this also covers a reference forward.
    ASSERT_EQ(base->m_superTypes.size(), 3u);
    EXPECT_EQ(base->m_superTypes[0], nullptr);
    EXPECT_EQ(base->m_atrTypes[0], dict.AtrTypeList[1].get()); // "#2", the second 500
    // A plain id that is used twice means the first attribute with it; the second can be reached
    // only by its position.
    EXPECT_EQ(base->m_atrTypes[1], dict.AtrTypeList[0].get());
    const Variant &nan = base->atrTypeDefs()[2]->m_default;
    // Index 2 is the third default, "r4 bits 0x7fc00001". It is a NaN, which is unequal even to
    // itself, so only its bit pattern can be compared; the low bit shows that the payload survives
    // too.
    EXPECT_EQ(std::bit_cast<uint32_t>(nan.floatValue()), 0x7fc00001u);
    const auto *lineType = dynamic_cast<const CDiagRelLineType *>(FindObjTypeById(98));
    ASSERT_NE(lineType, nullptr);
    EXPECT_EQ(lineType->m_n2, -1);
    const CLayTemplObj &line = *dict.LayTemplList[0]->m_objects[0];
    // Byte 6 of the face stands behind a zero byte. Handling the face as a zero-terminated string
    // would lose it.
    EXPECT_EQ(line.m_txtFont.face[6], char(0xff));
    // Conditions belong to the step written before them, so all three hang on step 2, index 1. The
    // value 2.5 is exact in binary, so plain equality holds.
    EXPECT_EQ(line.m_steps[1].conds[2].value.doubleValue(), 2.5);
}

TEST_F(ZunDictTest, DumpNamesEveryTypeWithIdKindCodeAndName)
{
    const QString shipped = TestPaths::binDir() + QStringLiteral("/Obj.zun");
    const ToolRun dump = run({QStringLiteral("dump"), shipped});
    ASSERT_EQ(dump.code, 0);
    const QString text = QString::fromUtf8(dump.out);

    DictFile::Contents contents;
    QString error;
    ASSERT_EQ(DictFile::readFile(shipped, nullptr, &contents, &error), DictFile::Status::Ok);
    // Guards the loop below, which would pass without checking anything on an empty list.
    ASSERT_GT(contents.dictionary->ObjTypeList.size(), 50u);
    int found = 0;
    for (const auto &type : contents.dictionary->ObjTypeList) {
        // The leading newline ties the match to the start of a line, and escaping lets names hold
        // characters special to a pattern. Name and code go in with one two-argument call, so a
        // "%3" inside a name is not taken for a placeholder.
        const QRegularExpression header(
            QStringLiteral("\\n([a-z-]+-type) %1 \"%2\" \\{\\n    code \"%3\"\\n")
                .arg(type->m_id)
                .arg(QRegularExpression::escape(type->m_name),
                     QRegularExpression::escape(type->m_code)));
        const QRegularExpressionMatch m = header.match(text);
        ASSERT_TRUE(m.hasMatch()) << "type " << type->m_id;
        const QString kind = m.captured(1);
        // Comparing the two truth values checks both directions: a relation type must be dumped as
        // "relation-type", and no other type may be.
        EXPECT_EQ(kind == QLatin1String("relation-type"),
                  dynamic_cast<const CDictRelType *>(type.get()) != nullptr)
            << type->m_id;
        ++found;
    }
    EXPECT_EQ(found, int(contents.dictionary->ObjTypeList.size()));
}

TEST_F(ZunDictTest, FaultySourcesAreRefused)
{
    // Each message is a fragment looked for in the error output. In the slot case, type 1 lists
    // attributes 5 and 6, giving them slots 0 and 1; type 2 lists 6 first, at slot 0, which
    // contradicts its slot 1.
    const struct
    {
        const char *source;
        const char *message;
    } cases[] = {
        {"widget 1 \"x\" { }", "unknown record \"widget\""},
        {"attribute 1 \"A { }", "closing quote"},
        {"attribute 1 \"A\" { length ten }", "\"ten\" is not a number"},
        {"attribute 1 \"A\" { colour 3 }", "unknown field \"colour\""},
        {"object-type 1 \"A\" { attributes 7 }", "attribute 7 is not defined"},
        {"relation-type 1 \"R\" { }", "from is missing"},
        {"object-type 1 \"A\" { }\nrelation-type 2 \"R\" { from 1 to 3 }", "to 3 names no type"},
        {"object-type 1 \"A\" { }\nrect-symbol-type 2 \"S\" { diagram 1 }",
         "diagram 1 is not a diagram or matrix type"},
        {"object-type 1 \"A\" { generation 2 }", "has no field \"generation\""},
        {"attribute 5 \"A\" { storage slot; list-kind none }\n"
         "attribute 6 \"B\" { storage slot; list-kind none }\n"
         "object-type 1 \"A\" { attributes 5 6 }\nobject-type 2 \"B\" { attributes 6 5 }",
         "stands at slot 0 here but has slot 1"},
        {"object-type 1 \"A\" {", "a \"}\" is missing"},
        {"attribute 1 \"A\" { list-kind none }\nattribute 1 \"B\" { list-kind none }",
         "attribute id 1 is used more than once"}, // a warning, refused with --strict
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(writeText(path("bad.txt"), QByteArray(c.source)));
        // A file left by a case that wrongly compiled would otherwise make the existence check
        // fail for the cases after it as well.
        QFile::remove(path("bad.zun"));
        const ToolRun r = run({QStringLiteral("compile"), QStringLiteral("--strict"),
                               path("bad.zun"), path("bad.txt")});
        EXPECT_EQ(r.code, 1) << c.source;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << c.source << "\n"
                                                              << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("bad.zun"))) << c.source;
    }
    // The exit codes differ: 2 for a call that lacks its source argument, 1 for a source that is
    // refused or, as in the next line, an input file that does not exist.
    EXPECT_EQ(run({QStringLiteral("compile"), path("bad.zun")}).code, 2);
    EXPECT_EQ(run({QStringLiteral("dump"), path("missing.zun")}).code, 1);
}
