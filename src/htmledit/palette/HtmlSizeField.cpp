/*
 * Splits a size value from the document into a number and a unit for the page's boxes, and works
 * out what a committed number or unit makes of that value. Nothing here touches a document: Commit
 * returns a Change, and the caller removes or sets the value. Both directions read a value without
 * a percent sign as pixels, so "200" and "200px" are treated alike.
 */
#include "HtmlSizeField.h"
#include "HtmlStringIds.h"

#include <StringTable.h>

namespace {

bool isNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}
} // namespace

namespace HtmlSizeField {

Shown Show(const QString &value)
{
    QString number = value.trimmed().toUpper();
    if (number.isEmpty())
        return {};
    number.remove(QStringLiteral("PX"));
    QString unit = StringTable::lookup(HtmlStringId::Pixels);
    if (number.contains(QLatin1Char('%'))) {
        number.remove(QLatin1Char('%'));
        unit = StringTable::lookup(HtmlStringId::Percent);
    }
    return {number.trimmed(), unit};
}

Change Commit(const QString &current, bool unitBox, const QString &text, bool pixelSuffix)
{
    const QString value = text.trimmed();
    // Rejects "0", "-5" and "1.5" in the number field. An empty text passes, because over an
    // existing size it means removal.
    if (!unitBox && !value.isEmpty() && (!isNumber(value) || value.toLongLong() <= 0))
        return {};
    QString number = current.trimmed().toUpper();
    if (number.isEmpty()) {
        // Only a number gives a size that was not there, in pixels.
        if (unitBox || value.toLongLong() <= 0)
            return {};
        return {Change::Set, QString::number(value.toLongLong()), true};
    }
    const bool inPixels = !number.contains(QLatin1Char('%'));
    number.remove(QStringLiteral("PX"));
    number.remove(QLatin1Char('%'));
    number = number.trimmed();
    const QString pixels = pixelSuffix ? QStringLiteral("px") : QString();
    if (!unitBox) {
        if (value.isEmpty())
            return {Change::Remove, QString(), false};
        // The comparison is with the bare number, so "200" typed over "200px" writes nothing.
        if (value == number)
            return {};
        return {Change::Set, value + (inPixels ? pixels : QStringLiteral("%")), false};
    }
    // A change of unit keeps the number and does not convert it: "200px" switched to percent
    // becomes "200%".
    if (inPixels && value == StringTable::lookup(HtmlStringId::Percent))
        return {Change::Set, number + QStringLiteral("%"), false};
    if (!inPixels && value == StringTable::lookup(HtmlStringId::Pixels))
        return {Change::Set, number + pixels, false};
    return {};
}

} // namespace HtmlSizeField
