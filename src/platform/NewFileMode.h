#pragma once

#include <QString>

#include <sys/types.h>

// The mode of a new file as the user's programs make it: read and write for
// all, less the process's umask.
mode_t NewFileMode();

// Gives a file that its writer made with a mode of its own (the web engine
// writes its PDF files for the owner alone) the mode of a new file. False when
// the mode could not be set.
bool GiveNewFileMode(const QString &path);
