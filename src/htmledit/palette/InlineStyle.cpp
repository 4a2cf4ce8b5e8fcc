#include "InlineStyle.h"

namespace {

// The pieces of a style text between the semicolons that end declarations:
// one inside quotes or brackets (url("a;b"), rgb(...)) ends nothing. With
// `open`, whether the text leaves a quote or a bracket open at its end: then
// whatever follows it belongs to its last piece.
QStringList splitDeclarations(const QString &text, bool *open = nullptr)
{
    QStringList pieces;
    QString piece;
    QChar quote;
    int depth = 0;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && depth > 0) {
            --depth;
        } else if (c == QLatin1Char(';') && depth == 0) {
            pieces.append(piece);
            piece.clear();
            continue;
        }
        piece.append(c);
    }
    pieces.append(piece);
    if (open)
        *open = !quote.isNull() || depth > 0;
    return pieces;
}

bool leavesOpen(const QString &text)
{
    bool open = false;
    splitDeclarations(text, &open);
    return open;
}

bool isPropertyName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

} // namespace

InlineStyle::InlineStyle(const QString &text)
{
    for (const QString &piece : splitDeclarations(text)) {
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
        const QString name = colon > 0 ? trimmed.left(colon).trimmed() : QString();
        if (isPropertyName(name))
            m_declarations.append({name, trimmed.mid(colon + 1).trimmed()});
        else
            m_declarations.append({QString(), trimmed});
    }
}

InlineStyle InlineStyle::of(const HtmlElement &element)
{
    return InlineStyle(element.isNull() ? QString() : element.attribute(QStringLiteral("style")));
}

qsizetype InlineStyle::indexOf(const QString &property) const
{
    // The last declaration of a property is the one that counts.
    for (qsizetype i = m_declarations.size() - 1; i >= 0; --i) {
        const Declaration &declaration = m_declarations[i];
        if (!declaration.name.isEmpty()
            && declaration.name.compare(property, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool InlineStyle::has(const QString &property) const
{
    return indexOf(property) >= 0;
}

QString InlineStyle::value(const QString &property) const
{
    const qsizetype i = indexOf(property);
    return i >= 0 ? m_declarations[i].value : QString();
}

bool InlineStyle::set(const QString &property, const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        remove(property);
        return true;
    }
    // A value that leaves a quote or a bracket open would take in the
    // declarations after it, and one that opens a comment hides them from a
    // browser.
    if (!isPropertyName(property) || splitDeclarations(trimmed).size() != 1 || leavesOpen(trimmed)
        || trimmed.contains(QLatin1String("/*")))
        return false;
    for (const QChar c : trimmed) {
        if (c.category() == QChar::Other_Control || c == QLatin1Char('{') || c == QLatin1Char('}'))
            return false;
    }
    const qsizetype i = indexOf(property);
    if (i < 0) {
        // After a last declaration that leaves a quote or a bracket open (a
        // page may hold one), the new one would be read as part of it.
        const bool lastOpen = !m_declarations.isEmpty() && leavesOpen(m_declarations.last().value);
        m_declarations.insert(lastOpen ? m_declarations.size() - 1 : m_declarations.size(),
                              {property.toLower(), trimmed});
        return true;
    }
    m_declarations[i].value = trimmed;
    // Earlier declarations of the property said nothing that counted.
    for (qsizetype j = i - 1; j >= 0; --j) {
        if (m_declarations[j].name.compare(property, Qt::CaseInsensitive) == 0)
            m_declarations.removeAt(j);
    }
    return true;
}

void InlineStyle::remove(const QString &property)
{
    m_declarations.removeIf([&](const Declaration &declaration) {
        return !declaration.name.isEmpty()
               && declaration.name.compare(property, Qt::CaseInsensitive) == 0;
    });
}

QString InlineStyle::text() const
{
    QStringList parts;
    for (const Declaration &declaration : m_declarations)
        parts.append(declaration.name.isEmpty()
                         ? declaration.value
                         : declaration.name + QStringLiteral(": ") + declaration.value);
    return parts.join(QStringLiteral("; "));
}

void InlineStyle::writeTo(HtmlElement &element) const
{
    if (element.isNull())
        return;
    const QString style = QStringLiteral("style");
    if (m_declarations.isEmpty()) {
        if (element.hasAttribute(style))
            element.removeAttribute(style);
        return;
    }
    const QString written = text();
    if (text() != InlineStyle::of(element).text() || !element.hasAttribute(style))
        element.setAttribute(style, written);
}

QString InlineStyle::read(const HtmlElement &element, const QString &property)
{
    return of(element).value(property);
}

bool InlineStyle::write(HtmlElement &element, const QString &property, const QString &value)
{
    InlineStyle style = of(element);
    if (!style.set(property, value))
        return false;
    style.writeTo(element);
    return true;
}
