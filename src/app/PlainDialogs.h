#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Small questions in plain dialogs, run through the prompt in force like
// every dialog of the program (so tests answer them).
namespace PlainDialogs {

// Asks for a line of text, proposing text; false when cancelled.
bool askText(QWidget *parent, const QString &caption, const QString &label, QString *text);

// Lets the user pick one of the items; the index chosen, -1 when cancelled
// or when there is nothing to choose.
int chooseItem(QWidget *parent, const QString &caption, const QString &label,
               const QStringList &items);

} // namespace PlainDialogs
