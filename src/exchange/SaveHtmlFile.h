#pragma once

#include <QByteArray>
#include <QString>

// Writes an edited HTML document back over its file. The new text goes to a
// temporary file beside it that takes the file's place only when it is
// complete, so the old file stays whole through every failure and no backup
// is left behind. False with the reason in *error: "Save Failed! - 1" for a
// path without a file extension, the system's text and " (" + path + ")" when
// the file is not there or cannot be written.
bool SaveHtmlFile(const QString &path, const QByteArray &html, QString *error);
