#pragma once
// What the benchmarks of large generated projects share: the median of
// several timed runs, and the program's classes and shipped dictionary made
// ready as the program makes them.
#include "DiagramClasses.h"
#include "ViewsClasses.h"

#include "DictFile.h"
#include "ModelClasses.h"
#include "TypeDictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// The median of `runs` runs of f, in milliseconds.
inline double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Registers the persistent classes and installs "Obj.zun" from the program's
// folder; null (after a message) when it cannot be read.
inline std::unique_ptr<TypeDictionaryScope> installProgramDictionary()
{
    registerModelClasses();
    registerDiagramClasses();
    registerViewsClasses();
    DictFile::Contents dict;
    QString error;
    const QString dictPath = QCoreApplication::applicationDirPath() + QStringLiteral("/Obj.zun");
    if (DictFile::readFile(
            dictPath, [](uint32_t) { return true; }, &dict, &error)
        != DictFile::Status::Ok) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(dictPath), qPrintable(error));
        return nullptr;
    }
    return std::make_unique<TypeDictionaryScope>(std::move(dict.dictionary));
}
