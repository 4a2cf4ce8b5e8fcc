// zundict: the type dictionary between its readable source and the program's
// dictionary-definition file.
//
//   zundict compile [--strict] <out.zun> <source>...   compile sources into a file
//   zundict dump <file.zun>                            print a file as source
//
// compile reads the sources in the order given, stores the dictionary with the
// program's own records, reads the file back and checks that storing what was
// read gives the same bytes. --strict refuses sources with warnings (the build
// uses it for the shipped file). Exit status 0 on success, 1 on a fault in the
// input, 2 on wrong use.

#include "DictTextReader.h"
#include "DictTextWriter.h"

#include "Archive.h"
#include "DictFile.h"
#include "ModelClasses.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

void printErr(const QString &text)
{
    std::fprintf(stderr, "zundict: %s\n", text.toLocal8Bit().constData());
}

bool readText(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printErr(path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    *text = QString::fromUtf8(file.readAll());
    return true;
}

QByteArray storedBytes(const TypeDictionary &dict)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    DictFile::writeLists(ar, dict);
    ar.flush();
    return bytes;
}

int compile(const QString &out, const QStringList &sources, bool strict)
{
    DictTextReader reader;
    bool ok = true;
    for (const QString &path : sources) {
        QString text;
        if (!readText(path, &text))
            return 1;
        ok = reader.addSource(text, path) && ok;
    }
    std::unique_ptr<TypeDictionary> dict = ok ? reader.finish() : nullptr;
    for (const QString &e : reader.errors())
        printErr(e);
    for (const QString &w : reader.warnings())
        printErr(QStringLiteral("warning: ") + w);
    if (!dict || (strict && !reader.warnings().isEmpty()))
        return 1;

    QString error;
    if (!DictFile::writeFile(out, *dict, &error)) {
        printErr(error);
        return 1;
    }
    // What the program reads from the file must store as the very same bytes.
    DictFile::Contents contents;
    const DictFile::Status status = DictFile::readFile(out, nullptr, &contents, &error);
    if (status != DictFile::Status::Ok) {
        printErr(out + QStringLiteral(": the file does not read back: ") + error);
        QFile::remove(out);
        return 1;
    }
    QFile file(out);
    const QByteArray written = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    const QByteArray again = storedBytes(*contents.dictionary);
    if (written != again) {
        qsizetype at = 0;
        while (at < written.size() && at < again.size() && written[at] == again[at])
            ++at;
        printErr(out
                 + QStringLiteral(": the file does not store back as written (first "
                                  "difference at byte %1)")
                       .arg(at));
        QFile::remove(out);
        return 1;
    }
    return 0;
}

int dump(const QString &path)
{
    DictFile::Contents contents;
    QString error;
    const DictFile::Status status = DictFile::readFile(
        path, [](uint32_t v) { return v <= ModelState::ProgramVersion; }, &contents, &error);
    if (status == DictFile::Status::BadVersion) {
        printErr(QStringLiteral("%1: version %2 is newer than this program")
                     .arg(path, DictFile::versionText(contents.version)));
        return 1;
    }
    if (status != DictFile::Status::Ok) {
        printErr(error);
        return 1;
    }
    const QString text = DictTextWriter::write(*contents.dictionary);
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}

int usage()
{
    printErr(QStringLiteral("usage: zundict compile [--strict] <out.zun> <source>...\n"
                            "       zundict dump <file.zun>"));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerModelClasses();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("compile")) {
        const bool strict = !args.isEmpty() && args.first() == QLatin1String("--strict");
        if (strict)
            args.removeFirst();
        if (args.size() < 2)
            return usage();
        const QString out = args.takeFirst();
        return compile(out, args, strict);
    }
    if (command == QLatin1String("dump") && args.size() == 1)
        return dump(args.first());
    return usage();
}
