/*
 * Turns source lines into message and help records and turns records back into lines, holding the
 * texts as Windows-1252 bytes in the records. Both parsers skip a faulty line and go on, so one
 * pass gathers the faults of the whole source in *errors. Their result is whether that list is
 * empty. They clear the output list but not the errors, so a caller has to pass an empty error
 * list to get a meaningful result.
 */
#include "DataSource.h"

#include <Win1252.h>

#include <QRegularExpression>

namespace {

// A letter's position is the type byte stored for it, so W is stored as 2. parseType and
// messageLine both depend on this order.
const char kTypeLetters[] = {'S', 'I', 'W', 'E'};

// The type field: a letter of kTypeLetters or a decimal byte.
bool parseType(const QString &field, uint8_t *type)
{
    if (field.size() == 1) {
        for (int i = 0; i < 4; ++i) {
            if (field.at(0) == QLatin1Char(kTypeLetters[i])) {
                *type = uint8_t(i);
                return true;
            }
        }
    }
    // A single digit gets here as well, so "2" gives the same byte as "W"; "256" is refused.
    bool ok = false;
    const uint value = field.toUInt(&ok);
    if (!ok || value > 255)
        return false;
    *type = uint8_t(value);
    return true;
}

// The # counts only in the first column; a line with an indented # goes on to the pattern and is
// reported as a fault.
bool isComment(const QString &line)
{
    return line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'));
}

QString lineError(int lineNo, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(lineNo).arg(what);
}

// Text of a source line as the file's Windows-1252 bytes.
bool encodeText(const QString &text, int maxBytes, int lineNo, QByteArray *out, QStringList *errors)
{
    bool lossless = true;
    *out = Win1252::encode(text, &lossless);
    if (!lossless) {
        errors->append(
            lineError(lineNo, QStringLiteral("text has characters outside Windows-1252")));
        return false;
    }
    // The limit is on encoded bytes, and a text of exactly maxBytes passes.
    if (out->size() > maxBytes) {
        errors->append(
            lineError(lineNo, QStringLiteral("text longer than %1 bytes").arg(maxBytes)));
        return false;
    }
    return true;
}

} // namespace

namespace DataSource {

bool parseMessages(const QString &source, QList<MsgCatalog::Record> *records, QStringList *errors)
{
    // The text is optional, so "7 S" gives an empty one. Exactly one space separates the fields;
    // further spaces after the type belong to the text.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+) (\\S+)(?: (.*))?$"));
    records->clear();
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Splitting at \n leaves the \r of a CRLF line end on the line.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (isComment(line))
            continue;
        const int lineNo = i + 1;
        const QRegularExpressionMatch m = pattern.match(line);
        if (!m.hasMatch()) {
            errors->append(
                lineError(lineNo, QStringLiteral("expected \"<number> <type> <text>\"")));
            continue;
        }
        // Counts accepted records only: if message 3 was rejected, a following 4 is reported too,
        // as 3 is still expected. A number too large for toLongLong comes back as 0 and never
        // matches.
        const qsizetype expected = records->size() + 1;
        if (m.captured(1).toLongLong() != expected) {
            errors->append(
                lineError(lineNo, QStringLiteral("message %1 expected here").arg(expected)));
            continue;
        }
        MsgCatalog::Record record;
        if (!parseType(m.captured(2), &record.type)) {
            errors->append(lineError(lineNo, QStringLiteral("type must be S, I, W, E or 0-255")));
            continue;
        }
        if (!encodeText(m.captured(3), MsgCatalog::kMaxTextLength, lineNo, &record.text, errors))
            continue;
        records->append(record);
    }
    // Added only when nothing else was reported, so a source whose lines were all rejected shows
    // just their own faults.
    if (records->isEmpty() && errors->isEmpty())
        errors->append(QStringLiteral("no messages"));
    return errors->isEmpty();
}

bool parseHelp(const QString &source, QList<HelpFile::Entry> *entries, QStringList *errors)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+) (.+)$"));
    entries->clear();
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (isComment(line))
            continue;
        const int lineNo = i + 1;
        const QRegularExpressionMatch m = pattern.match(line);
        bool ok = false;
        // ok stays false without a match, and toULongLong clears it for a number beyond 64 bits.
        // The check below then limits keys to 32 bits, 4294967295 being the highest.
        const qulonglong key = m.hasMatch() ? m.captured(1).toULongLong(&ok) : 0;
        if (!ok || key > 0xFFFFFFFFull) {
            errors->append(lineError(lineNo, QStringLiteral("expected \"<key> <page>\"")));
            continue;
        }
        HelpFile::Entry entry;
        entry.key = uint32_t(key);
        if (!encodeText(m.captured(2), 0xFFFF, lineNo, &entry.text, errors))
            continue;
        entries->append(entry);
    }
    // Unlike in parseMessages, a source without entries is no fault here.
    return errors->isEmpty();
}

QString messageLine(uint32_t number, const MsgCatalog::Record &record)
{
    // Types 0 to 3 come out as letters even if the source gave them as numbers; 4 comes out as
    // "4".
    const QString type = record.type < 4 ? QString(QLatin1Char(kTypeLetters[record.type]))
                                         : QString::number(record.type);
    QString line = QString::number(number) + QLatin1Char(' ') + type;
    // Without a text the separating space is left out too, a form the pattern in parseMessages
    // accepts.
    if (!record.text.isEmpty())
        line += QLatin1Char(' ') + Win1252::decode(record.text);
    return line;
}

QString helpLine(const HelpFile::Entry &entry)
{
    return QString::number(entry.key) + QLatin1Char(' ') + Win1252::decode(entry.text);
}

} // namespace DataSource
