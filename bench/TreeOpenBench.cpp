// Opening the tree of a large project: only the top level is made, whatever
// the number of objects; opening one group of 50 000 objects is measured
// beside it.
#include "BenchMain.h"

#include "CTreeModel.h"
#include "CTreeVw.h"

#include "CDiagObjType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CProjDoc.h"
#include "ModelClasses.h"
#include "ObjectClasses.h"
#include "TypeDictionary.h"
#include "ViewObjectClasses.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ObjectCount = 50000;

// A dictionary of a few object types and a project of `count` objects spread
// over them, made without undo records (as a loaded project has none).
struct LargeProject
{
    TypeDictionaryScope scope{std::make_unique<TypeDictionary>()};
    std::vector<CDictObjType *> types;
    CProjDoc doc;

    explicit LargeProject(int count)
    {
        registerModelClasses();
        registerObjectClasses();
        registerViewObjectClasses();
        TypeDictionary &dict = scope.dictionary();
        for (int32_t id : {1, 2, 3, 4, 35}) {
            auto type = std::make_unique<CDictObjType>();
            type->m_id = id;
            type->m_name = QStringLiteral("Type %1").arg(id);
            type->m_typeCode = 1;
            types.push_back(type.get());
            dict.ObjTypeList.push_back(std::move(type));
        }
        doc.setAutoDelete(false);
        for (int i = 0; i < count; ++i) {
            auto *obj = new CDictObj;
            obj->setId(doc.NewObjId());
            // Most objects in one type, as units and activities dominate real projects.
            obj->setType(types[size_t(i % 10 == 0 ? 1 + (i / 10) % 4 : 0)]);
            obj->m_name = QStringLiteral("Object %1").arg(ObjectCount - i);
            doc.AddObj(obj);
        }
    }
};

LargeProject &project()
{
    static LargeProject large(ObjectCount);
    return large;
}

void BM_OpenTree(benchmark::State &state)
{
    LargeProject &large = project();
    int itemsMade = 0;
    for (auto _ : state) {
        CTreeVw tree;
        large.doc.AddView(&tree);
        tree.OnInitialUpdate();
        tree.resize(400, 600);
        tree.show();
        QApplication::processEvents();
        itemsMade = tree.model()->counters().itemsMade;
        large.doc.RemoveView(&tree);
    }
    state.counters["objects"] = double(large.doc.GetObjList().size());
    state.counters["items_made"] = itemsMade;
}
BENCHMARK(BM_OpenTree)->Unit(benchmark::kMillisecond);

void BM_OpenLargestGroup(benchmark::State &state)
{
    LargeProject &large = project();
    int shown = 0;
    for (auto _ : state) {
        CTreeModel model(&large.doc);
        model.FillTree();
        const QModelIndex group =
            model.findTypeChild(model.rootIndex(), large.types.front(), TreeNode::Via::None);
        model.fill(group);
        shown = model.rowCount(group);
    }
    state.counters["items"] = shown;
}
BENCHMARK(BM_OpenLargestGroup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::runBenchmarks(argc, argv);
}
