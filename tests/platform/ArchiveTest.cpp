/*
 * Pins the byte layout and the failure behaviour of Archive by storing values, comparing the bytes
 * with hand-written hex and loading them back. Most tests pass callbacks to store() and load(),
 * while the others build an Archive over a QBuffer or QFile themselves because they look at the
 * device's mode, position or errors. Plain numbers carry no type mark, so each callback has to
 * read with the types and in the order used for writing. Tests that look at the device after an
 * archive end the archive's scope or call flush() first, because bytes may still be held in its
 * block.
 */
#include "Archive.h"
#include "ArchiveTestUtil.h"
#include "ArchiveException.h"
#include "FileException.h"
#include "Sanitizers.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QByteArray store(const std::function<void(Archive &)> &write)
{
    return ArchiveTestUtil::store(write);
}

void load(const QByteArray &bytes, const std::function<void(Archive &)> &read)
{
    ArchiveTestUtil::load(bytes, read);
}

// Turns the outcome of a load into a value that can be compared: the cause of the exception, or
// None if the callback returned normally. An exception of an unrelated type is not caught and
// fails the test.
int loadCause(const QByteArray &bytes, const std::function<void(Archive &)> &read)
{
    try {
        load(bytes, read);
    } catch (const ArchiveException &e) {
        return e.cause();
    }
    return ArchiveException::None;
}

} // namespace

TEST(ArchiveTest, NumbersAreLittleEndian)
{
    const QByteArray bytes = store([](Archive &ar) {
        // The casts choose the operator and with it the stored width: 1 + 2 + 4 + 8 + 4 + 8 = 27
        // bytes, with no padding between them.
        ar << uint8_t(0xAB) << int16_t(-2) << uint32_t(0x01020304) << int64_t(-1) << float(1.0f)
           << double(-2.5);
    });
    // int16_t(-2) is 0xFFFE and goes out as fe ff. 1.0f has the bits 0x3F800000 and -2.5 the bits
    // 0xC004000000000000, both stored low byte first.
    const QByteArray expected = QByteArray::fromHex("ab"
                                                    "feff"
                                                    "04030201"
                                                    "ffffffffffffffff"
                                                    "0000803f"
                                                    "00000000000004c0");
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    load(bytes, [](Archive &ar) {
        EXPECT_EQ(ar.read<uint8_t>(), 0xAB);
        EXPECT_EQ(ar.read<int16_t>(), -2);
        EXPECT_EQ(ar.read<uint32_t>(), 0x01020304u);
        EXPECT_EQ(ar.read<int64_t>(), -1);
        EXPECT_EQ(ar.read<float>(), 1.0f);
        EXPECT_EQ(ar.read<double>(), -2.5);
        EXPECT_EQ(ar.remaining(), 0);
        // With nothing remaining, even a single byte has to throw instead of yielding a zero.
        EXPECT_THROW(ar.read<uint8_t>(), ArchiveException);
    });
}

TEST(ArchiveTest, StringLengthPrefixes)
{
    struct Case
    {
        int length;
        QByteArray prefix;
    };
    // Lengths on both sides of each step in the prefix. Up to 254 takes one byte; from 255 on, ff
    // is followed by 16 bits, and from 65534 on, ff ffff is followed by 32 bits. 65534 cannot use
    // the 16-bit form because ff fe ff is the mark of a Unicode text. 70000 is 0x00011170, hence
    // 70 11 01 00.
    const Case cases[] = {
        {0, QByteArray::fromHex("00")},
        {254, QByteArray::fromHex("fe")},
        {255, QByteArray::fromHex("ffff00")},
        {65533, QByteArray::fromHex("fffdff")},
        {65534, QByteArray::fromHex("ffffff"
                                    "feff0000")},
        {65535, QByteArray::fromHex("ffffff"
                                    "ffff0000")},
        {70000, QByteArray::fromHex("ffffff"
                                    "70110100")},
    };
    for (const Case &c : cases) {
        QString text(c.length, QLatin1Char('k'));
        // The odd last character shows a text that lost its end or was shifted by one. It still
        // takes one byte, so the size stays prefix plus length.
        if (c.length > 0)
            text[c.length - 1] = QChar(0x00E9); // é, a Windows-1252 byte
        const QByteArray bytes = store([&](Archive &ar) { ar << text; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(bytes.left(c.prefix.size()).toHex(), c.prefix.toHex()) << c.length;
        if (c.length > 0) {
            EXPECT_EQ(uint8_t(bytes.back()), 0xE9) << c.length;
        }
        load(bytes, [&](Archive &ar) {
            EXPECT_EQ(ar.readString(), text) << c.length;
            EXPECT_EQ(ar.remaining(), 0);
        });
    }
}

TEST(ArchiveTest, TextInWindows1252IsStoredAsItsBytes)
{
    // Seven characters give seven bytes after the length 07. The euro sign is U+20AC in the string
    // but the single byte 80 in Windows-1252.
    const QString text = QString::fromUtf8("Grüße €");
    const QByteArray bytes = store([&](Archive &ar) { ar << text; });
    EXPECT_EQ(bytes.toHex(), QByteArray::fromHex("07"
                                                 "4772fcdf6520"
                                                 "80")
                                 .toHex());
    load(bytes, [&](Archive &ar) { EXPECT_EQ(ar.readString(), text); });
}

TEST(ArchiveTest, TextBeyondWindows1252UsesTheUnicodeForm)
{
    const QString chinese = QString::fromUtf8("组织与流程模型");
    const QByteArray bytes = store([&](Archive &ar) { ar << chinese; });
    // The count after the mark is in UTF-16 units, not bytes: seven characters give 07 and then
    // fourteen bytes. utf16() delivers them in the host's byte order, which equals the stored
    // order on a little-endian machine.
    const QByteArray units(reinterpret_cast<const char *>(chinese.utf16()), chinese.size() * 2);
    EXPECT_EQ(bytes.toHex(), (QByteArray::fromHex("fffeff"
                                                  "07")
                              + units)
                                 .toHex());

    // A long one takes the escalating length after the mark; an emoji keeps its
    // surrogate pair.
    const QString longText = QString(300, QChar(0x4E2D)) + QString::fromUtf8("\xF0\x9F\x98\x80");
    const QByteArray longBytes =
        store([&](Archive &ar) { ar << chinese << longText << QString("x"); });
    // The short text at the end is read correctly only if the long one before it consumed exactly
    // its own bytes.
    load(longBytes, [&](Archive &ar) {
        EXPECT_EQ(ar.readString(), chinese);
        EXPECT_EQ(ar.readString(), longText);
        EXPECT_EQ(ar.readString(), QStringLiteral("x"));
    });
    // The first text is stored just as in bytes, so the second begins at bytes.size(). It has 300
    // units plus two for the surrogate pair: 302 is 0x012E, stored as ff 2e 01 after the mark.
    EXPECT_EQ(longBytes.mid(bytes.size(), 6).toHex(), QByteArray::fromHex("fffeff"
                                                                          "ff2e01")
                                                          .toHex());
}

// Output is gathered in blocks of 64 KiB: values and texts that meet a block's
// end, texts that turn out to need the Unicode form after their first
// characters, and the position reported while storing must not depend on where
// the block ends.
TEST(ArchiveTest, StoringAcrossTheBlockEndKeepsTheBytesAndPosition)
{
    // The stored sizes are 4, 12, 303 and 1 bytes. The second text looks like an 8-bit one until
    // its third character; the empty one is a lone zero length.
    const QStringList texts = {QStringLiteral("abc"), QString::fromUtf8("ab组c"),
                               QString(300, QLatin1Char('k')), QString()};
    // Notes the position after each text and its number. Stored alone, these are 8, 24, 331 and
    // 336, and the later runs must report the same values plus the filler.
    const auto writeTexts = [&](Archive &ar, std::vector<qint64> *positions) {
        for (const QString &text : texts) {
            ar << text << uint32_t(0xA1B2C3D4);
            positions->push_back(ar.pos());
        }
    };
    std::vector<qint64> alonePositions;
    const QByteArray alone = store([&](Archive &ar) { writeTexts(ar, &alonePositions); });
    constexpr int kBlock = 64 * 1024;
    // Each filler moves the 64 KiB mark to another place in the sequence. With 320 bytes left it
    // falls inside the 300-character text, with 7 inside the first number, with 4 between text and
    // number, with 2 inside "abc", with 1 right after its length, and with 0 before everything.
    for (const int filler :
         {kBlock - 320, kBlock - 7, kBlock - 4, kBlock - 2, kBlock - 1, kBlock}) {
        std::vector<qint64> positions;
        const QByteArray bytes = store([&](Archive &ar) {
            ar.writeBytes(QByteArray(filler, 'f').constData(), filler);
            // The position has to count bytes the archive still holds, not just those the device
            // has received.
            EXPECT_EQ(ar.pos(), filler);
            writeTexts(ar, &positions);
        });
        ASSERT_EQ(bytes.size(), filler + alone.size()) << filler;
        EXPECT_TRUE(bytes.mid(filler) == alone) << filler;
        for (size_t i = 0; i < positions.size(); ++i)
            EXPECT_EQ(positions[i], filler + alonePositions[i]) << filler << " text " << i;
    }
    load(alone, [&](Archive &ar) {
        for (const QString &text : texts) {
            EXPECT_EQ(ar.readString(), text);
            EXPECT_EQ(ar.read<uint32_t>(), 0xA1B2C3D4u);
        }
    });
}

// A storing archive (one for every journal record) takes its block from the
// heap even when the heap has no free block of that size left: the program
// keeps the allocator's threshold for blocks with mappings of their own fixed
// at its default, and a block rounded up to it would be mapped, faulted in and
// unmapped for every record.
TEST(ArchiveTest, AStoringArchiveTakesItsBlockFromTheHeap)
{
#ifdef __GLIBC__
    if (RunsUnderAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's allocator has no such threshold";
    // Setting the threshold by hand also turns off glibc's own adjustment, which would otherwise
    // raise it once a mapped block is freed. A top pad of 0 keeps the heap from growing by more
    // than it needs. Both settings apply to the whole process.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TOP_PAD, 0);
    // Free blocks of 100 KB and more used up, the heap's top cut to size.
    std::vector<void *> held;
    // At 100 KiB these blocks stay below the threshold and so come from the heap. Together they
    // take about 20 MB, which uses up gaps left by earlier tests that could hide the effect.
    for (int i = 0; i < 200; ++i)
        held.push_back(std::malloc(100 * 1024));
    // hblks counts the blocks that have mappings of their own. It is taken after the filling, so
    // that only the archives can change it.
    const std::size_t mapped = mallinfo2().hblks;
    for (uint32_t i = 0; i < 4; ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        // Checked while the archive is alive, since a mapping released with it would no longer
        // show in the count.
        EXPECT_EQ(mallinfo2().hblks, mapped) << "archive " << i;
        ar << i;
        ar.flush();
        EXPECT_EQ(bytes.size(), 4);
    }
    // Freed only after the last archive, as an earlier release would give the heap room to spare.
    for (void *block : held)
        std::free(block);
#else
    GTEST_SKIP() << "glibc's allocator only";
#endif
}

TEST(ArchiveTest, Counts)
{
    // A count up to 0xFFFE takes 16 bits; from 0xFFFF on, ffff is followed by 32 bits. Unlike a
    // string length, 0xFFFE needs no escape here.
    const QByteArray bytes = store([](Archive &ar) {
        ar.writeCount(0xFFFE);
        ar.writeCount(0xFFFF);
        ar.writeCount(0x12345678);
    });
    EXPECT_EQ(bytes.toHex(), QByteArray::fromHex("feff"
                                                 "ffffffff0000"
                                                 "ffff78563412")
                                 .toHex());
    load(bytes, [](Archive &ar) {
        // With the argument 0 a count may exceed the bytes that follow: 65534 is accepted although
        // just 12 bytes remain. The default argument refuses such a count.
        EXPECT_EQ(ar.readCount(0), 0xFFFEu);
        EXPECT_EQ(ar.readCount(0), 0xFFFFu);
        EXPECT_THROW(ar.readCount(), ArchiveException); // 0x12345678 elements in 0 bytes
    });
}

TEST(ArchiveTest, LengthsBeyondTheInputFailWithoutAllocating)
{
    struct Case
    {
        const char *hex;
        int cause;
    };
    // In "0541" five bytes are announced and one follows; in "ff" the 16-bit length itself is
    // missing. A second mark where the length belongs is a format error, hence BadIndex and not
    // EndOfFile.
    const Case cases[] = {
        {"ffffffffffffff41", ArchiveException::EndOfFile},     // 8-bit, 4 G bytes
        {"fffeffffffffffff7f41", ArchiveException::EndOfFile}, // Unicode, 2 G units
        {"fffefffffeff", ArchiveException::BadIndex},          // second Unicode mark
        {"0541", ArchiveException::EndOfFile},
        {"ff", ArchiveException::EndOfFile},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(loadCause(QByteArray::fromHex(c.hex), [](Archive &ar) { ar.readString(); }),
                  c.cause)
            << c.hex;
    }
    EXPECT_EQ(loadCause(QByteArray::fromHex("0100"), [](Archive &ar) { ar.readBytes(3); }),
              ArchiveException::EndOfFile);
}

TEST(ArchiveTest, WrongDirectionIsRefused)
{
    QByteArray bytes("\x01", 1);
    QBuffer buffer(&bytes);
    // The device allows both directions, so a refusal can only come from the archive's own mode.
    buffer.open(QIODevice::ReadWrite);
    Archive loading(&buffer, Archive::Load);
    try {
        loading << uint8_t(1);
        FAIL();
    } catch (const ArchiveException &e) {
        EXPECT_EQ(e.cause(), ArchiveException::ReadOnly);
    }
    Archive storing(&buffer, Archive::Store);
    try {
        storing.readString();
        FAIL();
    } catch (const ArchiveException &e) {
        EXPECT_EQ(e.cause(), ArchiveException::WriteOnly);
    }
}

// Loading reads ahead in blocks; a file larger than one block reads through, and
// the file stands after the last byte taken once the archive is done.
TEST(ArchiveTest, FileReadsAcrossBlocksAndHandsBackReadAhead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    const QString chunk(1000, QLatin1Char('z'));
    {
        // The archive is declared after the file and so is destroyed first. The block then closes
        // the file before it is opened again for reading.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        Archive ar(&file, Archive::Store);
        // Each round stores 4 bytes of number and 1003 of text, the length prefix being ff e8 03.
        // With the final number the file has 300 * 1007 + 4 = 302104 bytes.
        for (uint32_t i = 0; i < 300; ++i)
            ar << i << chunk;
        ar << uint32_t(0xCAFE);
        ar.flush();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    {
        Archive ar(&file, Archive::Load);
        EXPECT_EQ(ar.fileName(), path);
        // Stops one round early so that the archive ends in the middle of the last record, with
        // its text and the final number unread.
        for (uint32_t i = 0; i < 299; ++i) {
            ASSERT_EQ(ar.read<uint32_t>(), i);
            ASSERT_EQ(ar.readString(), chunk);
        }
        EXPECT_EQ(ar.read<uint32_t>(), 299u);
        EXPECT_EQ(ar.remaining(), 1003 + 4);
    }
    // Valid only after the archive's scope has ended, because until then the file may stand
    // further on. The expected position is 302104 - 1007 = 301097.
    EXPECT_EQ(file.pos(), file.size() - 1003 - 4);
    Archive rest(&file, Archive::Load);
    EXPECT_EQ(rest.readString(), chunk);
    EXPECT_EQ(rest.read<uint32_t>(), 0xCAFEu);
}

TEST(ArchiveTest, ExceptionTexts)
{
    // Bare numbers instead of enumerators pin the mapping from value to text. 0, 1 and the unknown
    // 42 share the fallback text.
    const std::pair<int, const char *> cases[] = {
        {2, "Tried to write into an archive opened for loading!"},
        {3, "Reached end of file while reading an object!"},
        {4, "Tried to read from an archive opened for storing!"},
        {5, "Invalid file format!"},
        {6, "Tried to read an object into an object of the wrong type!"},
        {7, "Tried to read an object with a different version of the class!"},
        {1, "Unexpected file format."},
        {0, "Unexpected file format."},
        {42, "Unexpected file format."},
    };
    for (const auto &[cause, text] : cases) {
        EXPECT_EQ(ArchiveException::causeText(cause), QString::fromUtf8(text)) << cause;
        // The temporary exception lives until the comparison is done, so the pointer from what()
        // stays valid.
        EXPECT_STREQ(ArchiveException(cause).what(), text);
    }
    EXPECT_EQ(ArchiveException(3, QStringLiteral("a.prj")).fileName(), QStringLiteral("a.prj"));
}

TEST(ArchiveTest, FileExceptionCarriesTheSystemText)
{
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("missing.prj")));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    // Takes cause and name from the file's own state, so the failed open has to come first.
    const FileException e = FileException::fromDevice(missing);
    EXPECT_EQ(e.cause(), FileException::FileNotFound);
    EXPECT_EQ(e.fileName(), missing.fileName());
    EXPECT_FALSE(e.errorText().isEmpty());

    // Built from the error number directly, so no full disk is needed.
    const FileException full = FileException::fromErrno(ENOSPC, QStringLiteral("x"));
    EXPECT_EQ(full.cause(), FileException::DiskFull);
    EXPECT_FALSE(full.errorText().isEmpty());
}

// A device that refuses writes surfaces as a file exception from flush().
TEST(ArchiveTest, WriteFailureIsReported)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Store);
    // The number goes into the archive's block without touching the device, so the failure shows
    // only at flush().
    ar << uint32_t(7);
    EXPECT_THROW(ar.flush(), FileException);
}

// A buffer in memory is read where it lies: from where the buffer stood, with
// positions in its own terms, handing back what was not read, and refusing to
// read past its end.
TEST(ArchiveTest, BufferReadsInPlaceFromItsPosition)
{
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        Archive ar(&out, Archive::Store);
        // There is no flush() here: the end of the scope delivers the 1 + 4 + 6 + 2 = 13 bytes to
        // the buffer.
        ar << uint8_t(9) << uint32_t(7) << QStringLiteral("seven") << uint16_t(0xBEEF);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Starting behind the first byte tells positions in the buffer apart from positions counted
    // from the archive's start.
    buffer.seek(1);
    {
        Archive ar(&buffer, Archive::Load);
        EXPECT_EQ(ar.pos(), 1);
        EXPECT_EQ(ar.remaining(), bytes.size() - 1);
        EXPECT_EQ(ar.read<uint32_t>(), 7u);
        EXPECT_EQ(ar.readString(), QStringLiteral("seven"));
        // The text takes one length byte and five characters, so the archive stands at 11 with two
        // bytes left.
        EXPECT_EQ(ar.pos(), 1 + 4 + 6);
    }
    // Read after the archive is gone, when the buffer has been set to the first byte not taken.
    // The next archive continues from there.
    EXPECT_EQ(buffer.pos(), 1 + 4 + 6);
    Archive rest(&buffer, Archive::Load);
    EXPECT_EQ(rest.read<uint16_t>(), 0xBEEF);
    EXPECT_THROW(rest.read<uint8_t>(), ArchiveException);
}
