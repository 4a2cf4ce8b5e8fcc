/*
 * Judges typed characters by an attribute's data type. The event filter sees a key press before
 * the edit does, asks AtrCharAllowed() about a single printable character and swallows a refused
 * one. The number rules follow the default QLocale.
 */
#include "AtrKeyFilter.h"

#include "CAtrType.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

namespace {
// Locale symbols are strings: an empty one matches nothing, a longer one is compared by its first
// character.
bool firstCharIs(const QString &text, QChar c)
{
    return !text.isEmpty() && text.at(0) == c;
}

// withMinus adds the plain hyphen for locales whose negative sign is another character, such as
// U+2212.
bool numberChar(QChar c, bool withMinus)
{
    const QLocale locale;
    return c.isDigit() || firstCharIs(locale.negativeSign(), c)
           || (withMinus && c == QLatin1Char('-')) || firstCharIs(locale.decimalPoint(), c)
           || firstCharIs(locale.groupSeparator(), c) || firstCharIs(locale.currencySymbol(), c);
}
} // namespace

bool AtrCharAllowed(int dataType, QChar c)
{
    // Tested ahead of the switch, so these two pass even for a type it does not list.
    if (c == QLatin1Char('\b') || c == QLatin1Char('.'))
        return true;
    switch (dataType) {
    case CAtrType::DtString:
        return true;
    case CAtrType::DtNumber:
        return numberChar(c, true);
    case CAtrType::DtDateTime:
        return c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char('-')
               || c == QLatin1Char('/');
    case CAtrType::DtCurrency:
        return numberChar(c, false);
    default:
        return false;
    }
}

bool AtrKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys without a printable character (moves, Enter, Escape, Tab) pass.
        if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)
            && !AtrCharAllowed(m_dataType, text.at(0))) {
            QApplication::beep();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
