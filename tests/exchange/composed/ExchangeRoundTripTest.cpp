// Whole projects out through the exports of the running program and back in
// through its imports, as a user moves a project's data: the demonstration
// project, a generated project and the demonstration project with awkward
// values in every exchanged attribute go to database tables and to text files
// and come back into an empty project with nothing lost or changed (through
// text files, a file at a time, whatever comes back comes back unchanged), and
// into themselves without a change; a generated project's XPDL passes the
// schema; an export that cannot be written says so and leaves the file that
// was there before as it was.
#include "ExchangeTestSupport.h"
#include "FileSizeLimit.h"
#include "TestPaths.h"

#include <CDlgDataDef.h>
#include <ExchangeColumn.h>
#include <ExchangeTables.h>
#include <ImportRun.h>

#include <CDictRel.h>
#include <CDictRelType.h>

#include <CommandId.h>
#include <VarConv.h>

#include <OdbcDatabase.h>
#include <OleDate.h>

#include <ProjectGenerator.h>

#include <QProcess>

#include <climits>
#include <map>

namespace {
enum class Shape {
    Demo,      // the demonstration project as shipped
    Generated, // the large-project generator's activity tree
    Awkward,   // the demonstration project with awkward values everywhere
};
enum class Route {
    Database, // one SQLite file, every table
    Text,     // a text file per type, every column
};

struct RoundTrip
{
    const char *name;
    Shape shape;
    Route route;
};

// ctest names each case by what this prints.
void PrintTo(const RoundTrip &roundTrip, std::ostream *os)
{
    *os << roundTrip.name;
}

// Texts that a separator, a qualifier, a line end, a character beyond the
// Windows code page or a cut could break; the last one fills its attribute.
const QStringList AwkwardTexts{
    QStringLiteral("O'Brien; \"Jr.\", a\ttab"),
    QStringLiteral("line one\nline two\r\nline three\n"),
    QStringLiteral("Grüße aus Århus – 東京 🚲 €"),
    QStringLiteral("\"quoted whole\""),
    QStringLiteral(";"),
    QStringLiteral("\""),
    QStringLiteral("  blanks around  "),
    QString(),
};

class WholeProjectTest : public ExchangeTestBase
{
protected:
    void TearDown() override
    {
        ExchangeState::discardDatabase();
        ExchangeTestBase::TearDown();
    }

    CProjDoc *project(Shape shape)
    {
        switch (shape) {
        case Shape::Generated: {
            ProjectShape generated;
            generated.kind = ProjectShape::Kind::Tree;
            generated.objects = 300;
            generated.seed = 33;
            return m_app.buildProject(QStringLiteral("Generated"),
                                      GenerateProjectSource(generated));
        }
        case Shape::Awkward: {
            CProjDoc *doc = m_app.openDemo();
            if (doc)
                makeAwkward(doc);
            return doc;
        }
        default:
            return m_app.openDemo();
        }
    }

    // The attributes of a type's rows that an import writes back.
    static std::vector<const CAtrType *> importedAttributes(const CObjType *type)
    {
        std::vector<const CAtrType *> atrs;
        for (const ExchangeColumn &column : ExchangeColumns(type)) {
            if (column.kind == ExchangeColumn::Attribute && IsImportableAttribute(column.attr)
                && !IsSystemAttribute(column.attr))
                atrs.push_back(column.attr);
        }
        return atrs;
    }
    static bool isExchanged(const CObjType *type)
    {
        const std::vector<CObjType *> types = ExchangeTypes(CDlgExp::CmdImport);
        return std::find(types.begin(), types.end(), type) != types.end();
    }

    // Every exchanged attribute of every element gets an awkward value of its
    // kind, in turn: texts from the list above (keys made unique), whole
    // numbers at the ends of their range, numbers with decimals, each value
    // of a list. Numbers stay unique where they identify their object.
    static void makeAwkward(CProjDoc *doc)
    {
        const int32_t trx = doc->BeginUndoTrx();
        int turn = 0;
        for (const auto &obj : doc->GetObjList()) {
            if (!dynamic_cast<CDict *>(obj.get()) || !isExchanged(obj->type()))
                continue;
            ++turn;
            for (const CAtrType *atr : importedAttributes(obj->type())) {
                // The order of a child among its parent's is the hierarchy's.
                if (atr->m_id == 1101 || atr->m_id == 1102)
                    continue;
                Variant value;
                if (atr->m_id == 62) {
                    value = Variant::fromLong(turn % 2 ? INT_MAX - turn : INT_MIN + turn);
                } else if (atr->hasValueList() && !atr->values().empty()) {
                    value = Variant::fromLong(
                        atr->values()[size_t(turn) % atr->values().size()]->m_numValInt);
                } else if (atr->m_dataType == CAtrType::DtNumber && atr->m_prec > 0) {
                    const double numbers[] = {-12345.67, 0.01, 0, 99999999.99};
                    value = Variant::fromDouble(numbers[turn % 4]);
                } else if (atr->m_dataType == CAtrType::DtNumber) {
                    const int32_t numbers[] = {INT_MAX, INT_MIN, 0, -1};
                    value = Variant::fromLong(numbers[turn % 4]);
                } else if (atr->m_dataType == CAtrType::DtString) {
                    QString text = AwkwardTexts.at(turn % AwkwardTexts.size());
                    if (turn % (AwkwardTexts.size() + 1) == 0)
                        text = QStringLiteral("x;\"\n").repeated(atr->m_length);
                    if (atr->m_id == 63 || atr->m_id == 1001)
                        text = QStringLiteral("%1 %2").arg(turn).arg(text);
                    value = Variant::fromString(text.left(atr->m_length));
                } else {
                    continue;
                }
                obj->SetAtrValue(CObj::SetUndo, doc, atr, value);
            }
        }
        doc->EndUndoTrx(trx);
    }

    // A value as it is held, not as it is shown.
    static QString held(const CObj *obj, const CAtrType *atr)
    {
        Variant value;
        obj->GetAtrValue(atr, value);
        switch (value.type()) {
        case VT_EMPTY:
        case VT_NULL:
            return QString();
        case VT_BSTR:
            return VarToString(value);
        case VT_DATE:
            return VarToDateTime(value).format(QStringLiteral("%Y-%m-%d %H:%M:%S"));
        default: {
            double number = 0;
            VarToDouble(value, number);
            return QString::number(number, 'g', 17);
        }
        }
    }
    static QString ident(const CDictObj *obj)
    {
        return obj ? QStringLiteral("%1#%2").arg(obj->type()->m_code).arg(obj->m_number)
                   : QStringLiteral("-");
    }
    static QString values(const CObj *obj)
    {
        QString text;
        for (const CAtrType *atr : importedAttributes(obj->type()))
            text += QStringLiteral(" %1=[%2]").arg(atr->m_code, held(obj, atr));
        return text;
    }

    // What a project holds for the exchange, one line an element, sorted:
    // each object of an exchanged type with its values, each relation by its
    // type and its ends' numbers, with its own values (or those of its
    // intermediate object) where its type has rows of its own. Diagrams and
    // matrices are more than a row: the exports leave them out.
    static QStringList contents(const CProjDoc *doc)
    {
        std::map<const CObj *, const CDictRel *> relationOf;
        for (const auto &obj : doc->GetObjList()) {
            if (const auto *rel = dynamic_cast<const CDictRel *>(obj.get());
                rel && rel->m_intermediate)
                relationOf[rel->m_intermediate.get()] = rel;
        }
        QStringList lines;
        for (const auto &obj : doc->GetObjList()) {
            if (const auto *rel = dynamic_cast<const CDictRel *>(obj.get())) {
                QString line = QStringLiteral("%1 %2 -> %3")
                                   .arg(rel->type()->m_code, ident(rel->m_source.get()),
                                        ident(rel->m_target.get()));
                if (isExchanged(rel->type()))
                    line += values(rel);
                lines.append(line);
            } else if (const auto *dict = dynamic_cast<const CDictObj *>(obj.get());
                       dict && isExchanged(dict->type())
                       && ImportRun::refusalOf(dict->type()).isEmpty()) {
                const auto owner = relationOf.find(dict);
                lines.append(owner == relationOf.end()
                                 ? ident(dict) + values(dict)
                                 : QStringLiteral("%1 of %2 %3 -> %4%5")
                                       .arg(dict->type()->m_code, owner->second->type()->m_code,
                                            ident(owner->second->m_source.get()),
                                            ident(owner->second->m_target.get()), values(dict)));
            }
        }
        lines.sort();
        return lines;
    }

    // ---- Database tables ------------------------------------------------------
    QString dbFile() const { return filePath(QStringLiteral("exchange.sqlite")); }
    static DialogStep allTypes()
    {
        return [](CDlgExp &dialog) {
            qobject_cast<QPushButton *>(GetDlgItem(&dialog, CDlgExp::IdSelectAll))->click();
            return true;
        };
    }
    bool exportTables(CProjDoc *doc)
    {
        return exchange(doc, CDlgExp::CmdExport, nullptr, odbcRunner(dbFile(), QString()))
               == int(QDialog::Accepted);
    }
    bool importTables(CProjDoc *doc)
    {
        return exchange(doc, CDlgExp::CmdImport, nullptr,
                        odbcRunner(QString(), QString(), allTypes()))
               == int(QDialog::Accepted);
    }

    // ---- Text files -------------------------------------------------------------
    // The types in the order an import can take them: objects before the
    // relations and the intermediate objects that name them; not diagrams and
    // matrices, which an import refuses.
    static std::vector<CObjType *> textTypes()
    {
        std::vector<CObjType *> types = ExchangeTypes(CDlgExp::CmdExport);
        std::erase_if(types,
                      [](const CObjType *type) { return !ImportRun::refusalOf(type).isEmpty(); });
        std::stable_partition(types.begin(), types.end(), [](const CObjType *type) {
            return !dynamic_cast<const CDictRelType *>(type) && type->m_typeCode != 3;
        });
        return types;
    }
    // A specification of every column of the type that keeps every value:
    // separated fields, UTF-8, four-digit years with the time.
    static CIEFileSpec *everyColumn(CObjType *type)
    {
        CIEFileSpec *spec = addSpec(QStringLiteral("Every column of ") + type->m_code, type->m_id);
        spec->m_fileType = 2;
        spec->m_fourDigitYear = 1;
        spec->m_timeInDate = 1;
        for (const ExchangeColumn &column : ExchangeColumns(type)) {
            CIEFileCol col;
            AssignColumn(col, column);
            col.m_maxLength = column.attr ? column.attr->m_length : 0;
            col.m_resultConv = -1;
            spec->m_columns.push_back(col);
        }
        return spec;
    }
    static QString textFile(const CObjType *type) { return type->m_code + QStringLiteral(".txt"); }
    bool exportTexts(CProjDoc *doc)
    {
        for (CObjType *type : textTypes()) {
            const CIEFileSpec *spec = specNamed(QStringLiteral("Every column of ") + type->m_code);
            if (!spec)
                spec = everyColumn(type);
            if (exchange(doc, CDlgExp::CmdExport, nullptr,
                         textFileRunner(textFile(type), spec->m_name))
                != int(QDialog::Accepted))
                return false;
        }
        return true;
    }
    bool importTexts(CProjDoc *doc)
    {
        for (CObjType *type : textTypes()) {
            if (exchange(doc, CDlgExp::CmdImport, nullptr,
                         textFileRunner(textFile(type),
                                        QStringLiteral("Every column of ") + type->m_code))
                != int(QDialog::Accepted))
                return false;
        }
        return true;
    }

    bool exportAll(Route route, CProjDoc *doc)
    {
        return route == Route::Database ? exportTables(doc) : exportTexts(doc);
    }
    bool importAll(Route route, CProjDoc *doc)
    {
        return route == Route::Database ? importTables(doc) : importTexts(doc);
    }
    // The exports that write a file the user names.
    enum class Export {
        Text,     // the shipped specification of persons
        Xpdl,     // the activity diagrams as a package
        Scripts,  // the SQLite definition's table and view scripts
        Database, // the tables of a SQLite file
    };
    // Runs the export through its dialog into the folder and file (for the
    // scripts, the tables' script); the dialog's result.
    int exportTo(Export kind, const QString &target, const QString &file, CProjDoc *doc)
    {
        const auto inFolder = [target](auto &dialog, int id) {
            qobject_cast<QLineEdit *>(GetDlgItem(&dialog, id))->setText(target);
        };
        switch (kind) {
        case Export::Text:
            return exchange(doc, CDlgExp::CmdExport, nullptr,
                            textFileRunner(file, QStringLiteral("Persons (fixed columns)"),
                                           [&](CDlgExp &dialog) {
                                               inFolder(dialog, CDlgExp::IdP1Edit);
                                               return true;
                                           }));
        case Export::Xpdl:
            return exchange(doc, CDlgExp::CmdExport, nullptr, [&](QDialog &dialog) -> int {
                auto *exchange = qobject_cast<CDlgExp *>(&dialog);
                if (!exchange)
                    return int(QDialog::Rejected);
                exchange->OnFormatChange(exchange->formatBox()->findText(QStringLiteral("XPDL")));
                inFolder(*exchange, CDlgExp::IdP1Edit);
                edit(*exchange, CDlgExp::IdP2Edit)->setText(file);
                exchange->OnOK();
                return exchange->result();
            });
        case Export::Database:
            // Each run chooses the file afresh.
            ExchangeState::discardDatabase();
            return exchange(doc, CDlgExp::CmdExport, nullptr,
                            odbcRunner(QDir(target).filePath(file), QString()));
        case Export::Scripts: {
            int result = int(QDialog::Rejected);
            m_prompt.dialogs = [&](QDialog &dialog) -> int {
                auto *dataDef = qobject_cast<CDlgDataDef *>(&dialog);
                if (!dataDef)
                    return int(QDialog::Rejected);
                const int index = dataDef->targetList()->findText(QStringLiteral("SQLite 3"));
                dataDef->targetList()->setCurrentIndex(index);
                dataDef->OnTargetSelEndOk(index);
                inFolder(*dataDef, CDlgDataDef::IdFolder);
                qobject_cast<QLineEdit *>(GetDlgItem(dataDef, CDlgDataDef::IdCreTab))
                    ->setText(file);
                dataDef->OnGenerate();
                result = dataDef->result();
                return result;
            };
            m_app.menuCommand(CDlgDataDef::Command);
            m_prompt.dialogs = {};
            return result;
        }
        }
        return int(QDialog::Rejected);
    }

    // The error lines of the output bar.
    QStringList errorLines()
    {
        QStringList errors;
        for (const QString &line : pane().split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Error")) || line.contains(QStringLiteral("error!")))
                errors.append(line);
        return errors;
    }
};

class ExchangeRoundTripTest : public WholeProjectTest,
                              public ::testing::WithParamInterface<RoundTrip>
{};

// The lines one list holds and the other lacks, both ways, for a failure
// that names what was lost and what came in its place.
std::string difference(const QStringList &expected, const QStringList &actual)
{
    QStringList lost;
    QStringList gained;
    for (const QString &line : expected)
        if (!actual.contains(line))
            lost.append(QStringLiteral("- ") + line);
    for (const QString &line : actual)
        if (!expected.contains(line))
            gained.append(QStringLiteral("+ ") + line);
    return (lost + gained).join(QLatin1Char('\n')).toStdString();
}

std::string caseName(const ::testing::TestParamInfo<RoundTrip> &info)
{
    return info.param.name;
}

TEST_P(ExchangeRoundTripTest, WhatComesBackIsAsItWentAndItsOwnProjectStaysAsItWas)
{
    CProjDoc *source = project(GetParam().shape);
    ASSERT_NE(source, nullptr);
    const QStringList original = contents(source);
    ASSERT_GT(original.size(), 20);
    ASSERT_TRUE(exportAll(GetParam().route, source))
        << qPrintable(pane()) << qPrintable(m_prompt.boxTexts());

    // Into an empty project (a new one holds a site of its own, whose number
    // the source's site cannot take).
    CProjDoc *copy = newProject(QStringLiteral("Copy"));
    ASSERT_NE(copy, nullptr);
    const QStringList fresh = contents(copy);
    ASSERT_TRUE(importAll(GetParam().route, copy)) << qPrintable(pane());
    QStringList copied = contents(copy);
    QStringList expected = original;
    for (const QString &line : fresh) {
        copied.removeOne(line);
        const QString ident = line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ');
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [&](const QString &e) { return e.startsWith(ident); }),
                       expected.end());
    }
    if (GetParam().route == Route::Database) {
        // One import takes every table, whose rows name rows of any table:
        // everything comes back as it went.
        EXPECT_TRUE(copied == expected) << difference(expected, copied) << "\n"
                                        << qPrintable(errorLines().join(QLatin1Char('\n')));
    } else {
        // A file at a time: a record naming an object of a file read later
        // is rejected, but every element made is one of the source's, with
        // the same values and ends.
        QStringList changed;
        for (const QString &line : copied)
            if (!expected.contains(line))
                changed.append(line);
        EXPECT_TRUE(changed.isEmpty()) << difference(expected, copied) << "\n"
                                       << qPrintable(errorLines().join(QLatin1Char('\n')));
    }

    // The same data once more into the project it came from: every record is
    // one the project holds already.
    ASSERT_TRUE(importAll(GetParam().route, source)) << qPrintable(pane());
    const QStringList again = contents(source);
    EXPECT_TRUE(again == original) << difference(original, again);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, ExchangeRoundTripTest,
    ::testing::Values(RoundTrip{"DemoThroughTables", Shape::Demo, Route::Database},
                      RoundTrip{"DemoThroughTexts", Shape::Demo, Route::Text},
                      RoundTrip{"GeneratedThroughTables", Shape::Generated, Route::Database},
                      RoundTrip{"GeneratedThroughTexts", Shape::Generated, Route::Text},
                      RoundTrip{"AwkwardThroughTables", Shape::Awkward, Route::Database},
                      RoundTrip{"AwkwardThroughTexts", Shape::Awkward, Route::Text}),
    caseName);

// The generator's processes, each a flow diagram of its activities, make a
// package of many processes that passes the XPDL 1.0 schema.
TEST_F(WholeProjectTest, AGeneratedProjectsXpdlPassesTheSchema)
{
    ProjectShape shape;
    shape.kind = ProjectShape::Kind::Processes;
    shape.objects = 300;
    shape.seed = 33;
    CProjDoc *doc = m_app.buildProject(QStringLiteral("Processes"), GenerateProjectSource(shape));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(exportTo(Export::Xpdl, folder(), QStringLiteral("processes.xml"), doc),
              int(QDialog::Accepted))
        << qPrintable(pane()) << qPrintable(m_prompt.boxTexts());
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--schema"),
                TestPaths::data(QStringLiteral("xpdl/TC-1025_schema_10_xpdl.xsd")),
                filePath(QStringLiteral("processes.xml"))});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    QFile package(filePath(QStringLiteral("processes.xml")));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    EXPECT_GE(package.readAll().count("<WorkflowProcess "), 4);
}

// Each export into a folder that cannot be written, and onto a disk that
// takes no more than a few bytes of a file, over the file an earlier export
// made: the user is told (by a message or the output bar's error line), the
// run never says it finished, and the earlier file stays as it was, with no
// part of the new one beside it.
TEST_F(WholeProjectTest, AnExportThatCannotBeWrittenIsReportedAndKeepsTheEarlierFile)
{
    CProjDoc *demo = m_app.openDemo();
    ASSERT_NE(demo, nullptr);
    struct Case
    {
        Export kind;
        const char *file;
    };
    const Case cases[] = {{Export::Text, "persons.txt"},
                          {Export::Xpdl, "flow.xml"},
                          {Export::Scripts, "CreTab.sql"},
                          {Export::Database, "exchange.sqlite"}};
    const auto contentsOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const Case &c : cases) {
        const QString file = QString::fromLatin1(c.file);
        SCOPED_TRACE(c.file);
        ASSERT_EQ(exportTo(c.kind, folder(), file, demo), int(QDialog::Accepted))
            << qPrintable(pane()) << qPrintable(m_prompt.boxTexts());
        const QByteArray earlier = contentsOf(filePath(file));
        ASSERT_FALSE(earlier.isEmpty());
        const QStringList files = QDir(folder()).entryList(QDir::Files);
        for (const bool readOnlyFolder : {true, false}) {
            SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "full disk");
            m_prompt.boxes.clear();
            m_app.frame()->outputBarDock()->pane()->clear();
            int result = 0;
            if (readOnlyFolder) {
                // Even the super-user cannot make a file here.
                result = exportTo(c.kind, QStringLiteral("/sys"), file, demo);
            } else {
                const FileSizeLimit disk(16);
                ASSERT_TRUE(disk.isSet());
                result = exportTo(c.kind, folder(), file, demo);
            }
            EXPECT_NE(result, int(QDialog::Accepted));
            EXPECT_TRUE(!m_prompt.boxes.isEmpty()
                        || pane().contains(QStringLiteral(" is finished with an error!")))
                << "nothing said; the pane: " << qPrintable(pane());
            EXPECT_FALSE(pane().contains(QStringLiteral(" is finished!"))) << qPrintable(pane());
            EXPECT_EQ(contentsOf(filePath(file)), earlier);
            EXPECT_EQ(QDir(folder()).entryList(QDir::Files), files);
        }
    }
}

// A record of a diagram or matrix type, from a text file of its type or a
// row of its table, makes no bare object of the type: such an object opened
// in no view and lost its own values. The text import is refused before it
// reads; each row of such a table is rejected with the reason.
TEST_F(WholeProjectTest, ARecordOfADiagramOrMatrixTypeMakesNoBareObject)
{
    CProjDoc *demo = m_app.openDemo();
    ASSERT_NE(demo, nullptr);
    CProjDoc *copy = newProject(QStringLiteral("Views"));
    ASSERT_NE(copy, nullptr);
    const auto objectsOf = [](const CProjDoc *doc, const CObjType *type) {
        return std::count_if(doc->GetObjList().begin(), doc->GetObjList().end(),
                             [type](const auto &obj) { return obj->type() == type; });
    };
    for (const char *code : {"SYS_MATRIX", "FLOW_DIAGRAM"}) {
        SCOPED_TRACE(code);
        CObjType *type = nullptr;
        for (CObjType *exchanged : ExchangeTypes(CDlgExp::CmdExport))
            if (exchanged->m_code == QLatin1String(code))
                type = exchanged;
        ASSERT_NE(type, nullptr);
        ASSERT_EQ(objectsOf(demo, type), 1);
        const CIEFileSpec *spec = everyColumn(type);
        ASSERT_EQ(exchange(demo, CDlgExp::CmdExport, nullptr,
                           textFileRunner(QStringLiteral("views.txt"), spec->m_name)),
                  int(QDialog::Accepted));
        m_prompt.boxes.clear();
        EXPECT_NE(exchange(copy, CDlgExp::CmdImport, nullptr,
                           textFileRunner(QStringLiteral("views.txt"), spec->m_name)),
                  int(QDialog::Accepted));
        EXPECT_EQ(m_prompt.boxTexts(),
                  QStringLiteral("The type '%1' is a kind of diagram or matrix, which an import "
                                 "cannot make: its records cannot be imported!")
                      .arg(type->m_name));
        EXPECT_EQ(objectsOf(copy, type), 0);
    }

    // A table the program wrote leaves diagrams out; one a user filled has a
    // diagram's row, which is refused, while the rest of the import goes on.
    ASSERT_TRUE(exportTables(demo)) << qPrintable(pane());
    CProjDoc *plain = newProject(QStringLiteral("Plain"));
    ASSERT_NE(plain, nullptr);
    const QStringList plainFresh = contents(plain);
    ASSERT_TRUE(importTables(plain)) << qPrintable(pane());
    const QStringList copyFresh = contents(copy);
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-bail"), dbFile(),
                  QStringLiteral("INSERT INTO \"FLOW_DIAGRAM\" (\"NAME\", \"NUMBER\") VALUES "
                                 "('Made by hand', 7)")});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    ASSERT_TRUE(importTables(copy)) << qPrintable(pane());
    const CObjType *flowDiagram = FindObjTypeById(12);
    EXPECT_TRUE(pane().contains(QStringLiteral("Error: The type '%1' is a kind of diagram or "
                                               "matrix, which an import cannot make: its records "
                                               "cannot be imported!\nEnd of import of table "
                                               "FLOW_DIAGRAM. 1 records were read; 1 were "
                                               "rejected.")
                                    .arg(flowDiagram->m_name)))
        << qPrintable(pane());
    // Nothing else of the import went with the refused row.
    const auto imported = [](const CProjDoc *doc, const QStringList &fresh) {
        QStringList lines = contents(doc);
        for (const QString &line : fresh)
            lines.removeOne(line);
        return lines;
    };
    const QStringList withRow = imported(copy, copyFresh);
    const QStringList withoutRow = imported(plain, plainFresh);
    EXPECT_TRUE(withRow == withoutRow) << difference(withoutRow, withRow);
    EXPECT_EQ(objectsOf(copy, flowDiagram), 0);
}
// A record may name one further down its file or in a later table: the
// import makes every record's object first and resolves such names at the
// end. A name that
// then finds nothing rejects its record, and a record that names a rejected
// one goes with it, as they went when read one by one; one Undo takes the
// import away.
TEST_F(WholeProjectTest, ARecordMayNameOneFurtherDownItsFileOrInALaterTable)
{
    CProjDoc *doc = newProject(QStringLiteral("Hierarchy"));
    ASSERT_NE(doc, nullptr);
    CObjType *unitType = FindObjTypeById(3);
    CIEFileSpec *spec = addSpec(QStringLiteral("Units and their parents"), 3);
    addColumn(spec, 62);
    addColumn(spec, 1001);
    for (const ExchangeColumn &column : ExchangeColumns(unitType)) {
        if (column.kind != ExchangeColumn::OneToManyNumber || !column.relatedType
            || column.relatedType->m_code != QStringLiteral("UNIT_HIERARCHY"))
            continue;
        CIEFileCol col;
        AssignColumn(col, column);
        spec->m_columns.push_back(col);
    }
    ASSERT_EQ(spec->m_columns.size(), 3u);
    writeFile(filePath(QStringLiteral("units.txt")),
              "1;Child;2\n"          // its parent comes next
              "2;Parent;\n"          // the head
              "3;Orphan;99\n"        // a parent that never comes
              "4;Orphan's child;3\n" // the orphan's child
              "5;Second child;2\n");
    ASSERT_EQ(exchange(doc, CDlgExp::CmdImport, nullptr,
                       textFileRunner(QStringLiteral("units.txt"), spec->m_name)),
              int(QDialog::Accepted));
    const auto parentOf = [doc](int32_t number) -> int32_t {
        const CDictObj *unit = byNumber(doc, 3, number);
        if (!unit)
            return -1;
        for (const CDictRel *rel : unit->m_incoming)
            if (rel->type()->m_code == QStringLiteral("UNIT_HIERARCHY") && rel->m_source)
                return rel->m_source->m_number;
        return 0;
    };
    EXPECT_EQ(parentOf(1), 2);
    EXPECT_EQ(parentOf(2), 0);
    EXPECT_EQ(parentOf(3), -1);
    EXPECT_EQ(parentOf(4), -1);
    EXPECT_EQ(parentOf(5), 2);
    EXPECT_TRUE(pane().contains(QStringLiteral("Error: Record 3 has REF-num-id(99) and/or "
                                               "string-id(), but no matching Organisation unit "
                                               "was found!")))
        << qPrintable(pane());
    EXPECT_TRUE(pane().contains(QStringLiteral("5 records of type Organisation unit were read; "
                                               "the first 0 were skipped; 2 were rejected.")))
        << qPrintable(pane());
    EXPECT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(count(doc, 3), 0);

    // Tables: a position names the unit it belongs to, whose table comes
    // after the positions'; one names a unit no table holds.
    {
        OdbcDatabase db;
        db.open(OdbcDatabase::sqliteConnectString(dbFile()));
        CreateExchangeTables(db);
    }
    QString membership;
    for (const ExchangeColumn &column : ExchangeColumns(FindObjTypeById(1)))
        if (column.kind == ExchangeColumn::ManyToOneNumber && column.relatedType
            && column.relatedType->m_code == QStringLiteral("MEMBERSHIP"))
            membership = column.name;
    ASSERT_FALSE(membership.isEmpty());
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-bail"), dbFile(),
                  QStringLiteral("INSERT INTO \"POSITION\" (\"NAME\", \"NUMBER\", \"%1\") VALUES "
                                 "('Member', 1, 7), ('Astray', 2, 99);"
                                 "INSERT INTO \"ORG_UNIT\" (\"NAME\", \"NUMBER\") VALUES "
                                 "('Unit', 7);")
                      .arg(membership)});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    ASSERT_EQ(
        exchange(doc, CDlgExp::CmdImport, nullptr, odbcRunner(dbFile(), QString(), allTypes())),
        int(QDialog::Accepted))
        << qPrintable(pane());
    const CDictObj *member = byNumber(doc, 1, 1);
    ASSERT_NE(member, nullptr);
    ASSERT_EQ(member->m_outgoing.size(), 1u);
    EXPECT_EQ(member->m_outgoing.front()->m_target, byNumber(doc, 3, 7));
    EXPECT_EQ(byNumber(doc, 1, 2), nullptr);
    EXPECT_TRUE(pane().contains(QStringLiteral("Error: Record 2 has REF-num-id(99) and/or "
                                               "string-id(), but no matching Organisation unit "
                                               "was found!\n1 records were rejected at the end of "
                                               "the import: the rows they name were not found.")))
        << qPrintable(pane());
}
} // namespace
