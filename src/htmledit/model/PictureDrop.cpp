/*
 * Decides whether dragged files may be dropped on a page and turns them into IMG markup.
 * PictureDropEffect() and DroppedPicturesHtml() apply the same test for a local picture file, and
 * the latter gets each SRC from PictureReference().
 */
#include "PictureDrop.h"

#include "DocumentReferences.h"

#include <HtmlText.h>

#include <PathUtil.h>

#include <QFileInfo>

bool IsPictureFile(const QString &path)
{
    static const QStringList suffixes{QStringLiteral("gif"), QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                      QStringLiteral("png")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

int PictureDropEffect(const QList<QUrl> &urls, bool control)
{
    if (urls.isEmpty())
        return 0;
    // One unsuitable file refuses the whole drag here, whereas DroppedPicturesHtml() skips such a
    // file and keeps the others.
    for (const QUrl &url : urls) {
        if (!url.isLocalFile() || !IsPictureFile(url.toLocalFile()))
            return 0;
    }
    return control ? 1 : 2;
}

QString PictureReference(const QUrl &url, const QString &folder, bool *absolute)
{
    // MakeRelativePath() rewrites src in place, and its result decides whether src or the full URL
    // is returned.
    QString src = url.toLocalFile();
    *absolute = !MakeRelativePath(&src, folder);
    return *absolute ? url.toString(QUrl::FullyEncoded) : WrittenReference(src);
}

QString DroppedPicturesHtml(const QList<QUrl> &urls, const QString &folder, QStringList *absolute)
{
    QString html;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile() || !IsPictureFile(url.toLocalFile()))
            continue;
        bool outside = false;
        const QString src = PictureReference(url, folder, &outside);
        if (outside && absolute)
            absolute->append(url.toLocalFile());
        html += QStringLiteral("<IMG src=\"") + HtmlEscape(src) + QStringLiteral("\">");
    }
    return html;
}
