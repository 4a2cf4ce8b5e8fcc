#include "PictureDrop.h"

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
    for (const QUrl &url : urls) {
        if (!url.isLocalFile() || !IsPictureFile(url.toLocalFile()))
            return 0;
    }
    return control ? 1 : 2;
}

QString DroppedPicturesHtml(const QList<QUrl> &urls, const QString &folder, QStringList *absolute)
{
    QString html;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile() || !IsPictureFile(url.toLocalFile()))
            continue;
        QString src = url.toLocalFile();
        if (MakeRelativePath(&src, folder)) {
            UrlEncodeSpaces(src);
        } else {
            src = url.toString(QUrl::FullyEncoded);
            if (absolute)
                absolute->append(url.toLocalFile());
        }
        html += QStringLiteral("<IMG src=\"") + HtmlEscape(src) + QStringLiteral("\">");
    }
    return html;
}
