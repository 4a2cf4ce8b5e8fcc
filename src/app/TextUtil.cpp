/*
 * Small text helpers that read numbers from texts, check the decimals of an amount, and cut or pad
 * texts to a length.
 */
#include "TextUtil.h"

#include <QLocale>

#include <limits>

int32_t ParseTrailingDigits(const QString &text)
{
    qsizetype first = text.size();
    while (first > 0 && text.at(first - 1) >= QLatin1Char('0')
           && text.at(first - 1) <= QLatin1Char('9'))
        --first;
    int64_t value = 0;
    constexpr int64_t max = std::numeric_limits<int32_t>::max();
    for (qsizetype i = first; i < text.size(); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Checked after each digit, so value stays below ten times the maximum plus ten and cannot
        // overflow 64 bits.
        if (value > max)
            return int32_t(max);
    }
    return int32_t(value);
}

bool CheckAmountDecimals(QString *message, const QString &text, QChar decimalSign)
{
    QString sign = decimalSign.isNull() ? QLocale().decimalPoint() : QString(decimalSign);
    if (sign.isEmpty())
        sign = QStringLiteral(".");
    const qsizetype at = text.indexOf(sign);
    // With a comma as sign, 12,34 leaves 5 - (2 + 1) = 2 characters and passes; 12,345 leaves 3
    // and fails.
    if (at >= 0 && text.size() - (at + sign.size()) > 2) {
        if (message)
            *message = QStringLiteral("In een bedrag zijn maximaal 2 decimalen toegestaan!");
        return false;
    }
    return true;
}

QString PadToWidth(const QString &text, int width, int mode)
{
    // A negative width would make left() return the whole text; as 0 it gives an empty one.
    width = std::max(width, 0);
    if (text.size() >= width)
        return text.left(width);
    if (mode == 1)
        return text.rightJustified(width, QLatin1Char(' '));
    if (mode == 2)
        return text.leftJustified(width, QLatin1Char(' '));
    return text;
}

QString SafeMid(const QString &text, int start, int count)
{
    start = std::max(start, 0);
    if (start >= text.size())
        return QString();
    return count < 0 ? text.mid(start) : text.mid(start, count);
}

bool ReadUserNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = QLocale().toDouble(text.trimmed(), &ok);
    // The user's notation goes first, so a text valid in both is read that way. value is
    // overwritten even when both fail.
    if (!ok)
        *value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}
