/*
 * Builds the command line for a text editor from the environment or a list of known programs, and
 * starts it detached.
 */
#include "HtmlTextEditor.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

QStringList HtmlTextEditor::command(const QString &path)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // VISUAL goes before EDITOR, and an unset or blank variable gives no words and is passed over.
    for (const char *variable : {"VISUAL", "EDITOR"}) {
        // The variable may hold the program with options of its own.
        QStringList words = QProcess::splitCommand(environment.value(QLatin1String(variable)));
        // EDITOR set to "emacs -nw" gives emacs, -nw and the path. The path is added after the
        // split, so spaces in it do not break it up.
        if (!words.isEmpty()) {
            words.append(path);
            return words;
        }
    }
    for (const char *program : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed",
                                "pluma", "featherpad"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(program));
        if (!found.isEmpty())
            return {found, path};
    }
    return {};
}

// Writes to error only on failure, and then needs it to be a valid pointer.
bool HtmlTextEditor::open(const QString &path, QString *error)
{
    QStringList words = command(path);
    if (words.isEmpty()) {
        *error = QStringLiteral("No text editor is known to open %1: name one in the "
                                "environment variable VISUAL or EDITOR.")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QString program = words.takeFirst();
    // True means that the program started; the editor runs on by itself and nobody waits for it.
    if (!QProcess::startDetached(program, words)) {
        *error = QStringLiteral("The text editor %1 could not be started to open %2.")
                     .arg(program, QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}
