// zunmsg: the message catalogue and help keys between their readable sources
// and the program's data files.
//
//   zunmsg messages <messages.txt> <DictMsg.en>   compile the catalogue
//   zunmsg help <help.txt> <help.zun>             compile the help keys
//   zunmsg dump-messages <DictMsg.en>             print a catalogue as source
//   zunmsg dump-help <help.zun>                   print help keys as source
//
// Both files carry the program's data-format version. Exit status 0 on
// success, 1 on a fault in the input, 2 on wrong use.

#include "DataSource.h"

#include <FileUtil.h>

#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// Goes into both compiled files. The dump commands print the version found in the file and do not
// compare it with this one.
constexpr uint32_t kVersion = KALV_VERSION_NUMBER;

void printErr(const QString &text)
{
    std::fprintf(stderr, "zunmsg: %s\n", text.toLocal8Bit().constData());
}

// Writes UTF-8, the encoding in which the compile commands read their sources, so a dump
// redirected to a file can be compiled again. Error texts use the local encoding instead.
void printOut(const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
}

// An empty file is read successfully as empty bytes; whether that is acceptable is left to the
// caller. As a message source it then fails with "no messages".
bool readFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printErr(path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile collects the data in a temporary file, and only commit() puts it in place of the
    // target. The order of the three steps matters: a failed open or short write skips the commit,
    // so an existing output file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        printErr(path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

int reportErrors(const QString &path, const QStringList &errors)
{
    for (const QString &e : errors)
        printErr(path + QStringLiteral(": ") + e);
    return 1;
}

int compileMessages(const QString &source, const QString &output)
{
    QByteArray text;
    if (!readFile(source, &text))
        return 1;
    QList<MsgCatalog::Record> records;
    QStringList errors;
    // The output is not touched until the whole source has parsed, so a single faulty line leaves
    // the previous catalogue in place.
    if (!DataSource::parseMessages(QString::fromUtf8(text), &records, &errors))
        return reportErrors(source, errors);
    return writeFile(output, MsgCatalog::build(kVersion, records)) ? 0 : 1;
}

int compileHelp(const QString &source, const QString &output)
{
    QByteArray text;
    if (!readFile(source, &text))
        return 1;
    QList<HelpFile::Entry> entries;
    QStringList errors;
    if (!DataSource::parseHelp(QString::fromUtf8(text), &entries, &errors))
        return reportErrors(source, errors);
    return writeFile(output, HelpFile::build(kVersion, entries)) ? 0 : 1;
}

int dumpMessages(const QString &path)
{
    QByteArray image;
    if (!readFile(path, &image))
        return 1;
    const MsgCatalog catalog(image);
    // Starts with #, so the parser skips this header when the dump is used as a source.
    printOut(QStringLiteral("# version %1 (%2), %3 messages")
                 .arg(VersionToString(int32_t(catalog.version())))
                 .arg(catalog.version())
                 .arg(catalog.count()));
    bool ok = true;
    // Messages are numbered from 1, as parseMessages expects, so the last one is count() itself.
    for (uint32_t n = 1; n <= catalog.count(); ++n) {
        MsgCatalog::Record record;
        if (!catalog.record(n, &record)) {
            printErr(path + QStringLiteral(": record of message %1 is damaged").arg(n));
            ok = false;
            continue;
        }
        printOut(DataSource::messageLine(n, record));
    }
    return ok ? 0 : 1;
}

int dumpHelp(const QString &path)
{
    QByteArray image;
    if (!readFile(path, &image))
        return 1;
    const HelpFile help(image);
    printOut(QStringLiteral("# version %1 (%2), %3 keys")
                 .arg(VersionToString(int32_t(help.version())))
                 .arg(help.version())
                 .arg(help.keyCount()));
    // keyCount() and entryCount() differing is taken as an index that is cut off. The entries that
    // are there are still printed, but the exit status is 1 even if each of them reads well.
    bool ok = help.entryCount() == help.keyCount();
    if (!ok)
        printErr(path + QStringLiteral(": the index is cut off"));
    // Entries are addressed by position from 0, not by key, so the number in the error text below
    // is a position as well.
    for (uint32_t i = 0; i < help.entryCount(); ++i) {
        HelpFile::Entry entry;
        if (!help.entry(i, &entry)) {
            printErr(path + QStringLiteral(": record of entry %1 is damaged").arg(i));
            ok = false;
            continue;
        }
        printOut(DataSource::helpLine(entry));
    }
    return ok ? 0 : 1;
}

int usage()
{
    std::fputs("usage: zunmsg messages <source> <output>\n"
               "       zunmsg help <source> <output>\n"
               "       zunmsg dump-messages <file>\n"
               "       zunmsg dump-help <file>\n",
               stderr);
    return 2;
}

} // namespace

// Picks the command by its name together with the exact number of arguments; "messages" with one
// path, or an unknown word, ends in usage() and status 2. The size is tested first in each
// condition, which keeps args[0] from being read when the list is empty. The arguments come
// straight from argv in the local encoding, as no application object is created here.
int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.size() == 3 && args[0] == QLatin1String("messages"))
        return compileMessages(args[1], args[2]);
    if (args.size() == 3 && args[0] == QLatin1String("help"))
        return compileHelp(args[1], args[2]);
    if (args.size() == 2 && args[0] == QLatin1String("dump-messages"))
        return dumpMessages(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String("dump-help"))
        return dumpHelp(args[1]);
    return usage();
}
