#pragma once

class QPushButton;
class QString;
class QWidget;

// Controls of a dialog are found by their numeric control id, kept as the
// widget's object name, so that code can address "control 1107 of this
// dialog" as the dialogs' callers do.
void SetDlgItemId(QWidget *control, int id);
int GetDlgItemId(const QWidget *control); // 0 when the widget has no id
QWidget *GetDlgItem(const QWidget *dialog, int id);
// The control of that id as the class asked for, or null.
template <class T>
T *GetDlgItemAs(const QWidget *dialog, int id)
{
    return qobject_cast<T *>(GetDlgItem(dialog, id));
}
// The push button of that id, or null.
QPushButton *GetDlgButton(const QWidget *dialog, int id);
// A push button with its control id that Enter does not press by default.
QPushButton *MakeDlgButton(const QString &text, int id, QWidget *parent);

// The text of a dialog's text control (line edit, text edit, combo box, label),
// as data exchange would read it; empty when there is no such control.
QString GetDlgItemText(const QWidget *dialog, int id);
// True when the control's text is empty.
bool IsDdxTextEmpty(const QWidget *dialog, int id);

// Focuses the control and shows message 107 ("a required field is empty")
// with the field name in quotes as its parameter. Without such a control the
// message is only made pending.
void ShowFieldMsg(QWidget *dialog, int id, const QString &fieldName);
