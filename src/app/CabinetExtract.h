#pragma once

#include <QString>

// Unpacks every file of a cabinet into a destination folder, recreating the
// cabinet's sub-folders and overwriting files of the same name; other files
// there stay. Nothing is written when an entry would land outside the
// destination: an absolute name, "..", or a folder inside the destination
// that is a link to somewhere else. False with the reason in error; a failure
// during the extraction leaves what was extracted so far.
bool ExtractCabinet(const QString &destination, const QString &cabinet, QString &error);
