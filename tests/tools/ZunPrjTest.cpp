// A project built through the API with every kind of persisted class (objects
// with process blocks, a relation through an intermediate object, a diagram
// with rectangle and line symbols, a matrix) saves, reopens and saves again
// with the very same "Contents" stream; an outside reader lists the stream,
// and the project tool prints the objects, relations and symbols.

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CMatObj.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "CompoundFile.h"

#include "ScriptedPrompt.h"
#include "ShippedDictionaryTest.h"
#include "TestPaths.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TestClasses.h"

#include <gtest/gtest.h>

namespace {

// A file that can't be opened and one without the stream both give an empty array, so a caller
// must rule out empty before it compares two results.
QByteArray contentsOf(const QString &path)
{
    CompoundFile file;
    QByteArray bytes;
    if (file.open(path, CompoundFile::ReadOnly))
        file.root().readStream(QStringLiteral("Contents"), &bytes);
    return bytes;
}

// The code stays -1 until a process has ended normally, so a timeout, a failed start or a crash
// can't pass for an exit code of 0.
struct ToolRun
{
    int code = -1;
    QString out;
    QString err;
};

ToolRun run(const QString &program, const QStringList &args)
{
    ToolRun r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return r;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

class ZunPrjTest : public ShippedDictionaryTest
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ShippedDictionaryTest::SetUp();
    }

    static CObjType *type(int32_t id)
    {
        CObjType *t = FindObjTypeById(id);
        // Not fatal, as the function returns a value: an unknown id is reported and null still
        // goes to the caller.
        EXPECT_NE(t, nullptr) << id;
        return t;
    }
    // Builds a symbol by hand: the default constructor takes no document, so id, type, diagram,
    // shown element and rectangle are filled in first, and AddToDoc comes last, when the symbol is
    // complete.
    template <class T>
    T *symbol(CProjDoc &doc, int32_t typeId, CDiagObj *diagram, CDict *shown, const Rect &rect)
    {
        auto *s = new T;
        s->setId(doc.NewObjId());
        s->setType(type(typeId));
        s->m_pDiagram = diagram;
        s->SetShownElement(shown);
        s->m_rect = rect;
        s->AddToDoc(&doc);
        return s;
    }
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
};

TEST_F(ZunPrjTest, ProjectOfEveryClassRoundTripsAndDumps)
{
    CProjDoc doc;
    doc.OnNewDocument();
    CDictObj *plan = nullptr, *work = nullptr, *check = nullptr;
    CDictRel *sub = nullptr, *flow = nullptr;
    CDiagObj *diagram = nullptr;
    CDiagRelLine *line = nullptr;
    CMatObj *matrix = nullptr;
    const int32_t trx = doc.BeginUndoTrx();
    plan = new CDictObj(&doc, type(2), QStringLiteral("Plan"));
    work = new CDictObj(&doc, type(2), QStringLiteral("Work"));
    check = new CDictObj(&doc, type(20), QStringLiteral("Check \"twice\""));
    sub = new CDictRel(&doc, static_cast<CDictRelType *>(type(7)), nullptr, plan, work);
    // Type 56 makes an intermediate object, type 7 above makes none; the dump later shows this as
    // "via" with the object's id and as "via 0".
    flow = new CDictRel(&doc, static_cast<CDictRelType *>(type(56)), nullptr, check, work);
    diagram = new CDiagObj(&doc, type(12), QStringLiteral("Flow diagram"));
    // Rect takes left, top, right, bottom with y growing upwards, so a top of 500 lies above a
    // bottom of 0. Work spans x 0 to 1000 and Check 2000 to 3000, which leaves the gap from 1000
    // to 2000 for the line.
    auto *rWork = symbol<CDiagRelRect>(doc, 24, diagram, work, Rect(0, 500, 1000, 0));
    auto *rCheck = symbol<CDiagRelRect>(doc, 25, diagram, check, Rect(2000, 500, 3000, 0));
    line = symbol<CDiagRelLine>(doc, 77, diagram, flow, Rect(1000, 250, 2000, 250));
    // The points run the way the relation does, from Check to Work: x 2000 is Check's left edge, x
    // 1000 is Work's right edge, and y 250 is half the height. Ends 1 and 2 below follow the same
    // order.
    line->polyline().AddPoint(Point(2000, 250), false);
    line->polyline().AddPoint(Point(1000, 250), false);
    line->setEnd(1, rCheck);
    line->setEnd(2, rWork);
    matrix = new CMatObj(&doc, type(150), QStringLiteral("Who does what"));
    // Lengths a matrix can draw (reading clamps each to 1..2000; the shipped
    // defaults lie beyond that, which the matrix's own tests take up).
    matrix->m_startFirstCol = 100;
    matrix->m_heightFirstRow = 1200;
    matrix->m_rowHeight = 300;
    matrix->m_widthFirstCol = 1500;
    matrix->m_colWidth = 400;
    matrix->RecalcRect();
    doc.EndUndoTrx(trx);
    ASSERT_NE(flow->m_intermediate, nullptr);
    ASSERT_NE(plan->block(), nullptr); // activities carry their process block

    QString error;
    ASSERT_TRUE(doc.OnSaveDocument(path("one.prj"), &error)) << error.toStdString();
    CProjDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path("one.prj"), &error)) << error.toStdString();
    EXPECT_EQ(reopened.GetObjList().size(), doc.GetObjList().size());
    // Saved from the reopened document, not the first one, so a value lost or changed in reading
    // shows up as different bytes.
    ASSERT_TRUE(reopened.OnSaveDocument(path("two.prj"), &error)) << error.toStdString();
    const QByteArray first = contentsOf(path("one.prj"));
    // Without this, two failed reads would compare as equal.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(contentsOf(path("two.prj")), first);

    // Needs Python at this path with the olefile module. listdir gives a list of paths, so
    // [['Contents']] means one stream in the root and nothing else.
    const ToolRun ole = run(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"),
                             QStringLiteral("import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                                            "print(o.listdir(), o.get_size('Contents'))"),
                             path("two.prj")});
    EXPECT_EQ(ole.code, 0) << ole.err.toStdString();
    EXPECT_EQ(ole.out.trimmed(), QStringLiteral("[['Contents']] %1").arg(first.size()));

    const ToolRun dump = run(TestPaths::binDir() + QStringLiteral("/zunprj"),
                             {QStringLiteral("--dict"), m_dictPath, path("two.prj")});
    ASSERT_EQ(dump.code, 0) << dump.err.toStdString();
    const QStringList lines = dump.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("project \"%1\" version 3.5.0.0 objects %2 items 0")
                            .arg(doc.projectName())
                            .arg(doc.GetObjList().size()));
    // Matches whole lines, so a wrong id, swapped ends or extra text fails.
    const auto has = [&](const QString &line) { return lines.contains(line); };
    // The inner quotes of the name Check "twice" are printed with a backslash before them, which
    // sets them apart from the quotes around the name.
    EXPECT_TRUE(
        has(QStringLiteral("object CDictObj %1 20 \"Check \\\"twice\\\"\"").arg(check->id())));
    EXPECT_TRUE(has(QStringLiteral("object CDiagObj %1 12 \"Flow diagram\"").arg(diagram->id())));
    EXPECT_TRUE(has(QStringLiteral("object CMatObj %1 150 \"Who does what\"").arg(matrix->id())));
    EXPECT_TRUE(has(QStringLiteral("relation %1 7 %2 -> %3 via 0")
                        .arg(sub->id())
                        .arg(plan->id())
                        .arg(work->id())));
    EXPECT_TRUE(has(QStringLiteral("relation %1 56 %2 -> %3 via %4")
                        .arg(flow->id())
                        .arg(check->id())
                        .arg(work->id())
                        .arg(flow->m_intermediate->id())));
    EXPECT_TRUE(has(QStringLiteral("symbol CDiagRelLine %1 77 shows %2 in %3")
                        .arg(line->id())
                        .arg(flow->id())
                        .arg(diagram->id())));
    // Relations and symbols print under their own words, so the lines starting with "object " must
    // number as many as the object list, the same count as in the first line.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^object "))).size(),
              qsizetype(doc.GetObjList().size()));

    // A damaged file fails with the file's name.
    const ToolRun bad = run(TestPaths::binDir() + QStringLiteral("/zunprj"),
                            {QStringLiteral("--dict"), m_dictPath, path("missing.prj")});
    // No save wrote missing.prj, so this is the case of a file that isn't there.
    EXPECT_EQ(bad.code, 3);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("missing.prj"))) << bad.err.toStdString();
}

} // namespace
