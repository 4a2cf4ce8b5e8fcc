#pragma once

#include <QString>

// How long a user waits from starting the program with a project until its
// window is up with the project open: the program runs as its own process
// (offscreen, with a settings folder of its own) on a private session bus,
// and the time ends at its first answer over the bus that names an open
// project. The program answers only once its start-up has returned to the
// event loop, that is, with its window shown. Negative when it failed.
//
// With `withMemory`, the program's resident memory with its window up, in
// MB: what it holds a second after its window came (VmRSS), its share of it
// (Pss: the pages of libraries other processes map too count in part) and
// the most it held until then (VmHWM). Every figure negative when it failed.
struct ProgramStartFigures
{
    double startMs = -1;
    double residentMb = -1;
    double proportionalMb = -1;
    double peakMb = -1;
};
ProgramStartFigures startProgram(const QString &program, const QString &project,
                                 bool withMemory = true);
