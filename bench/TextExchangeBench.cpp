// Text export and import of 50 000 objects, in rows per second, beside
// Python's csv module writing and reading the same rows in the same run.
#include "ImportExternalData.h"
#include "TextExport.h"

#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CIEFileSpec.h"
#include "CProjDoc.h"
#include "ModelClasses.h"
#include "ObjectClasses.h"
#include "TypeDictionary.h"

#include "COutputBar.h"

#include "Prompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int RowCount = 50000;

// A dictionary of one object type with a number, a name and two texts, and a
// project of RowCount such objects; a specification of them in variable layout.
struct Rows
{
    TypeDictionaryScope scope{std::make_unique<TypeDictionary>()};
    CDictObjType *type = nullptr;
    CIEFileSpec spec;
    CProjDoc doc;
    QTemporaryDir dir;
    COutputBar bar;

    CAtrType *addAtr(int32_t id, const char *code, int32_t dataType, int32_t metaType)
    {
        auto atr = std::make_unique<CAtrType>();
        atr->m_id = id;
        atr->m_code = QString::fromLatin1(code);
        atr->m_dataType = dataType;
        atr->m_length = 254;
        atr->m_metaType = metaType;
        atr->m_bin = 0x8;
        CAtrType *added = atr.get();
        scope.dictionary().AtrTypeList.push_back(std::move(atr));
        type->appendAtrType(added);
        CIEFileCol col;
        col.m_attr.set(added);
        col.m_name = added->m_code;
        col.m_maxLength = 254;
        col.m_resultConv = -1;
        spec.m_columns.push_back(col);
        return added;
    }

    Rows()
    {
        registerModelClasses();
        registerObjectClasses();
        auto owned = std::make_unique<CDictObjType>();
        type = owned.get();
        type->m_id = 3;
        type->m_name = QStringLiteral("Unit");
        type->m_typeCode = 1;
        type->setFlag(CObjType::FlagKeyNumber, true);
        scope.dictionary().ObjTypeList.push_back(std::move(owned));
        spec.m_objType.set(type);
        spec.m_columnWidth = CIEFileSpec::VariableWidth;
        addAtr(62, "NUMBER", CAtrType::DtNumber, 0);
        addAtr(1001, "NAME", CAtrType::DtString, CAtrType::MetaName);
        addAtr(61, "SHORT_DESC", CAtrType::DtString, 0);
        addAtr(119, "REMARK", CAtrType::DtString, 0);
        doc.setAutoDelete(false);
        for (int i = 1; i <= RowCount; ++i) {
            auto *obj = new CDictObj;
            obj->setId(doc.NewObjId());
            obj->setType(type);
            obj->m_number = i;
            obj->m_name = QStringLiteral("Unit %1; \"quoted\"").arg(i);
            obj->m_text61 = QStringLiteral("A short description of unit %1").arg(i);
            obj->m_text119 = QStringLiteral("Remark %1").arg(i);
            doc.AddObj(obj);
        }
        COutputBar::install(&bar);
    }
    ~Rows() { COutputBar::install(nullptr); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Rows &rows()
{
    static Rows r;
    return r;
}

void BM_TextExport(benchmark::State &state)
{
    Rows &r = rows();
    TextExportRequest request;
    request.doc = &r.doc;
    request.spec = &r.spec;
    request.path = r.path("export.txt");
    for (auto _ : state) {
        QString error;
        if (!ExportTextFile(request, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["rows/s"] = benchmark::Counter(double(RowCount) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImport(benchmark::State &state)
{
    Rows &r = rows();
    TextExportRequest request;
    request.doc = &r.doc;
    request.spec = &r.spec;
    request.path = r.path("import.txt");
    QString error;
    if (!ExportTextFile(request, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<CProjDoc>();
        target->setAutoDelete(false);
        state.ResumeTiming();
        ImportRequest import;
        import.doc = target.get();
        import.folder = r.dir.path();
        import.fileName = QStringLiteral("import.txt");
        import.spec = &r.spec;
        if (!ImportExternalData(import) || target->GetObjList().size() != size_t(RowCount))
            state.SkipWithError("import incomplete");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(RowCount) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// Python's csv module writing and reading the same rows: its own timing of
// each, reported as rows per second.
void BM_PythonCsv(benchmark::State &state)
{
    Rows &r = rows();
    const QString script = QStringLiteral(
        "import csv, sys, time\n"
        "n = int(sys.argv[2])\n"
        "rows = [[str(i), 'Unit %d; \"quoted\"' % i, 'A short description of unit %d' % i,\n"
        "         'Remark %d' % i] for i in range(1, n + 1)]\n"
        "t = time.perf_counter()\n"
        "with open(sys.argv[1], 'w', encoding='cp1252', newline='') as f:\n"
        "    csv.writer(f, delimiter=';', quotechar='\"', quoting=csv.QUOTE_ALL,\n"
        "               lineterminator='\\n').writerows(rows)\n"
        "w = time.perf_counter() - t\n"
        "t = time.perf_counter()\n"
        "with open(sys.argv[1], encoding='cp1252', newline='') as f:\n"
        "    back = list(csv.reader(f, delimiter=';', quotechar='\"'))\n"
        "r = time.perf_counter() - t\n"
        "assert back == rows\n"
        "print(n / w, n / r)\n");
    double writeRate = 0;
    double readRate = 0;
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), script, r.path("python.csv"), QString::number(RowCount)});
        if (!python.waitForFinished(120000) || python.exitCode() != 0) {
            state.SkipWithError("python3 failed");
            return;
        }
        const QStringList rates = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char(' '));
        writeRate = rates.value(0).toDouble();
        readRate = rates.value(1).toDouble();
    }
    state.counters["write rows/s"] = writeRate;
    state.counters["read rows/s"] = readRate;
}
BENCHMARK(BM_PythonCsv)->Unit(benchmark::kMillisecond)->Iterations(1);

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
