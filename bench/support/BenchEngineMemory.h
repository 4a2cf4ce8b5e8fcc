#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

class QWebEnginePage;

namespace benchmark {
class State;
}

// The memory of this process and of the web engine's processes below it, as
// the editor's benchmarks count it: proportional set sizes (PSS), in MB.
struct BenchEngineMemory
{
    double total = 0;   // this process and all the engine's processes
    double program = 0; // this process alone
    // The engine's processes by kind: "renderer", "gpu-process", "utility",
    // "zygote", "other".
    QHash<QByteArray, double> byKind;

    // Taken once the engine's garbage of each page is collected: what the
    // figures hold then is what the pages keep, not what a collection would
    // free at some later time. (The engine must run with
    // --js-flags=--expose-gc.)
    static BenchEngineMemory collected(const QList<QWebEnginePage *> &pages);

    // The figures of a page opened, typed into and opened again in a second
    // view: PSS MB (first), keys MB and view2 MB (what each step added),
    // the same for the program's own process, the renderers running now,
    // and the first view's engine by kind with what the second view added
    // to the renderer.
    static void count(benchmark::State &state, const BenchEngineMemory &first,
                      const BenchEngineMemory &keys, const BenchEngineMemory &second);
};
