// The database-definition files of the SQL scripts: their keys and values,
// and the type mapping's choice of an SQL type.
#include <DbDefinition.h>
#include <SqlTypeMap.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Parses each literal into one entry and keeps the order given, so a test can write a whole
// mapping as the text lines a definition file would hold.
std::vector<SqlTypeMapEntry> mapping(std::initializer_list<const char *> lines)
{
    std::vector<SqlTypeMapEntry> entries;
    for (const char *line : lines)
        entries.push_back(SqlTypeMapEntry::parse(QString::fromLatin1(line)));
    return entries;
}
} // namespace

TEST(DbDefinitionTest, TheMappingChoosesByLengthAndPrecision)
{
    // Length 40 fits both limits and must take the 50 entry; 60 fits 255 alone; 300 fits neither
    // and falls to the open "1%d" entry.
    const auto lengths =
        mapping({"1=TEXT", "1%50=VARCHAR(%d)", "1%255=LONGVARCHAR(%d)", "1%d=CLOB"});
    // The same mapping less its open entry, so that one line alone turns the result for length 300
    // from CLOB into TEXT.
    const auto withoutOpen = mapping({"1=TEXT", "1%50=VARCHAR(%d)", "1%255=LONGVARCHAR(%d)"});
    // The precision decides among the limited entries: 12,3 is past the 2 of DECIMAL but within
    // the 4 of DECIMAL4, which takes it although its length limit is 10. Precision 5 passes both
    // and reaches the open NUMERIC.
    const auto numbers = mapping({"3=INTEGER", "3%d=NUMBER(%d)", "3%10,2=DECIMAL(%d,%d)",
                                  "3%10,4=DECIMAL4(%d,%d)", "3%d,%d=NUMERIC(%d,%d)"});
    const auto noPrecision = mapping({"3=INTEGER", "3%20=BIGINT(%d)"});
    const struct
    {
        // A reference, so rows share the mappings above without copies. The row that builds its
        // mapping inline relies on brace initialization of an aggregate, which extends the
        // temporary's life to that of the array; a constructor taking the reference would leave it
        // dangling.
        const std::vector<SqlTypeMapEntry> &entries;
        int dataType, length, precision;
        const char *expected;
    } cases[] = {
        {lengths, 1, 40, 0, "VARCHAR(40)"},
        {lengths, 1, 50, 0, "VARCHAR(50)"},
        {lengths, 1, 60, 0, "LONGVARCHAR(60)"},
        {lengths, 1, 300, 0, "CLOB"},     // no limit fits: the entry without one
        {withoutOpen, 1, 300, 0, "TEXT"}, // and without that, the plain entry
        {lengths, 1, 0, 0, "TEXT"},       // no length: only a plain entry
        {mapping({"1%d=VARCHAR(%d)"}), 1, 0, 0, ""},
        {lengths, 4, 10, 0, ""}, // no entry of the data type
        {numbers, 3, 10, 0, "NUMBER(10)"},
        {numbers, 3, 10, 2, "DECIMAL(10,2)"},
        {numbers, 3, 12, 3, "DECIMAL4(12,3)"},
        {numbers, 3, 12, 5, "NUMERIC(12,5)"},  // past every precision limit
        {noPrecision, 3, 10, 2, "BIGINT(10)"}, // no precision entry: the last without one
        {numbers, 3, 0, 0, "INTEGER"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dataType << " " << c.length << "," << c.precision);
        // As std::string, a null and an empty QString both equal the "" expected where no entry
        // applies.
        EXPECT_EQ(ChooseSqlType(c.entries, c.dataType, c.length, c.precision).toStdString(),
                  std::string(c.expected));
    }

    // The condition splits into type 2, length limit 10 and precision limit 2; as both limits are
    // given, neither plain nor noPrecision is set.
    const SqlTypeMapEntry entry = SqlTypeMapEntry::parse(QStringLiteral("2%10,2=DECIMAL(%d,%d)"));
    EXPECT_EQ(entry.dataType, 2);
    EXPECT_FALSE(entry.plain);
    EXPECT_EQ(entry.lengthLimit, 10);
    EXPECT_FALSE(entry.noPrecision);
    EXPECT_EQ(entry.precisionLimit, 2);
    // Without "=" there is no condition to read: the type stays 0 and the whole line becomes the
    // format.
    const SqlTypeMapEntry bare = SqlTypeMapEntry::parse(QStringLiteral("no condition"));
    EXPECT_EQ(bare.dataType, 0);
    EXPECT_EQ(bare.format, QStringLiteral("no condition"));
}

TEST(DbDefinitionTest, KeysCollectTheirLinesUntilACommentOrTheNextKey)
{
    DbDefinition def;
    def.parse({
        QStringLiteral("#ZUNDEF test"),
        QStringLiteral("ignored before the first key"),
        QStringLiteral("ScriptExt=sql"),
        QStringLiteral("ScriptExecute=first"),
        QStringLiteral("second"),
        QStringLiteral("CmdCreTabCol=<zun:comma></zun:comma>"),
        QStringLiteral(""),
        QStringLiteral("CmdExeDml=not a key"),
        QStringLiteral("CmdCreTabCol=, again"),
        QStringLiteral("# a comment ends the value"),
        QStringLiteral("lost"),
        QStringLiteral("MaxTabNameLen=  18 chars"),
        QStringLiteral("DTTableZUNtoTarget=head"),
        QStringLiteral("1=TEXT"),
        QStringLiteral(""),
        QStringLiteral("3%d,%d=NUMERIC(%d,%d)"),
        QStringLiteral("FieldSepChar=,"),
    });
    // "ScriptExt" has no "=": its value keeps it.
    EXPECT_EQ(def.value(QStringLiteral("ScriptExt")), QStringLiteral("=sql"));
    // The lines of this key are joined with "\r\n", while those of CmdCreTabCol= below are joined
    // with "\n".
    EXPECT_EQ(def.value(QStringLiteral("ScriptExecute=")), QStringLiteral("first\r\nsecond"));
    // The empty line and the unknown key each add "\n" and their text. The repeated key then
    // appends ", again" with no line break, and "lost" is dropped because the comment line ended
    // the value.
    EXPECT_EQ(def.value(QStringLiteral("CmdCreTabCol=")),
              QStringLiteral("<zun:comma></zun:comma>\n\nCmdExeDml=not a key, again"));
    // Leading blanks and the text after the digits are passed over; a key that does not occur
    // gives 0.
    EXPECT_EQ(def.number(QStringLiteral("MaxTabNameLen=")), 18);
    EXPECT_EQ(def.number(QStringLiteral("MaxColNameLen=")), 0);
    EXPECT_EQ(def.value(QStringLiteral("FieldSepChar=")), QStringLiteral(","));
    // The head text and the two conditions make three entries; the empty line between them makes
    // none.
    ASSERT_EQ(def.typeMap().size(), 3u);
    EXPECT_EQ(def.typeMap()[0].dataType, 0); // the key line itself
    EXPECT_EQ(def.typeMap()[0].format, QStringLiteral("head"));
    EXPECT_EQ(def.typeMap()[2].format, QStringLiteral("NUMERIC(%d,%d)"));
}

TEST(DbDefinitionTest, TheTargetListHoldsTheFilesThatSayWhatTheyAre)
{
    QTemporaryDir dir;
    // A failed ASSERT here leaves only the lambda, not the test. The QFile closes on return, so
    // the text is on disk before the directory is listed.
    auto write = [&](const char *name, const char *text) {
        QFile file(QDir(dir.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("a.zun", "#ZUNDEF\nDatabaseName=Alpha\nSequenceNr= 2\n");
    write("b.zun", "# not a definition\nDatabaseName=Beta\nSequenceNr=1\n");
    write("c.zun", "#ZUNDEF\nDatabaseName=Gamma\n");
    write("d.txt", "#ZUNDEF\nDatabaseName=Delta\nSequenceNr=1\n");
    QStringList errors;
    const auto list = ListDbDefinitions(dir.path(), &errors);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].databaseName, QStringLiteral("Alpha"));
    EXPECT_EQ(list[0].sequenceNr, 2);
    EXPECT_EQ(list[0].path, QDir(dir.path()).filePath(QStringLiteral("a.zun")));
    // Passing over a file that does not qualify is not reported as an error.
    EXPECT_TRUE(errors.isEmpty());
}
