// The dialogs of file specifications, reached from the export/import dialog:
// a new specification's columns, deleting a column, the length check and the
// sample of an import.
#include "ExchangeTestSupport.h"

#include <CAtrType.h>

#include <ModelState.h>

#include <QTableWidget>

namespace {
// Works the dialogs of file specifications from inside a running export or import command, so each
// test sees them nested as a user would. One handler in workLists answers the three dialogs: the
// export/import dialog opens the list, the list step opens the formats dialog, and the format step
// acts there. The outer dialog is then rejected, so workLists changes specifications without
// moving data; one test calls exchange itself to write and read a file. Results are checked in the
// dictionary's FileSpecList, where an accepted change puts a copy in place of the old
// specification, so look it up by name again afterwards.
class FileSpecDialogsTest : public ExchangeTestBase
{
protected:
    using FormatStep = std::function<void(CDlgTextFormat &dialog)>;
    using ListStep = std::function<void(CDlgFileSpecList &list)>;

    // Opens the list of specifications from the export/import dialog of the
    // direction; the list step acts there, the format step in the formats
    // dialog the list opens.
    void workLists(CProjDoc *doc, int command, const QString &file, ListStep listStep,
                   FormatStep formatStep = {})
    {
        // The calls of this handler nest: OnFileSpec below brings it back for the list, and the
        // list step brings it back for the formats dialog. Capturing by reference holds because
        // exchange drops the handler before it returns.
        exchange(doc, command, nullptr, [&](QDialog &dialog) -> int {
            if (auto *format = qobject_cast<CDlgTextFormat *>(&dialog)) {
                if (formatStep)
                    formatStep(*format);
                // A format step that never calls accept leaves the result at Rejected, so such a
                // test only looks at the dialog.
                return format->result();
            }
            if (auto *list = qobject_cast<CDlgFileSpecList *>(&dialog)) {
                listStep(*list);
                return list->result();
            }
            auto *exchangeDialog = qobject_cast<CDlgExp *>(&dialog);
            if (!exchangeDialog)
                return int(QDialog::Rejected);
            // The file has to be set before the list opens, because the formats dialog of an
            // import shows a sample of it.
            chooseTextFile(*exchangeDialog, file);
            exchangeDialog->OnFileSpec();
            return int(QDialog::Rejected);
        });
    }
    static void select(CDlgFileSpecList &list, const QString &name)
    {
        // A failed ASSERT leaves only this helper, not the test: the caller's list step goes on
        // with whatever row was current.
        const QList<QListWidgetItem *> found = list.list()->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        list.list()->setCurrentItem(found.first());
    }
};

TEST_F(FileSpecDialogsTest, ANewSpecificationTakesTheTypesColumnsOneAfterTheOther)
{
    CProjDoc *doc = newProject(QStringLiteral("Specs"));
    ASSERT_NE(doc, nullptr);
    // Cleared first, so that the flag found set at the end comes from adding the specification.
    ModelState::setOptionsModified(false);
    const size_t before = TypeDictionary::current().FileSpecList.size();
    std::vector<CIEFileCol> columns;
    workLists(
        doc, CDlgExp::CmdExport, QStringLiteral("out.txt"),
        [](CDlgFileSpecList &list) { list.OnNew(); },
        [&](CDlgTextFormat &format) {
            format.SelectObjectType(
                format.typeBox()->findText(QStringLiteral("Organisation unit")));
            // The columns are copied while the dialog is open, since its working specification is
            // only reached through the dialog.
            columns = format.spec()->m_columns;
            format.accept();
        });
    ASSERT_EQ(TypeDictionary::current().FileSpecList.size(), before + 1);
    const CIEFileSpec &spec = *TypeDictionary::current().FileSpecList.back();
    EXPECT_EQ(spec.m_name, QStringLiteral("New File specification"));
    EXPECT_TRUE(ModelState::optionsModified());
    ASSERT_FALSE(columns.empty());
    const std::vector<ExchangeColumn> expected = ExchangeColumns(FindObjTypeById(3));
    // Stops here on a different count, because the loop indexes both vectors with the same i.
    ASSERT_EQ(columns.size(), expected.size());
    int start = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const CIEFileCol &col = columns[i];
        EXPECT_EQ(col.m_name, expected[i].name);
        EXPECT_EQ(col.m_refCode, expected[i].kind);
        // Each column starts where the one before it ends: lengths of 5 and 10 would give starts
        // 0, 5 and 15.
        EXPECT_EQ(col.m_position, start) << i;
        EXPECT_EQ(col.m_maxLength, expected[i].attr->m_length) << i;
        EXPECT_EQ(col.m_stringConv, 0);
        EXPECT_EQ(col.m_codeConv, 0);
        // A list attribute's default value is the type's default (line unit).
        EXPECT_EQ(col.m_resultConv, expected[i].attr->m_id == 1081 ? 1 : -1) << i;
        start += col.m_maxLength;
    }
}

TEST_F(FileSpecDialogsTest, DeletingAColumnMovesTheFollowingOnesLeft)
{
    CProjDoc *doc = newProject(QStringLiteral("Columns"));
    ASSERT_NE(doc, nullptr);
    CIEFileSpec *spec = addSpec(QStringLiteral("Three columns"), 3, false);
    const int lengths[3] = {5, 10, 3};
    int start = 0;
    for (int32_t atr : {62, 1001, 63}) {
        addColumn(spec, atr);
        // addColumn has just appended the column with length 254, so size() - 1 is its index in
        // lengths. The three columns start at 0, 5 and 15.
        spec->m_columns.back().m_maxLength = lengths[spec->m_columns.size() - 1];
        spec->m_columns.back().m_position = start;
        start += spec->m_columns.back().m_maxLength;
    }
    // A second specification behind the first makes it visible later that the changed one moves to
    // the end.
    addSpec(QStringLiteral("Last"), 3, false);

    std::vector<int> starts;
    QString refusal;
    workLists(
        doc, CDlgExp::CmdExport, QStringLiteral("out.txt"),
        [](CDlgFileSpecList &list) {
            select(list, QStringLiteral("Three columns"));
            list.OnModify();
        },
        [&](CDlgTextFormat &format) {
            // Removing the first column, 5 wide, moves the starts 5 and 15 to 0 and 10. They are
            // noted before the length is edited below, which would shift the second one again.
            format.SelectColumn(0);
            format.DeleteColumn();
            for (const CIEFileCol &col : format.spec()->m_columns)
                starts.push_back(col.m_position);
            // The name column holds at most 254 characters.
            EXPECT_EQ(format.currentColumn(), 0);
            format.SelectColumn(0);
            format.lengthEdit()->setText(QStringLiteral("300"));
            // 300 exceeds the limit of 254, so accept shows a message and leaves the dialog
            // unaccepted. The same dialog can then be corrected and accepted.
            format.accept();
            EXPECT_EQ(format.result(), QDialog::Rejected);
            refusal = m_prompt.boxes.isEmpty() ? QString() : m_prompt.boxes.last().text;
            format.lengthEdit()->setText(QStringLiteral("254"));
            format.accept();
        });
    EXPECT_EQ(starts, (std::vector<int>{0, 10}));
    EXPECT_EQ(refusal, QStringLiteral(
                           "This attribute can only contain 254 positions! Re-enter the length!"));
    // The changed specification replaces the old one at the end of the list.
    const auto &list = TypeDictionary::current().FileSpecList;
    EXPECT_EQ(list.back()->m_name, QStringLiteral("Three columns"));
    EXPECT_EQ(list.back()->m_columns.size(), 2u);
    // With two specifications added, the untouched one is now next to last and the changed copy is
    // last.
    EXPECT_EQ(specNamed(QStringLiteral("Last")), list[list.size() - 2].get());
}

TEST_F(FileSpecDialogsTest, TheImportSampleShowsDefaultsAndErrors)
{
    CProjDoc *doc = newProject(QStringLiteral("Sample"));
    ASSERT_NE(doc, nullptr);
    CIEFileSpec *spec = addSpec(QStringLiteral("Unit kinds"), 3);
    // Skips the heading line, which leaves two sample rows from the three lines of the file.
    spec->m_skipLines = 1;
    addColumn(spec, 1001);
    addColumn(spec, 1081, 0, CIEFileCol::InternalCode);
    addColumn(spec, 56);
    writeFile(filePath(QStringLiteral("kinds.txt")),
              "NAME;KIND;CREATED\nStaff;STAFF;01-02-24\nOdd;BOGUS;31-02-24\n");

    QStringList first;
    QStringList second;
    // The format step only reads the sample and does not accept, so the dialog ends as cancelled.
    workLists(
        doc, CDlgExp::CmdImport, QStringLiteral("kinds.txt"),
        [](CDlgFileSpecList &list) {
            select(list, QStringLiteral("Unit kinds"));
            list.OnModify();
        },
        [&](CDlgTextFormat &format) {
            QTableWidget *sample = format.sample();
            ASSERT_EQ(sample->rowCount(), 2);
            for (int c = 0; c < sample->columnCount(); ++c) {
                // A cell without an item counts as empty text, so a missing one shows up in the
                // comparison below instead of crashing.
                first.append(sample->item(0, c) ? sample->item(0, c)->text() : QString());
                second.append(sample->item(1, c) ? sample->item(1, c)->text() : QString());
            }
        });
    // The code STAFF appears as the name of its value. The creation date is a valid one, yet the
    // sample says the system determines it.
    EXPECT_EQ(first, (QStringList{"Staff", "Staff unit", "System determined"}));
    // An unknown code falls back to the default and a date that does not exist, 31 February, is an
    // error; both keep the text from the file in brackets.
    EXPECT_EQ(second, (QStringList{"Odd", "Default (BOGUS)", "Error (31-02-24)"}));
}

TEST_F(FileSpecDialogsTest, AnExportSaysWhichRecordsLostCharactersAndUtf8KeepsThem)
{
    CProjDoc *doc = newProject(QStringLiteral("Offices"));
    ASSERT_NE(doc, nullptr);
    const QString tokyo = QString::fromUtf8("日本支社");
    const QString aero = QString::fromUtf8("Ærøskøbing");
    CDictObj *japan = addObject(doc, 3, 1, tokyo);
    addObject(doc, 3, 2, aero); // Windows-1252 holds it
    CIEFileSpec *spec = addSpec(QStringLiteral("Offices"), 3);
    addColumn(spec, 62);
    addColumn(spec, 1001);
    for (CIEFileCol &col : spec->m_columns)
        col.m_maxLength = col.m_attr.get()->m_length; // as the formats dialog wants them
    const QString path = filePath(QStringLiteral("offices.txt"));
    // Opens the file anew on each call, as it is written twice. A file that cannot be opened gives
    // empty bytes, which fail the comparisons.
    const auto readAll = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // Windows (ANSI): the record that lost characters is named.
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr,
                       textFileRunner(QStringLiteral("offices.txt"), spec->m_name)),
              QDialog::Accepted);
    // Windows-1252 has none of the four Japanese characters, so each becomes one question mark and
    // the record keeps its length.
    EXPECT_TRUE(readAll().startsWith("\"1\";\"????\"\n"));
    const QString lost = QStringLiteral("Warning: Record 1 (%1): characters that Windows (ANSI) "
                                        "cannot hold were written as '?'!")
                             .arg(japan->GetDisplayName(1));
    EXPECT_TRUE(pane().contains(lost)) << qPrintable(pane());
    EXPECT_FALSE(pane().contains(QStringLiteral("Warning: Record 2")));

    // UTF-8, chosen in the formats dialog, keeps every character and reads back.
    QStringList fileTypes;
    workLists(
        doc, CDlgExp::CmdExport, QStringLiteral("offices.txt"),
        [](CDlgFileSpecList &list) {
            select(list, QStringLiteral("Offices"));
            list.OnModify();
        },
        [&](CDlgTextFormat &format) {
            for (int i = 0; i < format.fileTypeBox()->count(); ++i)
                fileTypes.append(format.fileTypeBox()->itemText(i));
            // The choice is made by its text; as the third entry it is stored as file type 2,
            // which is checked below.
            format.fileTypeBox()->setCurrentText(QStringLiteral("UTF-8"));
            format.accept();
        });
    EXPECT_EQ(fileTypes, (QStringList{"Windows (ANSI)", "DOS of OS/2 (PC-8)", "UTF-8"}));
    spec = specNamed(QStringLiteral("Offices")); // the changed copy took its place
    ASSERT_NE(spec, nullptr);
    ASSERT_EQ(spec->m_fileType, 2);
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr,
                       textFileRunner(QStringLiteral("offices.txt"), spec->m_name)),
              QDialog::Accepted);
    EXPECT_EQ(QString::fromUtf8(readAll()),
              QStringLiteral("\"1\";\"%1\"\n\"2\";\"%2\"\n").arg(tokyo, aero));
    // The warning of the first export must be gone from the pane too, not just absent from the
    // second run.
    EXPECT_FALSE(pane().contains(QStringLiteral("Warning: Record"))) << qPrintable(pane());
    CProjDoc *copy = newProject(QStringLiteral("Offices2"));
    ASSERT_NE(copy, nullptr);
    // Importing into an empty project shows that the same specification also decodes what it
    // wrote.
    ASSERT_EQ(exchange(copy, CDlgExp::CmdImport, nullptr,
                       textFileRunner(QStringLiteral("offices.txt"), spec->m_name)),
              QDialog::Accepted);
    ASSERT_NE(byNumber(copy, 3, 1), nullptr);
    EXPECT_EQ(byNumber(copy, 3, 1)->m_name, tokyo);
    EXPECT_EQ(byNumber(copy, 3, 2)->m_name, aero);
}

TEST_F(FileSpecDialogsTest, DeletingAsksFirstAndLeavesNoCurrentSpecification)
{
    CProjDoc *doc = newProject(QStringLiteral("Deleting"));
    ASSERT_NE(doc, nullptr);
    CIEFileSpec *persons = specNamed(QStringLiteral("Persons (fixed columns)"));
    ASSERT_NE(persons, nullptr);
    ExchangeState::setCurrentFileSpec(persons);
    // Starts as true, so the check at the end also fails if the list step never ran.
    bool buttonsAfter = true;
    // Answers are taken in order: the first OnDelete gets No, the second Yes.
    m_prompt.boxAnswers = {MsgBox::IdNo, MsgBox::IdYes};
    workLists(doc, CDlgExp::CmdExport, QStringLiteral("out.txt"), [&](CDlgFileSpecList &list) {
        EXPECT_EQ(list.selectedSpec(), persons); // the current one is preselected
        list.OnDelete();                         // No: kept
        EXPECT_NE(specNamed(QStringLiteral("Persons (fixed columns)")), nullptr);
        list.OnDelete(); // Yes
        buttonsAfter = list.okButton()->isEnabled() || list.modifyButton()->isEnabled()
                       || list.deleteButton()->isEnabled();
    });
    EXPECT_EQ(m_prompt.boxes.last().text,
              QStringLiteral("Do you want to delete filespecification Persons (fixed columns)?"));
    EXPECT_EQ(specNamed(QStringLiteral("Persons (fixed columns)")), nullptr);
    // The current specification is a plain pointer, so it must be reset when the object it points
    // to is deleted.
    EXPECT_EQ(ExchangeState::currentFileSpec(), nullptr);
    EXPECT_FALSE(buttonsAfter);
}
} // namespace
