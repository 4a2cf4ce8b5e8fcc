// Update Document on a generated page of about 1 MB with 5 000 own elements
// bound to the objects of a project, every second one of them stale.
#include "HtmlDocument.h"
#include "HtmlDocumentUpdate.h"

#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CProjDoc.h"
#include "ModelClasses.h"
#include "ObjectClasses.h"
#include "TypeDictionary.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ElementCount = 5000;

struct Project
{
    TypeDictionaryScope scope{std::make_unique<TypeDictionary>()};
    CDictObjType *type = nullptr;
    CProjDoc doc;
    QByteArray page;

    Project()
    {
        registerModelClasses();
        registerObjectClasses();
        auto owned = std::make_unique<CDictObjType>();
        type = owned.get();
        type->m_id = 1;
        type->m_name = QStringLiteral("Position");
        type->m_code = QStringLiteral("POSITION");
        type->m_codeShort = QStringLiteral("POS");
        type->m_typeCode = 1;
        type->setFlag(CObjType::FlagKeyNumber, true);
        scope.dictionary().ObjTypeList.push_back(std::move(owned));
        auto name = std::make_unique<CAtrType>();
        name->m_id = 1001;
        name->m_code = QStringLiteral("NAME");
        name->m_dataType = CAtrType::DtString;
        name->m_metaType = CAtrType::MetaName;
        name->m_length = 254;
        type->appendAtrType(name.get());
        scope.dictionary().AtrTypeList.push_back(std::move(name));
        doc.setAutoDelete(false);
        QByteArray html = "<html><head><title>Positions</title></head><body>\n";
        const QByteArray filler(150, 'x');
        for (int i = 1; i <= ElementCount; ++i) {
            auto *obj = new CDictObj;
            obj->setId(doc.NewObjId());
            obj->setType(type);
            obj->m_number = i;
            obj->m_name = QStringLiteral("Position %1").arg(i);
            doc.AddObj(obj);
            const QByteArray shown = i % 2 ? "Stale name" : obj->m_name.toUtf8();
            html += "<p>" + filler + " <zun:atr atrtype=\"name\" objtype=\"POS\" extid_num=\"" +
                    QByteArray::number(i) + "\">" + shown + "</zun:atr></p>\n";
        }
        html += "</body></html>\n";
        page = html;
    }
};

void BM_UpdateDocument(benchmark::State &state)
{
    static Project project;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(project.page);
        state.ResumeTiming();
        QString error;
        if (!UpdateDocumentTags(&project.doc, *page, QString(), nullptr, &error))
            state.SkipWithError("update failed");
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["page KB"] = double(project.page.size()) / 1024.0;
}
BENCHMARK(BM_UpdateDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
