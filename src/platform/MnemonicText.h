#pragma once

#include <QString>

// A text shown on a button, menu entry or label as it stands: every "&" is
// doubled, so that none is taken for the mark of a shortcut letter.
QString WithoutMnemonics(QString text);
