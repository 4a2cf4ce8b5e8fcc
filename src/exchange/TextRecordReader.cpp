#include "TextRecordReader.h"

#include "TextFileCodec.h"
#include "TextRecord.h"

#include <CIEFileSpec.h>

#include <BoundedFileRead.h>

#include <QFileDevice>
#include <QIODevice>

namespace {
// A character takes at most four bytes in any of the files' character sets.
constexpr qsizetype MaxBytesPerChar = 4;

void chopCarriageReturn(QString *text)
{
    if (text->endsWith(QLatin1Char('\r')))
        text->chop(1);
}
} // namespace

TextRecordReader::TextRecordReader(const CIEFileSpec &spec, QIODevice &device, qint64 maxBytes,
                                   qsizetype maxLineChars)
    : m_spec(spec), m_device(device), m_maxBytes(maxBytes), m_maxLineChars(maxLineChars)
{}

TextRecordReader::Next TextRecordReader::fail(const QString &error)
{
    m_error = error;
    m_ahead.clear();
    return Next::Failed;
}

TextRecordReader::Next TextRecordReader::takeLine(Line *line)
{
    if (!m_ahead.empty()) {
        *line = std::move(m_ahead.front());
        m_ahead.pop_front();
        return Next::Record;
    }
    if (!m_error.isEmpty())
        return Next::Failed;
    // A file that says its size is refused before anything is read.
    if (m_linesRead == 0 && !m_device.isSequential()
        && m_device.size() - m_device.pos() > m_maxBytes)
        return fail(QStringLiteral("Error: the file is larger than %1, the most a text import "
                                   "reads. Nothing was imported.")
                        .arg(ByteLimitText(m_maxBytes)));
    // One buffer for every line: the device would take one of the most a
    // line may hold for each.
    if (m_buffer.isEmpty())
        m_buffer.resize(m_maxLineChars * MaxBytesPerChar + 2);
    const qint64 got = m_device.readLine(m_buffer.data(), m_buffer.size());
    if (got <= 0) {
        const auto *file = qobject_cast<const QFileDevice *>(&m_device);
        if (file ? file->error() != QFileDevice::NoError : got < 0 && !m_device.atEnd())
            return fail(QStringLiteral("Error: ") + m_device.errorString());
        return Next::End;
    }
    const QByteArrayView bytes(m_buffer.constData(), got);
    m_bytesRead += got;
    if (m_bytesRead > m_maxBytes)
        return fail(QStringLiteral("Error: the file is larger than %1, the most a text import "
                                   "reads. Nothing was imported.")
                        .arg(ByteLimitText(m_maxBytes)));
    const bool whole = bytes.endsWith('\n');
    const QByteArrayView content = whole ? bytes.chopped(1) : bytes;
    // A UTF-8 file's byte-order mark stands before its first line only.
    line->text = m_linesRead == 0 || m_spec.m_fileType != TextFileCodec::Utf8
                     ? TextFileCodec::decode(content, m_spec.m_fileType)
                     : QString::fromUtf8(content);
    line->number = ++m_linesRead;
    if (line->text.size() > m_maxLineChars
        || (!whole && bytes.size() > m_maxLineChars * MaxBytesPerChar))
        return fail(QStringLiteral("Error: line %1 of the file is longer than %2 characters, the "
                                   "most a line of a text import may hold. Nothing was imported.")
                        .arg(line->number)
                        .arg(m_maxLineChars));
    return Next::Record;
}

TextRecordReader::Next TextRecordReader::skipLine()
{
    Line line;
    return takeLine(&line);
}

TextRecordReader::Next TextRecordReader::next(Record *record)
{
    Line first;
    if (const Next got = takeLine(&first); got != Next::Record)
        return got;
    *record = Record();
    record->firstLine = first.number;
    record->text = std::move(first.text);
    if (m_spec.m_columnWidth != CIEFileSpec::VariableWidth
        || !TextRecord::EndsInsideValue(m_spec, record->text)) {
        chopCarriageReturn(&record->text);
        return Next::Record;
    }
    // The lines up to the one that closes the value belong to the record.
    std::deque<Line> more;
    qsizetype chars = record->text.size();
    for (;;) {
        Line line;
        const Next got = takeLine(&line);
        if (got == Next::Failed)
            return Next::Failed;
        if (got == Next::End || chars > m_maxLineChars) {
            // Never closed: the record is its first line, and the lines
            // read ahead are read again as records of their own.
            record->unclosed = got == Next::End ? Unclosed::AtEnd : Unclosed::AtLimit;
            if (got == Next::Record)
                more.push_back(std::move(line));
            m_ahead.insert(m_ahead.begin(), std::make_move_iterator(more.begin()),
                           std::make_move_iterator(more.end()));
            chopCarriageReturn(&record->text);
            return Next::Record;
        }
        chars += line.text.size() + 1;
        const bool closes = !TextRecord::EndsInsideValue(m_spec, line.text, true);
        more.push_back(std::move(line));
        if (closes)
            break;
    }
    for (Line &line : more) {
        record->text += QLatin1Char('\n');
        record->text += line.text;
    }
    chopCarriageReturn(&record->text);
    return Next::Record;
}
