#include "CompoundStorage.h"

#include "HeapGrowthAdvice.h"

#include <QDir>
#include <QLoggingCategory>

#include <gsf/gsf.h>

#include <algorithm>

struct CompoundStorage::Data
{
    GsfInfile *infile = nullptr; // one reference owned
    QString filePath;
    qint64 fileSize = 0;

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
    qCDebug(lcStorage, "%s: %s", domain ? domain : "libgsf", message ? message : "");
}

QString damaged(const QString &filePath, const QString &what)
{
    return QStringLiteral("\"%1\" is damaged: %2").arg(QDir::toNativeSeparators(filePath), what);
}

bool isStorage(GsfInput *child)
{
    return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0;
}

// The index of an entry by name, without regard to case; -1 when missing.
int indexOf(GsfInfile *infile, const QString &name)
{
    const int count = gsf_infile_num_children(infile);
    for (int i = 0; i < count; ++i) {
        const char *entry = gsf_infile_name_by_index(infile, i);
        if (entry && QString::fromUtf8(entry).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The child by name, as a new reference; null when missing or unreadable.
GsfInput *openChild(GsfInfile *infile, const QString &name, QString *reason)
{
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

void CompoundStorage::initLibrary()
{
    static const bool done = [] {
        gsf_init();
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
    return QByteArray(16, '\0');
}

bool CompoundStorage::readStream(const QString &name, QByteArray *data, QString *errorMessage,
                                 qint64 maxSize) const
{
    // The stream goes straight into the caller's array, whose memory serves
    // when it is large enough (kept from an earlier read of a large stream):
    // fresh memory costs a page fault every few kilobytes written.
    QByteArray scratch;
    QByteArray &bytes = data ? *data : scratch;
    bytes.resize(0); // keeps the memory
    QString reason;
    auto fail = [&](const QString &text) {
        bytes.resize(0);
        if (errorMessage)
            *errorMessage = text;
        return false;
    };
    if (!isValid())
        return fail(QStringLiteral("No compound file is open."));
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
    if (bytes.capacity() < size) {
        bytes = QByteArray(size, Qt::Uninitialized);
        HeapGrowthAdvice::adviseBlock(bytes.data(), std::size_t(size));
    } else
        bytes.resize(size);
    constexpr qint64 kChunk = 1 << 20;
    bool ok = gsf_input_seek(child, 0, G_SEEK_SET) == FALSE;
    for (qint64 done = 0; ok && done < size; done += kChunk) {
        const qint64 n = std::min(kChunk, size - done);
        ok = gsf_input_read(child, size_t(n), reinterpret_cast<guint8 *>(bytes.data() + done))
             != nullptr;
    }
    g_object_unref(child);
    if (!ok)
        return fail(
            damaged(d->filePath, QStringLiteral("the stream \"%1\" cannot be read").arg(name)));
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
    return CompoundStorage(GSF_INFILE(child), d->filePath, d->fileSize);
}
