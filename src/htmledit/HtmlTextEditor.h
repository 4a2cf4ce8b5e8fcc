#pragma once

#include <QString>
#include <QStringList>

// A file opened for the user in a text editor: the one $VISUAL or $EDITOR
// names, else a desktop text editor found on the path. The file is handed
// over as one argument of its own, never through a command line that a
// shell would read.
namespace HtmlTextEditor {

// The program and its arguments that open the file; empty when no text
// editor is known.
QStringList command(const QString &path);
// Starts the editor on the file; false, with the reason, when none could be
// started.
bool open(const QString &path, QString *error);

} // namespace HtmlTextEditor
