// Text files through the export/import dialog of the running program:
// export of a scope with its progress lines, the checks before a target is
// touched, a round trip in variable layout read by Python's csv module, and
// imports that reject records and undo as one step.
#include "ExchangeTestSupport.h"
#include "ObjectListSupport.h"

#include <ExchangeColumn.h>
#include <ImportRun.h>
#include <ProjectExchange.h>

#include <CDictRel.h>
#include <ExchangeService.h>
#include <CDictRelType.h>

#include <NumberedMessages.h>

#include <CommandId.h>
#include <COutputBar.h>
#include <CScrREdit.h>
#include <TextUtil.h>
#include <VarConv.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A named pipe that a thread of the test fills with one record over and
// over, for every reader that opens it, until the object goes: a text file
// that never ends.
class EndlessRecords
{
public:
    EndlessRecords(const QString &path, const QByteArray &record)
        : m_path(QFile::encodeName(path)), m_record(record)
    {
        ::signal(SIGPIPE, SIG_IGN); // a reader that goes is seen as EPIPE
        m_valid = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_valid)
            m_writer = std::thread([this] { fill(); });
    }
    ~EndlessRecords()
    {
        if (!m_valid)
            return;
        m_stop = true;
        // A writer that waits for a reader is let go.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        m_writer.join();
        if (fd >= 0)
            ::close(fd);
    }
    bool isValid() const { return m_valid; }

private:
    void fill()
    {
        const QByteArray chunk = m_record.repeated(256);
        while (!m_stop) {
            const int fd = ::open(m_path.constData(), O_WRONLY);
            if (fd < 0)
                return;
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            qsizetype at = 0;
            while (!m_stop) {
                const ssize_t written =
                    ::write(fd, chunk.constData() + at, size_t(chunk.size() - at));
                if (written < 0 && errno == EAGAIN) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                if (written < 0)
                    break; // the reader went
                at = (at + written) % chunk.size();
            }
            ::close(fd);
        }
    }

    QByteArray m_path;
    QByteArray m_record;
    bool m_valid = false;
    std::atomic<bool> m_stop{false};
    std::thread m_writer;
};

class TextFileExchangeTest : public ExchangeTestBase
{
protected:
    static QString text(const CObj *obj, int32_t atrId) { return obj->GetAtrValueText(atrId); }
    static double number(const CObj *obj, int32_t atrId)
    {
        Variant value;
        obj->GetAtrValue(FindAtrTypeById(atrId, obj->type()), value);
        double result = 0;
        VarToDouble(value, result);
        return result;
    }
    // The specification "Unit names" (number and name) and a file of units 1
    // to `count` in which the name of unit 2 opens a quote that never closes.
    CIEFileSpec *unitNamesWithAnUnclosedQuote(const QString &file, int count)
    {
        CIEFileSpec *spec = addSpec(QStringLiteral("Unit names"), 3);
        for (int32_t atr : {62, 1001})
            addColumn(spec, atr);
        QByteArray bytes;
        for (int i = 1; i <= count; ++i)
            bytes += QByteArray::number(i) + (i == 2 ? ";\"Unit " : ";Unit ")
                     + QByteArray::number(i) + "\n";
        writeFile(filePath(file), bytes);
        return spec;
    }
    // Presses Stop, as the user does, once the output bar shows the line.
    // Events run at every record, so that Stop comes right at that line.
    QMetaObject::Connection stopWhenPaneShows(const QString &line)
    {
        CScrREdit *paneEdit = m_app.frame()->outputBarDock()->pane();
        COutputBar *bar = &m_app.frame()->outputBarDock()->bar();
        bar->setPollInterval(0);
        return QObject::connect(paneEdit, &CScrREdit::textChanged, [paneEdit, bar, line] {
            if (bar->canStop() && paneEdit->toPlainText().contains(line))
                bar->OnStopExecution();
        });
    }
    QStringList paneFrom(const QString &firstLine)
    {
        QStringList lines = pane().split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast(); // the end of the last line
        const qsizetype at = lines.lastIndexOf(firstLine);
        return at < 0 ? QStringList() : lines.mid(at);
    }
};

TEST_F(TextFileExchangeTest, ExportWritesTheScopeWithItsProgressAndClosingLines)
{
    CProjDoc *doc = newProject(QStringLiteral("Staff"));
    ASSERT_NE(doc, nullptr);
    CDictObj *fifth = nullptr;
    for (int i = 1; i <= 30; ++i) {
        CDictObj *person = addObject(doc, 4, i, QStringLiteral("person %1").arg(i));
        if (i == 5)
            fifth = person;
    }
    const QString path = filePath(QStringLiteral("persons.txt"));
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr,
                       textFileRunner(QStringLiteral("persons.txt"),
                                      QStringLiteral("Persons (fixed columns)"))),
              QDialog::Accepted);
    const QStringList lines = fileLines(path);
    ASSERT_EQ(lines.size(), 30);
    // Number right-aligned in 8, the name as it is in 40.
    EXPECT_EQ(lines.first().left(48), PadToWidth(QStringLiteral("1"), 8, 1)
                                          + PadToWidth(QStringLiteral("person 1"), 40, 2));
    const QString name = QStringLiteral("Export of ") + path;
    EXPECT_EQ(
        paneFrom(name + QStringLiteral(" is started!")),
        (QStringList{name + QStringLiteral(" is started!"),
                     QStringLiteral("Note: all project-objects of type 'Person' will be exported"),
                     QStringLiteral("Current number of exported records: 25"),
                     QStringLiteral("30 records of type Person were exported."),
                     name + QStringLiteral(" is finished!")}));

    // The selected object alone.
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, fifth,
                       textFileRunner(QStringLiteral("persons.txt"),
                                      QStringLiteral("Persons (fixed columns)"),
                                      [](CDlgExp &dialog) {
                                          qobject_cast<QRadioButton *>(
                                              GetDlgItem(&dialog, CDlgExp::IdScopeSelected))
                                              ->setChecked(true);
                                          return true;
                                      })),
              QDialog::Accepted);
    ASSERT_EQ(fileLines(path).size(), 1);
    EXPECT_TRUE(fileLines(path).first().startsWith(PadToWidth(QStringLiteral("5"), 8, 1)));
    EXPECT_TRUE(pane().contains(
        QStringLiteral("Note: the selected object will be exported if it is of type 'Person'!\n"
                       "1 records of type Person were exported.")));

    // Without a list view the list scope is never kept.
    auto *kept = static_cast<ProjectExchange *>(ExchangeService::current())->dialogOf(doc);
    ASSERT_NE(kept, nullptr);
    kept->m_nScope = 1;
    bool listOffered = true;
    int scope = -1;
    exchange(doc, CDlgExp::CmdExport, nullptr, [&](QDialog &dialog) {
        auto &exchangeDialog = static_cast<CDlgExp &>(dialog);
        listOffered = GetDlgItem(&dialog, CDlgExp::IdScopeList)->isEnabled();
        scope = exchangeDialog.m_nScope;
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(listOffered);
    EXPECT_EQ(scope, 0);
}

TEST_F(TextFileExchangeTest, TheListScopeExportsTheListsRowsInTheirOrder)
{
    CProjDoc *doc = newProject(QStringLiteral("Listed"));
    ASSERT_NE(doc, nullptr);
    for (int i = 30; i >= 1; --i)
        addObject(doc, 4, i, QStringLiteral("person %1").arg(i));
    addObject(doc, 3, 99, QStringLiteral("person 2 unit")); // listed, of another type
    CListVw *list = ListObjects(m_app, doc, QStringLiteral("person*"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 31);
    QStringList numbersInRows;
    for (CObj *obj : ListRows(list)) {
        if (obj->typeId() == 4)
            numbersInRows.append(QString::number(static_cast<CDictObj *>(obj)->m_number));
    }

    const auto chooseList = [](CDlgExp &dialog) {
        auto *radio = qobject_cast<QRadioButton *>(GetDlgItem(&dialog, CDlgExp::IdScopeList));
        EXPECT_TRUE(radio->isEnabled());
        radio->setChecked(true);
        return true;
    };
    const QString path = filePath(QStringLiteral("listed.txt"));
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport,
                            textFileRunner(QStringLiteral("listed.txt"),
                                           QStringLiteral("Persons (fixed columns)"), chooseList)));
    QStringList numbersInFile;
    for (const QString &line : fileLines(path))
        numbersInFile.append(line.left(8).trimmed());
    EXPECT_EQ(numbersInFile, numbersInRows);
    const QString name = QStringLiteral("Export of ") + path;
    EXPECT_TRUE(pane().contains(
        name
        + QStringLiteral(" is started!\n"
                         "Note: all ListView-objects of type 'Person' will be exported\n"
                         "Current number of exported records: 25\n"
                         "30 records of type Person were exported.\n")
        + name + QStringLiteral(" is finished!")))
        << qPrintable(pane());

    // An open list that shows nothing keeps the scope and exports nothing;
    // the scope stays chosen for the next run.
    ASSERT_NE(ListObjects(m_app, doc, QStringLiteral("nobody like this")), nullptr);
    ASSERT_TRUE(
        menuCommand(CDlgExp::CmdExport,
                    textFileRunner(QStringLiteral("listed.txt"),
                                   QStringLiteral("Persons (fixed columns)"), [](CDlgExp &dialog) {
                                       EXPECT_EQ(dialog.m_nScope, 1);
                                       return true;
                                   })));
    EXPECT_TRUE(fileLines(path).isEmpty());
    EXPECT_TRUE(pane().contains(QStringLiteral("0 records of type Person were exported.")));
}

TEST_F(TextFileExchangeTest, AnExportIsRefusedBeforeItsTargetIsTouched)
{
    CProjDoc *doc = newProject(QStringLiteral("Refusals"));
    ASSERT_NE(doc, nullptr);
    addObject(doc, 4, 1, QStringLiteral("Someone"));
    const QString path = filePath(QStringLiteral("kept.txt"));
    writeFile(path, "old contents\n");

    // An empty target file: message 107 names the field, which takes the focus.
    QWidget *focused = nullptr;
    QWidget *fileEdit = nullptr;
    exchange(
        doc, CDlgExp::CmdExport, nullptr,
        textFileRunner(QString(), QStringLiteral("Persons (fixed columns)"), [&](CDlgExp &dialog) {
            dialog.OnOK();
            focused = dialog.focusWidget();
            fileEdit = GetDlgItem(&dialog, CDlgExp::IdP2Edit);
            return false;
        }));
    ASSERT_FALSE(m_prompt.boxes.isEmpty());
    EXPECT_TRUE(m_prompt.boxes.last().text.endsWith(
        QStringLiteral("Please fill in the required field 'Target File'!")))
        << m_prompt.boxes.last().text.toStdString();
    EXPECT_EQ(focused, fileEdit);

    // No specification chosen, or another busy function: the file stays as it was.
    ExchangeState::setCurrentFileSpec(nullptr);
    EXPECT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr,
                       textFileRunner(QStringLiteral("kept.txt"), QString())),
              QDialog::Rejected);
    EXPECT_TRUE(m_prompt.boxes.last().text.endsWith(
        QStringLiteral("Please fill in the required field 'Filespecification'!")))
        << m_prompt.boxes.last().text.toStdString();
    COutputBar *other = BeginBusyFunction(QStringLiteral("Another function"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr,
                       textFileRunner(QStringLiteral("kept.txt"),
                                      QStringLiteral("Persons (fixed columns)"))),
              QDialog::Rejected);
    other->EndBusy();
    EXPECT_EQ(fileLines(path), QStringList{QStringLiteral("old contents")});
}

TEST_F(TextFileExchangeTest, AReadOnlyProjectExportsButImportsNothing)
{
    CProjDoc *doc = newProject(QStringLiteral("Locked"));
    ASSERT_NE(doc, nullptr);
    addObject(doc, 2, 1, QStringLiteral("Plan"));
    doc->setReadOnly(true);
    const size_t objects = doc->GetObjList().size();
    const QString path = filePath(QStringLiteral("activities.txt"));

    // The menu's Import is greyed; the import itself refuses too.
    int dialogs = 0;
    EXPECT_FALSE(m_app.isEnabled(CDlgExp::CmdImport));
    EXPECT_FALSE(menuCommand(CDlgExp::CmdImport, [&](QDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(dialogs, 0);
    writeFile(path, "NUMBER;NAME;SHORT_DESC\n7;Imported;\n");
    EXPECT_FALSE(AutoImport(doc, 0, path, QStringLiteral("Activities (semicolon separated)"),
                            QStringLiteral("ACT")));
    EXPECT_EQ(doc->GetObjList().size(), objects);

    // Export from the menu works.
    EXPECT_TRUE(menuCommand(CDlgExp::CmdExport,
                            textFileRunner(QStringLiteral("activities.txt"),
                                           QStringLiteral("Activities (semicolon separated)"))));
    EXPECT_EQ(fileLines(path), (QStringList{QStringLiteral("\"NUMBER\";\"NAME\";\"SHORT_DESC\""),
                                            QStringLiteral("\"1\";\"Plan\";\"\"")}));
}

TEST_F(TextFileExchangeTest, VariableLayoutRoundTripKeepsEveryValue)
{
    CProjDoc *source = newProject(QStringLiteral("Source"));
    ASSERT_NE(source, nullptr);
    struct Unit
    {
        int32_t number;
        QString name, upper, lower, initial, notes;
        int32_t kind, order;
    };
    const Unit units[] = {
        {1, QStringLiteral("Sales; \"North\""), QStringLiteral("UPPER CASE"),
         QStringLiteral("lower case"), QStringLiteral("Initial capital"),
         QStringLiteral("line one\nline two; with \"quotes\""), 2, 3},
        {2, QStringLiteral("Plain"), QStringLiteral("X"), QStringLiteral("y"), QStringLiteral("Z"),
         QStringLiteral("'single'\r\nand ;;"), 1, 0},
    };
    for (const Unit &u : units) {
        CDictObj *unit = addObject(source, 3, u.number, u.name);
        set(source, unit, 61, Variant::fromString(u.upper));
        set(source, unit, 108, Variant::fromString(u.lower));
        set(source, unit, 119, Variant::fromString(u.initial));
        set(source, unit, 120, Variant::fromString(u.notes));
        set(source, unit, 1081, Variant::fromLong(u.kind));
        set(source, unit, 1101, Variant::fromLong(u.order));
    }
    CIEFileSpec *spec = addSpec(QStringLiteral("Units round trip"), 3);
    spec->m_fourDigitYear = 1;
    spec->m_timeInDate = 1;
    for (auto [atr, conversion, form] : {std::tuple{62, 0, 0},
                                         {1001, 0, 0},
                                         {61, 1, 0},
                                         {108, 2, 0},
                                         {119, 3, 0},
                                         {120, 0, 0},
                                         {1081, 0, 0},
                                         {1081, 0, 1},
                                         {1081, 0, 2},
                                         {1101, 0, 0},
                                         {56, 0, 0}})
        addColumn(spec, atr, conversion, form);

    const QString path = filePath(QStringLiteral("units.txt"));
    ASSERT_EQ(exchange(source, CDlgExp::CmdExport, nullptr,
                       textFileRunner(QStringLiteral("units.txt"), spec->m_name)),
              QDialog::Accepted);

    // Python's csv module reads the same fields.
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import csv, json, sys\n"
             "with open(sys.argv[1], encoding='cp1252', newline='') as f:\n"
             "    print(json.dumps(list(csv.reader(f, delimiter=';', quotechar='\"'))))\n"),
         path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 2);
    const QStringList kinds[] = {{}, {"1", "LINE", "Line unit"}, {"2", "STAFF", "Staff unit"}};
    for (int r = 0; r < 2; ++r) {
        const Unit &u = units[r];
        const QJsonArray row = rows.at(r).toArray();
        ASSERT_EQ(row.size(), 11);
        const QStringList expected{QString::number(u.number),
                                   u.name,
                                   u.upper,
                                   u.lower,
                                   u.initial,
                                   u.notes,
                                   kinds[u.kind][0],
                                   kinds[u.kind][1],
                                   kinds[u.kind][2],
                                   QString::number(u.order)};
        for (int c = 0; c < expected.size(); ++c)
            EXPECT_EQ(row.at(c).toString(), expected.at(c)) << r << "," << c;
        // The creation date in the specification's form: DD-MM-YYYY HH:MI:SS.
        EXPECT_EQ(row.at(10).toString(), byNumber(source, 3, u.number)
                                             ->GetCreatedDate()
                                             .format(QStringLiteral("%d-%m-%Y %H:%M:%S")));
    }

    // Read back into another project: the same values.
    CProjDoc *target = newProject(QStringLiteral("Target"));
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(AutoImport(target, 0, path, spec->m_name, QStringLiteral("OUN")))
        << PendingMsgText().toStdString();
    for (const Unit &u : units) {
        const CDictObj *unit = byNumber(target, 3, u.number);
        ASSERT_NE(unit, nullptr) << u.number;
        EXPECT_EQ(unit->m_name, u.name);
        EXPECT_EQ(text(unit, 61), u.upper);
        EXPECT_EQ(text(unit, 108), u.lower);
        EXPECT_EQ(text(unit, 119), u.initial);
        EXPECT_EQ(text(unit, 120), u.notes);
        EXPECT_EQ(number(unit, 1081), u.kind);
        EXPECT_EQ(number(unit, 1101), u.order);
    }
}

TEST_F(TextFileExchangeTest, EveryShippedSpecificationReadsBackWhatItWrote)
{
    std::vector<const CIEFileSpec *> shipped;
    for (const auto &spec : TypeDictionary::current().FileSpecList)
        shipped.push_back(spec.get());
    ASSERT_GE(shipped.size(), 3u);
    const QStringList texts{QStringLiteral("Anna de Vries"),
                            QStringLiteral("McDonald-O'Brien; \"Jr.\""),
                            QStringLiteral("Anna.deVries@Example.org")};
    for (const CIEFileSpec *spec : shipped) {
        SCOPED_TRACE(spec->m_name.toStdString());
        const int32_t typeId = spec->m_objType.get()->m_id;
        CProjDoc *source = newProject(QStringLiteral("Shipped %1").arg(typeId));
        ASSERT_NE(source, nullptr);
        for (int i = 1; i <= 3; ++i) {
            CDictObj *obj = addObject(source, typeId, i, QString());
            for (const CIEFileCol &col : spec->m_columns) {
                const CAtrType *atr = col.m_attr.get();
                if (!atr || atr->m_id == 62)
                    continue;
                Variant value;
                if (!atr->values().empty())
                    value = Variant::fromLong(
                        atr->values()[size_t(i) % atr->values().size()]->m_numValInt);
                else if (atr->m_dataType == CAtrType::DtNumber)
                    value = Variant::fromLong(i * 7);
                else
                    value = Variant::fromString(texts.at(i - 1).left(col.m_maxLength));
                set(source, obj, atr->m_id, value);
            }
        }
        ASSERT_EQ(exchange(source, CDlgExp::CmdExport, nullptr,
                           textFileRunner(QStringLiteral("shipped.txt"), spec->m_name)),
                  QDialog::Accepted);
        CProjDoc *copy = newProject(QStringLiteral("Shipped copy %1").arg(typeId));
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(exchange(copy, CDlgExp::CmdImport, nullptr,
                           textFileRunner(QStringLiteral("shipped.txt"), spec->m_name)),
                  QDialog::Accepted);
        EXPECT_EQ(count(copy, typeId), 3) << qPrintable(pane());
        for (int i = 1; i <= 3; ++i) {
            const CDictObj *original = byNumber(source, typeId, i);
            const CDictObj *back = byNumber(copy, typeId, i);
            ASSERT_NE(back, nullptr) << "record " << i;
            for (const CIEFileCol &col : spec->m_columns) {
                if (const CAtrType *atr = col.m_attr.get()) {
                    EXPECT_EQ(text(back, atr->m_id), text(original, atr->m_id))
                        << "record " << i << ", " << col.m_name.toStdString();
                }
            }
        }
    }
}

TEST_F(TextFileExchangeTest, NumbersTravelWithTheSpecificationsDecimalSign)
{
    CProjDoc *source = newProject(QStringLiteral("Capacity"));
    ASSERT_NE(source, nullptr);
    CDictObj *person = addObject(source, 4, 1, QStringLiteral("Half"));
    set(source, person, 1122, Variant::fromDouble(1.5));
    CIEFileSpec *spec = addSpec(QStringLiteral("Capacity"), 4);
    spec->m_decimalSign = QStringLiteral(",");
    addColumn(spec, 62);
    addColumn(spec, 1122);
    const QString path = filePath(QStringLiteral("fte.txt"));
    ASSERT_EQ(exchange(source, CDlgExp::CmdExport, nullptr,
                       textFileRunner(QStringLiteral("fte.txt"), spec->m_name)),
              QDialog::Accepted);
    EXPECT_EQ(fileLines(path), QStringList{QStringLiteral("\"1\";\"1,50\"")});

    writeFile(path, "\"2\";\"2,25\"\n3;0,5\n4;lots\n");
    CProjDoc *target = newProject(QStringLiteral("Capacity2"));
    ASSERT_NE(target, nullptr);
    // A record was left out ("lots"): the caller hears of it.
    EXPECT_FALSE(AutoImport(target, 0, path, spec->m_name, QStringLiteral("Person")));
    ASSERT_NE(byNumber(target, 4, 2), nullptr);
    ASSERT_NE(byNumber(target, 4, 3), nullptr);
    EXPECT_EQ(number(byNumber(target, 4, 2), 1122), 2.25);
    EXPECT_EQ(number(byNumber(target, 4, 3), 1122), 0.5);
    EXPECT_EQ(byNumber(target, 4, 4), nullptr);
    EXPECT_TRUE(pane().contains(
        QStringLiteral("Error: Record 3, Field 1 (FTE): value 'lots' is not a numeric value!")));
}

TEST_F(TextFileExchangeTest, ANumberThatDoesNotFitItsAttributeRejectsTheRecord)
{
    CProjDoc *doc = newProject(QStringLiteral("Orders"));
    ASSERT_NE(doc, nullptr);
    CIEFileSpec *spec = addSpec(QStringLiteral("Unit orders"), 3);
    for (int32_t atr : {62, 1001, 1101})
        addColumn(spec, atr);
    const QString heading = FindAtrTypeById(1101, spec->m_objType.get())->m_colHead;
    struct Case
    {
        const char *value;
        bool taken;
    };
    const Case cases[] = {{"2147483647", true},  {"-2147483648", true}, {"42.0", true},
                          {"4294967396", false}, {"2147483648", false}, {"-2147483649", false},
                          {"1.5", false},        {"1e12", false}};
    QByteArray file;
    for (int i = 0; i < int(std::size(cases)); ++i)
        file += QByteArray::number(i + 1) + ";Unit;" + cases[i].value + "\n";
    writeFile(filePath(QStringLiteral("orders.txt")), file);
    ASSERT_EQ(exchange(doc, CDlgExp::CmdImport, nullptr,
                       textFileRunner(QStringLiteral("orders.txt"), spec->m_name)),
              QDialog::Accepted);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const CDictObj *unit = byNumber(doc, 3, i + 1);
        const QString value = QString::fromLatin1(cases[i].value);
        if (cases[i].taken) {
            ASSERT_NE(unit, nullptr) << cases[i].value;
            EXPECT_EQ(number(unit, 1101), value.toDouble()) << cases[i].value;
        } else {
            EXPECT_EQ(unit, nullptr) << cases[i].value;
            EXPECT_TRUE(pane().contains(QStringLiteral("Error: Record %1, Field 2 (%2): value "
                                                       "'%3' does not fit the attribute")
                                            .arg(i + 1)
                                            .arg(heading, value)))
                << cases[i].value;
        }
    }
    EXPECT_TRUE(pane().contains(QStringLiteral("were rejected.")));
    EXPECT_TRUE(fileLines(ImportRun::logPath())
                    .contains(QStringLiteral("Error: Record 4, Field 2 (%1): value '4294967396' "
                                             "does not fit the attribute (a whole number from "
                                             "-2147483648 to 2147483647)!")
                                  .arg(heading)));
}

TEST_F(TextFileExchangeTest, AnImportForACallerAnswersFalseForEveryRecordItLeftOut)
{
    CProjDoc *doc = newProject(QStringLiteral("Called"));
    ASSERT_NE(doc, nullptr);
    CIEFileSpec *spec = addSpec(QStringLiteral("Unit orders"), 3);
    for (int32_t atr : {62, 1001, 1101})
        addColumn(spec, atr);
    const QString type = spec->m_objType->m_name;
    writeFile(filePath(QStringLiteral("seven.txt")),
              "1;A;1\n2;B;4294967396\n3;C;3\n4;D;x\n5;E;2147483648\n6;F;6\n7;G;1.5\n");
    writeFile(filePath(QStringLiteral("good.txt")), "11;A;1\n12;B;2\n");
    const auto import = [&](const QString &file, const QString &specName, const QString &of) {
        ResetMsg();
        return AutoImport(doc, 99, filePath(file), specName, of);
    };

    // Four of seven left out: false, with the log that says why.
    EXPECT_FALSE(import(QStringLiteral("seven.txt"), spec->m_name, type));
    EXPECT_TRUE(PendingMsgText().startsWith(QStringLiteral("4 record(s) were rejected; the log ")))
        << qPrintable(PendingMsgText());
    EXPECT_NE(byNumber(doc, 3, 3), nullptr);
    EXPECT_TRUE(import(QStringLiteral("good.txt"), spec->m_name, type));
    EXPECT_EQ(PendingMsgText(), QString());

    // What the caller can change is said.
    EXPECT_FALSE(import(QStringLiteral("good.txt"), spec->m_name, QStringLiteral("Nothing")));
    EXPECT_EQ(PendingMsgText(), QStringLiteral("The dictionary has no type 'Nothing' to import: "
                                               "give a type's name, code or short code."));
    const QString other = FindObjTypeById(2)->m_name;
    EXPECT_FALSE(import(QStringLiteral("good.txt"), spec->m_name, other));
    EXPECT_EQ(PendingMsgText(), QStringLiteral("The file specification 'Unit orders' imports "
                                               "objects of type '%1', not '%2': give its type, or "
                                               "a specification of type '%2'.")
                                    .arg(type, other));
}

// A type whose objects stand for relations is imported through its relation
// type; one that has lost its relation type (a damaged dictionary) is refused
// before a record is read, with a message that names it, and makes nothing.
TEST_F(TextFileExchangeTest, ATypeForRelationsWithoutItsRelationTypeIsRefusedByName)
{
    constexpr int32_t FlowType = 34;
    CProjDoc *doc = newProject(QStringLiteral("Flows"));
    ASSERT_NE(doc, nullptr);
    CObjType *flow = FindObjTypeById(FlowType);
    ASSERT_NE(flow, nullptr);
    ASSERT_EQ(flow->m_typeCode, 3);
    CIEFileSpec *spec = addSpec(QStringLiteral("Flow names"), FlowType);
    for (int32_t atr : {62, 1001})
        addColumn(spec, atr);
    writeFile(filePath(QStringLiteral("flows.txt")), "1;First\n2;Second\n");
    const std::vector<CObjType *> kept = flow->m_superTypes;
    flow->m_superTypes.clear();
    const size_t objects = doc->GetObjList().size();
    m_app.prompt().boxes.clear();
    const bool imported =
        AutoImport(doc, 99, filePath(QStringLiteral("flows.txt")), spec->m_name, flow->m_name);
    flow->m_superTypes = kept;
    EXPECT_FALSE(imported);
    EXPECT_TRUE(m_app.prompt().boxTexts().contains(
        QStringLiteral("The type '%1' stands for a relation, but the dictionary gives it no "
                       "relation type")
            .arg(flow->m_name)))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(doc->GetObjList().size(), objects);
}

TEST_F(TextFileExchangeTest, AQuoteThatNeverClosesEndsItsRecordWithItsLine)
{
    CProjDoc *doc = newProject(QStringLiteral("Quotes"));
    ASSERT_NE(doc, nullptr);
    const CIEFileSpec *spec = unitNamesWithAnUnclosedQuote(QStringLiteral("quotes.txt"), 40);
    const int before = count(doc, 3);
    ASSERT_EQ(exchange(doc, CDlgExp::CmdImport, nullptr,
                       textFileRunner(QStringLiteral("quotes.txt"), spec->m_name)),
              QDialog::Accepted);
    // Every line is a record of its own; none is swallowed into unit 2's name.
    EXPECT_EQ(count(doc, 3), before + 40);
    ASSERT_NE(byNumber(doc, 3, 2), nullptr);
    EXPECT_EQ(byNumber(doc, 3, 2)->m_name, QStringLiteral("Unit 2"));
    ASSERT_NE(byNumber(doc, 3, 40), nullptr);
    EXPECT_EQ(byNumber(doc, 3, 40)->m_name, QStringLiteral("Unit 40"));
    EXPECT_TRUE(pane().contains(QStringLiteral("Warning: Record 2: a quoted value is not closed "
                                               "before the end of the file; the record ends with "
                                               "its line.")));
    // A quoted value that closes on a later line still spans its lines.
    writeFile(filePath(QStringLiteral("quotes.txt")), "41;\"two\nlines\"\n42;after\n");
    ASSERT_EQ(exchange(doc, CDlgExp::CmdImport, nullptr,
                       textFileRunner(QStringLiteral("quotes.txt"), spec->m_name)),
              QDialog::Accepted);
    ASSERT_NE(byNumber(doc, 3, 41), nullptr);
    EXPECT_EQ(byNumber(doc, 3, 41)->m_name, QStringLiteral("two\nlines"));
    ASSERT_NE(byNumber(doc, 3, 42), nullptr);
}

TEST_F(TextFileExchangeTest, StopEndsAnImportWithAnUnclosedQuoteAndOneUndoTakesItAway)
{
    CProjDoc *doc = newProject(QStringLiteral("Stopped"));
    ASSERT_NE(doc, nullptr);
    const CIEFileSpec *spec = unitNamesWithAnUnclosedQuote(QStringLiteral("many.txt"), 200);
    const int before = count(doc, 3);
    // The user presses Stop when the progress line of 25 records shows.
    const QMetaObject::Connection connection =
        stopWhenPaneShows(QStringLiteral("Current number of imported records: 25"));
    const int result = exchange(doc, CDlgExp::CmdImport, nullptr,
                                textFileRunner(QStringLiteral("many.txt"), spec->m_name));
    QObject::disconnect(connection);
    EXPECT_EQ(result, int(QDialog::Accepted));
    const QStringList lines =
        paneFrom(QStringLiteral("Import of ") + filePath(QStringLiteral("many.txt"))
                 + QStringLiteral(" is started!"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2],
              QStringLiteral("The processing is cancelled by a request of the user!"));
    EXPECT_GE(count(doc, 3), before + 25);
    EXPECT_LT(count(doc, 3), before + 200);
    EXPECT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(count(doc, 3), before);
}

TEST_F(TextFileExchangeTest, AFileThatNeverEndsIsRefusedAtTheLimitAndNothingStays)
{
    CProjDoc *doc = newProject(QStringLiteral("Endless"));
    ASSERT_NE(doc, nullptr);
    const CIEFileSpec *spec = unitNamesWithAnUnclosedQuote(QStringLiteral("units.txt"), 3);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), filePath(QStringLiteral("zero.txt"))));
    const int before = count(doc, 3);
    const auto endsWithError = [&](const QString &name) {
        const QStringList lines = paneFrom(QStringLiteral("Import of ") + filePath(name)
                                           + QStringLiteral(" is started!"));
        return !lines.isEmpty()
               && lines.last()
                      == QStringLiteral("Import of ") + filePath(name)
                             + QStringLiteral(" is finished with an error!");
    };

    // One line beyond its limit refuses the whole file, though the records
    // before it were good: the project is as it was.
    writeFile(filePath(QStringLiteral("long.txt")),
              "1;Unit 1\n2;" + QByteArray(4 * 1024 * 1024 + 1, 'x') + "\n");
    EXPECT_NE(exchange(doc, CDlgExp::CmdImport, nullptr,
                       textFileRunner(QStringLiteral("long.txt"), spec->m_name)),
              int(QDialog::Accepted));
    // Without the line's limit the endless file below would be read for
    // ever: this case says so first.
    ASSERT_TRUE(pane().contains(QStringLiteral("Error: line 2 of the file is longer than 4194304 "
                                               "characters, the most a line of a text import may "
                                               "hold. Nothing was imported.")))
        << qPrintable(pane());
    EXPECT_TRUE(endsWithError(QStringLiteral("long.txt")));
    EXPECT_EQ(count(doc, 3), before);
    EXPECT_EQ(byNumber(doc, 3, 1), nullptr);

    // The endless file's first line never ends: it is refused at the limit
    // of a line, which is named.
    EXPECT_NE(exchange(doc, CDlgExp::CmdImport, nullptr,
                       textFileRunner(QStringLiteral("zero.txt"), spec->m_name)),
              int(QDialog::Accepted));
    EXPECT_TRUE(pane().contains(QStringLiteral("Error: line 1 of the file is longer than 4194304 "
                                               "characters, the most a line of a text import may "
                                               "hold. Nothing was imported.")))
        << qPrintable(pane());
    EXPECT_TRUE(endsWithError(QStringLiteral("zero.txt"))) << qPrintable(pane());
    EXPECT_EQ(count(doc, 3), before);

    // A file beyond the limit of a file is refused before a record is read.
    {
        QFile huge(filePath(QStringLiteral("huge.txt")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write("1;Unit 1\n");
        ASSERT_TRUE(huge.resize(qint64(257) * 1024 * 1024)); // sparse: nothing written
    }
    EXPECT_NE(exchange(doc, CDlgExp::CmdImport, nullptr,
                       textFileRunner(QStringLiteral("huge.txt"), spec->m_name)),
              int(QDialog::Accepted));
    EXPECT_TRUE(pane().contains(QStringLiteral("Error: the file is larger than 256 MB, the most "
                                               "a text import reads. Nothing was imported.")))
        << qPrintable(pane());
    EXPECT_TRUE(endsWithError(QStringLiteral("huge.txt"))) << qPrintable(pane());
    EXPECT_EQ(byNumber(doc, 3, 1), nullptr);
}

TEST_F(TextFileExchangeTest, StopIsHeardWhileAFileThatNeverEndsIsImported)
{
    CProjDoc *doc = newProject(QStringLiteral("Stream"));
    ASSERT_NE(doc, nullptr);
    const CIEFileSpec *spec = unitNamesWithAnUnclosedQuote(QStringLiteral("units.txt"), 1);
    // A pipe that is filled with records for ever, however often it is
    // opened (the dialog opens the file once to see that it can).
    const QString stream = filePath(QStringLiteral("stream.txt"));
    const EndlessRecords endless(stream, "7;Unit seven\n");
    ASSERT_TRUE(endless.isValid());
    // The user presses Stop once the first records are in.
    const QMetaObject::Connection connection =
        stopWhenPaneShows(QStringLiteral("Current number of imported records: 50"));
    exchange(doc, CDlgExp::CmdImport, nullptr,
             textFileRunner(QStringLiteral("stream.txt"), spec->m_name));
    QObject::disconnect(connection);
    const QStringList lines =
        paneFrom(QStringLiteral("Import of ") + stream + QStringLiteral(" is started!"));
    EXPECT_TRUE(lines.contains(QStringLiteral("The processing is cancelled by a request of the "
                                              "user!")))
        << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_FALSE(lines.contains(QStringLiteral("Current number of imported records: 1000")));
    EXPECT_NE(byNumber(doc, 3, 7), nullptr) << "the records before Stop stay, to be undone";
}

TEST_F(TextFileExchangeTest, AnImportLetsEventsRunNowAndThenNotForEveryRecord)
{
    // Letting events run (the pane drawn, Stop heard) for every record of a
    // file of a large project's size took longer than the records.
    CProjDoc *doc = newProject(QStringLiteral("Pumps"));
    ASSERT_NE(doc, nullptr);
    constexpr int Records = 400;
    const CIEFileSpec *spec = unitNamesWithAnUnclosedQuote(QStringLiteral("units.txt"), Records);
    const int before = count(doc, 3);
    int pumps = 0;
    const int result = exchangeCountingEventRuns(
        doc, CDlgExp::CmdImport, textFileRunner(QStringLiteral("units.txt"), spec->m_name), &pumps);
    EXPECT_EQ(result, int(QDialog::Accepted)) << qPrintable(pane());
    EXPECT_EQ(count(doc, 3), before + Records) << qPrintable(pane());
    EXPECT_LT(pumps, Records / 4) << "events run while " << Records << " records were read";
    EXPECT_TRUE(pane().contains(QStringLiteral("Current number of imported records: 400")))
        << qPrintable(pane());
}

TEST_F(TextFileExchangeTest, ARejectedRecordIsRolledBackAndTheImportUndoesAsOneStep)
{
    CProjDoc *doc = newProject(QStringLiteral("Units"));
    ASSERT_NE(doc, nullptr);
    CIEFileSpec *spec = addSpec(QStringLiteral("Dated units"), 3);
    spec->m_fourDigitYear = 1;
    for (int32_t atr : {62, 1001, 56})
        addColumn(spec, atr);
    // Even where the dictionary lets a file set it, the creation date stays
    // the program's own.
    const auto importable = ImportableWhileInScope(56, 3);
    // Windows line ends: the last field must not carry the carriage return.
    writeFile(filePath(QStringLiteral("units.txt")),
              "1;Unit A;01-02-2024\r\n2;Unit B;31-02-2024\r\n3;Unit C;03-04-2024\r\n");
    const int before = count(doc, 3);

    ASSERT_EQ(exchange(doc, CDlgExp::CmdImport, nullptr,
                       textFileRunner(QStringLiteral("units.txt"), spec->m_name)),
              QDialog::Accepted);
    EXPECT_EQ(count(doc, 3), before + 2);
    EXPECT_NE(byNumber(doc, 3, 1), nullptr);
    EXPECT_EQ(byNumber(doc, 3, 2), nullptr);
    EXPECT_NE(byNumber(doc, 3, 3), nullptr);
    // The Created column is read and checked, but the imported unit keeps
    // the date of its import, not the file's.
    if (const CDictObj *first = byNumber(doc, 3, 1)) {
        Variant created;
        first->GetAtrValue(FindAtrTypeById(56, first->type()), created);
        EXPECT_GT(VarToDateTime(created).year(), 2024);
    }
    const QString title = QStringLiteral("Import of ") + filePath(QStringLiteral("units.txt"));
    const QStringList expected{
        title + QStringLiteral(" is started!"),
        QStringLiteral(
            "Error: Record 2, Field 2 (Created): value '31-02-2024' is not a date value!"),
        QStringLiteral("3 records of type Organisation unit were read; the first 0 were skipped; 1 "
                       "were rejected."),
        title + QStringLiteral(" is finished!"),
        QString(),
        QStringLiteral("NEXT: import more data or use the data."),
    };
    EXPECT_EQ(paneFrom(expected.first()), expected);
    QStringList logged = fileLines(ImportRun::logPath());
    EXPECT_EQ(logged, expected);

    // One Undo takes every imported object away.
    EXPECT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(count(doc, 3), before);
}

TEST_F(TextFileExchangeTest, UnresolvedReferencesRejectTheRecordWithTheRelationsMadeForIt)
{
    CProjDoc *doc = newProject(QStringLiteral("Hierarchy"));
    ASSERT_NE(doc, nullptr);
    CDictObj *parent = addObject(doc, 3, 1, QStringLiteral("Head office"), QStringLiteral("K1"));
    CDictObj *manager = addObject(doc, 1, 7, QStringLiteral("Director"));
    CIEFileSpec *spec = addSpec(QStringLiteral("Unit references"), 3);
    addColumn(spec, 62);
    addColumn(spec, 1001);
    for (const ExchangeColumn &column : ExchangeColumns(spec->m_objType.get())) {
        if (column.kind < ExchangeColumn::OneToManyNumber)
            continue;
        CIEFileCol col;
        AssignColumn(col, column);
        col.m_maxLength = 40;
        spec->m_columns.push_back(col);
    }
    ASSERT_EQ(spec->m_columns.size(), 6u); // UHI and MGT, number and key each
    writeFile(filePath(QStringLiteral("refs.txt")),
              "10;Unit X;1;;99;\n"    // the parent resolves, the manager does not
              "11;Unit Y;1;OTHER;;\n" // the parent's number with another key
              "12;Unit Z;1;K1;7;\n"); // both resolve
    // Records were left out: the caller hears of it.
    EXPECT_FALSE(AutoImport(doc, 0, filePath(QStringLiteral("refs.txt")), spec->m_name,
                            QStringLiteral("ORG_UNIT")));
    EXPECT_TRUE(
        pane().contains(QStringLiteral("Error: Record 1 has REF-num-id(99) and/or string-id(), but "
                                       "no matching Position was found!")));
    EXPECT_TRUE(pane().contains(QStringLiteral("Error: Record 2 has existing REF-num-id(1), but is "
                                               "does not match the string-id(OTHER)!")));
    EXPECT_EQ(byNumber(doc, 3, 10), nullptr);
    EXPECT_EQ(byNumber(doc, 3, 11), nullptr);
    CDictObj *imported = byNumber(doc, 3, 12);
    ASSERT_NE(imported, nullptr);
    // Only the accepted record's relations remain.
    ASSERT_EQ(parent->m_outgoing.size(), 1u);
    EXPECT_EQ(parent->m_outgoing.front()->m_target, imported);
    ASSERT_EQ(manager->m_outgoing.size(), 1u);
    EXPECT_EQ(manager->m_outgoing.front()->m_target, imported);
    EXPECT_EQ(imported->m_incoming.size(), 2u);
}
} // namespace
