#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// The number the digits at the end of a text spell ("ab123" gives 123); 0 for
// an empty text or one without trailing digits. Values past the 32-bit range
// stop at its maximum.
int32_t ParseTrailingDigits(const QString &text);

// False, with the message "In een bedrag zijn maximaal 2 decimalen toegestaan!",
// when the amount has more than two characters after its decimal sign; else
// true. The sign is the one given, or the user's locale's when none is given.
bool CheckAmountDecimals(QString *message, const QString &text, QChar decimalSign = QChar());

// A text at least as long as the width is cut to it; a shorter one is padded
// with blanks on the left (mode 1) or on the right (mode 2), other modes only cut.
QString PadToWidth(const QString &text, int width, int mode);

// The part of the text from start, at most count characters (all to the end
// when count is negative); empty when start lies beyond the end.
QString SafeMid(const QString &text, int start, int count = -1);

// A number as the user types it: in the user's own notation, else in the
// program's (a point for decimals). False when the text is no number.
bool ReadUserNumber(const QString &text, double *value);
