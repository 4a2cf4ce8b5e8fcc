#pragma once

#include <QByteArray>
#include <QString>

// Writes a file that does not exist yet with one open and one write: its
// creation and its bytes take the folder's lock once, where writers filling
// one folder with thousands of files meet. A write that fails removes the
// file, so a failure leaves nothing behind; nothing waits for the disk.
enum class WholeNewFile {
    Written,
    Exists,     // a file of that name exists: nothing was written
    NotCreated, // with the system's reason: the file could not be made
    Failed,     // with the system's reason; nothing is left behind
};
WholeNewFile WriteWholeNewFile(const QString &path, const QByteArray &bytes, QString *errorMessage);
