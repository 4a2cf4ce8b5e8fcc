/*
 * Turns a document reference's folder and file attributes into a path and hands the file to the
 * desktop's handler. Opening builds the path first, then tests folder, file and kind in turn, each
 * failure ending in a message, and asks the user last. Nothing is kept between calls.
 */
#include "DocReference.h"

#include "AtrId.h"
#include "CObj.h"
#include "CProjDoc.h"

#include "PathUtil.h"

#include "Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Either sign is enough: the file system's execute permission or a listed suffix. The suffix is
// lower-cased first, so "Setup.EXE" is compared as "exe"; new entries must be in lower case.
bool mayRunCode(const QFileInfo &file)
{
    static const QStringList suffixes = {
        QStringLiteral("exe"),      QStringLiteral("com"), QStringLiteral("bat"),
        QStringLiteral("cmd"),      QStringLiteral("sh"),  QStringLiteral("desktop"),
        QStringLiteral("jar"),      QStringLiteral("py"),  QStringLiteral("pl"),
        QStringLiteral("msi"),      QStringLiteral("vbs"), QStringLiteral("js"),
        QStringLiteral("appimage"), QStringLiteral("run"), QStringLiteral("bin")};
    return file.isExecutable() || suffixes.contains(file.suffix().toLower());
}

void tell(const QString &text)
{
    Prompt::current().messageBox(text, MsgBox::Ok | MsgBox::IconError, 0);
}
} // namespace

QString DocReferencePath(CProjDoc *doc, const CObj *reference)
{
    const QString file = reference->GetAtrValueText(AtrId::DocFile).trimmed();
    if (file.isEmpty())
        return QString();
    const QString folder = reference->GetAtrValueText(AtrId::DocFolder).trimmed();
    QString path = folder.isEmpty() ? file : JoinPath(folder, file);
    // With the project at /p/x.prj, "docs/a.pdf" is looked for below /p. Without a project path it
    // stays relative, and QFileInfo then resolves it against the process's working directory.
    if (QDir::isRelativePath(path) && doc && !doc->GetPathName().isEmpty())
        path = JoinPath(QFileInfo(doc->GetPathName()).absolutePath(), path);
    return path;
}

void OpenDocReference(CProjDoc *doc, const CObj *reference)
{
    if (!reference)
        return;
    const QString path = DocReferencePath(doc, reference);
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // The folder is tested first, since a missing folder also makes the file test fail and would
    // be reported as a missing file.
    if (!info.dir().exists()) {
        tell(QStringLiteral("Folder of file '%1' not found!").arg(path));
        return;
    }
    if (!info.exists()) {
        tell(QStringLiteral("File '%1' not found!").arg(path));
        return;
    }
    if (mayRunCode(info)) {
        tell(QStringLiteral("'%1' is a program or script; it is not started from a project.")
                 .arg(path));
        return;
    }
    const int answer = Prompt::current().messageBox(QStringLiteral("Open '%1'?").arg(path),
                                                    MsgBox::YesNo | MsgBox::IconQuestion, 0);
    if (answer != MsgBox::IdYes)
        return;
    if (!Prompt::current().openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        tell(QStringLiteral("Unknown Error!"));
}
