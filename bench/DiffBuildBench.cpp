// Building the differences of two generated projects (tools/projectgen) that
// differ in 1 % of their objects, beside opening both project files in the
// same run. Prints the figures, their ratio and the number of rows found.
//
//   DiffBuildBench [<objects>...]     (default 50000)
#include "BenchMain.h"

#include "DemoBuilder.h"
#include "ProjectGenerator.h"

#include "DiffBuilder.h"
#include "ImportParams.h"

#include "LargeProjectSupport.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include <QTemporaryDir>

namespace {

// Builds the generated project and writes it; every hundredth dictionary
// object of the changed copy gets another short description.
void buildProject(const QString &source, const QString &path, bool changed)
{
    CProjDoc doc;
    doc.OnNewDocument();
    QString error;
    if (!DemoBuilder(&doc).build(source, &error))
        qFatal("build: %s", qPrintable(error));
    if (changed) {
        int n = 0;
        for (const auto &obj : doc.GetObjList()) {
            auto *dictObj = dynamic_cast<CDictObj *>(obj.get());
            if (dictObj && !obj->isKindOf(CDictRel::staticClass()) && n++ % 100 == 0)
                dictObj->setSeldomText(CDictObj::Text61, QStringLiteral("changed"));
        }
    }
    if (!doc.OnSaveDocument(path, &error))
        qFatal("save: %s", qPrintable(error));
}

void measure(int objects, const QString &folder)
{
    ProjectShape shape;
    shape.objects = objects;
    const QString source = GenerateProjectSource(shape);
    const QString sourcePath = folder + QStringLiteral("/Source%1.prj").arg(objects);
    const QString targetPath = folder + QStringLiteral("/Target%1.prj").arg(objects);
    buildProject(source, sourcePath, false);
    buildProject(source, targetPath, true);

    auto src = std::make_unique<CProjDoc>();
    auto tgt = std::make_unique<CProjDoc>();
    const double open = medianMs(1, [&] {
        QString error;
        if (!src->OnOpenDocument(sourcePath, &error) || !tgt->OnOpenDocument(targetPath, &error))
            qFatal("open: %s", qPrintable(error));
    });
    ImportParams params;
    params.source = src.get();
    params.target = tgt.get();
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        if (IsImportOfferedType(type.get()))
            params.types.push_back(type.get());
    }
    size_t rows = 0;
    const double diff = medianMs(3, [&] { rows = FindDifferences(params).size(); });
    std::printf("%d objects (%zu in the list): open both %.0f ms, build the differences %.0f ms "
                "(%.2f of opening), %zu rows\n",
                objects, src->GetObjList().size(), open, diff, diff / open, rows);
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = BenchMain::startApplication(argc, argv);
    const std::vector<int> sizes = BenchMain::sizes(argc, argv, {50000});

    const std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
    if (!scope)
        return 2;
    QTemporaryDir dir;
    for (int objects : sizes)
        measure(objects, dir.path());
    return 0;
}
