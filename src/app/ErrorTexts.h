#pragma once

#include <QString>

#include <cstdint>

class ArchiveException;
class FileException;

// Texts for system, common-dialog, file and archive errors, and the plain boxes
// that show the latter two.

// The system's text for the last error of the C library (errno).
QString GetLastErrorText();
// The text of a common-dialog extended error code; empty for 0.
QString GetCommDlgErrorText(uint32_t code);
// A plain box with the exception's error text and " (" + its file name + ")".
void ShowSystemError(const FileException &e);
// A plain box with the text of the exception's cause, followed by
// " (" + fileName + ")" when a file name is given.
void ShowArchiveError(const ArchiveException &e, const QString &fileName = QString());
