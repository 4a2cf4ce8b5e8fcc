#pragma once

#include <QString>

// The file choice of the editor's dialogs for a reference (a picture's
// source, a link's target): where the chooser opens and what it offers.
namespace HtmlBrowseFile {

// The control ids of the reference fields: a picture's, and two of pages.
enum : int {
    PictureField = 1286,
    LinkField = 1287,
    FrameField = 1296
};

// The folder the chooser opens in for the field's text: the folder last
// chosen for that kind of reference (or the document's folder) when the
// field is empty or "undefined", else the folder of the reference, read
// against the document's folder.
QString StartFolder(const QString &field, const QString &documentFolder,
                    const QString &rememberedFolder);
// The chooser's filter for the field.
QString Filter(int controlId);
// The folder remembered for the field's kind in the project (the project's
// file names it), and remembering another.
QString Remembered(const QString &project, int controlId);
void Remember(const QString &project, int controlId, const QString &folder);

} // namespace HtmlBrowseFile
