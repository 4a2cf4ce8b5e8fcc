/*
 * Writes a compound file entry by entry through libgsf into the file that SaveFile opens, and has
 * SaveFile commit it at the end. A stack of open storages decides where the next entry goes: the
 * root is at the bottom, and beginStorage() and endStorage() push and pop. The first error is kept
 * and makes later writes and the commit fail, so a caller may check just the commit. open() must
 * come first and commit() last; destroying the writer without a commit rolls everything back.
 */
#include "CompoundFileWriter.h"

#include "CompoundStorage.h"
#include "SaveFile.h"

#include <QDir>
#include <QIODevice>
#include <QSet>

#include <gsf/gsf.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

struct Level
{
    GsfOutfile *outfile = nullptr; // one reference owned
    QSet<QString> names;           // folded to upper case: names ignore case
};

// Why the file refused a write, once it has; empty while it has not. The
// compound file's streams do not pass their file's refusal on: it is asked
// of the file itself.
QString sinkError(GsfOutput *sink)
{
    const GError *error = sink ? gsf_output_error(sink) : nullptr;
    if (!error)
        return QString();
    const QString text = QString::fromUtf8(error->message).trimmed();
    return text.isEmpty() ? QStringLiteral("the temporary file cannot be written") : text;
}

// A stream of the compound file as a write-only device: every write goes
// into the file at once. A write the file refuses answers -1 with its reason.
class StreamWriteDevice : public QIODevice
{
public:
    StreamWriteDevice(GsfOutput *stream, GsfOutput *sink, SaveFile &file)
        : m_stream(stream), m_sink(sink), m_file(file)
    {
        // Unbuffered, so that a refused write fails in the very call that made it and nothing
        // waits to be flushed when the device goes.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // The stream can answer true after its file has refused, so both are asked, and the file's
        // reason wins.
        const bool written =
            gsf_output_write(m_stream, size_t(size), reinterpret_cast<const guint8 *>(data));
        QString refusal = sinkError(m_sink);
        if (!written && refusal.isEmpty())
            refusal = QStringLiteral("the stream cannot be written");
        if (!refusal.isEmpty()) {
            setErrorString(refusal);
            return -1;
        }
        m_file.writeBehind();
        return size;
    }

private:
    GsfOutput *m_stream; // not owned
    GsfOutput *m_sink;   // not owned
    SaveFile &m_file;
};

} // namespace

struct CompoundFileWriter::Private
{
    explicit Private(const QString &path) : file(path) {}

    SaveFile file;
    GsfOutput *sink = nullptr; // one reference owned
    std::vector<Level> levels; // the root first
    QString error;

    // Later texts are dropped: the first reason stands until the next open(). Answers false so
    // that a caller can return the call directly.
    bool fail(const QString &text)
    {
        if (error.isEmpty())
            error = QStringLiteral("Cannot save \"%1\": %2")
                        .arg(QDir::toNativeSeparators(file.targetPath()), text);
        return false;
    }

    // Guards the writing methods: false after an earlier error, and also before open() or after a
    // commit, when there are no levels. The second case is recorded as an error itself.
    bool ready()
    {
        if (!error.isEmpty())
            return false;
        if (levels.empty())
            return fail(QStringLiteral("the file is not open"));
        return true;
    }

    // A new entry in the current storage, as a new reference; null on failure.
    GsfOutput *newChild(const QString &name, bool storage)
    {
        Level &level = levels.back();
        // With "Data" written, "DATA" is refused in the same storage but allowed in another, as
        // every level has its own set of names.
        const QString folded = name.toUpper();
        if (!isValidName(name))
            fail(QStringLiteral("\"%1\" is not a valid entry name").arg(name));
        else if (level.names.contains(folded))
            fail(QStringLiteral("the entry \"%1\" is written twice").arg(name));
        if (!error.isEmpty())
            return nullptr;
        GsfOutput *child =
            gsf_outfile_new_child(level.outfile, name.toUtf8().constData(), storage ? TRUE : FALSE);
        if (!child) {
            fail(QStringLiteral("the entry \"%1\" cannot be created").arg(name));
            return nullptr;
        }
        level.names.insert(folded);
        return child;
    }

    // Gives up the caller's reference whatever the outcome, so the output must not be used
    // afterwards.
    bool closeOutput(GsfOutput *output, const QString &name)
    {
        const bool ok = gsf_output_close(output);
        g_object_unref(output);
        // The file's own reason first: it says why the entry failed.
        return sinkWhole() && (ok || fail(QStringLiteral("\"%1\" cannot be written").arg(name)));
    }

    // Whether the file took every write so far. A refused write does not
    // stop the compound file's own writes (which answer true regardless),
    // nor does it make closing the file fail: it is asked here.
    bool sinkWhole()
    {
        const QString refusal = sinkError(sink);
        return refusal.isEmpty() || fail(refusal);
    }

    bool setClassId(GsfOutfile *outfile, const QByteArray &classId)
    {
        if (classId.isEmpty())
            return true;
        if (classId.size() != 16)
            return fail(QStringLiteral("a class id must have 16 bytes"));
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(outfile),
                                       reinterpret_cast<const guint8 *>(classId.constData()));
        return true;
    }

    bool copyStream(GsfInput *source, GsfOutput *target, const QString &name, qint64 containerSize)
    {
        const qint64 size = gsf_input_size(source);
        // A stream cannot be longer than the file it lies in, so a larger size comes from damage
        // and is stopped before anything is read.
        if (size < 0 || size > containerSize)
            return fail(QStringLiteral("the stream \"%1\" to copy is damaged").arg(name));
        // The source may have been read before, hence the rewind; gsf_input_seek() answers true on
        // failure.
        if (gsf_input_seek(source, 0, G_SEEK_SET))
            return fail(QStringLiteral("the stream \"%1\" to copy cannot be read").arg(name));
        constexpr qint64 kChunk = 64 * 1024;
        std::vector<guint8> buffer(kChunk);
        // A stream of 150000 bytes goes in pieces of 65536, 65536 and 18928; an empty one skips
        // the loop and is still a success.
        for (qint64 done = 0; done < size; done += kChunk) {
            const qint64 n = std::min(kChunk, size - done);
            if (!gsf_input_read(source, size_t(n), buffer.data()))
                return fail(QStringLiteral("the stream \"%1\" to copy cannot be read").arg(name));
            if (!gsf_output_write(target, size_t(n), buffer.data()))
                return fail(QStringLiteral("the stream \"%1\" cannot be written").arg(name));
        }
        return true;
    }

    // Copies every entry of source into the current storage.
    bool copyChildren(GsfInfile *source, qint64 containerSize, int depth)
    {
        // A damaged file could make a storage contain itself.
        if (depth > 64)
            return fail(QStringLiteral("the storage to copy is nested too deeply"));
        const int count = gsf_infile_num_children(source);
        // copyEntry()'s answer can be ignored, since its failures are in error, which ends the
        // loop.
        for (int i = 0; i < count && error.isEmpty(); ++i) {
            const char *rawName = gsf_infile_name_by_index(source, i);
            GsfInput *child = gsf_infile_child_by_index(source, i);
            const QString name = rawName ? QString::fromUtf8(rawName) : QString();
            if (!child)
                return fail(QStringLiteral("the entry \"%1\" to copy is damaged").arg(name));
            copyEntry(child, name, containerSize, depth);
            g_object_unref(child);
        }
        return error.isEmpty();
    }

    bool copyEntry(GsfInput *source, const QString &name, qint64 containerSize, int depth)
    {
        const bool storage = CompoundStorage::isStorage(source);
        GsfOutput *target = newChild(name, storage);
        if (!target)
            return false;
        if (storage) {
            // Sixteen bytes, the size setClassId() requires; a source that cannot give an id
            // leaves the new storage's id unset.
            QByteArray classId(16, '\0');
            if (GSF_IS_INFILE_MSOLE(source)
                && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(source),
                                                 reinterpret_cast<guint8 *>(classId.data())))
                setClassId(GSF_OUTFILE(target), classId);
            // On the stack, so that newChild() puts the copied children into this storage. It is
            // popped again before closeOutput() releases it, or discard() would release it twice.
            levels.push_back({GSF_OUTFILE(target), {}});
            // The depth grows by one per nested storage; copyStorage() starts at 1, so the
            // contents of 64 levels are copied and a 65th ends the copy with an error.
            copyChildren(GSF_INFILE(source), containerSize, depth + 1);
            levels.pop_back();
        } else {
            copyStream(source, target, name, containerSize);
        }
        return closeOutput(target, name) && error.isEmpty();
    }

    // Lets go of everything written so far without completing the file: the
    // outputs are closed innermost first so that libgsf lets go of the stream.
    void discard()
    {
        while (!levels.empty()) {
            GsfOutput *output = GSF_OUTPUT(levels.back().outfile);
            levels.pop_back();
            gsf_output_close(output);
            g_object_unref(output);
        }
        if (sink) {
            // Closing the root above may have closed the sink already. The sink's stream works on
            // a duplicate descriptor, so closing it leaves SaveFile's own handle open for the
            // rollback.
            if (!gsf_output_is_closed(sink))
                gsf_output_close(sink);
            g_object_unref(sink);
            sink = nullptr;
        }
        file.rollback();
    }
};

CompoundFileWriter::CompoundFileWriter(const QString &targetPath)
    : d(std::make_unique<Private>(targetPath))
{}

CompoundFileWriter::~CompoundFileWriter()
{
    rollback();
}

bool CompoundFileWriter::isValidName(const QString &name)
{
    // The format's name field has 32 UTF-16 units, one for the closing null. QString counts in the
    // same units, so a character outside the basic plane takes two.
    if (name.isEmpty() || name.size() > 31)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
               || c == QLatin1Char('!');
    });
}

bool CompoundFileWriter::open(QString *errorMessage)
{
    CompoundStorage::initLibrary();
    // Lets go of an earlier, unfinished file; with the error cleared as well, a writer that failed
    // can be opened again.
    rollback();
    d->error.clear();
    QString fileError;
    if (!d->file.open(&fileError)) {
        d->error = fileError;
    } else {
        // libgsf writes through its own stdio stream on a copy of the descriptor.
        const int fd = ::dup(d->file.handle());
        FILE *stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (!stream) {
            if (fd >= 0)
                ::close(fd);
            d->fail(QStringLiteral("no stream for the temporary file"));
        } else {
            // FALSE hands the stream to the sink, which closes it; the path serves as the output's
            // name, while the writing goes to the descriptor.
            d->sink = gsf_output_stdio_new_FILE(QFile::encodeName(d->file.targetPath()).constData(),
                                                stream, FALSE);
            GsfOutfile *root = d->sink ? gsf_outfile_msole_new(d->sink) : nullptr;
            if (!root)
                d->fail(QStringLiteral("the compound file cannot be started"));
            else
                d->levels.push_back({root, {}});
        }
    }
    if (!d->error.isEmpty()) {
        d->discard();
        if (errorMessage)
            *errorMessage = d->error;
        return false;
    }
    return true;
}

bool CompoundFileWriter::writeStream(const QString &name, const QByteArray &data)
{
    if (!d->ready())
        return false;
    GsfOutput *stream = d->newChild(name, false);
    if (!stream)
        return false;
    if (!gsf_output_write(stream, size_t(data.size()),
                          reinterpret_cast<const guint8 *>(data.constData())))
        d->fail(QStringLiteral("the stream \"%1\" cannot be written").arg(name));
    // Both are needed: the close can succeed after the write above has failed.
    return d->closeOutput(stream, name) && d->error.isEmpty();
}

bool CompoundFileWriter::writeStream(const QString &name, const StreamWriter &write)
{
    if (!d->ready())
        return false;
    GsfOutput *stream = d->newChild(name, false);
    if (!stream)
        return false;
    {
        // Lives in its own block, so that after the writer returns it is destroyed before the
        // stream it points to is released.
        StreamWriteDevice device(stream, d->sink, d->file);
        QString reason;
        bool written = false;
        try {
            written = write(&device, &reason);
        } catch (...) {
            // The error is recorded before the exception goes on, so a caller that catches it
            // cannot commit a file with half a stream.
            d->fail(QStringLiteral("the stream \"%1\" cannot be written").arg(name));
            d->closeOutput(stream, name);
            throw;
        }
        // A writer that answers true although a write was refused is still caught, by the check of
        // the sink in closeOutput().
        if (!written) {
            // The file's reason when it refused a write; else the writer's.
            const QString refusal = sinkError(d->sink);
            d->fail(!refusal.isEmpty() ? refusal
                    : !reason.isEmpty()
                        ? reason
                        : QStringLiteral("the stream \"%1\" cannot be written").arg(name));
        }
    }
    return d->closeOutput(stream, name) && d->error.isEmpty();
}

bool CompoundFileWriter::beginStorage(const QString &name, const QByteArray &classId)
{
    if (!d->ready())
        return false;
    if (!classId.isEmpty() && classId.size() != 16)
        return d->fail(QStringLiteral("a class id must have 16 bytes"));
    GsfOutput *storage = d->newChild(name, true);
    if (!storage)
        return false;
    // Pushed before the id is set: if that fails, discard() finds the storage on the stack and
    // releases it.
    d->levels.push_back({GSF_OUTFILE(storage), {}});
    return d->setClassId(GSF_OUTFILE(storage), classId);
}

bool CompoundFileWriter::endStorage()
{
    if (!d->ready())
        return false;
    // The root is the first level and is not ended here but by commit().
    if (d->levels.size() < 2)
        return d->fail(QStringLiteral("no storage to end"));
    GsfOutfile *storage = d->levels.back().outfile;
    d->levels.pop_back();
    // The name belongs to the storage; the QString copy is made before closeOutput() releases it.
    const char *name = gsf_output_name(GSF_OUTPUT(storage));
    return d->closeOutput(GSF_OUTPUT(storage), name ? QString::fromUtf8(name) : QString());
}

bool CompoundFileWriter::setClassId(const QByteArray &classId)
{
    if (!d->ready())
        return false;
    if (classId.size() != 16)
        return d->fail(QStringLiteral("a class id must have 16 bytes"));
    return d->setClassId(d->levels.back().outfile, classId);
}

bool CompoundFileWriter::copyStorage(const CompoundStorage &source, const QString &name)
{
    if (!d->ready())
        return false;
    if (!source.isValid())
        return d->fail(QStringLiteral("the storage to copy is not open"));
    const QString targetName = name.isEmpty() ? source.name() : name;
    GsfOutput *target = d->newChild(targetName, true);
    if (!target)
        return false;
    // A failure here is not returned at once: it sits in error, which keeps copyChildren() from
    // copying, and the target is still closed below.
    d->setClassId(GSF_OUTFILE(target), source.classId());
    d->levels.push_back({GSF_OUTFILE(target), {}});
    d->copyChildren(source.infile(), source.fileSize(), 1);
    d->levels.pop_back();
    return d->closeOutput(target, targetName) && d->error.isEmpty();
}

bool CompoundFileWriter::commit(QString *errorMessage)
{
    if (d->error.isEmpty() && d->levels.empty())
        d->fail(QStringLiteral("the file is not open"));
    // Ends the storages the caller left open, innermost first. Each turn pops a level or records
    // an error, so the loop ends.
    while (d->error.isEmpty() && d->levels.size() > 1)
        endStorage();
    if (d->error.isEmpty()) {
        GsfOutfile *root = d->levels.back().outfile;
        // Off the stack before closing, so that discard() after a failure does not release the
        // root again.
        d->levels.pop_back();
        d->closeOutput(GSF_OUTPUT(root), QStringLiteral("Root Entry"));
    }
    if (d->error.isEmpty()) {
        // Closing the root closes the sink too: libgsf's stream on the descriptor
        // is flushed and closed by then.
        const bool ok = gsf_output_is_closed(d->sink) || gsf_output_close(d->sink);
        const QString refusal = sinkError(d->sink);
        g_object_unref(d->sink);
        d->sink = nullptr;
        if (!refusal.isEmpty())
            d->fail(refusal);
        else if (!ok)
            d->fail(QStringLiteral("the temporary file cannot be written"));
    }
    if (d->error.isEmpty()) {
        QString fileError;
        // Comes after the sink is closed and flushed, as bytes still in its stream would be
        // missing from the committed file.
        if (!d->file.commit(&fileError))
            d->error = fileError;
    }
    if (!d->error.isEmpty()) {
        d->discard();
        if (errorMessage)
            *errorMessage = d->error;
        return false;
    }
    return true;
}

void CompoundFileWriter::rollback()
{
    d->discard();
}

bool CompoundFileWriter::hasError() const
{
    // Stays true after a rollback, until the next open().
    return !d->error.isEmpty();
}

QString CompoundFileWriter::errorString() const
{
    return d->error;
}

QString CompoundFileWriter::targetPath() const
{
    return d->file.targetPath();
}
