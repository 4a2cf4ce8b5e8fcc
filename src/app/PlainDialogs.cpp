/*
 * Builds a QInputDialog on the stack for each question and runs it through CDlgGen::runModal, not
 * through QInputDialog's static helpers, which would bypass the prompt in force.
 */
#include "PlainDialogs.h"

#include "CDlgGen.h"

#include <QInputDialog>

bool PlainDialogs::askText(QWidget *parent, const QString &caption, const QString &label,
                           QString *text)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(*text);
    // A cancelled dialog leaves the caller's text untouched.
    if (CDlgGen::runModal(dialog) != QDialog::Accepted)
        return false;
    *text = dialog.textValue();
    return true;
}

int PlainDialogs::chooseItem(QWidget *parent, const QString &caption, const QString &label,
                             const QStringList &items)
{
    if (items.isEmpty())
        return -1;
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.first());
    if (CDlgGen::runModal(dialog) != QDialog::Accepted)
        return -1;
    // Items are matched by text, so of equal items the first one's index is answered.
    return int(items.indexOf(dialog.textValue()));
}
