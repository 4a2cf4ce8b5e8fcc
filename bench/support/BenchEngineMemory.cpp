#include "BenchEngineMemory.h"

#include "BenchEnginePage.h"

#include "ComposedApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// The processes whose parent is pid.
QList<qint64> childProcesses(qint64 pid)
{
    QList<qint64> children;
    const QStringList all =
        QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString &entry : all) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1).toLongLong() == pid)
            children.append(entry.toLongLong());
    }
    return children;
}

// The proportional memory of a process and all its descendants (or of the
// process alone), in MB.
double pssMb(qint64 pid, bool descendants = true)
{
    double kb = 0;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                kb += line.mid(4).trimmed().split(' ').value(0).toDouble();
        }
    }
    if (descendants) {
        for (qint64 child : childProcesses(pid))
            kb += pssMb(child) * 1024.0;
    }
    return kb / 1024.0;
}

// The engine's renderer processes below a process: those its zygote forked
// (their command line is the zygote's until they rename themselves).
int renderers(qint64 pid, bool parentIsZygote = false)
{
    int count = 0;
    for (qint64 child : childProcesses(pid)) {
        if (parentIsZygote) {
            ++count;
            continue;
        }
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(child));
        const bool zygote =
            command.open(QIODevice::ReadOnly) && command.readAll().contains("--type=zygote");
        count += renderers(child, zygote);
    }
    return count;
}

// The proportional memory of the engine's processes below pid by their
// kind, in MB: what the page costs in the renderer apart from the engine's
// fixed processes. (A renderer's command line is its zygote's until it
// renames itself: what the zygote forked is taken for a renderer.)
QHash<QByteArray, double> engineMbByKind(qint64 pid, bool parentIsZygote = false)
{
    QHash<QByteArray, double> mb;
    for (qint64 child : childProcesses(pid)) {
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(child));
        QByteArray kind = "other";
        if (command.open(QIODevice::ReadOnly)) {
            for (const QByteArray &argument : command.readAll().split('\0')) {
                if (argument.startsWith("--type="))
                    kind = argument.mid(7);
            }
        }
        if (parentIsZygote)
            kind = "renderer";
        mb[kind] += pssMb(child, false);
        const QHash<QByteArray, double> below = engineMbByKind(child, kind == "zygote");
        for (auto it = below.begin(); it != below.end(); ++it)
            mb[it.key()] += it.value();
    }
    return mb;
}

} // namespace

BenchEngineMemory BenchEngineMemory::collected(const QList<QWebEnginePage *> &pages)
{
    for (QWebEnginePage *page : pages)
        BenchEnginePage::run(page, QStringLiteral("typeof gc === 'function' && (gc(), true)"));
    ComposedApp::waitFor([] { return false; }, 500);
    const qint64 self = QCoreApplication::applicationPid();
    BenchEngineMemory memory;
    memory.total = pssMb(self);
    memory.program = pssMb(self, false);
    memory.byKind = engineMbByKind(self);
    return memory;
}

void BenchEngineMemory::count(benchmark::State &state, const BenchEngineMemory &first,
                              const BenchEngineMemory &keys, const BenchEngineMemory &second)
{
    state.counters["PSS MB"] = first.total;
    state.counters["keys MB"] = keys.total - first.total;
    state.counters["view2 MB"] = second.total - keys.total;
    state.counters["program MB"] = first.program;
    state.counters["program keys MB"] = keys.program - first.program;
    state.counters["program view2 MB"] = second.program - keys.program;
    state.counters["renderers"] = renderers(QCoreApplication::applicationPid());
    state.counters["renderer MB"] = first.byKind.value("renderer");
    state.counters["renderer view2 MB"] =
        second.byKind.value("renderer") - first.byKind.value("renderer");
    state.counters["gpu MB"] = first.byKind.value("gpu-process");
    state.counters["engine other MB"] =
        first.byKind.value("utility") + first.byKind.value("zygote") + first.byKind.value("other");
}
