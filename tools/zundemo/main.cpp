// zundemo: builds the demonstration project and the shipped cabinets.
//
//   zundemo build [--dict <Obj.zun>] [--folder <folder>] <demo source> <project.prj>
//   zundemo pack <cabinet> <folder> [<file relative to the folder>...]
//   zundemo unpack <cabinet> <folder>
//
// build reads the demo source (see DemoBuilder.h) into a new project through
// the model and saves it; the dictionary defaults to "Obj.zun" beside the
// tool. "@PROJECT_FOLDER@" in the source stands for the folder where the
// project will be used (--folder; by default the folder it is saved in), so
// that the demo's site lies beside the project. pack puts the files named into a cabinet (none
// named: an empty cabinet); unpack extracts one. Exit codes: 0 done, 1 usage, 2 the dictionary
// cannot be read, 3 the source is faulty, 4 a file cannot be written or read.

#include "DemoBuilder.h"

#include "DiagramClasses.h"
#include "ViewsClasses.h"

#include "CProjDoc.h"
#include "DictFile.h"
#include "ModelClasses.h"
#include "TypeDictionary.h"

#include "Cabinet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {
int usage()
{
    std::fputs(
        "usage: zundemo build [--dict <Obj.zun>] [--folder <folder>] <demo source> <project.prj>\n"
        "       zundemo pack <cabinet> <folder> [<file>...]\n"
        "       zundemo unpack <cabinet> <folder>\n",
        stderr);
    return 1;
}

int fail(int code, const QString &text)
{
    std::fputs(("zundemo: " + text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    return code;
}

int build(QStringList args)
{
    QString dictPath = QCoreApplication::applicationDirPath() + QStringLiteral("/Obj.zun");
    if (args.size() >= 2 && args.first() == QLatin1String("--dict")) {
        args.removeFirst();
        dictPath = args.takeFirst();
    }
    QString folder;
    if (args.size() >= 2 && args.first() == QLatin1String("--folder")) {
        args.removeFirst();
        folder = args.takeFirst();
    }
    if (args.size() != 2)
        return usage();
    const QString sourcePath = args.at(0);
    const QString projectPath = args.at(1);
    if (folder.isEmpty())
        folder = QFileInfo(projectPath).absolutePath();

    registerModelClasses();
    registerDiagramClasses();
    registerViewsClasses();

    DictFile::Contents dict;
    QString error;
    if (DictFile::readFile(
            dictPath, [](uint32_t) { return true; }, &dict, &error)
        != DictFile::Status::Ok)
        return fail(2, QStringLiteral("%1: %2").arg(dictPath, error));
    TypeDictionary::setCurrent(std::move(dict.dictionary));

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(4, QStringLiteral("%1: %2").arg(sourcePath, source.errorString()));
    const QString text = QString::fromUtf8(source.readAll())
                             .replace(QLatin1String("@PROJECT_FOLDER@"), QDir::cleanPath(folder));

    CProjDoc doc;
    doc.OnNewDocument();
    DemoBuilder builder(&doc);
    if (!builder.build(text, &error))
        return fail(3, QStringLiteral("%1: %2").arg(sourcePath, error));
    if (!QDir().mkpath(QFileInfo(projectPath).absolutePath()))
        return fail(4, QStringLiteral("%1: the folder cannot be made").arg(projectPath));
    if (!doc.OnSaveDocument(projectPath, &error))
        return fail(4, error);
    return 0;
}

int pack(const QStringList &args)
{
    if (args.size() < 2)
        return usage();
    QString error;
    return Cabinet::create(args.at(0), args.at(1), args.mid(2), &error) ? 0 : fail(4, error);
}

int unpack(const QStringList &args)
{
    if (args.size() != 2)
        return usage();
    QString error;
    return Cabinet::extract(args.at(0), args.at(1), nullptr, &error) ? 0 : fail(4, error);
}
} // namespace

int main(int argc, char **argv)
{
    // Generated diagrams are placed by the diagram editor's tools, which need
    // a widget: the tool runs without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("build"))
        return build(args);
    if (command == QLatin1String("pack"))
        return pack(args);
    if (command == QLatin1String("unpack"))
        return unpack(args);
    return usage();
}
