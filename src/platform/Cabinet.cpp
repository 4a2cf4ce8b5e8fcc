/*
 * Reads and writes cabinets through libgcab. Listing and extracting share one loading step, which
 * parses the cabinet and checks every name in it before anything is written; extraction then lets
 * libgcab write under the checked names. Creating packs the files' contents into one MSZIP folder,
 * builds the whole cabinet in memory and hands the finished bytes to SaveFile. A failure returns
 * false, with the reason in errorMessage when the caller gave one.
 */
#include "Cabinet.h"

#include "SaveFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gio/gio.h>
#include <libgcab.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

template <typename T>
struct GObjectDeleter
{
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
// Owns one reference and drops it at the end of its scope. Wrap only pointers that come with a
// reference of their own; the folders and files that load walks over are borrowed and stay raw.
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Frees the error, so the caller's pointer dangles afterwards and must not be passed to another
// call. The fallback is used when a call failed without setting an error.
QString takeError(GError *error, const QString &fallback)
{
    if (!error)
        return fallback;
    const QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

// The constant false lets a failing function report and return in one statement.
bool failWith(QString *errorMessage, const QString &text)
{
    if (errorMessage)
        *errorMessage = text;
    return false;
}

// A name inside the cabinet as a relative path with "/"; empty when it is
// absolute, climbs out with "..", or is otherwise unusable.
QString safeRelativeName(const char *rawName)
{
    if (!rawName)
        return {};
    QString name = QString::fromUtf8(rawName);
    // Turned round first, so that both spellings meet the same checks: "a\..\b" becomes "a", "..",
    // "b" below and is refused.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The colon test catches drive names such as "C:/x", which do not begin with a slash.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')))
        return {};
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // An empty part comes from a doubled or trailing slash, so "a//b" and "a/" are refused as
        // well.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
    }
    return name;
}

// Members are destroyed in reverse order, so the cabinet is released before the stream it reads
// from; keep the stream declared first.
struct LoadedCabinet
{
    GPtr<GInputStream> stream; // must stay open until extraction is done
    GPtr<GCabCabinet> cabinet;
    QStringList names; // safe relative names, in cabinet order
};

// Opens and parses the cabinet, then checks its names folder by folder. The first bad name refuses
// the whole cabinet; names may then be partly filled, so callers use it only after true.
bool load(const QString &cabPath, LoadedCabinet *loaded, QString *errorMessage)
{
    const QString shown = QDir::toNativeSeparators(cabPath);
    GPtr<GFile> file(g_file_new_for_path(QFile::encodeName(cabPath).constData()));
    GError *error = nullptr;
    loaded->stream.reset(G_INPUT_STREAM(g_file_read(file.get(), nullptr, &error)));
    if (!loaded->stream) {
        return failWith(errorMessage, QStringLiteral("Cannot open the cabinet \"%1\": %2")
                                          .arg(shown, takeError(error, QString())));
    }
    loaded->cabinet.reset(gcab_cabinet_new());
    if (!gcab_cabinet_load(loaded->cabinet.get(), loaded->stream.get(), nullptr, &error)) {
        return failWith(errorMessage, QStringLiteral("\"%1\" is not a valid cabinet: %2")
                                          .arg(shown, takeError(error, QString())));
    }
    GPtrArray *folders = gcab_cabinet_get_folders(loaded->cabinet.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        auto *folder = static_cast<GCabFolder *>(g_ptr_array_index(folders, i));
        GSList *files = gcab_folder_get_files(folder);
        for (GSList *node = files; node; node = node->next) {
            auto *cabFile = static_cast<GCabFile *>(node->data);
            const char *rawName = gcab_file_get_name(cabFile);
            const QString name = safeRelativeName(rawName);
            if (name.isEmpty()) {
                // Frees only the list's nodes. The file, and with it the rawName quoted in the
                // message below, still belongs to the folder.
                g_slist_free(files);
                return failWith(errorMessage,
                                QStringLiteral("The cabinet \"%1\" holds the unsafe file name "
                                               "\"%2\".")
                                    .arg(shown, QString::fromUtf8(rawName ? rawName : "")));
            }
            // Extract under the checked name, whatever libgcab would make of the raw one.
            gcab_file_set_extract_name(cabFile, name.toUtf8().constData());
            loaded->names.append(name);
        }
        g_slist_free(files);
    }
    return true;
}

} // namespace

bool Cabinet::list(const QString &cabPath, QStringList *files, QString *errorMessage)
{
    // Cleared before loading, so a failed call leaves an empty list and not the caller's old one.
    if (files)
        files->clear();
    LoadedCabinet loaded;
    if (!load(cabPath, &loaded, errorMessage))
        return false;
    if (files)
        *files = loaded.names;
    return true;
}

bool Cabinet::extract(const QString &cabPath, const QString &targetFolder, QStringList *files,
                      QString *errorMessage)
{
    if (files)
        files->clear();
    LoadedCabinet loaded;
    if (!load(cabPath, &loaded, errorMessage))
        return false;
    // Comes after load, so a refused cabinet does not even create the folder. An existing folder
    // counts as success.
    if (!QDir().mkpath(targetFolder)) {
        return failWith(errorMessage, QStringLiteral("Cannot create the folder \"%1\".")
                                          .arg(QDir::toNativeSeparators(targetFolder)));
    }
    GPtr<GFile> target(g_file_new_for_path(QFile::encodeName(targetFolder).constData()));
    GError *error = nullptr;
#if defined(__SANITIZE_ADDRESS__)
    // libgcab 1.5 never frees the inflate state of a compressed folder; that is
    // not ours to report.
    __lsan::ScopedDisabler libraryLeaks;
#endif
    // Nothing here removes what was written before a failure midway; files stays empty then, so it
    // does not tell what reached the disk.
    if (!gcab_cabinet_extract_simple(loaded.cabinet.get(), target.get(), nullptr, nullptr, nullptr,
                                     &error)) {
        return failWith(errorMessage,
                        QStringLiteral("Cannot extract the cabinet \"%1\": %2")
                            .arg(QDir::toNativeSeparators(cabPath), takeError(error, QString())));
    }
    if (files)
        *files = loaded.names;
    return true;
}

// Adds the files in the order given, each read whole into memory. One unusable name or unreadable
// file ends the call before cabPath is opened.
bool Cabinet::create(const QString &cabPath, const QString &baseFolder, const QStringList &files,
                     QString *errorMessage)
{
    const QString shown = QDir::toNativeSeparators(cabPath);
    GPtr<GCabCabinet> cabinet(gcab_cabinet_new());
    GPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
    GError *error = nullptr;
    for (const QString &relative : files) {
        // The same check as on reading, so a cabinet made here does not fail it when loaded. A
        // file name with a colon, legal on Linux, therefore stops the whole cabinet.
        const QString name = safeRelativeName(relative.toUtf8().constData());
        if (name.isEmpty()) {
            return failWith(errorMessage,
                            QStringLiteral("Cannot put \"%1\" into a cabinet.").arg(relative));
        }
        const QString sourcePath = QDir(baseFolder).filePath(name);
        QFile source(sourcePath);
        if (!source.open(QIODevice::ReadOnly)) {
            return failWith(errorMessage,
                            QStringLiteral("Cannot read \"%1\": %2")
                                .arg(QDir::toNativeSeparators(sourcePath), source.errorString()));
        }
        const QByteArray content = source.readAll();
        QString cabName = name;
        // The disk path above needs "/", the stored name "\": "a/b.txt" is read from baseFolder
        // and stored as "a\b.txt".
        cabName.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // g_bytes_new copies the content, so the byte array may go at the end of this pass.
        GBytes *bytes = g_bytes_new(content.constData(), gsize(content.size()));
        GPtr<GCabFile> cabFile(gcab_file_new_with_bytes(cabName.toUtf8().constData(), bytes));
        g_bytes_unref(bytes);
        GDateTime *modified =
            g_date_time_new_from_unix_utc(QFileInfo(sourcePath).lastModified().toSecsSinceEpoch());
        // GLib returns null for a time outside its range; the file then goes in without a date set
        // here.
        if (modified) {
            gcab_file_set_date_time(cabFile.get(), modified);
            g_date_time_unref(modified);
        }
        if (!gcab_folder_add_file(folder.get(), cabFile.get(), FALSE, nullptr, &error)) {
            return failWith(errorMessage, QStringLiteral("Cannot put \"%1\" into a cabinet: %2")
                                              .arg(relative, takeError(error, QString())));
        }
    }
    if (!gcab_cabinet_add_folder(cabinet.get(), folder.get(), &error)) {
        return failWith(errorMessage, QStringLiteral("Cannot build the cabinet \"%1\": %2")
                                          .arg(shown, takeError(error, QString())));
    }
    // Building in memory first means that a failed build never touches an existing cabinet at
    // cabPath.
    GPtr<GOutputStream> memory(g_memory_output_stream_new_resizable());
    if (!gcab_cabinet_write_simple(cabinet.get(), memory.get(), nullptr, nullptr, nullptr, &error)
        || !g_output_stream_close(memory.get(), nullptr, &error)) {
        return failWith(errorMessage, QStringLiteral("Cannot build the cabinet \"%1\": %2")
                                          .arg(shown, takeError(error, QString())));
    }
    // The data still belongs to the memory stream, which must live until the write below is done.
    auto *buffer = G_MEMORY_OUTPUT_STREAM(memory.get());
    SaveFile out(cabPath);
    if (!out.open(errorMessage))
        return false;
    out.write(static_cast<const char *>(g_memory_output_stream_get_data(buffer)),
              qint64(g_memory_output_stream_get_data_size(buffer)));
    return out.commit(errorMessage);
}

bool Cabinet::createFromFolder(const QString &cabPath, const QString &folder, QString *errorMessage)
{
    const QDir base(folder);
    if (!base.exists()) {
        return failWith(errorMessage, QStringLiteral("The folder \"%1\" does not exist.")
                                          .arg(QDir::toNativeSeparators(folder)));
    }
    QStringList files;
    // Hidden files are taken too. Folders themselves are not listed, so an empty one leaves no
    // trace in the cabinet.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(base.relativeFilePath(it.next()));
    // The iterator promises no order; sorting gives the same files the same order in each cabinet.
    files.sort();
    return create(cabPath, folder, files, errorMessage);
}
