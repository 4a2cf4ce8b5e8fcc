#pragma once

#include <QByteArray>
#include <QString>

// Writes a file that does not exist yet so that it appears under its name
// only once whole: the bytes go into a file without a name in the target's
// folder, which then takes its name in one step. A named part file renamed
// into place would take the folder's lock twice, where writers filling one
// folder with thousands of files meet. Nothing waits for the disk.
enum class WholeNewFile {
    Written,
    Exists,      // a file of that name exists: nothing was written
    Unsupported, // the file system makes no files without a name
    Failed,      // with the system's reason; nothing is left behind
};
WholeNewFile WriteWholeNewFile(const QString &path, const QByteArray &bytes, QString *errorMessage);
