/*
 * Checks numbered messages from the catalogue file to the message box or status bar. LoadMsgFile
 * opens a catalogue; the ShowMsg family picks a record, fills in its parameters, makes it the
 * pending message and, unless told to hold it back, shows it. The PendingMsg functions and
 * CountLastMsg then read that pending message. Catalogue, pending message, box switch and status
 * sink are all shared by the process, so the fixture resets them around each test. Boxes land in
 * m_prompt and status texts in m_sink, where the tests compare them.
 */
#include "NumberedMessages.h"

#include "MsgCatalog.h"
#include "ScriptedPrompt.h"
#include "StatusSink.h"
#include "TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kVersion = KALV_VERSION_NUMBER;

// Stands in for the status bar: keeps the texts in order and counts the repaint and restore
// requests instead of acting on them.
class RecordingSink : public StatusSink
{
public:
    QStringList texts;
    int repaints = 0;
    int restores = 0;
    void setStatusText(const QString &text) override { texts.append(text); }
    void repaintNow() override { ++repaints; }
    void restoreIdleTextLater() override { ++restores; }
};

class NumberedMessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // State left by an earlier test would change results here: an open catalogue alters the
        // texts, and switched-off boxes send messages to the status bar.
        CloseMsgFile();
        ResetMsg();
        SetMsgBoxesEnabled(true);
        StatusSink::install(&m_sink);
        m_dir.setAutoRemove(true);
    }
    void TearDown() override
    {
        CloseMsgFile();
        ResetMsg();
        SetMsgBoxesEnabled(true);
        // The sink is a member of the fixture, so the installed pointer has to go before the
        // fixture does.
        StatusSink::install(nullptr);
        // After a failure the folder is kept, so the catalogue that caused it can be looked at.
        if (HasFailure())
            m_dir.setAutoRemove(false);
    }

    // Calls with the default name replace the previous file. The QFile closes on return, so a
    // loader sees all the bytes.
    QString writeFile(const QByteArray &bytes, const QString &name = QStringLiteral("DictMsg.en"))
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Opens a catalogue of these records (messages 1, 2, ...).
    void open(const QList<MsgCatalog::Record> &records, uint32_t version = kVersion)
    {
        // The same version goes into the file and into the check, so the load passes. Callers need
        // at least two records, because a catalogue of one is refused as empty.
        ASSERT_TRUE(LoadMsgFile(writeFile(MsgCatalog::build(version, records)), version, false));
    }

    ScriptedPrompt m_prompt;
    RecordingSink m_sink;
    QTemporaryDir m_dir;
};

MsgCatalog::Record rec(const char *text, uint8_t type)
{
    return {QByteArray(text), type};
}

} // namespace

TEST_F(NumberedMessagesTest, ShippedCatalogueOpensAndFallsBackToMessage1)
{
    const QString path = TestPaths::binDir() + QStringLiteral("/DictMsg.en");
    ASSERT_TRUE(LoadMsgFile(path, kVersion, false));
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    EXPECT_EQ(PendingMsgNumber(), 0u);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The last number is read from the file itself, so the test still holds when messages are
    // added.
    const uint32_t last = MsgCatalog(file.readAll()).count();
    // The last argument only makes the message pending; no box appears, as the count of one box
    // below confirms.
    ShowMsg(last, 0, true, true);
    EXPECT_EQ(PendingMsgNumber(), last);
    EXPECT_FALSE(PendingMsgText().isEmpty());

    EXPECT_EQ(ShowMsg(last + 1), 0);
    EXPECT_EQ(PendingMsgNumber(), 1u);
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_TRUE(m_prompt.boxes[0].text.startsWith(QStringLiteral("Error(1): \n")));
    // The number that was not found becomes the parameter of message 1.
    EXPECT_TRUE(m_prompt.boxes[0].text.contains(QString::number(last + 1)));
    EXPECT_EQ(m_prompt.boxes[0].helpId, 2u);
    EXPECT_EQ(m_prompt.boxes[0].style, unsigned(MsgBox::Help | MsgBox::IconError));
}

TEST_F(NumberedMessagesTest, OpeningRefusesEmptyMismatchedAndMissingCatalogues)
{
    // One message only: "No messages found!".
    EXPECT_FALSE(
        LoadMsgFile(writeFile(MsgCatalog::build(kVersion, {rec("one %s", 3)})), kVersion, false));
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(m_prompt.boxes[0].text, QStringLiteral("No messages found!"));
    // The box has a fixed text, yet message 1 is what stays pending.
    EXPECT_EQ(PendingMsgNumber(), 1u);
    EXPECT_FALSE(IsMsgFileOpen());

    // Another version: message 2 of that file with path and both versions.
    m_prompt.boxes.clear();
    const QString path = writeFile(
        MsgCatalog::build(30400001, {rec("one %s", 3), rec("Version of %s is %s, not %s", 3)}));
    EXPECT_FALSE(LoadMsgFile(path, kVersion, false));
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    // The wording comes from the refused catalogue itself, with path, file version and expected
    // version as its three parameters.
    EXPECT_EQ(m_prompt.boxes[0].text, QStringLiteral("Error(2): \nVersion of ") + path
                                          + QStringLiteral(" is 3.4.0.1, not 3.5.0.0"));
    EXPECT_FALSE(IsMsgFileOpen());

    // Another version whose message 2 is damaged still tells the user why.
    m_prompt.boxes.clear();
    QByteArray image = MsgCatalog::build(30400001, {rec("one", 3), rec("two", 3)});
    // Losing its last two bytes makes message 2 unreadable. Its text "two" has no markers anyway,
    // so the version found in the box must come from a text outside the catalogue.
    image.truncate(image.size() - 2);
    EXPECT_FALSE(LoadMsgFile(writeFile(image), kVersion, false));
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_TRUE(m_prompt.boxes[0].text.contains(QStringLiteral("3.4.0.1")));

    // A missing file: the system's error with the path, unless quiet.
    m_prompt.boxes.clear();
    const QString missing = m_dir.filePath(QStringLiteral("none.en"));
    EXPECT_FALSE(LoadMsgFile(missing, kVersion, true));
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    EXPECT_FALSE(LoadMsgFile(missing, kVersion, false));
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    // The start is the system's own wording and can vary, so only the end is compared.
    EXPECT_TRUE(m_prompt.boxes[0].text.endsWith(QStringLiteral(" (") + missing + QLatin1Char(')')));
}

TEST_F(NumberedMessagesTest, ParametersAreSubstitutedNeverFormatted)
{
    open({rec("missing %s", 3), rec("%s|%s|%s", 1), rec("a %d %n %% %x %", 1), rec("%s\\n%s", 1),
          rec("", 1)});
    // A default Variant means an absent parameter. With three of them the markers stay in the
    // text, but one real parameter is enough to have every "%s" replaced.
    const Variant none;
    const Variant a = Variant::fromString(QStringLiteral("A"));
    const Variant b = Variant::fromString(QStringLiteral("B"));
    // Carries markers and a backslash-n of its own. Substituted text must not be scanned again:
    // message 4 has to give this text unchanged, then a line feed, then "A".
    const Variant pct = Variant::fromString(QStringLiteral("%s %d \\n"));
    struct Case
    {
        uint32_t number;
        Variant p1, p2, p3;
        const char *text;
    } cases[] = {
        {2, none, none, none, "%s|%s|%s"}, // no parameters: unchanged
        {2, a, none, none, "A||"},         // a "%s" past the last parameter is empty
        {2, none, b, none, "|B|"},         // only p2: p1 formats as empty
        {2, a, b, Variant::fromLong(7), "A|B|7"},
        {3, a, none, none, "a %d %n %% %x %"}, // other "%" sequences stay literal
        {3, none, none, none, "a %d %n %% %x %"},
        {4, none, none, none, "%s\n%s"},   // backslash-n is a line feed
        {4, pct, a, none, "%s %d \\n\nA"}, // parameter texts stay as they are
    };
    for (const Case &c : cases) {
        // Held back by the last argument, so the loop opens no box and writes no status text; the
        // checks after it rely on that.
        ShowNumberedMessage(c.number, c.p1, c.p2, c.p3, 0, false, true);
        EXPECT_EQ(PendingMsgText(), QString::fromLatin1(c.text)) << c.number << " " << c.text;
        EXPECT_EQ(PendingMsgPrefix(), QStringLiteral("Info(%1): ").arg(c.number));
    }

    // An empty text shows nothing but is the pending message.
    EXPECT_EQ(ShowMsg(5), 0);
    EXPECT_EQ(PendingMsgNumber(), 5u);
    EXPECT_TRUE(PendingMsgText().isEmpty());
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    EXPECT_TRUE(m_sink.texts.isEmpty());
}

// Types decide the box and the count: 2 is a warning, 3 an error, any other
// value above shows as an error but is not counted.
TEST_F(NumberedMessagesTest, TypesChooseBoxOrStatusBarAndCount)
{
    // Message n is records[n - 1]: index 9 holds message 10, and index 11 holds message 12. The
    // fillers just keep the numbers in place.
    QList<MsgCatalog::Record> records;
    for (int n = 1; n <= 12; ++n)
        records.append(rec("filler", 1));
    records[0] = rec("Success text", 0);
    records[9] = rec("Odd type", 7);
    records[10] = rec("An error", 3);
    records[11] = rec("A warning", 2);
    open(records);

    // The prompt gives this answer to the next box, and ShowMsg must hand it back to its caller.
    m_prompt.boxAnswers = {MsgBox::IdCancel};
    EXPECT_EQ(ShowMsg(12, MsgBox::OkCancel), MsgBox::IdCancel);
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(m_prompt.boxes[0].text, QStringLiteral("Warning(12): \nA warning"));
    // The caller chose only the buttons; the help button is added and the icon follows from the
    // message type.
    EXPECT_EQ(m_prompt.boxes[0].style,
              unsigned(MsgBox::OkCancel | MsgBox::Help | MsgBox::IconWarning));

    ShowMsg(10);
    ASSERT_EQ(m_prompt.boxes.size(), 2);
    EXPECT_EQ(m_prompt.boxes[1].text, QStringLiteral("Error(10): \nOdd type"));
    EXPECT_EQ(m_prompt.boxes[1].style, unsigned(MsgBox::Help | MsgBox::IconError));

    // Boxes off: the status bar, prefix directly followed by the text.
    SetMsgBoxesEnabled(false);
    // The third argument asks for a repaint at once. Without a box there is no button to report,
    // and the result is 1.
    EXPECT_EQ(ShowMsg(12, 0, true, false), 1);
    EXPECT_EQ(m_sink.texts.value(0), QStringLiteral("Warning(12): A warning"));
    EXPECT_EQ(m_sink.repaints, 1);
    EXPECT_EQ(m_sink.restores, 1);
    EXPECT_EQ(ShowMsg(1, 0, false, false), 1);
    EXPECT_EQ(m_sink.texts.value(1), QStringLiteral("Success(1): Success text"));
    // Still 1, since the call for message 1 passed false for the repaint.
    EXPECT_EQ(m_sink.repaints, 1);
    EXPECT_EQ(m_prompt.boxes.size(), 2);

    struct Case
    {
        uint32_t number;
        bool simulation;
        // The order is errors, warnings, errors in a simulation, warnings in a simulation. The
        // rows for messages 10 and 1 stay at zero, as their types are not counted.
        CheckTally expected;
    } cases[] = {
        {11, false, {1, 0, 0, 0}}, {12, false, {0, 1, 0, 0}}, {11, true, {0, 0, 1, 0}},
        {12, true, {0, 0, 0, 1}},  {10, false, {0, 0, 0, 0}}, {1, true, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        CheckTally tally;
        // Counting needs only the pending message, so nothing has to be shown first.
        ShowMsg(c.number, 0, false, true);
        CountLastMsg(tally, c.simulation);
        EXPECT_EQ(tally, c.expected) << c.number << (c.simulation ? " simulation" : "");
    }
    CheckTally tally{1, 2, 3, 4};
    // The four numbers are added in the tally's own order: 1 + 10, 2 + 20, 3 + 30, 4 + 40.
    AddMsgCounts(tally, 10, 20, 30, 40);
    EXPECT_EQ(tally, (CheckTally{11, 22, 33, 44}));
}

// An analysis shows tens of thousands of findings one after another: each is
// formatted into the room of the one before (a shorter text does not give it
// back), and the line kept with a finding's record takes no more room than its
// characters.
TEST_F(NumberedMessagesTest, FindingsShownInTurnReuseTheTextsRoomAndKeepLinesOfTheirSize)
{
    open({rec("filler", 1), rec("Activity %s on %s has no flow", 2), rec("No %s", 2)});
    SetMsgBoxesEnabled(false);
    ShowMsg2(2, Variant::fromString(QStringLiteral("a rather long activity name")),
             Variant::fromString(QStringLiteral("Diagram")));
    // Measured after the long text. "No flow" has 7 characters, but the buffer must keep at least
    // this room for the next finding.
    const qsizetype room = PendingMsgText().capacity();
    ShowMsg1(3, Variant::fromString(QStringLiteral("flow")));
    EXPECT_EQ(PendingMsgText(), QStringLiteral("No flow"));
    EXPECT_GE(PendingMsgText().capacity(), room);

    const QString line = PendingMsgLine();
    EXPECT_EQ(line, QStringLiteral("Warning(3): No flow"));
    // A QString can hold more room than it uses, and in a line stored with every finding that
    // surplus would add up.
    EXPECT_EQ(line.capacity(), line.size());
    EXPECT_EQ(m_sink.texts, QStringList({QStringLiteral("Warning(2): Activity a rather long "
                                                        "activity name on Diagram has no flow"),
                                         line}));
}

TEST_F(NumberedMessagesTest, WithoutCatalogueMessagesAreAFixedText)
{
    // Number 0 means no message: nothing is shown and nothing becomes pending.
    EXPECT_EQ(ShowMsg(0), 0);
    EXPECT_EQ(PendingMsgNumber(), 0u);

    // The parameter 3 does not appear anywhere: without a catalogue the text is made from the
    // number alone, and the type is error.
    ShowMsg1(41, Variant::fromLong(3), 0, false, true);
    EXPECT_EQ(PendingMsgNumber(), 41u);
    EXPECT_EQ(PendingMsgPrefix() + PendingMsgText(), QStringLiteral("Error(41): Message 41"));
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    // Shows what the call above held back; the box puts a line feed between prefix and text.
    ShowPendingMsg();
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(m_prompt.boxes[0].text, QStringLiteral("Error(41): \nMessage 41"));

    // A caller's own pending text keeps the type; reset clears everything.
    SetPendingMsg(77, QStringLiteral("Mine: "), QStringLiteral("own text"));
    // SetPendingMsg takes no type, so the error type of message 41 is still in force.
    EXPECT_EQ(PendingMsgType(), MsgCatalog::Error);
    EXPECT_EQ(PendingMsgText(), QStringLiteral("own text"));
    ResetMsg();
    EXPECT_EQ(PendingMsgNumber(), 0u);
    EXPECT_EQ(PendingMsgType(), 0);
    // After the reset there is nothing to show, so the result is 0 and the box count stays at 1.
    EXPECT_EQ(ShowPendingMsg(), 0);
    EXPECT_EQ(m_prompt.boxes.size(), 1);
}

TEST_F(NumberedMessagesTest, StatusMessagesAndFieldParameter)
{
    // The second argument chooses a box over the status bar, the third asks for a repaint at once.
    // An empty text opens no box even with both set.
    ShowStatusMessage(QString(), true, true);
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    EXPECT_TRUE(m_sink.texts.isEmpty());
    ShowStatusMessage(QStringLiteral("in a box"), true, false);
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(m_prompt.boxes[0].style, unsigned(MsgBox::Ok));
    ShowStatusMessage(QStringLiteral("in the bar"), false, true);
    EXPECT_EQ(m_sink.texts, QStringList{QStringLiteral("in the bar")});
    EXPECT_EQ(m_sink.repaints, 1);

    // Without a sink the status path drops the text quietly.
    StatusSink::install(nullptr);
    ShowStatusMessage(QStringLiteral("nowhere"), false, true);

    // Space and quotes belong to the parameter, so a message can put its marker right after a word
    // and an empty name leaves no gap.
    EXPECT_EQ(FieldMsgParam(QStringLiteral("Name")), QStringLiteral(" 'Name'"));
    EXPECT_TRUE(FieldMsgParam(QString()).isEmpty());
}
