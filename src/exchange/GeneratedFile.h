#pragma once

#include <QByteArray>
#include <QString>

// Writes one generated file of a site (a page): into a temporary file beside
// it, which then takes the target's place, so that a failed write leaves the
// old page whole and a new page never shows half written. Unlike a project
// save it does not wait for the disk on each file: a site of many thousand
// pages is generated again at will. False with the system's reason.
bool WriteGeneratedFile(const QString &path, const QByteArray &bytes, QString *errorMessage);
