#pragma once

// What every fuzz target shares: the entry points libFuzzer calls (the replay
// driver calls them the same way), the Qt application object, a prompt that
// answers without a word, the shipped dictionary and a folder of its own.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace Fuzz {

// The headless application object, settings of its own and the quiet prompt;
// once per process.
void initApp(int *argc, char ***argv);
// initApp and every persistent class registered, as the program starts up
// before it reads the dictionary.
void initClasses(int *argc, char ***argv);
// initClasses and the shipped dictionary
// current, as the program starts up before it opens a project.
void initModel(int *argc, char ***argv);

// Makes the shipped dictionary current afresh when the last input changed it
// (a project adds the attributes it brings), so that every input meets the
// same dictionary.
void restoreDictionary();

// The folder of the shipped data files the targets read against.
QString shippedDir();
// A folder of this process's own, removed when it ends.
QString scratchDir();

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
// Writes the input as the whole file at `path`, for readers that open files;
// false when it could not be written (the input is then skipped).
bool writeFile(const QString &path, const QByteArray &bytes);

// For the replay driver: what is running, written to "crash-<n>" in the
// current folder when a sanitizer ends the process (an empty name: nothing).
void setCurrentInput(const QByteArray &name, const QByteArray &input);

} // namespace Fuzz
