// zunprj: prints a project file (or a bare "Contents" stream) as text.
//
//   zunprj [--dict <Obj.zun>] [--contents] <file>
//
// The dictionary defaults to "Obj.zun" beside the tool. Exit codes: 0 done,
// 1 usage, 2 the dictionary cannot be read, 3 the project cannot be read.

#include "ProjectDump.h"

#include "DiagramClasses.h"
#include "ViewsClasses.h"

#include "CProjDoc.h"
#include "DictFile.h"
#include "DocClasses.h"
#include "ModelClasses.h"
#include "ObjectClasses.h"
#include "TypeDictionary.h"
#include "ViewObjectClasses.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {
int usage()
{
    std::fputs("usage: zunprj [--dict <Obj.zun>] [--contents] <project.prj | contents file>\n",
               stderr);
    return 1;
}

void printErr(const QString &text)
{
    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid for the call.
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name, leaving only options and the file.
    QStringList args = app.arguments().mid(1);
    QString dictPath = QCoreApplication::applicationDirPath() + QStringLiteral("/Obj.zun");
    bool contentsOnly = false;
    QString file;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        // A trailing --dict with no value fails this test, falls through to the "--" prefix branch
        // and ends in usage.
        if (arg == QLatin1String("--dict") && !args.isEmpty())
            dictPath = args.takeFirst();
        else if (arg == QLatin1String("--contents"))
            contentsOnly = true;
        else if (arg.startsWith(QLatin1String("--")) || !file.isEmpty())
            return usage();
        else
            file = arg;
    }
    if (file.isEmpty())
        return usage();

    registerModelClasses();
    registerObjectClasses();
    registerViewObjectClasses();
    registerDocClasses();
    registerDiagramClasses();
    registerViewsClasses();

    DictFile::Contents dict;
    QString error;
    // The callback accepts whatever value it is given, so it rejects nothing.
    if (DictFile::readFile(
            dictPath, [](uint32_t) { return true; }, &dict, &error)
        != DictFile::Status::Ok) {
        printErr(QStringLiteral("zunprj: %1: %2").arg(dictPath, error));
        return 2;
    }
    // Installed before the document is created and loaded; dict.dictionary is moved from and must
    // not be used afterwards.
    TypeDictionary::setCurrent(std::move(dict.dictionary));

    CProjDoc doc;
    doc.setReadOnly(false);
    bool ok = false;
    // Both branches report through ok and error, so one check below covers either kind of input. A
    // failed open returns early with QFile's own message, because LoadContents has not run to fill
    // error.
    if (contentsOnly) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            printErr(QStringLiteral("zunprj: %1: %2").arg(file, in.errorString()));
            return 3;
        }
        ok = doc.LoadContents(in.readAll(), file, &error);
    } else {
        ok = doc.OnOpenDocument(file, &error);
    }
    if (!ok) {
        printErr(QStringLiteral("zunprj: %1").arg(error));
        return 3;
    }
    // Output is UTF-8 whatever the locale, unlike printErr, which uses the local encoding. Writing
    // by explicit size means an embedded null character would not cut the text short.
    const QByteArray text = DumpProject(doc).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}
