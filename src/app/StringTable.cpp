/*
 * Keeps numbered texts in a hash filled from a text file and answers lookups through a
 * process-wide pointer to the table in force. load decodes the file as UTF-8 and hands it to
 * parse, which takes each entry apart with unquote before inserting it. The static lookups go
 * through current, so they work before setCurrent was called. The pointer does not own its table:
 * a table put in force must stay alive until another, or null, replaces it.
 */
#include "StringTable.h"

#include <QFile>
#include <QStringList>

namespace {
const StringTable *g_current = nullptr;

// The text between the quotes that start at text[pos]; false when it does not
// end on the line.
bool unquote(const QString &line, qsizetype pos, QString *out, qsizetype *end)
{
    out->clear();
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('"')) {
            *end = i + 1;
            return true;
        }
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            // The character after a backslash is consumed here, so an escaped quote is added to
            // the text instead of ending it.
            const QChar e = line[++i];
            if (e == QLatin1Char('n'))
                out->append(QLatin1Char('\n'));
            else if (e == QLatin1Char('t'))
                out->append(QLatin1Char('\t'));
            else
                out->append(e);
            continue;
        }
        out->append(c);
    }
    return false;
}
} // namespace

bool StringTable::load(const QString &path, QString *errorMessage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (errorMessage)
            *errorMessage = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return parse(QString::fromUtf8(file.readAll()), errorMessage);
}

bool StringTable::parse(const QString &text, QString *errorMessage)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype quote = line.indexOf(QLatin1Char('"'));
        bool ok = quote > 0;
        // A quote at position 0 leaves no room for an id and has failed already; toUInt then
        // clears ok for an id that is negative or no number.
        const unsigned id = ok ? line.left(quote).trimmed().toUInt(&ok) : 0;
        QString entry;
        qsizetype end = 0;
        if (ok)
            ok = unquote(line, quote, &entry, &end);
        if (ok) {
            const QString rest = line.mid(end).trimmed();
            ok = rest.isEmpty() || rest.startsWith(QLatin1Char('#'));
        }
        if (!ok) {
            if (errorMessage)
                *errorMessage = QStringLiteral("line %1: expected <id> \"<text>\"").arg(n + 1);
            return false;
        }
        // A repeated id replaces the earlier text. Entries read before a malformed line stay in
        // the table although parse returns false.
        m_texts.insert(id, entry);
    }
    return true;
}

std::optional<QString> StringTable::text(unsigned id) const
{
    const auto it = m_texts.constFind(id);
    if (it == m_texts.constEnd())
        return std::nullopt;
    return *it;
}

const StringTable &StringTable::current()
{
    static const StringTable empty;
    return g_current ? *g_current : empty;
}

QString StringTable::lookup(unsigned id)
{
    return current().text(id).value_or(QString());
}

QString StringTable::lookup(unsigned id, const QString &fallback)
{
    const QString text = lookup(id);
    return text.isEmpty() ? fallback : text;
}

void StringTable::setCurrent(const StringTable *table)
{
    g_current = table;
}
