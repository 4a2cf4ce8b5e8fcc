/*
 * Reads whole numbers from line edits; the optional variant deals with the blank field itself and
 * leaves parsing, range check and message to ReadFieldRange.
 */
#include "DlgFieldRange.h"

#include <Prompt.h>

#include <QLineEdit>

bool ReadFieldRange(QLineEdit *field, int low, int high, int *out)
{
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    // Both bounds are allowed, and out is written only here, so a rejected entry leaves the
    // caller's value alone.
    if (ok && value >= low && value <= high) {
        *out = value;
        return true;
    }
    Prompt::current().messageBox(
        QStringLiteral("Please enter an integer between %1 and %2.").arg(low).arg(high),
        MsgBox::Ok | MsgBox::IconWarning, 0);
    field->setFocus();
    field->selectAll();
    return false;
}

bool ReadOptionalFieldRange(QLineEdit *field, int low, int high, QString *out)
{
    if (field->text().trimmed().isEmpty()) {
        out->clear();
        return true;
    }
    int value = 0;
    if (!ReadFieldRange(field, low, high, &value))
        return false;
    *out = QString::number(value);
    return true;
}
