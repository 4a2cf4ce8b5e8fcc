#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;

// Creates every missing folder of a "/" path up to its last "/"; the part after
// it is a file name and is not created (so a folder path ends with "/"). Answers
// 0, or the errno of the first folder that could not be created.
int MakeDirs(const QString &path);

// Reads n bytes (at most 4) and forms a little-endian integer of them, the last
// byte read being the most significant; 0 when nothing could be read.
int32_t ReadFileInt(QIODevice *device, int n = 4);

// Writes a 32-bit value as 4 bytes, least significant first. False when the
// device took fewer.
bool WriteFileInt(QIODevice *device, uint32_t value);

// The eight-digit data-format version (major x 10^7 + minor x 10^5 + release x
// 10^3 + build) as "major.minor.release.build": 30500000 is "3.5.0.0".
QString VersionToString(int32_t version);

// Reads a whole data file of the program. A file that cannot be opened or read
// is reported with its system error text unless `quiet` is set; false then.
bool ReadWholeDataFile(const QString &path, bool quiet, QByteArray *bytes);
