// Large generated projects (tools/projectgen) of both shapes at several
// sizes, each step measured in the same run beside what bounds it: building
// through the model beside opening the built file, opening beside reading its
// main stream and beside reading its records into objects with nothing more
// done, closing the opened project, saving beside copying the file, one edit
// (an attribute change and a new relation, each its own undo transaction),
// and the project's HTML site with every picture (once). Prints, per size,
// the figures and their ratios, and between sizes the growth exponent of each
// step, per shape. The edits are kept, as a user's are: each appended to the
// journal, beside one flush of a few bytes to the same disk in turns.
//
//   LargeProjectBench [--shape processes,demo,tree] [<objects>...]
//                                        (default every shape, 1000 10000 50000)
//
// For a profiler, one step alone in a process of its own:
//   LargeProjectBench --write <objects> <file.prj> [--no-hub] [--shape demo|tree]
//                                                    builds and saves one project
//   LargeProjectBench --open <file.prj> <times>      opens, parses and closes it that many
//                                                    times, in turns
//   LargeProjectBench --save <file.prj> <times>      opens it once, saves it as often
//   LargeProjectBench --edits <file.prj> <objects> --shape demo|tree|processes
//                                                    opens it and makes the edits above
//                                                    (the project's size and shape name
//                                                    the edited activities)
#include "BenchMain.h"

#include "LargeProjectSupport.h"

#include "CDlgNewSite.h"
#include "SiteExport.h"

#include "DiagramClasses.h"
#include "ViewsClasses.h"

#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "DictFile.h"
#include "ModelClasses.h"
#include "TypeDictionary.h"
#include "ProjectLoadContext.h"
#include "UndoTransaction.h"

#include "AtrTypeLookup.h"
#include "COutputBar.h"
#include "CProjLogFile.h"
#include "ProgramFolders.h"

#include "Archive.h"
#include "CompoundFile.h"
#include "ObList.h"
#include "Variant.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

const CAtrType *nameAtr(const CObj *obj)
{
    for (const CAtrType *atr : obj->type()->m_atrTypes) {
        if (atr && atr->m_metaType == CAtrType::MetaName)
            return atr;
    }
    return nullptr;
}

// The object list's records as the project file holds them (nearly all of
// its main stream).
QByteArray objectRecords(const CProjDoc &doc)
{
    QByteArray records;
    QBuffer buffer(&records);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    ObList::write(ar, doc.GetObjList());
    ar.flush();
    return records;
}

// The least any open must do: each record read into its object by its own
// class, and nothing else (no linking, no indexes, no counters). Timed
// without the clean-up and without making the document, as the open is: the
// objects go to a scratch document afterwards, which deletes them as it
// deletes a list that failed to load.
double parseRecordsMs(const QByteArray &records)
{
    std::vector<CObj *> objects;
    CProjDoc scratch;
    QElapsedTimer timer;
    timer.start();
    {
        QBuffer buffer;
        buffer.setData(records);
        buffer.open(QIODevice::ReadOnly);
        Archive ar(&buffer, Archive::Load);
        ProjectLoadScope scope(&scratch);
        const uint32_t count = ar.readCount(2);
        objects.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            bool isNew = false;
            CObj *obj = ar.readObjectAs<CObj>(&isNew);
            if (!obj || (!isNew && !ProjectLoadContext::takeNestedObject(obj)))
                qFatal("parse: entry %u", i);
            objects.push_back(obj);
        }
        for (CObj *obj : ProjectLoadContext::nestedObjects())
            objects.push_back(obj);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        for (CObj *obj : objects)
            scratch.AddObj(obj);
        return ms;
    }
}

// The two activities of the i-th edit in the middle of a project: the first
// renamed, a new flow from it to the second, which had none. Pairs repeat
// only in a demo-shaped project of fewer companies than edits.
std::pair<QString, QString> editedPair(ProjectShape::Kind kind, int objects, int i)
{
    switch (kind) {
    case ProjectShape::Kind::Demo: {
        const int companies = (objects + 26) / 27;
        const int company = (companies / 2 + i) % companies;
        return {QStringLiteral("Advise the customer %1").arg(company),
                QStringLiteral("Deliver the bicycle %1").arg(company)};
    }
    case ProjectShape::Kind::Tree: {
        const int activity = (objects / 4 + 10 * i) % (objects / 2 - 10);
        return {QStringLiteral("Activity %1").arg(activity + 2),
                QStringLiteral("Activity %1").arg(activity + 7)};
    }
    default: {
        const int processes = (objects + 69) / 70;
        const int process = (processes / 2 + i) % processes;
        const int step = i / processes;
        return {QStringLiteral("Activity %1.%2").arg(process).arg(3 + step),
                QStringLiteral("Activity %1.%2").arg(process).arg(30 + step)};
    }
    }
}

QString projectPath(const QString &folder, int objects, ProjectShape::Kind kind, bool hub = true)
{
    return folder
           + QStringLiteral("/Gen%1%2%3.prj")
                 .arg(objects)
                 .arg(QLatin1String(shapeName(kind)))
                 .arg(hub ? "" : "NoHub");
}

// The project's HTML site with the picture and image map of every diagram,
// into a new site of the project, as Export > "HTML Documents" writes it. The
// site is removed afterwards.
double siteExportMs(CProjDoc &doc, const QString &folder)
{
    ProgramFolders::setTemplates(QStringLiteral(KALV_SOURCE_DIR "/res/templates"));
    COutputBar bar;
    COutputBar::install(&bar);
    const QString root = folder + QStringLiteral("/site");
    CDlgNewSite::CreateSiteFolders(root);
    auto *site = new CDictObj(&doc, FindObjTypeById(142), QStringLiteral("Benchmark site"));
    site->SetAtrValue(CObj::SetNoUndo, &doc, FindAtrTypeById(1106, site->type()),
                      Variant::fromString(root));
    SiteExportRequest request;
    request.doc = &doc;
    request.site = site;
    request.outputFolder = GetSiteGenFolder(&doc, site, 1);
    const double ms = medianMs(1, [&] {
        if (!ExportHtmlXml(request))
            qFatal("the site export failed");
    });
    COutputBar::install(nullptr);
    QDir(root).removeRecursively();
    return ms;
}

// The median of `runs` opens of a file, each into a fresh document whose
// clean-up is not timed.
double openMs(const QString &path)
{
    auto doc = std::make_unique<CProjDoc>();
    return medianMs(1, [&] {
        QString error;
        if (!doc->OnOpenDocument(path, &error))
            qFatal("open: %s", qPrintable(error));
    });
}

struct OpenFigures
{
    double open = 0;
    double close = 0;
    double parse = 0;
    std::unique_ptr<CProjDoc> doc; // the last one opened
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Opens a file `runs` times, each into a fresh document as the program opens
// a project, the one before closed first as File > Close closes it; after
// each open its records are parsed once. Open, close and parse are timed
// apart and taken in turns, so that a changing load weighs on all alike; the
// medians, with the last document still open.
OpenFigures openInTurns(const QString &path, int runs)
{
    OpenFigures figures;
    std::vector<double> opens, closes, parses;
    QByteArray records;
    for (int i = 0; i < runs; ++i) {
        if (figures.doc)
            closes.push_back(medianMs(1, [&] { figures.doc->OnCloseDocument(); }));
        figures.doc = std::make_unique<CProjDoc>();
        opens.push_back(medianMs(1, [&] {
            QString error;
            if (!figures.doc->OnOpenDocument(path, &error))
                qFatal("open: %s", qPrintable(error));
        }));
        if (records.isEmpty())
            records = objectRecords(*figures.doc);
        parses.push_back(parseRecordsMs(records));
    }
    figures.open = median(opens);
    figures.close = median(closes);
    figures.parse = median(parses);
    return figures;
}

// A journal whose transactions go to the file but not to the disk.
class UnflushedJournal : public CProjLogFile
{
protected:
    bool syncToDisk() override { return device()->isOpen(); }
};

// Edits in the middle of the project as a user makes them, each kept
// (appended to the journal, not undone): a new name, and a flow between two
// activities that had none, each pair its own. Beside each edit, in turns,
// the least a durable write costs on the same disk: a few bytes rewritten in
// place in a file beside the project and brought to the disk. First with the
// document's journal, then the model's own part alone (the journal detached).
void measureEdits(CProjDoc &doc, ProjectShape::Kind kind, int objects, const QString &folder,
                  Figures &f)
{
    std::vector<std::pair<CDictObj *, CDictObj *>> pairs;
    {
        QHash<QString, CDictObj *> byName;
        for (const auto &obj : doc.GetObjList()) {
            if (auto *dictObj = dynamic_cast<CDictObj *>(obj.get()))
                byName.insert(dictObj->GetName(), dictObj);
        }
        for (int i = 0; i < 60; ++i) {
            const auto [from, to] = editedPair(kind, objects, i);
            CDictObj *a = byName.value(from);
            CDictObj *b = byName.value(to);
            if (!a || !b)
                qFatal("the generated project lacks \"%s\" or \"%s\"", qPrintable(from),
                       qPrintable(to));
            pairs.emplace_back(a, b);
        }
    }
    const CAtrType *name = nameAtr(pairs.front().first);
    auto *flow = dynamic_cast<CDictRelType *>(FindObjTypeByName(QStringLiteral("FLO")));
    if (!name || !flow)
        qFatal("the generated project lacks its types");
    QFile flushed(folder + QStringLiteral("/flushed.bin"));
    if (!flushed.open(QIODevice::ReadWrite | QIODevice::Truncate) || flushed.write("01234567") != 8
        || !flushed.flush() || ::fdatasync(flushed.handle()) != 0)
        qFatal("the flushed file cannot be written");
    const auto oneFlush = [&] {
        return medianMs(1, [&] {
            if (!flushed.seek(0) || flushed.write("76543210") != 8 || !flushed.flush()
                || ::fdatasync(flushed.handle()) != 0)
                qFatal("the flushed file cannot be written");
        });
    };
    size_t next = 0;
    const auto edits = [&](const char *changeKey, const char *relationKey) {
        std::vector<double> change, relation, flush;
        for (int i = 0; i < 20; ++i, ++next) {
            const auto [a, b] = pairs[next];
            flush.push_back(oneFlush());
            change.push_back(medianMs(1, [&] {
                a->SetAtrValue(CObj::SetUndo, &doc, name,
                               Variant::fromString(QStringLiteral("Renamed %1").arg(next)));
            }));
            flush.push_back(oneFlush());
            relation.push_back(medianMs(1, [&] {
                UndoTransaction trx(&doc);
                new CDictRel(&doc, flow, nullptr, a, b);
            }));
        }
        f[changeKey] = median(change);
        f[relationKey] = median(relation);
        f["one flush"] = median(flush);
    };
    // As the program has it, each closed transaction written to the journal
    // (and flushed to disk), then the model's own part alone.
    edits("attribute change", "new relation");
    // The journal's own work without its flush: records made and written.
    {
        UnflushedJournal unflushed;
        if (!unflushed.CreateLog(folder + QStringLiteral("/unflushed.log")))
            qFatal("the unflushed journal cannot be made");
        doc.SetJournal(&unflushed);
        edits("attribute change (no flush)", "new relation (no flush)");
        doc.SetJournal(nullptr);
        unflushed.CloseAndDelete();
    }
    edits("attribute change (model)", "new relation (model)");
}

Figures measure(int objects, const QString &folder, ProjectShape::Kind kind)
{
    Figures f;
    const QString source = generatedSource(objects, kind);
    const QString path = projectPath(folder, objects, kind);
    const QString copyPath = folder + QStringLiteral("/Copy%1.prj").arg(objects);
    const int runs = 5;

    // One build on a busy machine says little of its growth: the median of three.
    f["build"] = medianMs(3, [&] { buildAndSave(source, path); });
    f["file MB"] = double(QFile(path).size()) / 1e6;
    f["read stream"] = medianMs(runs, [&] {
        CompoundFile file;
        QString error;
        QByteArray contents;
        if (!file.open(path, CompoundFile::ReadOnly, &error)
            || !file.root().readStream(QStringLiteral("Contents"), &contents, &error))
            qFatal("read: %s", qPrintable(error));
    });
    f["copy file"] = medianMs(runs, [&] {
        QFile::remove(copyPath);
        QFile::copy(path, copyPath);
    });

    const OpenFigures opening = openInTurns(path, runs);
    f["open"] = opening.open;
    f["close"] = opening.close;
    f["parse records"] = opening.parse;
    CProjDoc &doc = *opening.doc;
    f["save"] = medianMs(runs, [&] {
        QString error;
        if (!doc.OnSaveDocument(copyPath, &error))
            qFatal("save: %s", qPrintable(error));
    });

    measureEdits(doc, kind, objects, folder, f);
    QFile::remove(copyPath);
    f["site"] = siteExportMs(doc, folder);
    return f;
}

void printEdits(Figures &f)
{
    for (const char *edit : {"attribute change", "new relation"}) {
        const std::string model = std::string(edit) + " (model)";
        std::printf("  %-18s %10.3f ms   with the journal %9.3f ms   one flush %7.3f ms   ratio "
                    "%5.2f   (limit 1 ms; 1.2; unflushed %.3f ms)\n",
                    edit, f[model], f[edit], f["one flush"],
                    f["one flush"] > 0 ? f[edit] / f["one flush"] : 0.0,
                    f[std::string(edit) + " (no flush)"]);
    }
}

void printRatios(int objects, ProjectShape::Kind kind, Figures &f)
{
    std::printf("\n%d objects shaped as %s (%.1f MB)\n", objects, shapeName(kind), f["file MB"]);
    const auto row = [](const char *step, double ms, const char *against, double base,
                        const char *limit) {
        std::printf("  %-18s %10.3f ms   %-11s %9.3f ms   ratio %7.2f   (limit %s)\n", step, ms,
                    against, base, base > 0 ? ms / base : 0.0, limit);
    };
    row("open", f["open"], "read stream", f["read stream"], "5");
    row("open", f["open"], "parse records", f["parse records"], "-");
    row("save", f["save"], "copy file", f["copy file"], "5");
    row("build", f["build"], "open", f["open"], "-");
    row("close", f["close"], "open", f["open"], "-");
    printEdits(f);
    std::printf("  %-18s %10.3f ms   (every picture; limit 8 s at 50 000 objects)\n", "site",
                f["site"]);
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = BenchMain::startApplication(argc, argv);
    const std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
    if (!scope)
        return 2;
    QStringList args = app->arguments();
    const std::vector<ProjectShape::Kind> shapes = takeShapes(args);
    if (args.size() >= 4 && args[1] == QLatin1String("--write")) {
        buildAndSave(generatedSource(args[2].toInt(), shapes.front(),
                                     !args.contains(QLatin1String("--no-hub"))),
                     args[3]);
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("--open")) {
        const OpenFigures f = openInTurns(args[2], args[3].toInt());
        std::printf("medians: open %.3f ms, close %.3f ms, parse records %.3f ms (open / parse "
                    "%.2f)\n",
                    f.open, f.close, f.parse, f.parse > 0 ? f.open / f.parse : 0.0);
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("--edits")) {
        CProjDoc doc;
        QString error;
        if (!doc.OnOpenDocument(args[2], &error))
            qFatal("open: %s", qPrintable(error));
        Figures f;
        measureEdits(doc, shapes.front(), args[3].toInt(), QFileInfo(args[2]).path(), f);
        printEdits(f);
        QFile::remove(QFileInfo(args[2]).path() + QStringLiteral("/flushed.bin"));
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("--save")) {
        CProjDoc doc;
        QString error;
        if (!doc.OnOpenDocument(args[2], &error))
            qFatal("open: %s", qPrintable(error));
        const QString copy = args[2] + QStringLiteral(".saved");
        for (int i = 0; i < args[3].toInt(); ++i) {
            const double ms = medianMs(1, [&] {
                if (!doc.OnSaveDocument(copy, &error))
                    qFatal("save: %s", qPrintable(error));
            });
            std::printf("save %.3f ms (%zu objects)\n", ms, doc.GetObjList().size());
        }
        QFile::remove(copy);
        return 0;
    }
    const std::vector<int> sizes = takeSizes(args, {1000, 10000, 50000});
    QTemporaryDir dir;

    std::map<ProjectShape::Kind, std::vector<Figures>> all;
    for (int objects : sizes) {
        for (ProjectShape::Kind kind : shapes) {
            all[kind].push_back(measure(objects, dir.path(), kind));
            printRatios(objects, kind, all[kind].back());
        }
    }
    for (ProjectShape::Kind kind : shapes) {
        printGrowthExponents(shapeName(kind), sizes, all[kind],
                             {"build", "open", "close", "save", "site", "attribute change (model)",
                              "new relation (model)"});
    }
    if (shapes.front() != ProjectShape::Kind::Processes)
        return 0;
    // The hub (one information system every activity uses) against the same
    // project without it, at the largest size: the two opened in turn, so
    // that the machine's load weighs on both alike.
    const int largest = sizes.back();
    const ProjectShape::Kind processes = ProjectShape::Kind::Processes;
    const QString hubPath = projectPath(dir.path(), largest, processes);
    const QString noHubPath = projectPath(dir.path(), largest, processes, false);
    buildAndSave(generatedSource(largest, processes, false), noHubPath);
    std::vector<double> withHub, withoutHub;
    for (int i = 0; i < 9; ++i) {
        withHub.push_back(openMs(hubPath));
        withoutHub.push_back(openMs(noHubPath));
    }
    std::sort(withHub.begin(), withHub.end());
    std::sort(withoutHub.begin(), withoutHub.end());
    const double hubOpen = withHub[withHub.size() / 2];
    const double noHubOpen = withoutHub[withoutHub.size() / 2];
    std::printf(
        "\n%d objects without the hub: open %.3f ms, with it %.3f ms (%+.1f %%; limit +10 %%)\n",
        largest, noHubOpen, hubOpen, 100.0 * (hubOpen / noHubOpen - 1.0));
    return 0;
}
