#pragma once

#include <QList>
#include <QUrl>

#include <Qt>

class CHtmlEditViewZun2;

// Picture files dragged from the desktop onto a page.
namespace HtmlPictureFileDrop {

// What a drag of these files may do over the page: nothing unless every one
// is a picture file; a copy with Ctrl held, else a move.
Qt::DropAction Effect(const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers);

// Inserts the picture files among the dropped files at the selection (the
// drop point), relative to its document; message 111 names a picture that
// could only be referred to absolutely. False when none was inserted.
bool DropFiles(CHtmlEditViewZun2 &view, const QList<QUrl> &urls);

} // namespace HtmlPictureFileDrop
