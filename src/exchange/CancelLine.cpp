/*
 * Looks up one string table entry and falls back to a fixed English line when the lookup gives an
 * empty text.
 */
#include "CancelLine.h"

#include <StringTable.h>

QString UserCancelLine()
{
    const QString text = StringTable::lookup(8217);
    return text.isEmpty() ? QStringLiteral("The processing is cancelled by a request of the user!")
                          : text;
}
