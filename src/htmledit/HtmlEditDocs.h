#pragma once

#include <QString>
#include <QStringList>

// The documents an HTML editor view shows (one page, or a frameset with its
// frames: the top document first), named by the absolute paths of their
// URLs, and the caption of the editor's frame.

// The absolute path of a document's URL: "%20" decoded and the scheme cut off;
// only its folder (query and anchor dropped) unless withFile is set.
QString GetAbsDocDirFile(const QString &url, bool withFile);

// The position of the document with that path among the documents' URLs
// (either separator, any case), or -1.
int GetDocPos(const QStringList &documentUrls, const QString &path);

// What the caption of an editor frame says.
struct HtmlEditCaption
{
    QString projectTitle;
    bool hasSite = false;
    QString siteName;      // the site's name as lists show it
    QString relativeDir;   // the top document's folder within the site
    QString fileName;      // the top document's file
    int documentCount = 1; // more than one: a frameset
    QString activeUrl;     // the active frame's document, when known
    bool undoable = false; // " *" marks changes that can be undone
};
QString HtmlEditCaptionText(const HtmlEditCaption &caption);
