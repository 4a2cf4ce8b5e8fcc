#pragma once

#include <HelpFile.h>
#include <MsgCatalog.h>

#include <QList>
#include <QString>
#include <QStringList>

// The readable source forms of the message catalogue and the help keys, as
// kept in res/: one entry a line, "#" comment lines and empty lines ignored.
//
// Messages: "<number> <type> <text>", numbers 1, 2, 3, ... without gaps, type
// S, I, W, E or a byte value. Help keys: "<key> <page>".
namespace DataSource {

// Parse a whole source; false with one "line N: ..." text per fault in *errors.
bool parseMessages(const QString &source, QList<MsgCatalog::Record> *records, QStringList *errors);
bool parseHelp(const QString &source, QList<HelpFile::Entry> *entries, QStringList *errors);

// One source line for a message or a help entry (no line end).
QString messageLine(uint32_t number, const MsgCatalog::Record &record);
QString helpLine(const HelpFile::Entry &entry);

} // namespace DataSource
