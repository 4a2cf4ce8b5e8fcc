#pragma once

#include <QMap>
#include <QStringList>

#include <functional>

class CDiagDropSource;
class HtmlPalettePage;
class QComboBox;
class QLineEdit;
class QToolButton;

// The controls of the table and text pages of the HTML properties palette
// beyond their fields: the buttons beside a field that fill it and write it
// as leaving it would (a colour, a file, a target picked by dragging).
namespace HtmlPageControls {

// A text field of that control id (not yet a field of the page).
QLineEdit *lineEdit(HtmlPalettePage *page, int id, bool digitsOnly = false);
// A list of that id; `editable` lets the user type a text of his own.
QComboBox *list(HtmlPalettePage *page, int id, const QStringList &entries, bool editable);

// "Set...": the colour chooser on the colour field, written on OK.
QToolButton *colorButton(HtmlPalettePage *page, int id, int fieldId);
// Paints, beside each "Set..." button (button id -> field id), a sample of
// the colour the field shows.
void paintColorSamples(HtmlPalettePage *page, const QMap<int, int> &buttonFields,
                       const QMap<int, QString> &values);
// The browse icon: the view's file chooser for the field (which writes the
// chosen file's reference).
QToolButton *browseButton(HtmlPalettePage *page, int id, int fieldId);
// The drag icon: a press starts the choose-target drag for the field; the
// field is written when the drag ends. `canStart` may refuse the drag.
QToolButton *dragButton(HtmlPalettePage *page, int id, int fieldId, CDiagDropSource *source,
                        const std::function<bool()> &canStart = {});
// A picture file dropped from the desktop onto the field: its reference,
// relative to the page's document, is written as leaving the field would.
// Other files are refused.
void takePictureFiles(HtmlPalettePage *page, QLineEdit *field);

} // namespace HtmlPageControls
