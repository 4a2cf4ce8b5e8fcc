/*
 * Addresses a dialog's controls by number, keeping the id as decimal text in the widget's object
 * name. SetDlgItemId writes that name and GetDlgItem searches the dialog's descendants for it; the
 * button, text and message helpers all go through GetDlgItem, so a control needs its id set before
 * they can find it.
 */
#include "DlgItem.h"

#include "NumberedMessages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

void SetDlgItemId(QWidget *control, int id)
{
    if (control)
        control->setObjectName(QString::number(id));
}

int GetDlgItemId(const QWidget *control)
{
    // toInt reports failure for an empty or non-numeric name, so widgets named in some other way
    // answer 0 as well.
    bool ok = false;
    const int id = control ? control->objectName().toInt(&ok) : 0;
    return ok ? id : 0;
}

QPushButton *GetDlgButton(const QWidget *dialog, int id)
{
    return qobject_cast<QPushButton *>(GetDlgItem(dialog, id));
}

QPushButton *MakeDlgButton(const QString &text, int id, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    SetDlgItemId(button, id);
    button->setAutoDefault(false);
    return button;
}

QWidget *GetDlgItem(const QWidget *dialog, int id)
{
    // 0 is what GetDlgItemId answers for a widget without an id, so it is not searched for.
    if (!dialog || id == 0)
        return nullptr;
    return dialog->findChild<QWidget *>(QString::number(id));
}

QString GetDlgItemText(const QWidget *dialog, int id)
{
    QWidget *control = GetDlgItem(dialog, id);
    // qobject_cast gives null for a null pointer too, so a missing control falls through all the
    // casts to the empty text.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(control))
        return edit->toPlainText();
    if (auto *edit = qobject_cast<QTextEdit *>(control))
        return edit->toPlainText();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    return QString();
}

bool IsDdxTextEmpty(const QWidget *dialog, int id)
{
    return GetDlgItemText(dialog, id).isEmpty();
}

void ShowFieldMsg(QWidget *dialog, int id, const QString &fieldName)
{
    QWidget *control = GetDlgItem(dialog, id);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    ShowMsg1(107, Variant::fromString(FieldMsgParam(fieldName)), 0, false, control == nullptr);
}
