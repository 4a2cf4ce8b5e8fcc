/*
 * Moves little-endian numbers, strings, counts and linked objects between a QIODevice and memory,
 * in one direction per archive. Both directions use the window from m_cur to m_end: unread bytes
 * when loading, free room when storing, so positions are the device's own corrected by the window.
 * Classes and objects are numbered in the order they pass through the stream, and a later
 * reference holds just that number, so reading must follow the order of writing. Bad tags and
 * short input raise ArchiveException, device errors FileException. Stored data has reached the
 * device only after a flush.
 */
#include "Archive.h"

#include "ArchiveException.h"
#include "ClassRegistry.h"
#include "FileException.h"
#include "HeapGrowthAdvice.h"
#include "SerialObject.h"
#include "Win1252.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QSysInfo>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

// The longest text encoded in place, 65533 bytes behind a prefix of 3, fills exactly one block of
// 65536; a smaller block would send such texts the longer way.
constexpr qint64 kBlockSize = 64 * 1024;

// Tags of object references.
constexpr uint16_t kNullTag = 0;
// Has the class bit set as well, so a reader must test for this tag before it tests that bit.
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000;
// Indexes stay below the big class bit.
constexpr uint32_t kMaxIndex = 0x7FFFFFFE;
// The longest class name a reader takes (the framework's limit).
constexpr uint16_t kMaxClassName = 63;

// Marks of the string length form.
constexpr uint8_t kLongLength = 0xFF;
// A 16-bit length ends at 0xFFFD, because 0xFFFE in its place would be taken for the Unicode mark
// and 0xFFFF for the 32-bit form.
constexpr uint16_t kUnicodeMark = 0xFFFE;
constexpr uint16_t kDwordLength = 0xFFFF;

} // namespace

Archive::Archive(QIODevice *device, Mode mode) : m_device(device), m_mode(mode)
{
    if (auto *file = qobject_cast<QFileDevice *>(device))
        m_fileName = file->fileName();
    if (mode == Load) {
        // The index space grows with every record: a project's records take
        // some fifty bytes each on average, and room for one per 32 bytes
        // spares the table's moves as it grows.
        if (const qint64 left = remaining(); left > 0) {
            m_loaded.reserve(size_t(left / 32) + 1);
            HeapGrowthAdvice::adviseBlock(m_loaded.data(), m_loaded.capacity() * sizeof(LoadEntry));
        }
        // Index 0 stands for null, so the first class or object read gets index 1.
        m_loaded.resize(1);
        // A buffer in memory is read where it lies, not copied block by block:
        // the device stands at its end, and flush() hands back what was not read.
        if (auto *buffer = qobject_cast<QBuffer *>(device); buffer && buffer->isReadable()) {
            // From here on m_cur points into the buffer's own bytes, so that array must neither
            // change nor go away while the archive reads from it.
            const QByteArray &data = buffer->data();
            const qint64 at = buffer->pos();
            if (at >= 0 && at <= data.size() && buffer->seek(data.size())) {
                m_cur = data.constData() + at;
                m_end = data.constData() + data.size();
            }
        }
    } else {
        // Output goes straight into a block of fixed size, [m_cur, m_end) free.
        // Made at its size: grown to it, the block would be rounded up to the
        // next power of two, the size from which the allocator maps a block
        // of its own and unmaps it when freed (each journal record stored
        // would map and fault in fresh memory twice).
        m_buffer = QByteArray(kBlockSize, Qt::Uninitialized);
        // The window has const pointers in both modes. The storing methods cast the const away,
        // which holds because m_buffer was made here as writable memory.
        m_cur = m_buffer.constData();
        m_end = m_cur + kBlockSize;
    }
}

Archive::~Archive()
{
    try {
        flush();
    } catch (...) {
        // A destructor cannot report; callers that care call flush() themselves.
    }
}

qint64 Archive::remaining() const
{
    // -1 means that the size is unknown, not that nothing is left; callers test for it before they
    // compare.
    if (m_mode != Load || !m_device || m_device->isSequential())
        return -1;
    if (m_deviceSize < 0)
        m_deviceSize = m_device->size();
    // With the device at 65536 of 100000 bytes and 1000 bytes unread in the window, this gives
    // 1000 + 34464 = 35464.
    return (m_end - m_cur) + qMax<qint64>(0, m_deviceSize - m_device->pos());
}

qint64 Archive::pos() const
{
    if (!m_device)
        return 0;
    // The device runs ahead by what is buffered: if it stands at 65536 with 65000 bytes unread,
    // the archive is at 536.
    if (m_mode == Load)
        return m_device->pos() - (m_end - m_cur);
    return m_device->pos() + (m_cur - m_buffer.constData());
}

void Archive::raise(int cause) const
{
    throw ArchiveException(cause, m_fileName);
}

void Archive::raiseDeviceError() const
{
    if (auto *file = qobject_cast<QFileDevice *>(m_device)) {
        FileException e = FileException::fromDevice(*file);
        // The caller relies on an exception that names a failure, so a file without a specific
        // error is reported as Generic with its error text.
        if (e.cause() == FileException::None)
            e = FileException(FileException::Generic, file->fileName(), file->errorString());
        throw e;
    }
    throw FileException(FileException::Generic, m_fileName,
                        m_device ? m_device->errorString() : QString());
}

void Archive::checkLoading() const
{
    if (m_mode != Load)
        raise(ArchiveException::WriteOnly);
}

void Archive::checkStoring() const
{
    if (m_mode != Store)
        raise(ArchiveException::ReadOnly);
}

// Checks a length taken from the stream before memory is made for it, so that a wrong length ends
// in EndOfFile and not in a huge allocation. On a device of unknown size the length passes, and a
// shortage shows only at the read.
void Archive::ensureAvailable(qint64 size) const
{
    if (size < 0)
        raise(ArchiveException::BadIndex);
    if (m_end - m_cur >= size)
        return;
    if (remaining() < 0 || size <= remaining())
        return;
    // The size is cached (a file's size costs a system call); ask once more
    // before giving up, in case the device grew.
    m_deviceSize = -1;
    if (size > remaining())
        raise(ArchiveException::EndOfFile);
}

// Brings at least `size` bytes together in the window, so that a value lying across two blocks can
// be copied in one go. The device may deliver less than asked; reading goes on until `size` is
// reached but does not insist on a full block.
void Archive::refill(qint64 size)
{
    checkLoading();
    ensureAvailable(size);
    // Keep the unconsumed tail at the front, then read a block (or what the
    // caller needs) after it.
    const qint64 kept = m_end - m_cur;
    const qint64 want = qMax(size, kBlockSize);
    // The first refill comes through here, as m_buffer is still empty when loading. The tail may
    // then lie in a QBuffer's memory, and it is copied out before the new block takes over.
    if (m_buffer.size() < want) {
        QByteArray next(want, Qt::Uninitialized);
        if (kept > 0)
            std::memcpy(next.data(), m_cur, size_t(kept));
        m_buffer.swap(next);
    } else if (kept > 0) {
        // The tail may overlap the front of the same block, hence memmove.
        std::memmove(m_buffer.data(), m_cur, size_t(kept));
    }
    char *base = m_buffer.data();
    qint64 filled = kept;
    while (filled < size) {
        const qint64 got = m_device->read(base + filled, m_buffer.size() - filled);
        if (got < 0)
            raiseDeviceError();
        if (got == 0)
            break;
        filled += got;
    }
    // Set before a shortage is raised, so that the window matches what did arrive.
    m_cur = base;
    m_end = base + filled;
    if (filled < size)
        raise(ArchiveException::EndOfFile);
}

void Archive::flushOutput()
{
    const char *base = m_buffer.constData();
    const qint64 size = m_cur - base;
    if (size == 0)
        return;
    const qint64 written = m_device->write(base, size);
    // Reset before an error is raised: the destructor flushes once more and would otherwise write
    // the same block again.
    m_cur = base;
    if (written != size)
        raiseDeviceError();
}

void Archive::flush()
{
    if (!m_device || !m_device->isOpen())
        return;
    if (m_mode == Store) {
        flushOutput();
        // A file device may buffer output itself; flushing that too lets a late write error
        // surface here.
        if (auto *file = qobject_cast<QFileDevice *>(m_device)) {
            if (!file->flush())
                raiseDeviceError();
        }
        return;
    }
    // Hand back what was read ahead.
    const qint64 ahead = m_end - m_cur;
    // Puts the device back to where the archive stopped reading, so that whoever uses it next goes
    // on from there. A sequential device cannot step back, so its bytes stay in the window for
    // later reads.
    if (ahead > 0 && !m_device->isSequential())
        m_device->seek(m_device->pos() - ahead);
    if (!m_device->isSequential()) {
        m_buffer.clear();
        // With the window empty and the size forgotten, a later read starts from wherever the
        // device then stands and asks for its size afresh.
        m_cur = m_end = nullptr;
        m_deviceSize = -1;
    }
}

// --- raw bytes ---------------------------------------------------------------

void Archive::writeBytes(const char *data, qint64 size)
{
    checkStoring();
    if (size <= 0)
        return;
    if (m_end - m_cur < size) {
        // The buffered bytes must go out first; data too large for the block is written directly
        // and would otherwise overtake them.
        flushOutput();
        if (size > m_end - m_cur) {
            if (m_device->write(data, size) != size)
                raiseDeviceError();
            return;
        }
    }
    std::memcpy(const_cast<char *>(m_cur), data, size_t(size));
    m_cur += size;
}

void Archive::readBytes(char *data, qint64 size)
{
    checkLoading();
    ensureAvailable(size);
    if (size == 0)
        return;
    const qint64 buffered = m_end - m_cur;
    if (buffered >= size) {
        std::memcpy(data, m_cur, size_t(size));
        m_cur += size;
        return;
    }
    // Large reads bypass the buffer.
    if (buffered > 0)
        std::memcpy(data, m_cur, size_t(buffered));
    // The window is used up and not refilled here: the rest comes straight from the device, which
    // then stands exactly behind the bytes delivered.
    m_cur = m_end;
    qint64 filled = buffered;
    while (filled < size) {
        const qint64 got = m_device->read(data + filled, size - filled);
        if (got < 0)
            raiseDeviceError();
        if (got == 0)
            raise(ArchiveException::EndOfFile);
        filled += got;
    }
}

QByteArray Archive::readBytes(qint64 size)
{
    checkLoading();
    ensureAvailable(size);
    QByteArray out;
    if (remaining() >= 0) {
        out.resize(size);
        readBytes(out.data(), size);
        return out;
    }
    // A device that cannot tell its size: grow with what actually arrives.
    constexpr qint64 kStep = 1 << 20;
    while (out.size() < size) {
        // At most 1 MiB is allocated ahead of the data, so a length that is far too large costs
        // one step before the read raises EndOfFile.
        const qint64 step = qMin(kStep, size - out.size());
        const qint64 at = out.size();
        out.resize(at + step);
        readBytes(out.data() + at, step);
    }
    return out;
}

// --- fixed-size values ---------------------------------------------------------

template <class T>
void Archive::writeValue(T v)
{
    checkStoring();
    const T le = qToLittleEndian(v);
    if (m_end - m_cur < qint64(sizeof(T)))
        flushOutput();
    // Copied bytewise because values follow each other without padding and m_cur may be unaligned.
    // The room is certain, since a flush frees the whole block.
    std::memcpy(const_cast<char *>(m_cur), &le, sizeof(T));
    m_cur += sizeof(T);
}

template <class T>
T Archive::readValue()
{
    if (m_mode != Load)
        raise(ArchiveException::WriteOnly);
    need(sizeof(T));
    T v;
    std::memcpy(&v, m_cur, sizeof(T));
    m_cur += sizeof(T);
    return qFromLittleEndian(v);
}

Archive &Archive::operator<<(uint8_t v)
{
    writeValue(v);
    return *this;
}
Archive &Archive::operator<<(int8_t v)
{
    writeValue(uint8_t(v));
    return *this;
}
Archive &Archive::operator<<(uint16_t v)
{
    writeValue(v);
    return *this;
}
Archive &Archive::operator<<(int16_t v)
{
    writeValue(uint16_t(v));
    return *this;
}
Archive &Archive::operator<<(uint32_t v)
{
    writeValue(v);
    return *this;
}
Archive &Archive::operator<<(int32_t v)
{
    writeValue(uint32_t(v));
    return *this;
}
Archive &Archive::operator<<(uint64_t v)
{
    writeValue(v);
    return *this;
}
Archive &Archive::operator<<(int64_t v)
{
    writeValue(uint64_t(v));
    return *this;
}

Archive &Archive::operator<<(float v)
{
    // The bit pattern is stored as an integer, so the byte order is handled as for integers and no
    // value is rounded.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeValue(bits);
    return *this;
}

Archive &Archive::operator<<(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeValue(bits);
    return *this;
}

Archive &Archive::operator>>(uint8_t &v)
{
    v = readValue<uint8_t>();
    return *this;
}
Archive &Archive::operator>>(int8_t &v)
{
    v = int8_t(readValue<uint8_t>());
    return *this;
}
Archive &Archive::operator>>(uint16_t &v)
{
    v = readValue<uint16_t>();
    return *this;
}
Archive &Archive::operator>>(int16_t &v)
{
    v = int16_t(readValue<uint16_t>());
    return *this;
}
Archive &Archive::operator>>(uint32_t &v)
{
    v = readValue<uint32_t>();
    return *this;
}
Archive &Archive::operator>>(int32_t &v)
{
    v = int32_t(readValue<uint32_t>());
    return *this;
}
Archive &Archive::operator>>(uint64_t &v)
{
    v = readValue<uint64_t>();
    return *this;
}
Archive &Archive::operator>>(int64_t &v)
{
    v = int64_t(readValue<uint64_t>());
    return *this;
}

Archive &Archive::operator>>(float &v)
{
    const uint32_t bits = readValue<uint32_t>();
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

Archive &Archive::operator>>(double &v)
{
    const uint64_t bits = readValue<uint64_t>();
    std::memcpy(&v, &bits, sizeof v);
    return *this;
}

// --- strings -------------------------------------------------------------------

void Archive::writeStringLength(quint64 length)
{
    // A length of 200 takes one byte, 300 becomes FF 2C 01, and 70000 becomes FF FF FF 70 11 01
    // 00.
    if (length < kLongLength) {
        writeValue(uint8_t(length));
    } else if (length < kUnicodeMark) {
        writeValue(kLongLength);
        writeValue(uint16_t(length));
    } else {
        if (length >= 0xFFFFFFFFu)
            raise(ArchiveException::Generic);
        writeValue(kLongLength);
        writeValue(kDwordLength);
        writeValue(uint32_t(length));
    }
}

// Reads back the forms of writeStringLength. After the Unicode mark the length starts over from
// its one-byte form, so three UTF-16 units are announced by FF FE FF 03; the result then counts
// units, not bytes. A second mark in a row is refused.
quint64 Archive::readStringLength(bool *unicode)
{
    *unicode = false;
    uint8_t b = readValue<uint8_t>();
    if (b < kLongLength)
        return b;
    uint16_t w = readValue<uint16_t>();
    if (w == kUnicodeMark) {
        *unicode = true;
        b = readValue<uint8_t>();
        if (b < kLongLength)
            return b;
        w = readValue<uint16_t>();
        if (w == kUnicodeMark)
            raise(ArchiveException::BadIndex);
    }
    if (w < kUnicodeMark)
        return w;
    return readValue<uint32_t>();
}

Archive &Archive::operator<<(const QString &text)
{
    // Most texts fit the code page and the block: encoded in place, no copy.
    const qint64 length = text.size();
    if (length < kUnicodeMark) {
        checkStoring();
        const qint64 prefix = length < kLongLength ? 1 : 3;
        if (m_end - m_cur < prefix + length)
            flushOutput();
        // The text is encoded behind the space of its prefix before the prefix is written. As
        // m_cur has not moved yet, a text that turns out not to fit the code page leaves nothing
        // behind: the form written below starts at the same place.
        if (m_end - m_cur >= prefix + length
            && Win1252::encodeInto(text, const_cast<char *>(m_cur) + prefix)) {
            writeStringLength(quint64(length)); // fits: no flush between
            m_cur += length;
            return *this;
        }
    }
    bool lossless = true;
    const QByteArray bytes = Win1252::encode(text, &lossless);
    if (lossless) {
        writeStringLength(quint64(bytes.size()));
        writeBytes(bytes.constData(), bytes.size());
        return *this;
    }
    writeValue(kLongLength);
    writeValue(kUnicodeMark);
    writeStringLength(quint64(text.size()));
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        writeBytes(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    } else {
        for (const QChar c : text)
            writeValue(uint16_t(c.unicode()));
    }
    return *this;
}

Archive &Archive::operator>>(QString &text)
{
    text = readString();
    return *this;
}

QString Archive::readString()
{
    checkLoading();
    bool unicode = false;
    const quint64 length = readStringLength(&unicode);
    if (length > quint64(std::numeric_limits<qint32>::max()))
        raise(ArchiveException::EndOfFile); // larger than any input we accept
    if (unicode) {
        // Widened before doubling: the largest length let through, 2147483647 units, makes
        // 4294967294 bytes, too many for a signed 32-bit number.
        const qint64 bytes = qint64(length) * 2;
        ensureAvailable(bytes);
        QString text(qsizetype(length), Qt::Uninitialized);
        readBytes(reinterpret_cast<char *>(text.data()), bytes);
        if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
            for (QChar &c : text)
                c = QChar(qFromLittleEndian(c.unicode()));
        }
        return text;
    }
    const qint64 size = qint64(length);
    ensureAvailable(size);
    // A text wholly in the window is decoded where it lies; one that runs past it is first
    // gathered into an array.
    if (m_end - m_cur >= size) {
        const QString text = Win1252::decode(QByteArrayView(m_cur, size));
        m_cur += size;
        return text;
    }
    return Win1252::decode(readBytes(size));
}

// --- counts --------------------------------------------------------------------

void Archive::writeCount(uint32_t count)
{
    // 0xFFFF announces the 32-bit form, so a count of 65534 takes two bytes and 65535 takes six.
    if (count < 0xFFFF) {
        writeValue(uint16_t(count));
    } else {
        writeValue(uint16_t(0xFFFF));
        writeValue(count);
    }
}

// minBytesPerElement is the least that an element takes in the stream: 1000 elements of at least 4
// bytes need 4000 bytes to be left. A count that cannot be true thus fails before the caller makes
// room for it. Too high a minimum would refuse valid input; 0 leaves the count unchecked.
uint32_t Archive::readCount(uint32_t minBytesPerElement)
{
    checkLoading();
    const uint16_t w = readValue<uint16_t>();
    const uint32_t count = w != 0xFFFF ? w : readValue<uint32_t>();
    ensureAvailable(qint64(count) * qint64(minBytesPerElement));
    return count;
}

// --- objects -------------------------------------------------------------------

uint32_t Archive::takeIndex()
{
    // A higher index would run into the bit that marks a class in the 32-bit form.
    if (m_nextIndex > kMaxIndex)
        raise(ArchiveException::Generic);
    return m_nextIndex++;
}

void Archive::writeIndexTag(uint32_t index, bool isClass)
{
    // Index 5 is written as 0x0005 for an object and 0x8005 for a class. From 0x7FFF on the long
    // form is needed: 0x7FFF is its own announcement, and with the class bit it would read as
    // 0xFFFF, the tag of a new class.
    if (index < kBigObjectTag) {
        writeValue(uint16_t(isClass ? (kClassTag | index) : index));
    } else {
        writeValue(kBigObjectTag);
        writeValue(isClass ? (kBigClassTag | index) : index);
    }
}

void Archive::writeObject(const SerialObject *object)
{
    checkStoring();
    if (!object) {
        writeValue(kNullTag);
        return;
    }
    // One probe finds or makes the entry: 0 (no index is 0) marks a new one.
    uint32_t &storedIndex = m_storedObjects.findOrAdd(object);
    if (storedIndex != 0) {
        writeIndexTag(storedIndex, false);
        return;
    }
    const RuntimeClass *cls = object->runtimeClass();
    // A record no reader could create would make the whole file unreadable.
    const size_t nameLength = std::strlen(cls->className);
    if (!cls->create || nameLength == 0 || nameLength > kMaxClassName)
        raise(ArchiveException::BadClass);
    if (const auto it = m_storedClasses.constFind(cls); it != m_storedClasses.constEnd()) {
        writeIndexTag(it.value(), true);
    } else {
        writeValue(kNewClassTag);
        writeValue(uint16_t(cls->schema));
        writeValue(uint16_t(nameLength));
        writeBytes(cls->className, qint64(nameLength));
        // The class takes its index before the object does, which is the order in which readObject
        // fills its table.
        m_storedClasses.insert(cls, takeIndex());
    }
    // Set before the record is written, so that a part pointing back to this object stores a
    // reference and the recursion ends. It also keeps storedIndex from being used after nested
    // objects have been added to the table.
    storedIndex = takeIndex();
    const_cast<SerialObject *>(object)->Serialize(*this);
}

SerialObject *Archive::readObject(const RuntimeClass *expected)
{
    return readObject(expected, nullptr);
}

SerialObject *Archive::readObject(const RuntimeClass *expected, bool *isNew)
{
    return readObject(expected, isNew, nullptr);
}

SerialObject *Archive::readObjectInto(SerialObject &target, bool *isNew)
{
    return readObject(target.runtimeClass(), isNew, &target);
}

// Reads a reference or a whole record; the public forms end up here. With `into`, the record goes
// into the caller's object. A null or a reference to an earlier object leaves that target
// untouched, so the caller has to look at isNew or the returned pointer.
SerialObject *Archive::readObject(const RuntimeClass *expected, bool *isNew, SerialObject *into)
{
    checkLoading();
    if (isNew)
        *isNew = false;

    const uint16_t word = readValue<uint16_t>();
    const RuntimeClass *cls = nullptr;
    uint32_t schema = 0;
    if (word == kNewClassTag) {
        schema = readValue<uint16_t>();
        const uint16_t nameLength = readValue<uint16_t>();
        if (nameLength == 0 || nameLength > kMaxClassName) {
            ensureAvailable(nameLength); // a cut stream is a cut stream
            raise(ArchiveException::BadClass);
        }
        char name[kMaxClassName];
        readBytes(name, nameLength);
        cls = ClassRegistry::find(QByteArrayView(name, nameLength));
        if (!cls || !cls->create)
            raise(ArchiveException::BadClass);
        // The stream holds only 16 bits of the schema, so the class's number is cut to the same
        // width before they are compared.
        if (schema != (cls->schema & 0xFFFF) && !cls->acceptsOlderSchemas)
            raise(ArchiveException::BadSchema);
        if (m_loaded.size() > kMaxIndex)
            raise(ArchiveException::BadIndex);
        // For the first object in a stream the class gets index 1 and the object index 2. A second
        // object of that class then comes with tag 0x8001 and gets index 3.
        m_loaded.push_back(LoadEntry{Entry::Class, schema, cls, nullptr});
    } else {
        uint32_t tag = word;
        bool isClass = (word & kClassTag) != 0;
        if (word == kBigObjectTag) {
            const uint32_t big = readValue<uint32_t>();
            isClass = (big & kBigClassTag) != 0;
            tag = big & ~kBigClassTag;
        } else {
            tag = word & ~kClassTag;
        }
        if (!isClass) {
            if (tag == 0)
                return nullptr;
            // Entries marked Dead by a failed record are refused here as well, as are numbers that
            // belong to a class.
            if (tag >= m_loaded.size() || m_loaded[tag].kind != Entry::Object)
                raise(ArchiveException::BadIndex);
            // The class it was created as answers for it: the object itself,
            // read long ago in a large archive, stays out of the cache.
            const LoadEntry &entry = m_loaded[tag];
            if (expected && !entry.cls->isDerivedFrom(expected))
                raise(ArchiveException::BadClass);
            return entry.object;
        }
        if (tag == 0 || tag >= m_loaded.size() || m_loaded[tag].kind != Entry::Class)
            raise(ArchiveException::BadIndex);
        cls = m_loaded[tag].cls;
        schema = m_loaded[tag].schema;
    }

    if (expected && !cls->isDerivedFrom(expected))
        raise(ArchiveException::BadClass);
    // The target already has its class, so the match must be exact; a derived class would pass the
    // test above but its record would not fit.
    if (into && cls != into->runtimeClass())
        raise(ArchiveException::BadClass);
    SerialObject *object = into ? into : cls->create();
    if (!object)
        raise(ArchiveException::BadClass);

    // The object takes its index before its record, so that its parts can refer
    // back to it.
    const size_t index = m_loaded.size();
    m_loaded.push_back(LoadEntry{Entry::Object, schema, cls, object});
    // Serialize may read nested objects with schemas of their own; once they are done, the outer
    // record must see its own schema again.
    const uint32_t outerSchema = m_currentSchema;
    m_currentSchema = schema;
    try {
        object->Serialize(*this);
    } catch (...) {
        // Nothing read from here on may be handed out again: the object is
        // deleted, and with it whatever it took ownership of.
        for (size_t i = index; i < m_loaded.size(); ++i) {
            if (m_loaded[i].kind == Entry::Object) {
                m_loaded[i].kind = Entry::Dead;
                m_loaded[i].object = nullptr;
            }
        }
        m_currentSchema = outerSchema;
        // A target passed in belongs to the caller and outlives the failure, possibly half read.
        if (!into)
            delete object;
        throw;
    }
    m_currentSchema = outerSchema;
    if (isNew)
        *isNew = true;
    return object;
}

void Archive::reserveObjects(size_t count)
{
    checkStoring();
    m_storedObjects.reserve(count);
}

uint32_t Archive::objectSchema()
{
    // Gives the schema of the innermost record being read, as found in the stream. It can differ
    // from the class's current one when the class accepts older schemas, so a Serialize that
    // supports several layouts should go by this.
    return m_currentSchema;
}
