/*
 * Reads storages and streams of a compound file through libgsf, turning its null returns and error
 * flags into results and messages. Lookups go through one case-insensitive search that yields a
 * child reference, and the caller then releases that reference or hands it to a new owner. Stream
 * reads, whole or piecewise, first pass one shared check of type and size. Handles share a
 * reference-counted record of the libgsf object, file path and file size, and each sub-storage
 * gets its own record with the path and size copied.
 */
#include "CompoundStorage.h"

#include "HeapGrowthAdvice.h"

#include <QDir>
#include <QIODevice>
#include <QLoggingCategory>

#include <gsf/gsf.h>

#include <algorithm>
#include <utility>

struct CompoundStorage::Data
{
    GsfInfile *infile = nullptr; // one reference owned
    QString filePath;
    qint64 fileSize = 0;

    // Runs when the last handle or open stream device sharing this record goes away, so copies of
    // a handle need no reference counting of their own.
    ~Data()
    {
        if (infile)
            g_object_unref(infile);
    }
};

namespace {

Q_LOGGING_CATEGORY(lcStorage, "kalv.storage", QtWarningMsg)

void logFromGsf(const gchar *domain, GLogLevelFlags, const gchar *message, gpointer)
{
    // Logged at debug level while the category starts at warning, so these messages stay hidden
    // until the category is enabled for debug.
    qCDebug(lcStorage, "%s: %s", domain ? domain : "libgsf", message ? message : "");
}

// Both values go into one arg() call, so a "%1" inside a file path is not taken for a placeholder.
QString damaged(const QString &filePath, const QString &what)
{
    return QStringLiteral("\"%1\" is damaged: %2").arg(QDir::toNativeSeparators(filePath), what);
}

// The index of an entry by name, without regard to case; -1 when missing.
int indexOf(GsfInfile *infile, const QString &name)
{
    const int count = gsf_infile_num_children(infile);
    for (int i = 0; i < count; ++i) {
        const char *entry = gsf_infile_name_by_index(infile, i);
        // The first match in directory order wins, and entries without a name are skipped. A child
        // count of -1 leaves the loop unentered and gives -1.
        if (entry && QString::fromUtf8(entry).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The child by name, as a new reference; null when missing or unreadable.
GsfInput *openChild(GsfInfile *infile, const QString &name, QString *reason)
{
    // The reason must not be null; it is written only on failure. The caller owes a g_object_unref
    // for a child returned here.
    const int index = indexOf(infile, name);
    if (index < 0) {
        *reason = QStringLiteral("there is no entry \"%1\"").arg(name);
        return nullptr;
    }
    GsfInput *child = gsf_infile_child_by_index(infile, index);
    if (!child)
        *reason = QStringLiteral("the entry \"%1\" cannot be read").arg(name);
    return child;
}

} // namespace

// The type test alone is not enough, since libgsf uses the same class for streams inside a
// compound file. The count decides: a stream reports -1, an empty storage 0, so 0 must count as a
// storage.
bool CompoundStorage::isStorage(GsfInput *child)
{
    return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0;
}

void CompoundStorage::initLibrary()
{
    // The initialiser of a static local runs once even when several threads arrive together; later
    // calls only pass over it.
    static const bool done = [] {
        gsf_init();
        // The error level is left out, so such messages keep GLib's own handling, which ends the
        // program.
        const auto levels =
            GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE
                           | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
        for (const char *domain : {"libgsf", "libgsf:msole", "libgsf:utils"})
            g_log_set_handler(domain, levels, logFromGsf, nullptr);
        return true;
    }();
    (void)done;
}

CompoundStorage::CompoundStorage() = default;
CompoundStorage::~CompoundStorage() = default;
CompoundStorage::CompoundStorage(const CompoundStorage &) = default;
CompoundStorage &CompoundStorage::operator=(const CompoundStorage &) = default;

CompoundStorage::CompoundStorage(_GsfInfile *infile, const QString &filePath, qint64 fileSize)
    : d(std::make_shared<Data>())
{
    d->infile = infile;
    d->filePath = filePath;
    d->fileSize = fileSize;
}

_GsfInfile *CompoundStorage::infile() const
{
    return d ? d->infile : nullptr;
}

qint64 CompoundStorage::fileSize() const
{
    return d ? d->fileSize : 0;
}

bool CompoundStorage::isValid() const
{
    return d && d->infile;
}

QString CompoundStorage::name() const
{
    if (!isValid())
        return {};
    const char *name = gsf_input_name(GSF_INPUT(d->infile));
    return name ? QString::fromUtf8(name) : QString();
}

QList<CompoundStorage::Entry> CompoundStorage::entries() const
{
    QList<Entry> result;
    if (!isValid())
        return result;
    const int count = gsf_infile_num_children(d->infile);
    for (int i = 0; i < count; ++i) {
        const char *name = gsf_infile_name_by_index(d->infile, i);
        if (!name)
            continue;
        Entry entry;
        entry.name = QString::fromUtf8(name);
        // The child is opened just to learn its type and size and is released in the same round.
        // One that cannot be opened is still listed, with type None and size 0, so streamNames()
        // and storageNames() both leave it out.
        if (GsfInput *child = gsf_infile_child_by_index(d->infile, i)) {
            if (isStorage(child)) {
                entry.type = EntryType::Storage;
            } else {
                entry.type = EntryType::Stream;
                entry.size = gsf_input_size(child);
            }
            g_object_unref(child);
        }
        result.append(entry);
    }
    return result;
}

QStringList CompoundStorage::streamNames() const
{
    QStringList names;
    for (const Entry &entry : entries()) {
        if (entry.type == EntryType::Stream)
            names.append(entry.name);
    }
    return names;
}

QStringList CompoundStorage::storageNames() const
{
    QStringList names;
    for (const Entry &entry : entries()) {
        if (entry.type == EntryType::Storage)
            names.append(entry.name);
    }
    return names;
}

CompoundStorage::EntryType CompoundStorage::entryType(const QString &name) const
{
    if (!isValid())
        return EntryType::None;
    QString reason;
    GsfInput *child = openChild(d->infile, name, &reason);
    // A missing entry and an unreadable one give the same answer here; the reason that tells them
    // apart is dropped.
    if (!child)
        return EntryType::None;
    const EntryType type = isStorage(child) ? EntryType::Storage : EntryType::Stream;
    g_object_unref(child);
    return type;
}

QByteArray CompoundStorage::classId() const
{
    QByteArray id(16, '\0');
    if (isValid() && GSF_IS_INFILE_MSOLE(d->infile)
        && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(d->infile),
                                         reinterpret_cast<guint8 *>(id.data())))
        return id;
    // A new array rather than id, which a failed call may have partly filled. The result is 16
    // bytes in every case.
    return QByteArray(16, '\0');
}

namespace {

// A stream read where it lies in the file, a piece at a time as the reader
// asks for it. Holds its storage, so that the file stays open while it lives.
class StreamReadDevice : public QIODevice
{
public:
    // Takes over the caller's reference to the stream. The storage is held as a plain shared
    // pointer to void, which still destroys the real record when it is the last owner.
    StreamReadDevice(GsfInput *stream, std::shared_ptr<const void> storage, QString unreadable)
        : m_stream(stream), m_storage(std::move(storage)), m_unreadable(std::move(unreadable))
    {}
    // The body runs before the members are destroyed, so the stream is released while its storage
    // is still held.
    ~StreamReadDevice() override { g_object_unref(m_stream); }

    bool isSequential() const override { return false; }
    qint64 size() const override { return gsf_input_size(m_stream); }
    bool seek(qint64 pos) override
    {
        // Two positions have to move together: QIODevice's own and the libgsf cursor that
        // readData() reads from. gsf_input_seek() returns TRUE on failure, hence the comparison
        // with FALSE.
        return QIODevice::seek(pos) && gsf_input_seek(m_stream, pos, G_SEEK_SET) == FALSE;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // libgsf refuses a read that runs past the end instead of shortening it, so the request is
        // cut to what remains. With 100 bytes left, a request for 4096 becomes 100.
        const qint64 n = std::min<qint64>(maxSize, gsf_input_remaining(m_stream));
        if (n <= 0)
            return 0;
        if (!gsf_input_read(m_stream, size_t(n), reinterpret_cast<guint8 *>(data))) {
            setErrorString(m_unreadable);
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    GsfInput *m_stream; // one reference owned
    std::shared_ptr<const void> m_storage;
    QString m_unreadable;
};

} // namespace

GsfInput *CompoundStorage::openStreamChild(const QString &name, qint64 maxSize,
                                           QString *errorMessage) const
{
    const auto fail = [&](const QString &text) -> GsfInput * {
        if (errorMessage)
            *errorMessage = text;
        return nullptr;
    };
    if (!isValid())
        return fail(QStringLiteral("No compound file is open."));
    QString reason;
    GsfInput *child = openChild(d->infile, name, &reason);
    if (!child)
        return fail(damaged(d->filePath, reason));
    if (isStorage(child)) {
        g_object_unref(child);
        return fail(
            damaged(d->filePath, QStringLiteral("\"%1\" is a storage, not a stream").arg(name)));
    }
    const qint64 size = gsf_input_size(child);
    // A stream cannot hold more than the file around it.
    if (size < 0 || size > d->fileSize || size > maxSize) {
        g_object_unref(child);
        return fail(damaged(d->filePath,
                            QStringLiteral("the stream \"%1\" has an impossible size").arg(name)));
    }
    return child;
}

QString CompoundStorage::unreadableStream(const QString &name) const
{
    return damaged(d ? d->filePath : QString(),
                   QStringLiteral("the stream \"%1\" cannot be read").arg(name));
}

std::unique_ptr<QIODevice> CompoundStorage::openStream(const QString &name, QString *errorMessage,
                                                       qint64 maxSize) const
{
    GsfInput *child = openStreamChild(name, maxSize, errorMessage);
    if (!child)
        return nullptr;
    // From here the device owns child, so the failure path below must not release it; destroying
    // the device does.
    auto device = std::make_unique<StreamReadDevice>(child, d, unreadableStream(name));
    // Unbuffered keeps QIODevice from reading ahead, so each read goes to readData().
    if (gsf_input_seek(child, 0, G_SEEK_SET) != FALSE
        || !device->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (errorMessage)
            *errorMessage = unreadableStream(name);
        return nullptr;
    }
    return device;
}

bool CompoundStorage::readStream(const QString &name, QByteArray *data, QString *errorMessage,
                                 qint64 maxSize) const
{
    // The stream goes straight into the caller's array, whose memory serves
    // when it is large enough (kept from an earlier read of a large stream):
    // fresh memory costs a page fault every few kilobytes written.
    QByteArray scratch;
    QByteArray &bytes = data ? *data : scratch;
    // Emptied before the stream is looked up, so a failed call leaves no bytes of an earlier read
    // behind.
    bytes.resize(0); // keeps the memory
    GsfInput *child = openStreamChild(name, maxSize, errorMessage);
    if (!child)
        return false;
    const qint64 size = gsf_input_size(child);
    if (bytes.capacity() < size) {
        bytes = QByteArray(size, Qt::Uninitialized);
        HeapGrowthAdvice::adviseBlock(bytes.data(), std::size_t(size));
    } else
        bytes.resize(size);
    constexpr qint64 kChunk = 1 << 20;
    bool ok = gsf_input_seek(child, 0, G_SEEK_SET) == FALSE;
    // Reads at most 1 MiB at a time: a stream of 2.5 MiB takes pieces of 1, 1 and 0.5 MiB. An
    // empty stream skips the loop and succeeds.
    for (qint64 done = 0; ok && done < size; done += kChunk) {
        const qint64 n = std::min(kChunk, size - done);
        ok = gsf_input_read(child, size_t(n), reinterpret_cast<guint8 *>(bytes.data() + done))
             != nullptr;
    }
    g_object_unref(child);
    if (!ok) {
        // Drops the pieces already read, so the caller never sees a partial stream.
        bytes.resize(0);
        if (errorMessage)
            *errorMessage = unreadableStream(name);
        return false;
    }
    return true;
}

CompoundStorage CompoundStorage::storage(const QString &name, QString *errorMessage) const
{
    if (!isValid()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("No compound file is open.");
        return {};
    }
    QString reason;
    GsfInput *child = openChild(d->infile, name, &reason);
    // A stream under this name is released and turned into the null case, so one failure path
    // below serves both.
    if (child && !isStorage(child)) {
        g_object_unref(child);
        child = nullptr;
        reason = QStringLiteral("\"%1\" is a stream, not a storage").arg(name);
    }
    if (!child) {
        if (errorMessage)
            *errorMessage = damaged(d->filePath, reason);
        return {};
    }
    // The new handle takes over the reference. It keeps the size of the whole file, which stays
    // the upper limit for streams at any depth.
    return CompoundStorage(GSF_INFILE(child), d->filePath, d->fileSize);
}
