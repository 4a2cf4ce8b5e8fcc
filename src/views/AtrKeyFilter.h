#pragma once

#include <QObject>

class QChar;

// Which typed characters a field of an attribute's data type takes: all for
// text; digits, the locale's sign, decimal point, thousands separator and
// currency symbol for numbers and amounts; digits, space, "-" and "/" for
// dates. Backspace and "." always pass; other data types take nothing.
bool AtrCharAllowed(int dataType, QChar c);

// Installed on an edit: typed characters its data type does not take are
// dropped with a beep.
class AtrKeyFilter : public QObject
{
public:
    AtrKeyFilter(int dataType, QObject *parent) : QObject(parent), m_dataType(dataType) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_dataType;
};
