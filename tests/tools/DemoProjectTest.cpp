// The demonstration project and the shipped cabinets the build makes: the
// demo unpacked from "DemoComp.Cab" opens and holds the organisation of its
// source, and the demo tool refuses a faulty source with the line at fault. A
// generated project saves back byte for byte.
#include "CZunApp.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "CabinetExtract.h"

#include "Cabinet.h"
#include "CompoundFile.h"

#include "ScriptedPrompt.h"
#include "ShippedDictionaryTest.h"
#include "TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

QByteArray contentsOf(const QString &path)
{
    CompoundFile file;
    QByteArray bytes;
    if (file.open(path, CompoundFile::ReadOnly))
        file.root().readStream(QStringLiteral("Contents"), &bytes);
    return bytes;
}

class DemoProjectTest : public ShippedDictionaryTest
{
protected:
    void SetUp() override
    {
        CZunApp::RegisterPersistentClasses();
        ShippedDictionaryTest::SetUp();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
};

} // namespace

TEST_F(DemoProjectTest, TheCabinetsHoldTheDemoAndTheTemplates)
{
    QStringList files;
    QString error;
    ASSERT_TRUE(
        Cabinet::list(TestPaths::binDir() + QStringLiteral("/DemoComp.Cab"), &files, &error))
        << error.toStdString();
    // The project and its site's folders (a cabinet holds files: each folder
    // carries a short README).
    EXPECT_EQ(files, (QStringList{QStringLiteral("DemoComp.prj"),
                                  QStringLiteral("site/html_gen/README.txt"),
                                  QStringLiteral("site/xml_gen/README.txt"),
                                  QStringLiteral("site/img_gen/README.txt")}));

    const QString templates = QStringLiteral(KALV_SOURCE_DIR) + QStringLiteral("/res/templates");
    QStringList expected;
    QDirIterator it(templates, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        expected.append(QDir(templates).relativeFilePath(it.next()));
    expected.sort();
    ASSERT_TRUE(
        Cabinet::list(TestPaths::binDir() + QStringLiteral("/Template.Cab"), &files, &error))
        << error.toStdString();
    files.sort();
    EXPECT_EQ(files, expected);

    // The build unpacked the demo where the README's run command opens it.
    EXPECT_TRUE(
        QFileInfo(TestPaths::homeDir() + QStringLiteral("/DemoComp/DemoComp.prj")).isFile());
}

TEST_F(DemoProjectTest, TheUnpackedDemoOpensWithItsOrganisation)
{
    const QString folder = path(QStringLiteral("DemoComp"));
    QString error;
    ASSERT_TRUE(
        ExtractCabinet(folder, TestPaths::binDir() + QStringLiteral("/DemoComp.Cab"), error))
        << error.toStdString();
    const QString project = folder + QStringLiteral("/DemoComp.prj");

    CProjDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(project, &error)) << error.toStdString();
    EXPECT_EQ(doc.projectName(), QStringLiteral("DemoComp"));

    std::map<QString, CDictObj *> objects; // dictionary objects by name
    std::map<int32_t, int> relationsByType;
    std::vector<CDiagObj *> diagrams;
    int rects = 0, lines = 0;
    for (const auto &obj : doc.GetObjList()) {
        if (auto *diagram = dynamic_cast<CDiagObj *>(obj.get()))
            diagrams.push_back(diagram);
        else if (auto *rel = dynamic_cast<CDictRel *>(obj.get()))
            ++relationsByType[rel->type()->m_id];
        else if (auto *o = dynamic_cast<CDictObj *>(obj.get()); o && !o->GetName().isEmpty())
            objects[o->GetName()] = o;
        else if (dynamic_cast<CDiagRelLine *>(obj.get()))
            ++lines;
        else if (dynamic_cast<CDiagRelRect *>(obj.get()))
            ++rects;
    }
    // Units, positions, people and the process, each of its type.
    const std::pair<const char *, int32_t> named[] = {
        {"Sales", 3},
        {"Workshop", 3},
        {"Sales manager", 1},
        {"Mechanic", 1},
        {"Anna de Vries", 4},
        {"Sell a bicycle", 2},
        {"Parts in stock?", 20},
        {"Customer walks in", 31},
        {"Bicycle delivered", 99},
        {"Bicycle", 35},
    };
    for (const auto &[name, typeId] : named) {
        SCOPED_TRACE(name);
        ASSERT_EQ(objects.count(QString::fromUtf8(name)), 1u);
        EXPECT_EQ(objects[QString::fromUtf8(name)]->type()->m_id, typeId);
    }
    EXPECT_EQ(relationsByType[5], 3);  // unit hierarchy
    EXPECT_EQ(relationsByType[8], 5);  // staffing
    EXPECT_EQ(relationsByType[7], 5);  // activity hierarchy
    EXPECT_EQ(relationsByType[56], 8); // flows, each through its flow object
    EXPECT_EQ(objects["Sales"]->GetAtrValueText(61),
              QStringLiteral("Advises customers and sells bicycles in the shop."));

    // The decision's outcomes are labelled as the program labels them.
    QStringList outcomes;
    for (CDictRel *rel : objects["Parts in stock?"]->m_outgoing)
        outcomes.append(rel->GetAtrValueText(1046));
    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));

    // Two diagrams rooted at the top unit and the top activity, with their
    // symbols, and a chart generated below the top unit: it and its three
    // units joined by three lines.
    ASSERT_EQ(diagrams.size(), 3u);
    EXPECT_EQ(diagrams[0]->root(), objects["DemoComp"]);
    EXPECT_EQ(diagrams[1]->root(), objects["Sell a bicycle"]);
    EXPECT_EQ(diagrams[2]->root(), objects["DemoComp"]);
    EXPECT_EQ(diagrams[2]->m_elements.size(), 7u);
    EXPECT_EQ(rects, 17 + 4);
    EXPECT_EQ(lines, 16 + 3);
    for (CDiagObj *diagram : diagrams) {
        for (CObj *element : diagram->m_elements) {
            auto *symbol = static_cast<CDiagRel *>(element);
            EXPECT_EQ(symbol->m_pDiagram, diagram);
            EXPECT_NE(symbol->GetShownElement(), nullptr);
        }
    }

    // Saved again, the project is the very same stream.
    ASSERT_TRUE(doc.OnSaveDocument(path(QStringLiteral("again.prj")), &error))
        << error.toStdString();
    EXPECT_EQ(contentsOf(path(QStringLiteral("again.prj"))), contentsOf(project));
}

TEST_F(DemoProjectTest, TheToolRefusesAFaultySourceWithItsLine)
{
    const QString good = QStringLiteral("project \"P\"\n"
                                        "object u OUN \"Unit\"\n"
                                        "object p POS \"Position\"\n"
                                        "object q PER \"Person\"\n");
    struct Case
    {
        const char *lines;
        const char *says;
    };
    const Case cases[] = {
        {"frobnicate u\n", "unknown statement"},
        {"object x XYZ \"X\"\n", "\"XYZ\" is no object type"},
        {"object u OUN \"Again\"\n", "used twice"},
        {"object x OUN \"X\" NO_SUCH \"v\"\n", "no attribute \"NO_SUCH\""},
        {"object x OUN \"open text\n", "no closing quote"},
        {"relation r MEM q u\n", "refuses this relation (message 9"}, // a person is no position
        {"relation r MGT p u\nrelation s MGT p u\n", "refuses this relation (message 10"},
        {"relation r MEM p missing\n", "\"missing\" names no"},
        {"diagram d OCH \"Chart\"\nsymbol s d S15 u -100 100 500 300\n", "does not draw"},
        {"diagram d OCH \"Chart\"\nsymbol s d S14 u 90000000 100 1500 300\n", "inside its diagram"},
    };
    const int firstLine = int(good.count(QLatin1Char('\n'))) + 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        const QString source = path(QStringLiteral("faulty.txt"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((good + QString::fromUtf8(c.lines)).toUtf8());
        file.close();
        QProcess tool;
        tool.start(TestPaths::binDir() + QStringLiteral("/zundemo"),
                   {QStringLiteral("build"), QStringLiteral("--dict"), m_dictPath, source,
                    path(QStringLiteral("out/faulty.prj"))});
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 3);
        const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
        const int line = firstLine + int(QString::fromUtf8(c.lines).count(QLatin1Char('\n'))) - 1;
        EXPECT_TRUE(err.contains(QStringLiteral("line %1: ").arg(line))) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out/faulty.prj"))));
    }
}

// Saving keeps the file's bytes: a project written by an earlier build,
// opened and saved, gives its "Contents" stream back byte for byte, on a
// first save under a new name and on a save over itself. The fixtures: a
// generated project (tools/projectgen: 70 objects with their relations, flow
// diagram, organisation chart and hub, made with `zungen 70 5 > g.txt &&
// zundemo build g.txt Generated70.prj`) and the demonstration project with its
// descriptions and attribute values (`zundemo build res/demo/DemoComp.txt
// DemoComp.prj`). Rebuild them only for a deliberate change of the format.
TEST_F(DemoProjectTest, AGeneratedProjectSavesItsContentsBackByteForByte)
{
    for (const char *name : {"Generated70.prj", "DemoComp.prj"}) {
        SCOPED_TRACE(name);
        const QString fixture = TestPaths::data(QStringLiteral("generated/") + QLatin1String(name));
        const QByteArray original = contentsOf(fixture);
        ASSERT_GT(original.size(), 10000);

        // The fixture stays untouched.
        const QString opened = path(QStringLiteral("Opened-") + QLatin1String(name));
        ASSERT_TRUE(QFile::copy(fixture, opened));
        const QString saved = path(QStringLiteral("Saved-") + QLatin1String(name));
        CProjDoc doc;
        QString error;
        ASSERT_TRUE(doc.OnOpenDocument(opened, &error)) << error.toStdString();
        ASSERT_GT(doc.GetObjList().size(), 70u);
        ASSERT_TRUE(doc.OnSaveDocument(saved, &error)) << error.toStdString();
        EXPECT_TRUE(contentsOf(saved) == original) << "the first save differs";
        ASSERT_TRUE(doc.OnSaveDocument(saved, &error)) << error.toStdString();
        EXPECT_TRUE(contentsOf(saved) == original) << "the save over itself differs";
    }
}

// A large project in memory costs a few times its file: its objects and their
// texts (relation lists, value slots and seldom-set texts one pointer each
// while empty, texts one byte a character where they can be, objects without
// the general allocator's words), and no
// resident copy of the stream it was read from (the buffer it was read into
// is kept for the saves without its pages). The stream is large
// enough for the buffer's pages to be given back; a save through the buffer
// still writes the stream read.
TEST_F(DemoProjectTest, AnOpenGeneratedProjectTakesFewTimesItsFilesSizeInMemory)
{
    const auto residentBytes = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        return qint64(-1);
    };
    const QString source = path(QStringLiteral("generated.txt"));
    const QString project = path(QStringLiteral("Generated.prj"));
    QProcess generator;
    generator.setStandardOutputFile(source);
    generator.start(TestPaths::binDir() + QStringLiteral("/zungen"), {QStringLiteral("16000")});
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitCode(), 0);
    QProcess builder;
    builder.start(TestPaths::binDir() + QStringLiteral("/zundemo"),
                  {QStringLiteral("build"), QStringLiteral("--dict"), m_dictPath, source, project});
    ASSERT_TRUE(builder.waitForFinished(300000));
    ASSERT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
    const QByteArray original = contentsOf(project);
    ASSERT_GT(original.size(), 9 << 20);

    const qint64 before = residentBytes();
    ASSERT_GT(before, 0);
    CProjDoc doc;
    QString error;
    ASSERT_TRUE(doc.OnOpenDocument(project, &error)) << error.toStdString();
    const qint64 taken = residentBytes() - before;
    const double ratio = double(taken) / double(QFileInfo(project).size());
    // About 2.9 on these machines (3.3 with texts as QStrings, 4.2 before the
    // objects were made compact).
    EXPECT_LT(ratio, 3.2) << "resident memory taken by the open: " << taken;

    const QString saved = path(QStringLiteral("Saved.prj"));
    ASSERT_TRUE(doc.OnSaveDocument(saved, &error)) << error.toStdString();
    EXPECT_TRUE(contentsOf(saved) == original);
}

// The generator's project shaped like the demo repeats the demo's company:
// per company the demo's objects and relations of each type, its
// organisation chart and flow diagram with as many symbols and lines as the
// demo's, under names no other company uses (the analysis tells objects
// apart by name).
TEST_F(DemoProjectTest, AProjectShapedLikeTheDemoRepeatsTheDemosCompany)
{
    struct Shape
    {
        std::map<int32_t, int> perType;         // model objects and relations
        std::map<QString, size_t> diagramSizes; // symbols and lines per diagram
        std::map<QString, int> names;
    };
    const auto shapeOf = [](CProjDoc &doc) {
        Shape shape;
        for (const auto &obj : doc.GetObjList()) {
            if (auto *diagram = dynamic_cast<CDiagObj *>(obj.get())) {
                shape.diagramSizes[diagram->m_name] = diagram->m_elements.size();
            } else if (dynamic_cast<CDictVwObj *>(obj.get())) {
                continue; // the demo's matrix shows the project as a whole
            } else if (dynamic_cast<CDictObj *>(obj.get()) || dynamic_cast<CDictRel *>(obj.get())) {
                ++shape.perType[obj->type()->m_id];
                if (auto *named = dynamic_cast<CDictObj *>(obj.get());
                    named && !named->GetName().isEmpty())
                    ++shape.names[named->GetName()];
            }
        }
        return shape;
    };

    CProjDoc demo;
    QString error;
    ASSERT_TRUE(
        demo.OnOpenDocument(TestPaths::data(QStringLiteral("generated/DemoComp.prj")), &error))
        << error.toStdString();
    Shape expected = shapeOf(demo);
    expected.perType.erase(142); // the demo's one site is the project's, not a company's
    ASSERT_GT(expected.perType.size(), 10u);

    const QString source = path(QStringLiteral("demo-shaped.txt"));
    const QString project = path(QStringLiteral("DemoShaped.prj"));
    QProcess generator;
    generator.setStandardOutputFile(source);
    generator.start(TestPaths::binDir() + QStringLiteral("/zungen"),
                    {QStringLiteral("50"), QStringLiteral("--shape"), QStringLiteral("demo")});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0);
    QProcess builder;
    builder.start(TestPaths::binDir() + QStringLiteral("/zundemo"),
                  {QStringLiteral("build"), QStringLiteral("--dict"), m_dictPath, source, project});
    ASSERT_TRUE(builder.waitForFinished(120000));
    ASSERT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
    CProjDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(project, &error)) << error.toStdString();
    const Shape made = shapeOf(doc);

    // 50 objects round up to two companies of the demo's 27.
    std::map<int32_t, int> twice = expected.perType;
    for (auto &[type, count] : twice)
        count *= 2;
    EXPECT_EQ(made.perType, twice);
    for (const char *company : {"0", "1"}) {
        SCOPED_TRACE(company);
        const QString number = QString::fromLatin1(company);
        EXPECT_EQ(made.diagramSizes.at(QStringLiteral("Organisation of company ") + number),
                  expected.diagramSizes.at(QStringLiteral("Organisation of DemoComp")));
        EXPECT_EQ(made.diagramSizes.at(QStringLiteral("Selling a bicycle ") + number),
                  expected.diagramSizes.at(QStringLiteral("Selling a bicycle")));
    }
    EXPECT_EQ(made.diagramSizes.size(), 4u);
    for (const auto &[name, uses] : made.names)
        EXPECT_EQ(uses, 1) << name.toStdString();
}

// The generator's activity tree is shaped as users' own large projects are:
// half its objects activities, a tenth the flow objects of the flows of every
// fifth activity, about four relations an object, and flow diagrams of 70
// activities with the flows between them plus one of 200; the builder takes
// every relation and symbol of it.
TEST_F(DemoProjectTest, AGeneratedActivityTreeHasTheShapeOfUsersLargeProjects)
{
    const QString source = path(QStringLiteral("tree.txt"));
    const QString project = path(QStringLiteral("Tree.prj"));
    QProcess generator;
    generator.setStandardOutputFile(source);
    generator.start(TestPaths::binDir() + QStringLiteral("/zungen"),
                    {QStringLiteral("1000"), QStringLiteral("--shape"), QStringLiteral("tree")});
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0);
    QProcess builder;
    builder.start(TestPaths::binDir() + QStringLiteral("/zundemo"),
                  {QStringLiteral("build"), QStringLiteral("--dict"), m_dictPath, source, project});
    ASSERT_TRUE(builder.waitForFinished(120000));
    ASSERT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
    CProjDoc doc;
    QString error;
    ASSERT_TRUE(doc.OnOpenDocument(project, &error)) << error.toStdString();

    std::map<QString, int> perType;
    std::map<size_t, int> diagramSizes; // elements (symbols and lines) per diagram
    int objects = 0;
    int relations = 0;
    for (const auto &obj : doc.GetObjList()) {
        if (auto *diagram = dynamic_cast<CDiagObj *>(obj.get())) {
            ++diagramSizes[diagram->m_elements.size()];
        } else if (dynamic_cast<CDictRel *>(obj.get())) {
            ++relations;
            ++perType[obj->type()->m_codeShort];
        } else if (dynamic_cast<CDictObj *>(obj.get()) && !dynamic_cast<CDictVwObj *>(obj.get())) {
            ++objects;
            ++perType[obj->type()->m_codeShort];
        }
    }
    EXPECT_EQ(objects, 1000);
    const std::map<QString, int> expected = {
        {QStringLiteral("ACT"), 500}, {QStringLiteral("FLW"), 100},  {QStringLiteral("PRO"), 200},
        {QStringLiteral("INS"), 20},  {QStringLiteral("APP"), 20},   {QStringLiteral("OUN"), 20},
        {QStringLiteral("POS"), 70},  {QStringLiteral("PER"), 70},   {QStringLiteral("FLO"), 100},
        {QStringLiteral("AHI"), 499}, {QStringLiteral("INP"), 1000}, {QStringLiteral("OUT"), 1000}};
    for (const auto &[type, count] : expected)
        EXPECT_EQ(perType[type], count) << type.toStdString();
    EXPECT_GT(relations, 3.5 * objects);
    EXPECT_LT(relations, 4.2 * objects);
    // 14 diagrams of 70 activities and their 14 flows, one of 200 and their 40.
    EXPECT_EQ(diagramSizes, (std::map<size_t, int>{{84, 14}, {240, 1}}));
}
