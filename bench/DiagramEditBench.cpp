// The diagram editor's frames: painting a diagram of 200 symbols and 300
// lines at 100 % and at 25 %, and one frame of dragging 50 selected symbols
// (the mouse move and the repaint it asks for). Each is reported as the
// median of its repetitions, per frame. The same painting is measured once
// more on a flow diagram of the program's dictionary, whose 200 activity
// symbols show their names in their templates' text lines.
#include "BenchMain.h"

#include "DemoBuilder.h"
#include "LargeProjectSupport.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"

#include "CAtrType.h"
#include "CDiagObjType.h"
#include "CProjDoc.h"
#include "TypeDictionary.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Columns = 20;
constexpr int Rows = 10;
constexpr int CellX = 2000;
constexpr int CellY = 1500;
constexpr int RectW = 1200;
constexpr int RectH = 600;

// A diagram of Columns x Rows rectangles joined by 300 lines: each to its
// right neighbour, and down from every rectangle of the first five columns...
// enough to make up the count.
struct LargeDiagram
{
    TypeDictionaryScope scope{std::make_unique<TypeDictionary>()};
    CProjDoc doc;
    CDiagObj *diagram = nullptr;
    std::vector<CDiagRelRect *> rects;
    int32_t nextId = 100;

    LargeDiagram()
    {
        doc.setAutoDelete(false);
        TypeDictionary &dict = scope.dictionary();
        auto type = std::make_unique<CDiagObjType>();
        type->m_id = 12;
        type->m_genKind = 3;
        CDiagObjType *diagType = type.get();
        dict.ObjTypeList.push_back(std::move(type));
        diagram = new CDiagObj;
        diagram->setId(nextId++);
        diagram->setType(diagType);
        diagram->setDocument(&doc);
        diagram->SetSize(Size(Columns * CellX + 4000, Rows * CellY + 4000));
        diagram->m_zoom = 100;
        doc.AddObj(diagram);
        const Rect &e = diagram->extent();
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Columns; ++c) {
                auto *s = new CDiagRelRect;
                s->setId(nextId++);
                s->m_pDiagram = diagram;
                const int left = e.left + 1000 + c * CellX;
                const int top = e.top - 1000 - r * CellY;
                s->m_rect = Rect(left, top, left + RectW, top - RectH);
                s->AddToDoc(&doc);
                rects.push_back(s);
            }
        }
        int lines = 0;
        const auto join = [&](CDiagRelRect *a, CDiagRelRect *b) {
            auto *l = new CDiagRelLine;
            l->setId(nextId++);
            l->m_pDiagram = diagram;
            const Rect ra = a->GetRect();
            const Rect rb = b->GetRect();
            if (ra.top == rb.top) {
                const int y = (ra.top + ra.bottom) / 2;
                l->polyline().points() = {Point(ra.right, y), Point(rb.left, y)};
            } else {
                const int x = (ra.left + ra.right) / 2;
                l->polyline().points() = {Point(x, ra.bottom), Point(x, (ra.bottom + rb.top) / 2),
                                          Point((rb.left + rb.right) / 2, (ra.bottom + rb.top) / 2),
                                          Point((rb.left + rb.right) / 2, rb.top)};
            }
            l->setEnd(1, a);
            l->setEnd(2, b);
            l->AddToDoc(&doc);
            ++lines;
        };
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c + 1 < Columns; ++c)
                join(rects[size_t(r * Columns + c)], rects[size_t(r * Columns + c + 1)]);
        }
        for (int i = 0; lines < 300 && i + Columns < int(rects.size()); ++i)
            join(rects[size_t(i)], rects[size_t(i + Columns)]);
    }
};

struct EditorWindow
{
    LargeDiagram large;
    CDiagVw view;

    explicit EditorWindow(int zoom)
    {
        large.diagram->m_zoom = zoom;
        view.setLogPixels(96);
        view.setDiagram(large.diagram);
        view.resize(1280, 960);
        view.show();
        view.OnInitialUpdate();
        QApplication::processEvents();
        view.viewport()->repaint(); // the first paint measures the texts
    }
};

void paintFrame(benchmark::State &state)
{
    EditorWindow window(int(state.range(0)));
    for (auto _ : state)
        window.view.viewport()->repaint();
    state.counters["symbols"] = double(window.large.diagram->symbols().size());
}

void dragFrame(benchmark::State &state)
{
    EditorWindow window(100);
    CDiagVw &view = window.view;
    // The first 50 symbols (three rows from the top-left, which is in view)
    // are selected; the drag holds the first by its middle.
    std::vector<CDiagRelRect *> inView(window.large.rects.begin(), window.large.rects.begin() + 50);
    for (CDiagRelRect *rect : inView)
        view.Select(rect, 0);
    const QPoint start = view.LPtoDP(inView.front()->GetCenter()).toQPoint();
    QMouseEvent press(QEvent::MouseButtonPress, start, view.viewport()->mapToGlobal(start),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    int step = 0;
    for (auto _ : state) {
        const QPoint at = start + QPoint(step % 40, step % 30);
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        view.viewport()->repaint();
    }
    state.counters["selected"] = double(view.selection().size());
}

// A flow diagram of 200 activities in 10 rows of 20, with names long enough
// to break over lines, and 300 flows: each activity to its right neighbour,
// and down from the first ones until the count is made up.
struct NamedDiagramWindow
{
    std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
    CProjDoc doc;
    CDiagVw view;

    explicit NamedDiagramWindow(int zoom)
    {
        if (!scope)
            qFatal("no dictionary");
        doc.OnNewDocument();
        DemoBuilder builder(&doc);
        QStringList model{QStringLiteral("diagram fdi FDI \"Paint\"")};
        for (int i = 0; i < Columns * Rows; ++i) {
            model << QStringLiteral("object a%1 ACT \"Activity %1: check the order against "
                                    "the customer's credit limit\"")
                         .arg(i);
        }
        std::vector<std::pair<int, int>> flows;
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c + 1 < Columns; ++c)
                flows.emplace_back(r * Columns + c, r * Columns + c + 1);
        }
        for (int i = 0; flows.size() < 300 && i + Columns < Columns * Rows; ++i)
            flows.emplace_back(i, i + Columns);
        for (size_t f = 0; f < flows.size(); ++f)
            model << QStringLiteral("relation f%1 FLO a%2 a%3")
                         .arg(f)
                         .arg(flows[f].first)
                         .arg(flows[f].second);
        QString error;
        if (!builder.build(model.join(QLatin1Char('\n')), &error))
            qFatal("%s", qPrintable(error));

        CDiagObj *diagram = nullptr;
        for (const auto &obj : doc.GetObjList()) {
            if (auto *d = dynamic_cast<CDiagObj *>(obj.get()))
                diagram = d;
        }
        diagram->SetSize(Size(Columns * CellX + 4000, Rows * CellY + 4000));
        const Rect &e = diagram->extent();
        QStringList shapes;
        for (int i = 0; i < Columns * Rows; ++i) {
            shapes << QStringLiteral("symbol s%1 fdi S24 a%1 %2 %3 %4 %5")
                          .arg(i)
                          .arg(e.left + 1000 + (i % Columns) * CellX)
                          .arg(e.top - 1000 - (i / Columns) * CellY)
                          .arg(RectW)
                          .arg(RectH);
        }
        for (size_t f = 0; f < flows.size(); ++f)
            shapes << QStringLiteral("line l%1 fdi S93 f%1 s%2 s%3")
                          .arg(f)
                          .arg(flows[f].first)
                          .arg(flows[f].second);
        if (!builder.build(shapes.join(QLatin1Char('\n')), &error))
            qFatal("%s", qPrintable(error));
        diagram->m_zoom = zoom;
        view.setLogPixels(96);
        view.setDiagram(diagram);
        view.resize(1280, 960);
        view.show();
        view.OnInitialUpdate();
        QApplication::processEvents();
        view.viewport()->repaint(); // the first paint lays the texts out
    }
};

void paintNamedFrame(benchmark::State &state)
{
    NamedDiagramWindow window(int(state.range(0)));
    for (auto _ : state)
        window.view.viewport()->repaint();
}

} // namespace

BENCHMARK(paintNamedFrame)
    ->Arg(100)
    ->Arg(25)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(paintFrame)
    ->Arg(100)
    ->Arg(25)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(dragFrame)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    return BenchMain::runBenchmarks(argc, argv);
}
