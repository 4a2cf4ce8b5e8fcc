// Large generated projects (tools/projectgen) at several sizes, each step
// measured in the same run beside what bounds it: building through the model
// beside opening the built file, opening beside reading its main stream and
// beside reading its records into objects with nothing more done, saving
// beside copying the file, and one edit (an attribute change and a new
// relation, each its own undo transaction). Prints, per size, the figures and
// their ratios, and between sizes the growth exponent of each step.
//
//   LargeProjectBench [<objects>...]     (default 1000 10000 50000)
//
// For a profiler, one step alone in a process of its own:
//   LargeProjectBench --write <objects> <file.prj> [--no-hub]
//                                                    builds and saves one project
//   LargeProjectBench --open <file.prj> <times>      opens it that many times
//   LargeProjectBench --save <file.prj> <times>      opens it once, saves it as often
#include "BenchMain.h"

#include "DemoBuilder.h"
#include "ProjectGenerator.h"

#include "LargeProjectSupport.h"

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

#include "Archive.h"
#include "CompoundFile.h"
#include "ObList.h"
#include "Variant.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

CDictObj *findByName(const CProjDoc &doc, const QString &name)
{
    for (const auto &obj : doc.GetObjList()) {
        auto *dictObj = dynamic_cast<CDictObj *>(obj.get());
        if (dictObj && dictObj->GetName() == name)
            return dictObj;
    }
    return nullptr;
}

const CAtrType *nameAtr(const CObj *obj)
{
    for (const CAtrType *atr : obj->type()->m_atrTypes) {
        if (atr && atr->m_metaType == CAtrType::MetaName)
            return atr;
    }
    return nullptr;
}

using Figures = std::map<std::string, double>;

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
// without the clean-up, as the open is: the objects go to a scratch document
// afterwards, which deletes them as it deletes a list that failed to load.
double parseRecordsMs(const QByteArray &records)
{
    std::vector<CObj *> objects;
    QElapsedTimer timer;
    timer.start();
    {
        QBuffer buffer;
        buffer.setData(records);
        buffer.open(QIODevice::ReadOnly);
        Archive ar(&buffer, Archive::Load);
        CProjDoc scratch;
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

void buildAndSave(const QString &source, const QString &path)
{
    CProjDoc doc;
    doc.OnNewDocument();
    QString error;
    if (!DemoBuilder(&doc).build(source, &error))
        qFatal("build: %s", qPrintable(error));
    if (!doc.OnSaveDocument(path, &error))
        qFatal("save: %s", qPrintable(error));
}

QString generatedSource(int objects, bool hub)
{
    ProjectShape shape;
    shape.objects = objects;
    shape.hub = hub;
    return GenerateProjectSource(shape);
}

QString projectPath(const QString &folder, int objects, bool hub)
{
    return folder + QStringLiteral("/Gen%1%2.prj").arg(objects).arg(hub ? "" : "NoHub");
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

Figures measure(int objects, const QString &folder, bool hub = true)
{
    Figures f;
    const QString source = generatedSource(objects, hub);
    const QString path = projectPath(folder, objects, hub);
    const QString copyPath = folder + QStringLiteral("/Copy%1.prj").arg(objects);
    const int runs = 5;

    f["build"] = medianMs(1, [&] { buildAndSave(source, path); });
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

    // Each open into a fresh document, as the program opens a project; the
    // one before is closed outside the measurement, the last one stays for
    // the saves and edits.
    auto opened = std::make_unique<CProjDoc>();
    std::vector<double> opens;
    for (int i = 0; i < runs; ++i) {
        opened = std::make_unique<CProjDoc>();
        opens.push_back(medianMs(1, [&] {
            QString error;
            if (!opened->OnOpenDocument(path, &error))
                qFatal("open: %s", qPrintable(error));
        }));
    }
    std::sort(opens.begin(), opens.end());
    f["open"] = opens[opens.size() / 2];
    CProjDoc &doc = *opened;
    const QByteArray records = objectRecords(doc);
    std::vector<double> parses;
    for (int i = 0; i < runs; ++i)
        parses.push_back(parseRecordsMs(records));
    std::sort(parses.begin(), parses.end());
    f["parse records"] = parses[parses.size() / 2];
    f["save"] = medianMs(runs, [&] {
        QString error;
        if (!doc.OnSaveDocument(copyPath, &error))
            qFatal("save: %s", qPrintable(error));
    });

    // Edits in the middle of the project: a name, and a flow between two
    // activities that had none, each undone again outside the measurement.
    const int process = (objects / 70) / 2;
    CDictObj *a = findByName(doc, QStringLiteral("Activity %1.3").arg(process));
    CDictObj *b = findByName(doc, QStringLiteral("Activity %1.30").arg(process));
    const CAtrType *name = a ? nameAtr(a) : nullptr;
    CDictRelType *flow = nullptr;
    if (a) {
        for (const CDictRel *rel : a->m_outgoing) {
            if (rel->m_type && rel->m_target
                && rel->m_target->GetName().startsWith(QLatin1String("Activity")))
                flow = dynamic_cast<CDictRelType *>(rel->m_type);
        }
    }
    if (!a || !b || !name || !flow)
        qFatal("the generated project lacks its activities");
    const auto edits = [&](const char *changeKey, const char *relationKey) {
        std::vector<double> change, relation;
        for (int i = 0; i < 20; ++i) {
            change.push_back(medianMs(1, [&] {
                a->SetAtrValue(CObj::SetUndo, &doc, name,
                               Variant::fromString(QStringLiteral("Renamed %1").arg(i)));
            }));
            doc.OnEditUndo();
            relation.push_back(medianMs(1, [&] {
                UndoTransaction trx(&doc);
                new CDictRel(&doc, flow, nullptr, a, b);
            }));
            doc.OnEditUndo();
        }
        std::sort(change.begin(), change.end());
        std::sort(relation.begin(), relation.end());
        f[changeKey] = change[change.size() / 2];
        f[relationKey] = relation[relation.size() / 2];
    };
    // As the program has it, each closed transaction written to the journal
    // (and flushed to disk), then the model's own part alone.
    edits("attribute change", "new relation");
    doc.SetJournal(nullptr);
    edits("attribute change (model)", "new relation (model)");
    QFile::remove(copyPath);
    return f;
}

void printRatios(int objects, Figures &f)
{
    std::printf("\n%d objects (%.1f MB)\n", objects, f["file MB"]);
    const auto row = [](const char *step, double ms, const char *against, double base,
                        const char *limit) {
        std::printf("  %-18s %10.3f ms   %-11s %9.3f ms   ratio %7.2f   (limit %s)\n", step, ms,
                    against, base, base > 0 ? ms / base : 0.0, limit);
    };
    row("open", f["open"], "read stream", f["read stream"], "5");
    row("open", f["open"], "parse records", f["parse records"], "-");
    row("save", f["save"], "copy file", f["copy file"], "5");
    row("build", f["build"], "open", f["open"], "-");
    for (const char *edit : {"attribute change", "new relation"}) {
        const std::string model = std::string(edit) + " (model)";
        std::printf("  %-18s %10.3f ms   with the journal %9.3f ms   (limit 1 ms)\n", edit,
                    f[model], f[edit]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = BenchMain::startApplication(argc, argv);
    const std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
    if (!scope)
        return 2;
    const QStringList args = app->arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--write")) {
        buildAndSave(generatedSource(args[2].toInt(), !args.contains(QLatin1String("--no-hub"))),
                     args[3]);
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("--open")) {
        for (int i = 0; i < args[3].toInt(); ++i) {
            CProjDoc doc;
            const double ms = medianMs(1, [&] {
                QString error;
                if (!doc.OnOpenDocument(args[2], &error))
                    qFatal("open: %s", qPrintable(error));
            });
            std::printf("open %.3f ms\n", ms);
        }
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
    const std::vector<int> sizes = BenchMain::sizes(argc, argv, {1000, 10000, 50000});
    QTemporaryDir dir;

    std::vector<Figures> all;
    for (int objects : sizes) {
        all.push_back(measure(objects, dir.path()));
        printRatios(objects, all.back());
    }
    // The hub (one information system every activity uses) against the same
    // project without it, at the largest size: the two opened in turn, so
    // that the machine's load weighs on both alike.
    const int largest = sizes.back();
    const QString hubPath = projectPath(dir.path(), largest, true);
    const QString noHubPath = projectPath(dir.path(), largest, false);
    buildAndSave(generatedSource(largest, false), noHubPath);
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
    if (sizes.size() > 1) {
        std::printf("\ngrowth exponent between sizes (1: linear; limit 1.1)\n");
        for (size_t i = 1; i < sizes.size(); ++i) {
            const double size = std::log(double(sizes[i]) / sizes[i - 1]);
            std::printf("  %d -> %d:", sizes[i - 1], sizes[i]);
            for (const char *step :
                 {"build", "open", "save", "attribute change (model)", "new relation (model)"}) {
                const double ratio = all[i][step] / std::max(all[i - 1][step], 1e-6);
                std::printf("  %s %.2f", step, std::log(ratio) / size);
            }
            std::printf("\n");
        }
    }
    return 0;
}
