#pragma once

#include <QObject>
#include <QString>

class CHtmlEditViewZun2;
class QMimeData;
struct HtmlFragment;

// The editor view's clipboard commands: Cut, Copy, Delete, Paste and Paste
// Special, carried out on the document trees by one handler, each change one
// undo step that the surface then shows; the surface's own clipboard commands
// are never used. The same handler inserts a picture file the user chooses
// (Insert Picture), which pastes a file rather than the clipboard. Image maps travel with the
// pictures that use them, a diagram picture keeps its own element, references follow the receiving
// page, and model objects copied in the project's other views are pasted
// through the Insert Object-data dialog.
class HtmlEditClipboard : public QObject
{
public:
    explicit HtmlEditClipboard(CHtmlEditViewZun2 &view);

    // The one handler of the clipboard commands (by command id).
    void OnControlCommand(int id);
    // Paste of the desktop's primary selection (a middle click), as Paste
    // takes the clipboard; false when there is none or nothing was pasted.
    bool pastePrimarySelection();
    bool isEnabled(int id) const;

private:
    bool usable() const;
    bool hasExtent() const;
    bool copySelection(HtmlFragment *copied);
    bool deleteSelection(const HtmlFragment &selected);
    // Delete (forward) and Backspace: the selection, else what stands beside
    // the caret.
    void deleteAtSelection(bool forward);
    bool paste(bool textOnly, const QMimeData *data);
    bool pasteModelObjects();
    // Model objects copied in this project's other views.
    bool ownModelObjects(const QMimeData *data) const;
    // The link a copied page of the project's sites gives in the active
    // document; empty when the data holds none.
    QString siteLinkHtml(const QMimeData *data) const;
    bool pasteSiteLink();
    bool insertPicture();

    CHtmlEditViewZun2 &m_view;
};
