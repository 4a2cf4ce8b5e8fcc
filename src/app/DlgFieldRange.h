#pragma once

class QLineEdit;
class QString;

// Whole numbers in dialog fields. A value out of its range is told to the
// user and the field gets the focus, so that the dialog stays open on it.
bool ReadFieldRange(QLineEdit *field, int low, int high, int *out);
// The same for a field that may stay empty; a number is written back plain.
bool ReadOptionalFieldRange(QLineEdit *field, int low, int high, QString *out);
