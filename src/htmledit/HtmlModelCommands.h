#pragma once

#include <HtmlElement.h>

#include <QList>
#include <QString>

class CDictObj;
class CDictVwObj;
class CHtmlEditViewZun2;
struct ObjectDataContext;

// The editor's commands on model data: Insert (meta)data, Update Document,
// Update Diagram and Edit Diagram, and the insertions the dialogs behind
// Insert (meta)data make. Each change is one undo step.
namespace HtmlModelCommands {

enum : int {
    CmdEditDiagram = 33307,
    CmdInsertModelData = 33329,
    CmdUpdateDiagram = 33330,
    CmdUpdateDocument = 33331,
};

void registerOn(CHtmlEditViewZun2 &view);

// Brings every own element of every document of the view up to date from
// the model. False when the view has no site or nothing changed.
bool UpdateDocument(CHtmlEditViewZun2 &view);
// Renews the selected diagram picture and its map; the lookup's reason is
// shown when the picture names no diagram.
bool UpdateDiagram(CHtmlEditViewZun2 &view);
// The diagram or matrix the selected picture shows ("ZUN_" + its page name),
// or null.
CDictVwObj *SelectedDiagram(const CHtmlEditViewZun2 &view);
// Opens the window of the selected picture's diagram.
bool EditDiagram(CHtmlEditViewZun2 &view);
// The opening tag of the own element around the picture selected whole,
// for Copy and Cut to keep with what they copy; empty when there is none.
QString GetZunTagNodig(const CHtmlEditViewZun2 &view);
// Opens the dialog that inserts model data (metadata in a page without a
// site) at the selection.
void InsertModelData(CHtmlEditViewZun2 &view);
// Opens Insert Object-data at the selection for `command` (the command or
// drop that brings the data), with the dragged objects, when there are any,
// as its source. Inside an own element message 125 is shown instead. True
// when the dialog inserted.
bool InsertObjectData(CHtmlEditViewZun2 &view, int command,
                      const QList<const CDictObj *> &dragged = {});

// The folders of the active document's data.
ObjectDataContext DataContext(const CHtmlEditViewZun2 &view);
// Puts the HTML in place of the active document's selection (at its caret),
// removing `removals` of the same document, as one undo step. The file
// references it brings become relative to the document. False when nothing
// could be inserted (the document is as it was).
bool InsertAtSelection(CHtmlEditViewZun2 &view, const QString &html,
                       const QList<HtmlElement> &removals = {});
// InsertAtSelection for the insert dialogs: a failure is reported to the
// user, so that the dialog can end as cancelled with the page as it was.
bool InsertDataAtSelection(CHtmlEditViewZun2 &view, const QString &html);
// Writes the view's picture and inserts it with its map, bound to the view,
// at the selection; pictures of the same name are removed with their maps
// when the user agrees. False when refused, cancelled or not inserted.
bool InsertDiagramPicture(CHtmlEditViewZun2 &view, const CDictObj *diagram);

} // namespace HtmlModelCommands
