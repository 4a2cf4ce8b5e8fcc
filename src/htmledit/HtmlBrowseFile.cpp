/*
 * Works out where a file chooser for a reference field opens, which file types it offers, and
 * which folder was last used. The remembered folder goes into the start folder's choice through
 * the caller, as the functions don't call one another for it. The memory is a table in the
 * process, lost when the program ends.
 */
#include "HtmlBrowseFile.h"

#include <HtmlText.h>

#include <PathUtil.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace HtmlBrowseFile {

namespace {

// Two folders per project, for the life of the program: pictures and the
// rest.
QHash<QString, QString> &remembered()
{
    static QHash<QString, QString> folders;
    return folders;
}

// Link and frame fields share the "other:" entry; the prefix keeps it apart from the same
// project's picture folder.
QString key(const QString &project, int controlId)
{
    return (controlId == PictureField ? QStringLiteral("picture:") : QStringLiteral("other:"))
           + project;
}

} // namespace

QString StartFolder(const QString &field, const QString &documentFolder,
                    const QString &rememberedFolder)
{
    const QString text = field.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("undefined"), Qt::CaseInsensitive) == 0)
        return rememberedFolder.isEmpty() ? documentFolder : rememberedFolder;
    const QUrl url(text);
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).path();
    QString path = text;
    UrlDecodeSpaces(path);
    path = QDir::fromNativeSeparators(path);
    QString folder =
        path.contains(QLatin1Char('/')) ? path.left(path.lastIndexOf(QLatin1Char('/'))) : QString();
    // The second test catches drive paths such as "C:/pics/a.gif" where the platform doesn't count
    // them as absolute; they must not be joined to the document's folder.
    if (QDir::isAbsolutePath(path) || path.contains(QLatin1String(":/")))
        return folder;
    // With the document in /site/sub, "../pics/a.gif" leaves "../pics" and gives /site/pics; a
    // bare "a.gif" leaves no folder and gives /site/sub.
    return QDir::cleanPath(JoinPath(documentFolder, folder));
}

QString Filter(int controlId)
{
    QString filter;
    if (controlId == PictureField)
        filter = QStringLiteral("GIF and JPEG (*.gif *.jpg);;Bitmap (*.bmp);;Windows Metafile "
                                "(*.wmf);;");
    else if (controlId == LinkField || controlId == FrameField)
        filter = QStringLiteral("HTML files (*.htm *.html);;");
    return filter + QStringLiteral("All files (*)");
}

QString Remembered(const QString &project, int controlId)
{
    // Nothing remembered yet gives an empty string, which StartFolder answers with the document's
    // folder.
    return remembered().value(key(project, controlId));
}

void Remember(const QString &project, int controlId, const QString &folder)
{
    remembered().insert(key(project, controlId), folder);
}

} // namespace HtmlBrowseFile
