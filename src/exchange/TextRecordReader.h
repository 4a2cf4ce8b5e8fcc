#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>

class CIEFileSpec;
class QIODevice;

// The records of a text file under a file specification, read from the file
// a line at a time as the import takes them, so that a file of any length
// costs no more memory than its longest record and Stop is heard between
// any two records. A qualified value may hold line breaks, so a record may
// go on over the lines after its first; a value that is not closed up to the
// end of the file, or within the most a line may hold, ends its record at its
// own line, and the lines after it are records of their own, not text
// swallowed into one value.
class TextRecordReader
{
public:
    // The device is read from where it stands; the limits are the most bytes
    // of the whole file and the most characters of one line (or record).
    TextRecordReader(const CIEFileSpec &spec, QIODevice &device, qint64 maxBytes,
                     qsizetype maxLineChars);

    enum class Unclosed {
        No,
        AtEnd,   // the file ended with the value open
        AtLimit, // the value stayed open for more than a line may hold
    };
    struct Record
    {
        QString text;      // the lines joined by line feeds, without a Windows line end's CR
        int firstLine = 0; // from 1
        Unclosed unclosed = Unclosed::No;
    };
    enum class Next {
        Record,
        End,
        Failed
    };

    // The next record.
    Next next(Record *record);
    // Passes over the next physical line (a heading), whatever it holds.
    Next skipLine();
    // After Failed: why, as a line of the log that names the limit or the
    // device's error.
    const QString &error() const { return m_error; }

private:
    struct Line
    {
        QString text;
        int number = 0;
    };
    // The next physical line without its line feed: lines read ahead for a
    // value that did not close come first.
    Next takeLine(Line *line);
    Next fail(const QString &error);

    const CIEFileSpec &m_spec;
    QIODevice &m_device;
    const qint64 m_maxBytes;
    const qsizetype m_maxLineChars;
    qint64 m_bytesRead = 0;
    int m_linesRead = 0;
    QByteArray m_buffer; // the line being read
    std::deque<Line> m_ahead;
    QString m_error;
};
