#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class CIEFileSpec;

// The records of a text file's lines under a file specification. A qualified
// value may hold line breaks, so a record may go on over the lines after its
// first; a value that is never closed up to the end of the file ends its
// record at its own line, and the lines after it are records of their own,
// not text swallowed into one value. Where each record ends is found in one
// pass over the lines, so that reading a file is linear in its length
// whatever quotes it holds.
class TextRecordLines
{
public:
    // Keeps a reference to the lines: they must outlive this object.
    TextRecordLines(const CIEFileSpec &spec, const QStringList &lines);

    // The last line of the record that begins at line `first` (from 0);
    // *unclosed tells that a value begun in the line is never closed, and the
    // record was ended at the end of its line.
    qsizetype lastLine(qsizetype first, bool *unclosed) const;
    // The record's lines joined by line feeds, without the carriage return
    // of a Windows line end.
    QString record(qsizetype first, qsizetype last) const;

private:
    const CIEFileSpec &m_spec;
    const QStringList &m_lines;
    // Per line: the line in which a value that is open at the line's start
    // closes and its record ends; -1 when that never happens.
    std::vector<qsizetype> m_closedAt;
};
