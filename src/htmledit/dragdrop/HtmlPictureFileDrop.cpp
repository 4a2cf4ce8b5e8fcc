/*
 * Translates the picture check's numeric answer into a drop action, and on the drop inserts the
 * pictures' HTML at the selection.
 */
#include "HtmlPictureFileDrop.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlModelCommands.h"
#include "PictureDrop.h"

#include <NumberedMessages.h>

#include <QFileInfo>

namespace HtmlPictureFileDrop {

Qt::DropAction Effect(const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers)
{
    // The check answers 1 for a copy and 2 for a move; any other number refuses the drag.
    switch (PictureDropEffect(urls, modifiers & Qt::ControlModifier)) {
    case 1:
        return Qt::CopyAction;
    case 2:
        return Qt::MoveAction;
    default:
        return Qt::IgnoreAction;
    }
}

bool DropFiles(CHtmlEditViewZun2 &view, const QList<QUrl> &urls)
{
    // The files are checked again on the drop: only pictures go in.
    QStringList absolute;
    const QString folder = QFileInfo(view.activeDocumentPath()).path();
    // References are built against the folder of the document holding the caret, so the caret must
    // already be at the drop point.
    const QString html = DroppedPicturesHtml(urls, folder, &absolute);
    if (html.isEmpty() || !HtmlModelCommands::InsertAtSelection(view, html))
        return false;
    // The message comes after the insertion has succeeded; a drop that inserts nothing does not
    // show it.
    if (!absolute.isEmpty())
        ShowMsg(111, 0, true, false);
    return true;
}

} // namespace HtmlPictureFileDrop
