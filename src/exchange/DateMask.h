#pragma once

#include <OleDate.h>

#include <QString>

// Reads a date written by a file specification's strftime mask (%d %m %y %Y
// %H %M %S and literal text, as CIEFileSpec::BuildDateMasks makes it). A
// two-digit year below 69 lies in the 2000s, from 69 on in the 1900s. An
// invalid date is answered for text that does not fit the mask or names no
// day (31 February).
OleDate ParseDateByMask(const QString &text, const QString &formatMask);
