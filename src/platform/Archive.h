#pragma once

#include "PointerNumbers.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;
class SerialObject;
struct RuntimeClass;

// Reads or writes the framework's archive byte forms on a device: little-endian
// integers and IEEE floats, 8-bit strings in Windows-1252 (or the Unicode form
// for text that code page cannot hold), counts, and object references with
// class tags, schemas and back-references.
//
// Every read checks what remains of the device: a truncated or corrupt input
// raises ArchiveException (end of file or bad format), never reads past the end
// and never allocates more than the input could hold.
//
// Loading reads the device ahead in blocks: while an archive is loading, read
// through it, not through the device. Storing buffers its output until flush().
class Archive
{
public:
    enum Mode {
        Load,
        Store
    };

    Archive(QIODevice *device, Mode mode); // device not owned; must stay open
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    bool isLoading() const { return m_mode == Load; }
    bool isStoring() const { return m_mode == Store; }
    QIODevice *device() const { return m_device; }

    // Bytes left to read, or -1 when the device cannot tell.
    qint64 remaining() const;

    // Raw bytes.
    void writeBytes(const char *data, qint64 size);
    void readBytes(char *data, qint64 size);
    QByteArray readBytes(qint64 size); // size checked against remaining()

    // Fixed-size little-endian values.
    Archive &operator<<(uint8_t v);
    Archive &operator<<(int8_t v);
    Archive &operator<<(uint16_t v);
    Archive &operator<<(int16_t v);
    Archive &operator<<(uint32_t v);
    Archive &operator<<(int32_t v);
    Archive &operator<<(uint64_t v);
    Archive &operator<<(int64_t v);
    Archive &operator<<(float v);
    Archive &operator<<(double v);
    Archive &operator>>(uint8_t &v);
    Archive &operator>>(int8_t &v);
    Archive &operator>>(uint16_t &v);
    Archive &operator>>(int16_t &v);
    Archive &operator>>(uint32_t &v);
    Archive &operator>>(int32_t &v);
    Archive &operator>>(uint64_t &v);
    Archive &operator>>(int64_t &v);
    Archive &operator>>(float &v);
    Archive &operator>>(double &v);

    // Strings: the 8-bit form in Windows-1252 when the text fits that code
    // page, else the Unicode form. Reading accepts both forms.
    Archive &operator<<(const QString &text);
    Archive &operator>>(QString &text);
    void writeString(const QString &text) { *this << text; }
    QString readString();

    // Counts of lists and arrays (WORD, or 0xFFFF and a DWORD). Reading checks
    // the count against the bytes left, assuming each element takes at least
    // minBytesPerElement bytes.
    void writeCount(uint32_t count);
    uint32_t readCount(uint32_t minBytesPerElement = 1);

    // Object references. Writing null writes WORD 0; an object already written
    // in this archive writes a back-reference. Reading answers the object the
    // record describes; a back-reference answers the object read before (shared,
    // owned by whoever took it first). A new object is created by class name
    // through ClassRegistry; `expected` (when given) must be a base of it, else
    // the read fails with ArchiveException::BadClass.
    // *isNew tells whether the object was created by this call (the caller then
    // owns it) or is a back-reference. When an object's own read fails, the
    // object is deleted and the exception passes on.
    void writeObject(const SerialObject *object);
    SerialObject *readObject(const RuntimeClass *expected = nullptr);
    SerialObject *readObject(const RuntimeClass *expected, bool *isNew);
    template <class T>
    T *readObjectAs()
    {
        return static_cast<T *>(readObject(T::staticClass()));
    }
    template <class T>
    T *readObjectAs(bool *isNew)
    {
        return static_cast<T *>(readObject(T::staticClass(), isNew));
    }
    // Reads a record into an object its owner keeps in place (a part held by
    // value) instead of one made by class name: a new record must be of the
    // target's very class, and fills the target, which is answered (*isNew
    // set) and stands for the record from then on. Null and back-references
    // answer as readObject does. A failed read leaves the target to its owner.
    SerialObject *readObjectInto(SerialObject &target, bool *isNew);

    // Storing: makes room for about count objects in the index of what was
    // written, so that a large store does not grow it step by step.
    void reserveObjects(size_t count);

    // The schema stored with the class of the object being read, for classes
    // that accept older schemas; (uint32_t)-1 outside an object's read.
    uint32_t objectSchema();

    // Storing: writes buffered output to the device (and flushes a file); throws
    // FileException when the device refuses it. The destructor flushes too, but
    // cannot report a failure: call flush() when the result matters.
    // Loading: hands back what was read ahead, so the device stands right after
    // the last byte read (for devices that can seek).
    void flush();

    // Position of the next byte to read or write, in device coordinates.
    qint64 pos() const;

    // The file name given to exceptions (taken from a QFileDevice by default).
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // A value of fixed size: ar.read<uint32_t>().
    template <class T>
    T read()
    {
        T v;
        *this >> v;
        return v;
    }

private:
    enum class Entry : uint8_t {
        Unused,
        Class,
        Object,
        Dead
    };
    struct LoadEntry
    {
        Entry kind = Entry::Unused;
        uint32_t schema = 0;
        const RuntimeClass *cls = nullptr;
        SerialObject *object = nullptr; // not owned
    };

    template <class T>
    void writeValue(T v);
    template <class T>
    T readValue();

    // Makes at least `size` bytes available at m_cur (EndOfFile otherwise).
    void need(qint64 size)
    {
        if (m_end - m_cur < size)
            refill(size);
    }
    void refill(qint64 size);
    void flushOutput();
    // The object reads: `into`, when given, takes a new record in place.
    SerialObject *readObject(const RuntimeClass *expected, bool *isNew, SerialObject *into);
    [[noreturn]] void raise(int cause) const;
    [[noreturn]] void raiseDeviceError() const;
    void checkLoading() const;
    void checkStoring() const;

    void writeStringLength(quint64 length);
    quint64 readStringLength(bool *unicode);
    void writeIndexTag(uint32_t index, bool isClass);
    uint32_t takeIndex();
    // Checks that `size` bytes remain (EndOfFile otherwise), where that is known.
    void ensureAvailable(qint64 size) const;

    QIODevice *m_device;
    Mode m_mode;
    QString m_fileName;
    // Load: bytes read ahead, [m_cur, m_end) not yet consumed. Store: pending output.
    QByteArray m_buffer;
    const char *m_cur = nullptr;
    const char *m_end = nullptr;
    mutable qint64 m_deviceSize = -1; // Load: the device's size, cached
    uint32_t m_currentSchema = uint32_t(-1);
    // Store: what has been given an index in this archive.
    PointerNumbers m_storedObjects;
    QHash<const RuntimeClass *, uint32_t> m_storedClasses;
    // Load: the index space, classes and objects alike (entry 0 is unused).
    std::vector<LoadEntry> m_loaded;
    uint32_t m_nextIndex = 1;
};
