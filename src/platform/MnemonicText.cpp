/*
 * Doubles ampersands for display: "A&B" becomes "A&&B", drawn as "A&B".
 */
#include "MnemonicText.h"

QString WithoutMnemonics(QString text)
{
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}
