#include "CProjLogFile.h"

#include "ScriptedPrompt.h"
#include "TornWrite.h"

#include <Archive.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// Transactions for these tests: each record is a kind and a text, written
// through its own archive as the model's records are; kind 2 closes a
// transaction, as the model's closing record does.
void writeTransaction(QIODevice *journal, const QStringList &texts)
{
    for (const QString &text : texts) {
        Archive ar(journal, Archive::Store);
        ar << uint16_t(1) << text;
        ar.flush();
    }
    Archive ar(journal, Archive::Store);
    ar << uint16_t(2) << QString();
    ar.flush();
}

// Reads `count` transactions from the current position, as the model's reader
// does: record by record until that many closing records were met.
QList<QStringList> readTransactions(QIODevice *journal, uint32_t count)
{
    QList<QStringList> transactions;
    QStringList current;
    while (uint32_t(transactions.size()) < count) {
        Archive ar(journal, Archive::Load);
        uint16_t kind = 0;
        QString text;
        ar >> kind >> text;
        ar.flush();
        if (kind == 2) {
            transactions.append(current);
            current.clear();
        } else {
            current.append(text);
        }
    }
    return transactions;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The whole transactions of a journal opened with OpenExisting, in either form.
QList<QStringList> journalTransactions(CProjLogFile &journal)
{
    if (journal.format() != CProjLogFile::FramedFormat) {
        journal.SeekToTransactions();
        return readTransactions(journal.device(), journal.transactionCount());
    }
    QList<QStringList> transactions;
    for (size_t i = 0; i < journal.transactionCount(); ++i) {
        QByteArray records = journal.transactionRecords(i);
        QBuffer buffer(&records);
        buffer.open(QIODevice::ReadOnly);
        transactions += readTransactions(&buffer, 1);
        EXPECT_TRUE(buffer.atEnd()) << "transaction " << i;
    }
    return transactions;
}

QList<QStringList> reopenedTransactions(const QString &path)
{
    CProjLogFile reopened;
    if (!reopened.OpenExisting(path))
        return {};
    return journalTransactions(reopened);
}

// The journal's room after its transactions: zeros up to a multiple of the
// room's size.
void expectRoomAfter(const QByteArray &bytes, qint64 end)
{
    EXPECT_GT(bytes.size(), end);
    EXPECT_EQ(bytes.size() % CProjLogFile::RoomSize, 0);
    EXPECT_EQ(bytes.mid(end), QByteArray(bytes.size() - end, '\0'));
}

const QList<QStringList> kBlocks = {
    {QStringLiteral("first")},
    {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Grüße")},
    {QStringLiteral("x"), QStringLiteral("y")},
};

class CProjLogFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        if (HasFailure())
            m_dir.setAutoRemove(false);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    ScriptedPrompt m_prompt;
};

} // namespace

TEST_F(CProjLogFileTest, PathForProject)
{
    EXPECT_EQ(CProjLogFile::PathForProject(QStringLiteral("/p/q/proj.prj")),
              QStringLiteral("/p/q/proj.log"));
    EXPECT_EQ(CProjLogFile::PathForProject(QStringLiteral("/p/my.model.prj")),
              QStringLiteral("/p/my.model.log"));
    EXPECT_EQ(CProjLogFile::PathForProject(QStringLiteral("/p/noext")),
              QStringLiteral("/p/noext.log"));
}

TEST_F(CProjLogFileTest, NewJournalIsTheHeaderAndItsRoom)
{
    const QString log = path(QStringLiteral("proj.log"));
    QFile old(log);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("left over from before");
    old.close();

    CProjLogFile journal;
    ASSERT_TRUE(journal.CreateLog(log));
    EXPECT_TRUE(journal.isOpen());
    const QByteArray bytes = fileBytes(log);
    EXPECT_EQ(bytes.left(8), QByteArray("\x02\x00\x00\x00\xff\xff\xff\xff", 8));
    expectRoomAfter(bytes, CProjLogFile::HeaderSize);
    EXPECT_EQ(journal.transactionCount(), 0u);
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
}

TEST_F(CProjLogFileTest, AppendedTransactionsReadBackInOrder)
{
    const QString log = path(QStringLiteral("proj.log"));
    CProjLogFile journal;
    ASSERT_TRUE(journal.CreateLog(log));
    for (const QStringList &block : kBlocks) {
        QString error;
        ASSERT_TRUE(
            journal.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, block); }, &error))
            << error.toStdString();
    }
    EXPECT_EQ(journal.transactionCount(), 3u);
    ASSERT_EQ(journal.transactionOffsets().size(), 3u);
    EXPECT_EQ(journal.transactionOffsets()[0], CProjLogFile::HeaderSize);
    EXPECT_LT(journal.transactionOffsets()[1], journal.transactionOffsets()[2]);

    // The header stays as it was made: only the frames are written.
    const QByteArray bytes = fileBytes(log);
    EXPECT_EQ(bytes.left(8), QByteArray("\x02\x00\x00\x00\xff\xff\xff\xff", 8));

    // Read back as the next open after a crash does.
    CProjLogFile reopened;
    ASSERT_TRUE(reopened.OpenExisting(log));
    EXPECT_EQ(reopened.format(), CProjLogFile::FramedFormat);
    ASSERT_EQ(reopened.transactionCount(), 3u);
    EXPECT_FALSE(reopened.hasTornTail());
    EXPECT_EQ(journalTransactions(reopened), kBlocks);
    EXPECT_EQ(reopened.transactionEnd(2), journal.transactionsEnd());
    expectRoomAfter(bytes, journal.transactionsEnd());
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
}

// A journal that counts its flushes to the disk.
class InspectedJournal : public CProjLogFile
{
public:
    int flushes = 0;

protected:
    bool syncToDisk() override
    {
        ++flushes;
        return CProjLogFile::syncToDisk();
    }
};

// A transaction reaches the disk with one write and one flush, over the room
// the file has: its size stays, and nothing but its frame changes. A power
// cut before that flush returned may leave any first part of the frame, with
// the file's zeros, stale bytes or the file's end after it: for a cut at
// every byte of the frame, the journal reads back the transactions before it,
// says that something follows them, and goes on after them.
TEST_F(CProjLogFileTest, OneWriteAndOneFlushBringATransactionToTheDisk)
{
    const QString log = path(QStringLiteral("proj.log"));
    InspectedJournal journal;
    ASSERT_TRUE(journal.CreateLog(log));
    // The journal comes with its room: its very first transactions do not
    // grow it either.
    const qint64 sizeBefore = QFileInfo(log).size();
    journal.flushes = 0;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(
            journal.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, kBlocks[i]); }));
    EXPECT_EQ(journal.flushes, 2);
    EXPECT_EQ(QFileInfo(log).size(), sizeBefore);
    const QByteArray before = fileBytes(log);
    const qint64 thirdStart = journal.transactionsEnd();
    journal.flushes = 0;
    ASSERT_TRUE(journal.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, kBlocks[2]); }));
    EXPECT_EQ(journal.flushes, 1);
    const qint64 thirdEnd = journal.transactionsEnd();
    EXPECT_GT(thirdEnd, thirdStart + CProjLogFile::FrameHeaderSize);
    EXPECT_EQ(QFileInfo(log).size(), sizeBefore);
    const QByteArray image = fileBytes(log);
    EXPECT_EQ(image.left(thirdStart), before.left(thirdStart));
    expectRoomAfter(image, thirdEnd);

    for (qint64 cut = thirdStart; cut < thirdEnd; ++cut) {
        for (const auto &[name, bytes] : tornWrites(image, cut, thirdEnd)) {
            SCOPED_TRACE(testing::Message() << name << " at " << cut - thirdStart);
            const QString left = path(QStringLiteral("left.log"));
            writeBytes(left, bytes);
            CProjLogFile reader;
            ASSERT_TRUE(reader.OpenExisting(left));
            // Zeros over the frame's own last zero bytes leave it whole.
            if (bytes.left(thirdEnd) == image.left(thirdEnd)) {
                EXPECT_EQ(journalTransactions(reader), kBlocks);
                continue;
            }
            ASSERT_EQ(reader.transactionCount(), 2u);
            EXPECT_EQ(journalTransactions(reader), kBlocks.mid(0, 2));
            EXPECT_EQ(reader.transactionEnd(1), thirdStart);
            EXPECT_EQ(reader.hasTornTail(),
                      bytes.mid(thirdStart).count('\0') != bytes.size() - thirdStart);
            if (cut > thirdStart + 8)
                continue; // going on after them is the same for every cut
            // Going on after what was read whole: what followed goes, and a
            // new transaction follows the second, zeros after it.
            EXPECT_FALSE(reader.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, {}); }));
            ASSERT_TRUE(reader.KeepWholeTransactions(2, thirdStart));
            expectRoomAfter(fileBytes(left), thirdStart);
            ASSERT_TRUE(
                reader.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, kBlocks[0]); }));
            expectRoomAfter(fileBytes(left), reader.transactionsEnd());
            EXPECT_EQ(reopenedTransactions(left),
                      (QList<QStringList>{kBlocks[0], kBlocks[1], kBlocks[0]}));
        }
    }
}

// A frame whole by its size but not by its checksum, or out of sequence,
// ends the journal there: the frames after it are not taken.
TEST_F(CProjLogFileTest, AFrameChangedOrOutOfSequenceEndsTheJournal)
{
    const QString log = path(QStringLiteral("proj.log"));
    CProjLogFile journal;
    ASSERT_TRUE(journal.CreateLog(log));
    for (const QStringList &block : kBlocks)
        ASSERT_TRUE(journal.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, block); }));
    const qint64 second = journal.transactionOffsets()[1];
    const QByteArray image = fileBytes(log);
    QByteArray changed = image;
    changed[second + CProjLogFile::FrameHeaderSize + 2] ^= 0x10;
    QByteArray resequenced = image;
    resequenced[second + 4] = 3;
    // The third frame where the second was: whole, but third in sequence.
    QByteArray skipped = image.left(second) + image.mid(journal.transactionOffsets()[2]);
    for (const auto &[name, bytes] :
         {std::pair("changed", changed), std::pair("out of sequence", resequenced),
          std::pair("skipped", skipped)}) {
        SCOPED_TRACE(name);
        writeBytes(log, bytes);
        CProjLogFile reader;
        ASSERT_TRUE(reader.OpenExisting(log));
        EXPECT_EQ(journalTransactions(reader), kBlocks.mid(0, 1));
        EXPECT_TRUE(reader.hasTornTail());
    }
}

// A journal an older program left: the transaction count in its header, the
// transactions' records one after another. Read as it stands, and once its
// whole transactions are kept, appended to in its own form.
TEST_F(CProjLogFileTest, AJournalOfTheOlderFormIsReadAndGoneOnWith)
{
    const QString log = path(QStringLiteral("old.log"));
    QByteArray older("\x01\x00\x00\x00\x02\x00\x00\x00", 8);
    {
        QBuffer buffer(&older);
        buffer.open(QIODevice::Append);
        writeTransaction(&buffer, kBlocks[0]);
        writeTransaction(&buffer, kBlocks[1]);
    }
    const qint64 end = older.size();
    // A transaction the count does not cover (its flush cut off), and zeros.
    {
        QBuffer buffer(&older);
        buffer.open(QIODevice::Append);
        writeTransaction(&buffer, {QStringLiteral("uncounted")});
    }
    older += QByteArray(100, '\0');
    writeBytes(log, older);
    {
        CProjLogFile reader;
        ASSERT_TRUE(reader.OpenExisting(log));
        EXPECT_EQ(reader.format(), CProjLogFile::CountedFormat);
        ASSERT_EQ(reader.transactionCount(), 2u);
        EXPECT_EQ(journalTransactions(reader), kBlocks.mid(0, 2));
        EXPECT_EQ(reader.device()->pos(), end);
        ASSERT_TRUE(reader.KeepWholeTransactions(2, end));
        ASSERT_TRUE(
            reader.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, kBlocks[2]); }));
        ASSERT_TRUE(reader.TruncateToTransaction(0));
        ASSERT_TRUE(
            reader.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, kBlocks[2]); }));
    }
    const QByteArray bytes = fileBytes(log);
    EXPECT_EQ(bytes.left(8), QByteArray("\x01\x00\x00\x00\x03\x00\x00\x00", 8));
    EXPECT_EQ(reopenedTransactions(log), kBlocks);
}

// The file grows a room at a time: most appends change no size, and what
// they leave after them is zeros.
TEST_F(CProjLogFileTest, TheFileGrowsARoomAtATime)
{
    const QString log = path(QStringLiteral("proj.log"));
    CProjLogFile journal;
    ASSERT_TRUE(journal.CreateLog(log));
    const QStringList block(40, QStringLiteral("a text of some length"));
    qint64 size = QFileInfo(log).size();
    int grown = 0;
    while (journal.transactionsEnd() < 3 * CProjLogFile::RoomSize) {
        ASSERT_TRUE(journal.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, block); }));
        const qint64 now = QFileInfo(log).size();
        if (now != size)
            ++grown;
        size = now;
    }
    EXPECT_EQ(grown, 3); // one each time the data passed a room (the first came with it)
    expectRoomAfter(fileBytes(log), journal.transactionsEnd());
    EXPECT_EQ(reopenedTransactions(log),
              QList<QStringList>(qsizetype(journal.transactionCount()), block));
}

TEST_F(CProjLogFileTest, ADamagedJournalIsCopiedUnderANameOfItsOwn)
{
    const QString log = path(QStringLiteral("proj.log"));
    {
        CProjLogFile journal;
        ASSERT_TRUE(journal.CreateLog(log));
        ASSERT_TRUE(
            journal.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, kBlocks[1]); }));
    }
    QString error;
    const QString first = CProjLogFile::KeepDamagedCopy(log, &error);
    EXPECT_EQ(first, path(QStringLiteral("proj-damaged.log"))) << error.toStdString();
    const QString second = CProjLogFile::KeepDamagedCopy(log, &error);
    EXPECT_EQ(second, path(QStringLiteral("proj-damaged-2.log"))) << error.toStdString();
    EXPECT_EQ(fileBytes(first), fileBytes(log));
    EXPECT_EQ(fileBytes(second), fileBytes(log));
    EXPECT_TRUE(
        CProjLogFile::KeepDamagedCopy(path(QStringLiteral("missing.log")), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing-damaged.log"))));
}

TEST_F(CProjLogFileTest, FailedWriterLeavesTheJournalAsItWas)
{
    const QString log = path(QStringLiteral("proj.log"));
    CProjLogFile journal;
    ASSERT_TRUE(journal.CreateLog(log));
    ASSERT_TRUE(journal.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, kBlocks[0]); }));
    const QByteArray before = fileBytes(log);

    EXPECT_THROW(journal.AppendRecord([](QIODevice *dev) {
        writeTransaction(dev, {QStringLiteral("half")});
        throw std::runtime_error("record failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(fileBytes(log), before);
    EXPECT_EQ(journal.transactionCount(), 1u);

    ASSERT_TRUE(journal.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, kBlocks[1]); }));
    EXPECT_EQ(reopenedTransactions(log), kBlocks.mid(0, 2));
}

TEST_F(CProjLogFileTest, TruncateDropsAnUndoneTransaction)
{
    const QString log = path(QStringLiteral("proj.log"));
    InspectedJournal journal;
    ASSERT_TRUE(journal.CreateLog(log));
    for (const QStringList &block : kBlocks)
        ASSERT_TRUE(journal.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, block); }));
    const qint64 secondStart = journal.transactionOffsets()[1];

    journal.flushes = 0;
    ASSERT_TRUE(journal.TruncateToTransaction(1));
    EXPECT_EQ(journal.flushes, 1); // zeros over the dropped frames
    EXPECT_EQ(journal.transactionCount(), 1u);
    EXPECT_EQ(journal.transactionOffsets().size(), 1u);
    EXPECT_EQ(journal.transactionsEnd(), secondStart);
    expectRoomAfter(fileBytes(log), secondStart); // the undone bytes are gone
    EXPECT_EQ(reopenedTransactions(log), kBlocks.mid(0, 1));
    EXPECT_FALSE(journal.TruncateToTransaction(1));

    ASSERT_TRUE(journal.AppendRecord([&](QIODevice *dev) { writeTransaction(dev, kBlocks[2]); }));
    EXPECT_EQ(reopenedTransactions(log), (QList<QStringList>{kBlocks[0], kBlocks[2]}));
}

TEST_F(CProjLogFileTest, ShortFileHoldsNoTransaction)
{
    const QString log = path(QStringLiteral("short.log"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x01\x00\x00", 3);
    file.close();

    CProjLogFile journal;
    ASSERT_TRUE(journal.OpenExisting(log));
    EXPECT_EQ(journal.transactionCount(), 0u);
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
}

TEST_F(CProjLogFileTest, FailuresAreReported)
{
    const QString noFolder = path(QStringLiteral("missing/proj.log"));
    CProjLogFile journal;
    EXPECT_FALSE(journal.CreateLog(noFolder));
    EXPECT_FALSE(journal.isOpen());
    EXPECT_FALSE(journal.OpenExisting(noFolder));
    ASSERT_EQ(m_prompt.boxes.size(), 2);
    EXPECT_EQ(m_prompt.boxes[0].text, QStringLiteral("Can't create file %1!").arg(noFolder));
    EXPECT_EQ(
        m_prompt.boxes[1].text,
        QStringLiteral("The log-file '%1' could not be opened for read/write!").arg(noFolder));
    EXPECT_EQ(m_prompt.boxes[1].style, unsigned(MsgBox::Ok));
    EXPECT_FALSE(journal.AppendRecord([](QIODevice *) {}));
}

TEST_F(CProjLogFileTest, CloseAndDelete)
{
    const QString log = path(QStringLiteral("proj.log"));
    CProjLogFile journal;
    ASSERT_TRUE(journal.CreateLog(log));
    EXPECT_TRUE(journal.CloseAndDelete());
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_TRUE(CProjLogFile::DeleteLogFile(log)); // already gone
    EXPECT_TRUE(m_prompt.boxes.isEmpty());

    // A folder in its place cannot be deleted as a file.
    const QString blocked = path(QStringLiteral("blocked.log"));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    EXPECT_FALSE(CProjLogFile::DeleteLogFile(blocked));
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_TRUE(m_prompt.boxes[0].text.startsWith(
        QStringLiteral("Error deleting temporary logfile '") + blocked + QStringLiteral("': ")));
    EXPECT_GT(m_prompt.boxes[0].text.size(), (QStringLiteral("Error deleting temporary logfile '")
                                              + blocked + QStringLiteral("': "))
                                                 .size());
}
