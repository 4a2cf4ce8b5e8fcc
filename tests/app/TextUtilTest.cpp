/*
 * Covers small text helpers by comparing inputs with expected results: reading a number off the
 * end of a text, limiting the decimals of an amount, padding, and taking part of a text. The
 * amount check falls back on the default QLocale when no sign is passed, so its test changes that
 * global default and puts it back at the end.
 */
#include "TextUtil.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

TEST(TextUtil, ParseTrailingDigitsKeepsTheirOrder)
{
    struct Case
    {
        const char *text;
        int32_t value;
    };
    // Only the unbroken run of digits at the very end counts: a1b20 gives 20, and 12a gives 0. A
    // number too large for int32_t stops at the maximum.
    const Case cases[] = {
        {"ab123", 123},
        {"007", 7},
        {"", 0},
        {"abc", 0},
        {"12a", 0},
        {"a1b20", 20},
        {"x99999999999", std::numeric_limits<int32_t>::max()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseTrailingDigits(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(TextUtil, CheckAmountDecimalsUsesTheDecimalSignInForce)
{
    struct Case
    {
        const char *text;
        char sign;
        bool ok;
    };
    // Only the sign in force starts the decimals: 1.234 passes with a comma as the sign, since it
    // holds no comma.
    const Case cases[] = {
        {"1,23", ',', true}, {"1,234", ',', false}, {"1.234", ',', true},   {"1.234", '.', false},
        {"1.2", '.', true},  {"12", '.', true},     {"1,234.5", '.', true},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_EQ(CheckAmountDecimals(&message, QString::fromUtf8(c.text), QChar(c.sign)), c.ok)
            << c.text << " with " << c.sign;
        EXPECT_EQ(message.isEmpty(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(message,
                      QStringLiteral("In een bedrag zijn maximaal 2 decimalen toegestaan!"));
        }
    }

    // Without a sign given, the user's locale decides.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QString message;
    EXPECT_FALSE(CheckAmountDecimals(&message, QStringLiteral("1,234")));
    EXPECT_TRUE(CheckAmountDecimals(&message, QStringLiteral("1.234")));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(CheckAmountDecimals(&message, QStringLiteral("1,234")));
    EXPECT_FALSE(CheckAmountDecimals(&message, QStringLiteral("1.234")));
    // The default locale belongs to the whole process, so without this line later tests would run
    // with the American one.
    QLocale::setDefault(saved);
}

TEST(TextUtil, PadToWidthAndSafeMid)
{
    // Mode 1 puts the two missing spaces in front, 2 puts them behind, and 0 adds none.
    EXPECT_EQ(PadToWidth(QStringLiteral("abc"), 5, 1), QStringLiteral("  abc"));
    EXPECT_EQ(PadToWidth(QStringLiteral("abc"), 5, 2), QStringLiteral("abc  "));
    EXPECT_EQ(PadToWidth(QStringLiteral("abc"), 5, 0), QStringLiteral("abc"));
    EXPECT_EQ(PadToWidth(QStringLiteral("abcdef"), 3, 1), QStringLiteral("abc"));

    EXPECT_EQ(SafeMid(QStringLiteral("abc"), 5, 1), QString());
    // A start equal to the length already lies past the last character.
    EXPECT_EQ(SafeMid(QStringLiteral("abc"), 3, 1), QString());
    EXPECT_EQ(SafeMid(QStringLiteral("abc"), 1, 10), QStringLiteral("bc"));
    EXPECT_EQ(SafeMid(QStringLiteral("abc"), 1, 1), QStringLiteral("b"));
    EXPECT_EQ(SafeMid(QStringLiteral("abc"), 1), QStringLiteral("bc"));
}
