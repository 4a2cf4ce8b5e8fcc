#pragma once

#include <QByteArray>
#include <QString>

// Writes one generated file of a site (a page or a picture). A new one is
// made with one open and one write and removed again when the write fails;
// one that exists is written into a temporary file beside it, which then
// takes its place, so that a failed write leaves the old file whole. Unlike
// a project save it does not wait for the disk on each file: a site of many
// thousand pages is generated again at will. False with the system's reason;
// `opened` (when given) tells whether the failure came after the file was
// opened for writing.
bool WriteGeneratedFile(const QString &path, const QByteArray &bytes, QString *errorMessage,
                        bool *opened = nullptr);
