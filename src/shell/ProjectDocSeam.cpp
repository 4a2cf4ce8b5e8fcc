/*
 * Answers every attempt to open or save with a warning that names the path and then returns false,
 * so the caller sees a failure and no file is touched.
 */
#include "ProjectDocSeam.h"

#include <Prompt.h>

bool ProjectDocSeam::OnOpenDocument(const QString &path)
{
    Prompt::current().messageBox(
        QStringLiteral("Project files cannot be opened by this version yet (%1).").arg(path),
        MsgBox::Ok | MsgBox::IconWarning, 0);
    return false;
}

bool ProjectDocSeam::OnSaveDocument(const QString &path)
{
    Prompt::current().messageBox(
        QStringLiteral("Project files cannot be saved by this version yet (%1).").arg(path),
        MsgBox::Ok | MsgBox::IconWarning, 0);
    return false;
}
