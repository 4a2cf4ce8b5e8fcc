/*
 * Reduces document URLs to plain paths, finds a document among them by path, and composes the
 * editor frame's caption. GetDocPos runs each URL through GetAbsDocDirFile, so both sides are
 * compared as paths without a scheme.
 */
#include "HtmlEditDocs.h"

#include <HtmlText.h>

#include <PathUtil.h>

QString GetAbsDocDirFile(const QString &url, bool withFile)
{
    QString path = url;
    UrlDecodeSpaces(path);
    CutUrlScheme(&path);
    if (withFile)
        return path;
    QString folder;
    SplitPath(path, &folder, nullptr);
    return folder;
}

int GetDocPos(const QStringList &documentUrls, const QString &path)
{
    // Only the separators of the wanted path are unified; it is not decoded, so it must come as a
    // plain path. With duplicates the first position wins.
    QString wanted = path;
    wanted.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (int i = 0; i < documentUrls.size(); ++i) {
        QString candidate = GetAbsDocDirFile(documentUrls.at(i), true);
        candidate.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString HtmlEditCaptionText(const HtmlEditCaption &c)
{
    const QString relative =
        c.relativeDir.isEmpty() ? c.fileName : JoinPath(c.relativeDir, c.fileName);
    // A project "Shop" with site "Main", one document "index.htm", no relative folder and undoable
    // changes reads: HTML Edit View - Shop; Site 'Main'; Document 'index.htm' *
    QString text = QStringLiteral("HTML Edit View - ") + c.projectTitle
                   + (c.hasSite ? QStringLiteral("; Site '") + c.siteName + QLatin1Char('\'')
                                : QStringLiteral("; Templates"));
    if (c.documentCount < 2) {
        text += QStringLiteral("; Document '") + relative + QLatin1Char('\'');
    } else {
        text += QStringLiteral("; TopDocument '") + relative + QLatin1Char('\'');
        // The active frame is named by its file name alone, without its folder.
        if (!c.activeUrl.isEmpty()) {
            QString active = c.activeUrl;
            UrlDecodeSpaces(active);
            QString name;
            SplitPath(active, nullptr, &name);
            text += QStringLiteral("; Active Document '") + name + QLatin1Char('\'');
        }
    }
    if (c.undoable)
        text += QStringLiteral(" *");
    return text;
}
