#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Picture files dropped from the desktop onto a page: each becomes an IMG
// whose SRC is relative to the page's folder. Only pictures are taken:
// files ending in gif, jpg, jpeg, bmp or png (any case).

bool IsPictureFile(const QString &path);

// The effect a drag of these files has over a page: none (0) when one of
// them is no local picture file, else a copy (1) with Ctrl held and a move
// (2) without. No files: none.
int PictureDropEffect(const QList<QUrl> &urls, bool control);

// The reference to a picture file from a page in `folder`: relative, its
// blanks as "%20"; a file that cannot be reached relatively (another drive,
// another root) keeps its "file:" address, and `absolute` says so.
QString PictureReference(const QUrl &url, const QString &folder, bool *absolute);

// The IMG elements of the dropped picture files (others are left out), with
// their SRC relative to `folder`. A file that cannot be reached relatively
// (another drive, another root) keeps its "file:" address and is named in
// `absolute`.
QString DroppedPicturesHtml(const QList<QUrl> &urls, const QString &folder,
                            QStringList *absolute = nullptr);
