// Large generated projects (tools/projectgen) at several sizes, each step
// measured in the same run beside what bounds it: building through the model
// beside opening the built file, opening beside reading its main stream, saving
// beside copying the file, and one edit (an attribute change and a new
// relation, each its own undo transaction). Prints, per size, the figures and
// their ratios, and between sizes the growth exponent of each step.
//
//   LargeProjectBench [<objects>...]     (default 1000 10000 50000)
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
#include "UndoTransaction.h"

#include "CompoundFile.h"
#include "Variant.h"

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

Figures measure(int objects, const QString &folder, bool hub = true)
{
    Figures f;
    ProjectShape shape;
    shape.objects = objects;
    shape.hub = hub;
    const QString source = GenerateProjectSource(shape);
    const QString path = folder + QStringLiteral("/Gen%1.prj").arg(objects);
    const QString copyPath = folder + QStringLiteral("/Copy%1.prj").arg(objects);
    const int runs = objects <= 10000 ? 5 : 3;

    f["build"] = medianMs(1, [&] {
        CProjDoc doc;
        doc.OnNewDocument();
        QString error;
        if (!DemoBuilder(&doc).build(source, &error))
            qFatal("build: %s", qPrintable(error));
        if (!doc.OnSaveDocument(path, &error))
            qFatal("save: %s", qPrintable(error));
    });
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
            if (rel->m_type && rel->m_target && rel->m_target->GetName().startsWith(QLatin1String("Activity")))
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
    const std::vector<int> sizes = BenchMain::sizes(argc, argv, {1000, 10000, 50000});

    const std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
    if (!scope)
        return 2;
    QTemporaryDir dir;

    std::vector<Figures> all;
    for (int objects : sizes) {
        all.push_back(measure(objects, dir.path()));
        printRatios(objects, all.back());
    }
    // The hub (one information system every activity uses) against the same
    // project without it, at the largest size.
    Figures noHub = measure(sizes.back(), dir.path(), false);
    std::printf("\n%d objects without the hub: open %.3f ms, with it %.3f ms (%+.1f %%; limit +10 %%)\n",
                sizes.back(), noHub["open"], all.back()["open"],
                100.0 * (all.back()["open"] / noHub["open"] - 1.0));
    if (sizes.size() > 1) {
        std::printf("\ngrowth exponent between sizes (1: linear; limit 1.1)\n");
        for (size_t i = 1; i < sizes.size(); ++i) {
            const double size = std::log(double(sizes[i]) / sizes[i - 1]);
            std::printf("  %d -> %d:", sizes[i - 1], sizes[i]);
            for (const char *step : {"build", "open", "save", "attribute change (model)",
                                     "new relation (model)"}) {
                const double ratio = all[i][step] / std::max(all[i - 1][step], 1e-6);
                std::printf("  %s %.2f", step, std::log(ratio) / size);
            }
            std::printf("\n");
        }
    }
    return 0;
}
