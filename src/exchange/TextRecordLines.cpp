#include "TextRecordLines.h"

#include "TextRecord.h"

#include <CIEFileSpec.h>

TextRecordLines::TextRecordLines(const CIEFileSpec &spec, const QStringList &lines)
    : m_spec(spec), m_lines(lines)
{
    if (spec.m_columnWidth != CIEFileSpec::VariableWidth)
        return;
    // From the end: a value open at a line's start closes in that line, or
    // wherever a value open at the next line's start does.
    m_closedAt.assign(size_t(lines.size()), -1);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (!TextRecord::EndsInsideValue(spec, lines.at(i), true))
            m_closedAt[size_t(i)] = i;
        else if (i + 1 < lines.size())
            m_closedAt[size_t(i)] = m_closedAt[size_t(i + 1)];
    }
}

qsizetype TextRecordLines::lastLine(qsizetype first, bool *unclosed) const
{
    *unclosed = false;
    if (m_closedAt.empty() || !TextRecord::EndsInsideValue(m_spec, m_lines.at(first)))
        return first;
    const qsizetype next = first + 1;
    const qsizetype closed = next < m_lines.size() ? m_closedAt[size_t(next)] : -1;
    if (closed >= 0)
        return closed;
    *unclosed = true;
    return first;
}

QString TextRecordLines::record(qsizetype first, qsizetype last) const
{
    QString text = m_lines.mid(first, last - first + 1).join(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}
