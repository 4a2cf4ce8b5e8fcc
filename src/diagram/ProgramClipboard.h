#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class CDiagObj;
class CObj;
class CProjDoc;
class QMimeData;

// The program's clipboard. A copy or cut holds the chosen elements (the
// held list: their project and their ids, never addresses) and puts on the
// system clipboard the program's own object-list format naming them, with a
// picture of a diagram or of its symbols (SVG and PNG) for other programs.
// A cut element stays alive in its deletion record, so that it can still be
// pasted until a save or the undo limit drops the record.
namespace ProgramClipboard {

// The MIME type of the program's object list.
QString objListFormat();
// Puts the elements on the clipboard under the format (the program's object
// list when empty) and holds them.
void copy(CProjDoc *doc, const std::vector<CObj *> &elements, const QString &format);
// The picture data of a copy: the whole diagram, or some of its symbols.
void addPictures(QMimeData *data, const CDiagObj *diagram, const std::vector<CObj *> &symbols);

// The held list: its project (null when nothing is held) and ids.
CProjDoc *heldDocument();
const std::vector<int32_t> &heldIds();
// The held elements that can still be found: in the project, or kept by a
// deletion record of its undo list. missing counts those found in neither.
std::vector<CObj *> heldElements(int *missing = nullptr);
// Whether the element is alive in its project (not only in an undo record).
bool isLive(const CObj *element);
// Whether the system clipboard offers the program's object list of this
// running program and of the held project.
bool clipboardOffersHeldList();
// A project closes: what it held goes.
void forget(const CProjDoc *doc);

} // namespace ProgramClipboard
