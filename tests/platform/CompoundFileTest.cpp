/*
 * Checks that what CompoundFileWriter writes reads back the same through CompoundFile and
 * CompoundStorage and through olefile, and that failed saves and damaged files do no harm. Every
 * test starts from one sample: writeSample builds it, sampleDump states what it must hold, and
 * dump walks an opened file into a map of the same shape, so a round trip is one comparison.
 * Writing runs open, fill, commit, and the target changes at commit; reading runs open, root, then
 * entry by entry. The fixture gives each test a directory of its own for these files.
 */
#include "CompoundFile.h"
#include "CompoundFileWriter.h"
#include "CompoundStorage.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using EntryType = CompoundStorage::EntryType;

// The i / 251 term keeps blocks apart: i * 31 alone repeats every 256 bytes, so two swapped
// 512-byte sectors would look the same. With seed 1, byte 0 is 7 and byte 256 is 8. The seed sets
// the streams of the sample apart from each other.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7 + i / 251) & 0xFF);
    return bytes;
}

// Sixteen different bytes, so a swapped or shifted one shows in any comparison.
const QByteArray kItemClassId = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// Writes `bytes` to a stream's device in pieces of the sizes given, then the
// rest, as an archive does with its blocks.
CompoundFileWriter::StreamWriter inPieces(const QByteArray &bytes, QList<qsizetype> pieces)
{
    // The bytes and sizes are captured by value, because callers pass temporaries and the writer
    // runs after this function has returned.
    return [bytes, pieces](QIODevice *stream, QString *) {
        qsizetype done = 0;
        for (qsizetype piece : pieces) {
            // The sizes must not add up to more than the bytes hold, or this would read past their
            // end. A short write counts as a failure, which is reported by returning false.
            if (stream->write(bytes.constData() + done, piece) != piece)
                return false;
            done += piece;
        }
        // What the pieces leave over goes out in one write: for 10000 bytes in pieces of 1, 4094
        // and 3000, that is the last 2905.
        return stream->write(bytes.constData() + done, bytes.size() - done) == bytes.size() - done;
    };
}

// A project-like file: a big "Contents" stream written as it is made, an
// embedded item's storage with its class id, the framework's small streams
// (one written as it is made) and a nested storage, and empties.
void writeSample(CompoundFileWriter &writer)
{
    // Pieces across the size at which a stream leaves the small blocks.
    writer.writeStream(QStringLiteral("Contents"), inPieces(pattern(10000, 1), {1, 4094, 3000}));
    // Results are not checked here: once a step fails, the later ones do nothing and commit
    // returns false, which is where writeSampleFile looks.
    writer.beginStorage(QStringLiteral("Embedding 1"), kItemClassId);
    writer.writeStream(QStringLiteral("\x01Ole"), pattern(20, 2));
    // The name is split into two literals because a hex escape takes every hex digit after it:
    // joined up, the C of CompObj would become part of the escape. The O of Ole is no hex digit,
    // so that name can stay whole.
    writer.writeStream(QStringLiteral("\x01"
                                      "CompObj"),
                       inPieces(pattern(100, 3), {7}));
    writer.beginStorage(QStringLiteral("Nested"));
    writer.writeStream(QStringLiteral("Data"), pattern(5000, 4));
    writer.writeStream(QStringLiteral("Empty"), QByteArray());
    // Storages close from the inside out: the first call ends Nested, the second Embedding 1, so
    // that the next storage lands in the root.
    writer.endStorage();
    writer.endStorage();
    writer.beginStorage(QStringLiteral("Empty storage"));
    writer.endStorage();
}

// Every stream's bytes and every storage's class id (key ending in "/"), by path.
QMap<QString, QByteArray> dump(const CompoundStorage &storage, const QString &prefix = {})
{
    // Recurses once per storage, with the path so far as the prefix. A failed check is recorded
    // but does not stop the walk, so one run shows everything that differs.
    QMap<QString, QByteArray> result;
    for (const CompoundStorage::Entry &entry : storage.entries()) {
        const QString path = prefix + entry.name;
        if (entry.type == EntryType::Stream) {
            QByteArray bytes;
            QString error;
            EXPECT_TRUE(storage.readStream(entry.name, &bytes, &error)) << error.toStdString();
            // The size the directory states must match the bytes the stream really gives.
            EXPECT_EQ(entry.size, bytes.size());
            result.insert(path, bytes);
        } else {
            EXPECT_EQ(entry.type, EntryType::Storage) << path.toStdString();
            const CompoundStorage sub = storage.storage(entry.name);
            // The slash keeps a storage's key apart from a stream's, and gives an empty storage a
            // place in the result too.
            result.insert(path + QLatin1Char('/'), sub.classId());
            result.insert(dump(sub, path + QLatin1Char('/')));
        }
    }
    return result;
}

// The counterpart of writeSample: a change to one needs the same change in the other. The item's
// name is a parameter so that the copying test can expect the same storage under a second name.
QMap<QString, QByteArray> sampleDump(const QString &itemName = QStringLiteral("Embedding 1"))
{
    // A storage written without a class id reads back as sixteen zero bytes, not as an empty
    // array.
    const QByteArray noClass(16, '\0');
    const QString item = itemName + QLatin1Char('/');
    return {
        {QStringLiteral("Contents"), pattern(10000, 1)},
        {item, kItemClassId},
        {item + QStringLiteral("\x01Ole"), pattern(20, 2)},
        {item
             + QStringLiteral("\x01"
                              "CompObj"),
         pattern(100, 3)},
        {item + QStringLiteral("Nested/"), noClass},
        {item + QStringLiteral("Nested/Data"), pattern(5000, 4)},
        {item + QStringLiteral("Nested/Empty"), QByteArray()},
        {QStringLiteral("Empty storage/"), noClass},
    };
}

// A file that cannot be opened gives an empty array, which never equals the sample's bytes, so
// comparisons with the old content fail as they should.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // WriteOnly truncates, so a shorter content leaves no tail of a longer one written to the same
    // path before.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class CompoundFileTest : public ::testing::Test
{
protected:
    // Runs before m_dir is destroyed, which is the last moment to keep the directory. After a
    // failure the files stay on disk and their place is printed.
    void TearDown() override
    {
        if (HasFailure()) {
            m_dir.setAutoRemove(false);
            std::cerr << "kept " << m_dir.path().toStdString() << '\n';
        }
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Returns a bool for the tests to assert on, since a fatal gtest assertion cannot be used in a
    // function that returns a value; the cause is recorded here.
    bool writeSampleFile(const QString &target)
    {
        CompoundFileWriter writer(target);
        QString error;
        if (!writer.open(&error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        writeSample(writer);
        const bool ok = writer.commit(&error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    QTemporaryDir m_dir;
};

} // namespace

// Everything written comes back equal, and the lookups that must fail do so: a wrong kind of
// entry, a missing name, a stream above the size limit.
TEST_F(CompoundFileTest, StreamsAndNestedStoragesRoundTrip)
{
    const QString file = path(QStringLiteral("Project.prj"));
    ASSERT_TRUE(writeSampleFile(file));
    EXPECT_TRUE(CompoundFile::hasSignature(file));

    CompoundFile compound;
    QString error;
    ASSERT_TRUE(compound.open(file, CompoundFile::ReadOnly, &error)) << error.toStdString();
    EXPECT_EQ(dump(compound.root()), sampleDump());

    // Names ignore case, as the format wants; a stream is not a storage.
    const CompoundStorage root = compound.root();
    EXPECT_EQ(root.entryType(QStringLiteral("CONTENTS")), EntryType::Stream);
    EXPECT_EQ(root.entryType(QStringLiteral("embedding 1")), EntryType::Storage);
    EXPECT_EQ(root.entryType(QStringLiteral("Missing")), EntryType::None);
    EXPECT_FALSE(root.storage(QStringLiteral("Contents"), &error).isValid());
    EXPECT_FALSE(error.isEmpty());
    QByteArray bytes;
    EXPECT_FALSE(root.readStream(QStringLiteral("Embedding 1"), &bytes));
    EXPECT_FALSE(root.readStream(QStringLiteral("Missing"), &bytes));
    // The caller's size limit holds.
    EXPECT_FALSE(root.readStream(QStringLiteral("Contents"), &bytes, &error, 9999));
    // The stream has 10000 bytes, one more than the limit, and none of them reach the caller, not
    // even the first 9999.
    EXPECT_TRUE(bytes.isEmpty());

    // A sub-storage outlives the file object that opened it.
    const CompoundStorage item = root.storage(QStringLiteral("Embedding 1"));
    compound.close();
    // Only storages are listed: the item's two streams are left out.
    EXPECT_EQ(item.storageNames(), QStringList{QStringLiteral("Nested")});
    EXPECT_TRUE(item.readStream(QStringLiteral("\x01Ole"), &bytes));
    EXPECT_EQ(bytes, pattern(20, 2));
}

// A stream read where it lies, in pieces of any size and after seeking back,
// gives the bytes a whole read gives, and fails where that fails, with its
// message; it stays readable after the file object that opened it closes.
TEST_F(CompoundFileTest, AStreamReadInPiecesGivesTheWholeReadsBytes)
{
    const QString file = path(QStringLiteral("Project.prj"));
    ASSERT_TRUE(writeSampleFile(file));
    CompoundFile compound;
    QString error;
    ASSERT_TRUE(compound.open(file, CompoundFile::ReadOnly, &error)) << error.toStdString();
    const CompoundStorage root = compound.root();
    const std::unique_ptr<QIODevice> stream = root.openStream(QStringLiteral("contents"), &error);
    ASSERT_TRUE(stream) << error.toStdString();
    // Closed before the first read, so all that follows runs on what the stream itself keeps open.
    compound.close();
    const QByteArray expected = pattern(10000, 1);
    EXPECT_EQ(stream->size(), expected.size());
    QByteArray read;
    for (const qint64 piece : {1, 7, 4096, 100000}) {
        const QByteArray got = stream->read(piece);
        // The last piece asks for more than is left: 1, 7 and 4096 make 4104, so the read of
        // 100000 gets the remaining 5896.
        EXPECT_EQ(got.size(), std::min<qint64>(piece, expected.size() - read.size()));
        read += got;
    }
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(stream->atEnd());
    EXPECT_TRUE(stream->read(10).isEmpty());
    // Seeking works again after the end was reached, and the position lies inside a sector, as
    // 5000 is no multiple of 512.
    ASSERT_TRUE(stream->seek(5000));
    EXPECT_EQ(stream->read(600), expected.mid(5000, 600));

    const struct
    {
        const char *name;
        qint64 maxSize;
    } failing[] = {{"Missing", CompoundStorage::kMaxStreamSize},
                   {"Embedding 1", CompoundStorage::kMaxStreamSize},
                   {"Contents", 9999}};
    for (const auto &c : failing) {
        QString wholeError;
        QString streamError;
        QByteArray bytes;
        // The whole read sets the standard: its message is the one openStream has to give for the
        // same name and limit.
        EXPECT_FALSE(root.readStream(QString::fromUtf8(c.name), &bytes, &wholeError, c.maxSize));
        EXPECT_FALSE(root.openStream(QString::fromUtf8(c.name), &streamError, c.maxSize)) << c.name;
        EXPECT_EQ(streamError, wholeError) << c.name;
        EXPECT_FALSE(streamError.isEmpty()) << c.name;
    }
}

// An independent reader sees the same entries, bytes and class ids.
TEST_F(CompoundFileTest, OlefileReadsWhatWeWrite)
{
    const QString file = path(QStringLiteral("Project.prj"));
    ASSERT_TRUE(writeSampleFile(file));

    // One line per entry: escaped path, tab, the stream's bytes in hex or the
    // storage's class id as olefile shows it (a GUID, empty when null).
    const QString script =
        QStringLiteral("import olefile, sys\n"
                       "ole = olefile.OleFileIO(sys.argv[1])\n"
                       "for e in ole.listdir(streams=True, storages=True):\n"
                       "    p = '/'.join(e).encode('unicode_escape').decode()\n"
                       "    if ole.get_type(e) == olefile.STGTY_STORAGE:\n"
                       "        print(p + '/\\t' + ole.getclsid(e))\n"
                       "    else:\n"
                       "        print(p + '\\t' + ole.openstream(e).read().hex())\n");
    QProcess python;
    // Needs this Python with the olefile module. Without either the test fails rather than being
    // skipped: the wait fails if Python cannot start, and a missing module ends in a nonzero exit
    // code with its traceback shown.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    std::map<std::string, std::string> seen;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        // Skips the empty piece after the last newline. An empty stream still counts: its line has
        // a tab with nothing behind it.
        if (tab > 0)
            seen[line.left(tab).toStdString()] = line.mid(tab + 1).toStdString();
    }

    std::map<std::string, std::string> expected;
    const QMap<QString, QByteArray> sample = sampleDump();
    for (auto it = sample.begin(); it != sample.end(); ++it) {
        QString key = it.key();
        // Python's unicode_escape prints the control character as four characters, a backslash and
        // x01, so the expected key is spelled the same way.
        key.replace(QLatin1Char('\x01'), QStringLiteral("\\x01"));
        QByteArray value = it.value().toHex();
        if (key.endsWith(QLatin1Char('/'))) {
            // A GUID's first three fields are stored little-endian.
            const QByteArray id = it.value();
            value.clear();
            // A null id keeps the empty value, as olefile prints nothing for it.
            if (id != QByteArray(16, '\0')) {
                QByteArray head;
                // Puts the first eight bytes in reading order: 00 11 22 33, 44 55, 66 77 become
                // 33221100, 5544 and 7766. The last eight are taken as they lie.
                for (int i : {3, 2, 1, 0, 5, 4, 7, 6})
                    head.append(id[i]);
                value = (head.left(4).toHex() + '-' + head.mid(4, 2).toHex() + '-'
                         + head.mid(6, 2).toHex() + '-' + id.mid(8, 2).toHex() + '-'
                         + id.mid(10).toHex())
                            .toUpper();
            }
        }
        expected[key.toStdString()] = value.toStdString();
    }
    EXPECT_EQ(seen, expected);
    // Two results spelled out by hand, so that a mistake shared by sampleDump and the conversion
    // above cannot hide.
    EXPECT_EQ(seen.count("Contents"), 1u);
    EXPECT_EQ(seen["Embedding 1/"], "33221100-5544-7766-8899-AABBCCDDEEFF");
}

// Saving a project copies its embedded items' storages from the file it was read
// from, often onto that very file.
TEST_F(CompoundFileTest, CopiesStoragesThroughUnchanged)
{
    const QString file = path(QStringLiteral("Project.prj"));
    ASSERT_TRUE(writeSampleFile(file));

    CompoundFile source;
    QString error;
    ASSERT_TRUE(source.open(file, CompoundFile::ReadWrite, &error)) << error.toStdString();
    {
        // The source stays open while the writer works on the same path, as the copies below still
        // read from it.
        CompoundFileWriter writer(file);
        ASSERT_TRUE(writer.open(&error)) << error.toStdString();
        // A stream of the root belongs to no copied storage, so it has to be written anew.
        writer.writeStream(QStringLiteral("Contents"), pattern(10000, 1));
        const CompoundStorage root = source.root();
        EXPECT_TRUE(writer.copyStorage(root.storage(QStringLiteral("Embedding 1"))));
        EXPECT_TRUE(writer.copyStorage(root.storage(QStringLiteral("Empty storage"))));
        // The same storage once more, under another name.
        EXPECT_TRUE(writer.copyStorage(root.storage(QStringLiteral("Embedding 1")),
                                       QStringLiteral("Embedding 2")));
        ASSERT_TRUE(writer.commit(&error)) << error.toStdString();
    }
    source.close();

    // Both dumps hold Contents and Empty storage with equal values, so merging them adds just the
    // entries of Embedding 2.
    QMap<QString, QByteArray> expected = sampleDump();
    expected.insert(sampleDump(QStringLiteral("Embedding 2")));
    CompoundFile copy;
    ASSERT_TRUE(copy.open(file, CompoundFile::ReadOnly, &error)) << error.toStdString();
    EXPECT_EQ(dump(copy.root()), expected);
}

// Each way of misusing the writer makes the commit fail with a message, and the file from the
// earlier save keeps its bytes. The same goes for a writer dropped without a commit.
TEST_F(CompoundFileTest, FailedSaveLeavesOldFileIntact)
{
    const QString file = path(QStringLiteral("Project.prj"));
    ASSERT_TRUE(writeSampleFile(file));
    const QByteArray old = readFile(file);

    // One character above the 31 that the format allows in a name.
    const QString tooLong(32, QLatin1Char('x'));
    const std::vector<std::pair<const char *, std::function<void(CompoundFileWriter &)>>> cases = {
        {"name too long", [&](CompoundFileWriter &w) { w.writeStream(tooLong, "x"); }},
        {"slash in name", [](CompoundFileWriter &w) { w.beginStorage(QStringLiteral("a/b")); }},
        {"name twice",
         [](CompoundFileWriter &w) {
             // The names differ in case alone, which the format treats as the same name.
             w.writeStream(QStringLiteral("Contents"), "1");
             w.writeStream(QStringLiteral("CONTENTS"), "2");
         }},
        {"end of root", [](CompoundFileWriter &w) { w.endStorage(); }},
        {"bad class id", [](CompoundFileWriter &w) { w.setClassId("short"); }},
        {"copy of nothing", [](CompoundFileWriter &w) { w.copyStorage(CompoundStorage()); }},
    };
    for (const auto &[what, step] : cases) {
        CompoundFileWriter writer(file);
        ASSERT_TRUE(writer.open());
        // A good stream comes first, so the failing step meets a file that is already partly
        // written.
        writer.writeStream(QStringLiteral("Contents"), pattern(9000, 9));
        step(writer);
        // Later calls do nothing once something failed.
        EXPECT_FALSE(writer.writeStream(QStringLiteral("After"), "x")) << what;
        QString error;
        EXPECT_FALSE(writer.commit(&error)) << what;
        EXPECT_FALSE(error.isEmpty()) << what;
        EXPECT_EQ(readFile(file), old) << what;
    }
    {
        CompoundFileWriter abandoned(file);
        ASSERT_TRUE(abandoned.open());
        abandoned.writeStream(QStringLiteral("Contents"), pattern(9000, 9));
    }
    EXPECT_EQ(readFile(file), old);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Project.prj")});

    CompoundFileWriter nowhere(path(QStringLiteral("missing/Project.prj")));
    QString error;
    EXPECT_FALSE(nowhere.open(&error));
    EXPECT_FALSE(error.isEmpty());
    // A writer that never opened refuses to commit as well.
    EXPECT_FALSE(nowhere.commit());
}

// A stream written as it is made fails the file when its writer says so,
// throws, or the disk refuses a write in its middle or in the file's closing
// tables; the old file stays whole and nothing is left beside it.
TEST_F(CompoundFileTest, AStreamThatCannotBeWrittenLeavesTheOldFileWhole)
{
    const QString file = path(QStringLiteral("Project.prj"));
    ASSERT_TRUE(writeSampleFile(file));
    const QByteArray old = readFile(file);
    const QByteArray big = pattern(400000, 5);

    struct Case
    {
        const char *what;
        CompoundFileWriter::StreamWriter write;
        rlim_t limit;      // the disk's room for one file; 0: no limit
        const char *cause; // in the message
    };
    // The second limit, 100000, falls inside the second piece of 65536. The third lets the data
    // through but not the tables: 400000 bytes fill 782 sectors of 512, which with the header make
    // 400896, and the 128 bytes left below 401024 hold no further sector.
    const QList<Case> cases = {
        {"the writer fails",
         [](QIODevice *stream, QString *error) {
             stream->write("half");
             *error = QStringLiteral("the model is damaged");
             return false;
         },
         0, "the model is damaged"},
        {"the disk refuses the stream's middle", inPieces(big, {65536, 65536}), 100000,
         "File too large"},
        {"the disk refuses the closing tables", inPieces(big, {}), rlim_t(big.size() + 1024),
         "File too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CompoundFileWriter writer(file);
        ASSERT_TRUE(writer.open());
        QString error;
        {
            // Lives for the write and the commit alone, so the checks after the block and the next
            // case do not run under this limit.
            std::unique_ptr<FileSizeLimit> disk;
            if (c.limit > 0) {
                disk = std::make_unique<FileSizeLimit>(c.limit);
                ASSERT_TRUE(disk->isSet());
            }
            // The result is left unchecked because the cases differ here: with the limit near the
            // end, the failure may not show before commit writes the tables.
            writer.writeStream(QStringLiteral("Contents"), c.write);
            EXPECT_FALSE(writer.commit(&error));
        }
        EXPECT_TRUE(error.contains(QLatin1String(c.cause))) << error.toStdString();
        // The message must name the target as the user knows it, besides the cause.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(file))) << error.toStdString();
        EXPECT_EQ(readFile(file), old);
    }
    {
        CompoundFileWriter writer(file);
        ASSERT_TRUE(writer.open());
        // The exception must reach the caller unchanged, and the writer must remember the broken
        // stream: a commit afterwards would otherwise save a file cut short.
        EXPECT_THROW(writer.writeStream(QStringLiteral("Contents"),
                                        [](QIODevice *stream, QString *) -> bool {
                                            stream->write(pattern(9000, 2));
                                            throw std::runtime_error("out of memory");
                                        }),
                     std::runtime_error);
        EXPECT_FALSE(writer.commit());
    }
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Project.prj")});
}

// One holder at a time may open for read and write; a reader is still let in beside it. A caller
// can tell a locked file from other failures by failure(), without parsing the message.
TEST_F(CompoundFileTest, ReadWriteOpenIsExclusive)
{
    const QString file = path(QStringLiteral("Project.prj"));
    ASSERT_TRUE(writeSampleFile(file));

    CompoundFile first;
    ASSERT_TRUE(first.open(file, CompoundFile::ReadWrite));
    CompoundFile second;
    QString error;
    EXPECT_FALSE(second.open(file, CompoundFile::ReadWrite, &error));
    EXPECT_EQ(second.failure(), CompoundFile::Failure::Locked);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(second.open(file, CompoundFile::ReadOnly, &error)) << error.toStdString();

    first.close();
    // The same object goes from its read-only open straight to read and write, with no close
    // between, once the first holder has let go.
    EXPECT_TRUE(second.open(file, CompoundFile::ReadWrite, &error)) << error.toStdString();
}

// Truncated, overwritten and foreign files open with a message or read with
// errors; none may crash or read out of bounds (this runs under ASan too).
TEST_F(CompoundFileTest, DamagedFilesFailCleanly)
{
    const QString good = path(QStringLiteral("Good.prj"));
    ASSERT_TRUE(writeSampleFile(good));
    const QByteArray bytes = readFile(good);
    // Makes sure that the sample is long enough for the cuts and sectors below to reach well past
    // the header.
    ASSERT_GT(bytes.size(), 4096);

    std::vector<std::pair<QString, QByteArray>> damaged;
    // Cuts lie close together in the first 1024 bytes, then 509 apart. As that is 3 short of a
    // sector, each later cut falls at another place within its sector: 1036 is 12 bytes in, 1545
    // is 9.
    for (int cut = 0; cut < bytes.size(); cut += cut < 1024 ? 37 : 509)
        damaged.emplace_back(QStringLiteral("cut at %1").arg(cut), bytes.left(cut));
    // Overwrite each 512-byte sector (header, tables, directory, data) with junk.
    for (int sector = 0; sector * 512 < bytes.size(); ++sector) {
        for (char junk : {'\xFF', '\x00', '\x7F'}) {
            QByteArray broken = bytes;
            // The first sector keeps its 8-byte signature, or the file would be refused before its
            // header fields were looked at. Steps of 3 hit each 4-byte table entry at least once
            // and leave most bytes as they were.
            for (int i = sector * 512 + (sector == 0 ? 8 : 0);
                 i < std::min<int>(bytes.size(), (sector + 1) * 512); i += 3)
                broken[i] = junk;
            damaged.emplace_back(QStringLiteral("sector %1 with %2").arg(sector).arg(int(junk)),
                                 broken);
        }
    }
    damaged.emplace_back(QStringLiteral("text"), QByteArray("not a compound file\n"));

    int refused = 0;
    for (const auto &[what, content] : damaged) {
        const QString file = path(QStringLiteral("Damaged.prj"));
        ASSERT_TRUE(writeFile(file, content));
        CompoundFile compound;
        QString error;
        if (!compound.open(file, CompoundFile::ReadOnly, &error)) {
            ++refused;
            EXPECT_FALSE(error.isEmpty()) << what.toStdString();
            // A refused file has to give a reason in both forms, the text and the code.
            EXPECT_NE(compound.failure(), CompoundFile::Failure::None);
            continue;
        }
        // What opens must read or fail with a message, entry by entry.
        const std::function<void(const CompoundStorage &, int)> walk =
            [&](const CompoundStorage &storage, int depth) {
                // Damage can make a storage contain itself, so the depth is bounded; the sample's
                // own storages go 2 levels deep.
                if (depth > 8)
                    return;
                for (const CompoundStorage::Entry &entry : storage.entries()) {
                    QByteArray data;
                    QString readError;
                    if (entry.type == EntryType::Storage) {
                        // The lambda calls itself through walk, which is why it has a named
                        // std::function type and captures by reference.
                        walk(storage.storage(entry.name), depth + 1);
                    } else if (!storage.readStream(entry.name, &data, &readError)) {
                        EXPECT_FALSE(readError.isEmpty()) << what.toStdString();
                    } else if (const auto stream = storage.openStream(entry.name)) {
                        // Read in pieces, a stream that reads whole reads alike.
                        QByteArray pieces;
                        // An empty read ends the loop, whether at the end or after an error; a
                        // stream that breaks off early then differs from the whole read.
                        for (QByteArray piece; !(piece = stream->read(4096)).isEmpty();)
                            pieces += piece;
                        EXPECT_EQ(pieces, data) << what.toStdString();
                    }
                }
            };
        walk(compound.root(), 0);
        // Copying a damaged storage fails or copies; the target never half-changes.
        CompoundFileWriter writer(path(QStringLiteral("Copy.prj")));
        // The results of the copies are ignored, since both outcomes are allowed here. What counts
        // is that the rollback leaves no Copy.prj, which is checked after the last case.
        ASSERT_TRUE(writer.open());
        for (const QString &name : compound.root().storageNames())
            writer.copyStorage(compound.root().storage(name));
        writer.rollback();
    }
    // No exact count is asked for: junk in a data sector can leave a file that still opens, but
    // some of the damage must be noticed on opening.
    EXPECT_GT(refused, 0);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Copy.prj"))));
}
