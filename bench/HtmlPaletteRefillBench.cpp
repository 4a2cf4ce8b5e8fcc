// The HTML properties palette refilled after a selection change, as the
// editor does on every report of the surface: the page chosen for the new
// selection and loaded from its element. The page is about 1 MB with 5 000
// own elements and 100 pictures; each run moves the selection between two
// elements of one kind, so that every refill loads its page anew.
#include "BenchMain.h"
#include "LargeProjectSupport.h"

#include "CHtmlEditViewZun2.h"
#include "CHtmlPPEmpty.h"
#include "CHtmlPropMF.h"
#include "HtmlPalettePage.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"

#include "CProjDoc.h"
#include "HtmlDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int ElementCount = 5000;
constexpr int PictureEvery = 50;

QByteArray page()
{
    QByteArray html = "<html xmlns:zun=\"http://www.kalvenorium.example/zun\"><head><title>Units"
                      "</title></head><body>\n";
    const QByteArray filler(150, 'x');
    for (int i = 0; i < ElementCount; ++i) {
        const QByteArray n = QByteArray::number(i);
        html += "<p id=\"p" + n + "\">" + filler
                + " <zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\"" + n
                + "\" href=\"1\"><b id=\"o" + n + "\">Name " + n + "</b></zun:atr> end</p>\n";
        if (i % PictureEvery == 0)
            html += "<p><img id=\"i" + n + "\" src=\"pic" + n
                    + ".gif\" width=\"100\" height=\"50\""
                      " usemap=\"#m"
                    + n + "\"><map name=\"m" + n
                    + "\"><area shape=\"rect\" coords=\"1,2,3,4\" href=\"a.htm\"></map></p>\n";
    }
    return html + "</body></html>\n";
}

// An editor view of the page, without its surface: the palette reads the
// trees and the selection, which is all a refill looks at. Made once and
// kept to the end of the process (widgets cannot outlive the application
// that a static would outlive).
struct Editor
{
    std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
    CProjDoc doc;
    QTemporaryDir folder;
    CHtmlEditViewZun2 *view = new CHtmlEditViewZun2;
    QString path;
    qint64 bytes = 0;

    Editor()
    {
        if (!scope)
            qFatal("no dictionary");
        doc.OnNewDocument();
        doc.AddView(view);
        path = folder.filePath(QStringLiteral("units.htm"));
        QFile file(path);
        const QByteArray html = page();
        bytes = html.size();
        if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
            qFatal("cannot write the page");
        file.close();
        QByteArray served;
        QByteArray type;
        if (!view->serveSurface(path, &served, &type))
            qFatal("cannot read the page");
    }
    uint64_t idOf(const QString &id) const
    {
        for (const HtmlElement &element : view->document(path)->all())
            if (element.attribute(QStringLiteral("id")) == id)
                return HtmlSurfaceIds::idOf(element.node());
        qFatal("no element %s", qPrintable(id));
    }
};

Editor &editor()
{
    static Editor *made = new Editor;
    return *made;
}

void refill(benchmark::State &state, const QString &first, const QString &second, bool whole,
            CHtmlPropMF::Kind kind)
{
    Editor &e = editor();
    const uint64_t ids[] = {e.idOf(first), e.idOf(second)};
    int turn = 0;
    for (auto _ : state) {
        e.view->SetSelectedHTMLEl(e.path, ids[turn], whole);
        turn = 1 - turn;
    }
    // A kind the palette has no page for shows the empty page.
    CHtmlPropMF *palette = CHtmlPropMF::of(&e.doc);
    HtmlPalettePage *shown = palette && palette->page(kind) ? palette->page(kind)
                             : palette                      ? palette->emptyPage()
                                                            : nullptr;
    if (!palette || palette->currentPage() != shown)
        state.SkipWithError("the palette did not show the page");
    state.counters["page KB"] = double(e.bytes) / 1024.0;
}

void BM_RefillMetadataPage(benchmark::State &state)
{
    refill(state, QStringLiteral("o2500"), QStringLiteral("o4999"), false, CHtmlPropMF::Metadata);
}
void BM_RefillPicturePage(benchmark::State &state)
{
    refill(state, QStringLiteral("i2500"), QStringLiteral("i4950"), true, CHtmlPropMF::Picture);
}
void BM_RefillTextPage(benchmark::State &state)
{
    refill(state, QStringLiteral("p2500"), QStringLiteral("p4999"), false, CHtmlPropMF::Text);
}

BENCHMARK(BM_RefillMetadataPage)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_RefillPicturePage)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_RefillTextPage)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::runBenchmarks(argc, argv);
}
