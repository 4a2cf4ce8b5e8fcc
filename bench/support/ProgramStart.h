#pragma once

#include <QString>

// How long a user waits from starting the program with a project until its
// window is up with the project open: the program runs as its own process
// (offscreen, with a settings folder of its own) on a private session bus,
// and the time ends at its first answer over the bus that names an open
// project. The program answers only once its start-up has returned to the
// event loop, that is, with its window shown. Negative when it failed.
double startToWindowMs(const QString &program, const QString &project);
