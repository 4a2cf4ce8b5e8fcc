/*
 * Checks a date and time kept as a status and a double that counts days from 30 December 1899, the
 * time of day being the fraction. Tables of calendar parts are turned into day counts and back,
 * then come the limits, rounding, ordering, text in fixed and locale forms, the clock, and the
 * stored record. The helpers store() and load() pass a date through an Archive over memory, so the
 * tests can compare exact bytes or cut them short. Two tests change state of the whole process,
 * the default locale and TZ, and put it back before they end.
 */
#include "OleDate.h"

#include "Archive.h"
#include "ArchiveException.h"

#include <QBuffer>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

// Returns the bytes the archive writes for one date. The flush must precede the return, so that
// the whole record is in the array by then.
QByteArray store(const OleDate &date)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    ar << date;
    ar.flush();
    return bytes;
}

// Takes the array by value because QBuffer needs one it may modify. An exception from a short
// record passes through to the caller.
OleDate load(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    OleDate date;
    ar >> date;
    return date;
}

// One row of a table: the parts in the order OleDate's constructor takes them, and the day count
// they should give. The table of bad dates leaves the count at 0 and does not read it.
struct DateCase
{
    int y, mo, d, h, mi, s;
    double days;
};

} // namespace

TEST(OleDateTest, PartsAndDaysConvertBothWays)
{
    // 1 January 1900 is 2.0, two days after day 0. 13:45:10 is 13 * 3600 + 45 * 60 + 10 = 49510
    // seconds of the day's 86400. For -1.25 the whole part -1 gives 29 December and the quarter
    // gives 06:00. The last two rows are the first and last days of the years allowed, 100 to
    // 9999.
    const DateCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1899, 12, 30, 12, 0, 0, 0.5},
        {1900, 1, 1, 0, 0, 0, 2.0},
        // Before day 0 the fraction counts forward from the whole part.
        {1899, 12, 29, 6, 0, 0, -1.25},
        {1800, 1, 1, 12, 0, 0, -36522.5},
        {2000, 2, 29, 0, 0, 0, 36585.0},
        {2004, 1, 5, 13, 45, 10, 37991.0 + 49510.0 / 86400.0},
        {100, 1, 1, 0, 0, 0, -657434.0},
        {9999, 12, 31, 23, 59, 59, 2958465.0 + 86399.0 / 86400.0},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.days);
        const OleDate built(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_TRUE(built.isValid());
        EXPECT_DOUBLE_EQ(built.days(), c.days);

        int y, mo, d, h, mi, s;
        // Starts from the table's number, not from built, so an error in one direction cannot
        // cancel the same error in the other.
        ASSERT_TRUE(OleDate(c.days).breakDown(&y, &mo, &d, &h, &mi, &s));
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(mo, c.mo);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(mi, c.mi);
        EXPECT_EQ(s, c.s);
    }
}

TEST(OleDateTest, TimesRoundToTheNearestSecond)
{
    // Half a second before midnight rolls into the next day, on both sides of day 0.
    const double halfSecond = 0.4 / 86400.0;
    // The value is 0.4 seconds, so this is 30 December 23:59:59.6 and the nearest second belongs
    // to the 31st.
    EXPECT_EQ(OleDate(1.0 - halfSecond).date(), QDate(1899, 12, 31));
    EXPECT_EQ(OleDate(1.0 - halfSecond).time(), QTime(0, 0, 0));
    // About -1.999995: whole part -1 is 29 December, the fraction is again 23:59:59.6, and
    // rounding moves forward to the 30th, not back to the 28th.
    EXPECT_EQ(OleDate(-1.0 - (1.0 - halfSecond)).date(), QDate(1899, 12, 30));
    EXPECT_EQ(OleDate(-1.0 - (1.0 - halfSecond)).time(), QTime(0, 0, 0));
    // The upper limit itself must not be rounded into the year 10000.
    EXPECT_EQ(OleDate(OleDate::MaxDays).date(), QDate(9999, 12, 31));
}

TEST(OleDateTest, OutOfRangePartsAndValuesAreInvalid)
{
    // Each row breaks one rule: 2004 is a leap year, so 30 February is needed to be wrong, while
    // in 2003 the 29th is enough. The years 99 and 10000 lie just outside the range.
    const DateCase bad[] = {
        {2004, 2, 30, 0, 0, 0, 0}, {2003, 2, 29, 0, 0, 0, 0}, {2004, 13, 1, 0, 0, 0, 0},
        {2004, 0, 1, 0, 0, 0, 0},  {2004, 1, 0, 0, 0, 0, 0},  {99, 1, 1, 0, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0, 0}, {2004, 1, 1, 24, 0, 0, 0}, {2004, 1, 1, 0, 60, 0, 0},
        {2004, 1, 1, 0, 0, 60, 0}, {2004, 1, 1, -1, 0, 0, 0},
    };
    for (const DateCase &c : bad) {
        // The parts name the failing row, since days is 0 in all of them.
        SCOPED_TRACE(QStringLiteral("%1-%2-%3 %4:%5:%6")
                         .arg(c.y)
                         .arg(c.mo)
                         .arg(c.d)
                         .arg(c.h)
                         .arg(c.mi)
                         .arg(c.s)
                         .toStdString());
        const OleDate date(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(date.status(), OleDate::Invalid);
        EXPECT_TRUE(date.format(QStringLiteral("%Y")).isEmpty());
        EXPECT_FALSE(date.date().isValid());
    }
    EXPECT_FALSE(OleDate(OleDate::MaxDays + 1.0).isValid());
    EXPECT_FALSE(OleDate(OleDate::MinDays - 1.0).isValid());
    // NaN compares false with both limits, so a test for "below the least or above the greatest"
    // alone would let it through.
    EXPECT_FALSE(OleDate(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(OleDate(std::numeric_limits<double>::infinity()).isValid());
    EXPECT_EQ(OleDate::null().status(), OleDate::Null);
}

// Plain comparison of the doubles would get the first pair wrong: -1.5 is the smaller number but
// the later time.
TEST(OleDateTest, OrdersChronologicallyAcrossDayZero)
{
    // -1.25 is 29 Dec 06:00, -1.5 is 29 Dec 12:00, -0.25 is 30 Dec 06:00.
    EXPECT_TRUE(OleDate(-1.25) < OleDate(-1.5));
    EXPECT_TRUE(OleDate(-1.5) < OleDate(-0.25));
    EXPECT_TRUE(OleDate(-0.25) < OleDate(0.5));
    EXPECT_FALSE(OleDate(2.0) < OleDate(2.0));
}

TEST(OleDateTest, FormatIsIndependentOfTheLocale)
{
    // Under a German default, names taken from the locale would differ from the expected "Sun
    // Mar". The checks are EXPECTs, so a mismatch still reaches the line that restores the
    // default.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const OleDate date(2004, 3, 7, 13, 5, 9);
    EXPECT_EQ(date.format(QStringLiteral("%Y-%m-%d %H:%M:%S")),
              QStringLiteral("2004-03-07 13:05:09"));
    // 7 March is day 31 + 29 + 7 = 67 of the leap year 2004, padded to three digits.
    EXPECT_EQ(date.format(QStringLiteral("%d/%m/%y %I%p day %j of %Y, %a %b")),
              QStringLiteral("07/03/04 01PM day 067 of 2004, Sun Mar"));
    // A doubled percent sign gives one; an unknown letter or a lone sign at the end stays as
    // written.
    EXPECT_EQ(date.format(QStringLiteral("100%% %Q%")), QStringLiteral("100% %Q%"));
    QLocale::setDefault(saved);
}

TEST(OleDateTest, LocaleTextShowsDateTimeOrBoth)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    // A time of midnight is left out, and so is the date when it is day 0, which is how a bare
    // time of day is kept.
    EXPECT_EQ(OleDate(2004, 1, 5).toLocaleText(de), QStringLiteral("05.01.04"));
    EXPECT_EQ(OleDate(2004, 1, 5, 13, 45, 10).toLocaleText(de),
              QStringLiteral("05.01.04 13:45:10"));
    EXPECT_EQ(OleDate(1899, 12, 30, 13, 45, 10).toLocaleText(de), QStringLiteral("13:45:10"));
    EXPECT_TRUE(OleDate::null().toLocaleText(de).isEmpty());

    // What is shown reads back, in several locales.
    for (const QLocale &locale : {de, QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Dutch, QLocale::Netherlands), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        // Where the locale shows two digits of the year, 04 must read back as 2004 and 99 as 1999.
        for (const OleDate &date : {OleDate(2004, 1, 5, 13, 45, 10), OleDate(1999, 12, 31)}) {
            const QString text = date.toLocaleText(locale);
            EXPECT_EQ(OleDate::fromLocaleText(text, locale), date) << text.toStdString();
        }
    }
    // ISO text is read too, though the German locale writes dates otherwise.
    EXPECT_EQ(OleDate::fromLocaleText(QStringLiteral("2004-01-05T13:45:10"), de),
              OleDate(2004, 1, 5, 13, 45, 10));
    EXPECT_FALSE(OleDate::fromLocaleText(QStringLiteral("not a date"), de).isValid());
    EXPECT_FALSE(OleDate::fromLocaleText(QString(), de).isValid());
}

TEST(OleDateTest, NowIsTheClock)
{
    const QDateTime before = QDateTime::currentDateTime();
    const OleDate now = OleDate::now();
    ASSERT_TRUE(now.isValid());
    EXPECT_LE(std::abs(now.toDateTime().secsTo(before)), 2);
}

// The zone is not asked of the system at every call, but a changed TZ is
// followed at once: 9 hours east of UTC reads 9 hours later.
TEST(OleDateTest, NowFollowsAChangedTimeZone)
{
    // Remembered apart from the value, as an unset TZ means the system's zone and an empty one
    // does not.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "UTC0");
    const OleDate utc = OleDate::now();
    // POSIX counts the offset westward, so -9 lies nine hours east of UTC.
    qputenv("TZ", "EAST-9");
    const OleDate east = OleDate::now();
    qputenv("TZ", "UTC0");
    const OleDate utcAgain = OleDate::now();
    if (hadZone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    ::tzset();
    // Asserted only after TZ is restored, because a failure returns from the test at once.
    ASSERT_TRUE(utc.isValid() && east.isValid() && utcAgain.isValid());
    // Days times 24 gives hours; 0.01 of an hour leaves 36 seconds for the time between the calls.
    EXPECT_NEAR((east.days() - utc.days()) * 24, 9.0, 0.01);
    EXPECT_NEAR((utcAgain.days() - utc.days()) * 24, 0.0, 0.01);
}

TEST(OleDateTest, ArchiveRecordIsStatusThenDouble)
{
    // Twelve bytes, low byte first: a 4-byte status, then the 8-byte double, here 2.0. A null date
    // has status 2 and a zero double.
    EXPECT_EQ(store(OleDate(1900, 1, 1)).toHex(), QByteArray("00000000"
                                                             "0000000000000040"));
    EXPECT_EQ(store(OleDate::null()).toHex(), QByteArray("02000000"
                                                         "0000000000000000"));

    OleDate odd(-1.25);
    odd.setStatus(7); // a status of no meaning to us is kept as read
    for (const OleDate &date : {OleDate(2004, 1, 5, 13, 45, 10), OleDate(-1.25), OleDate::null(),
                                OleDate(2004, 2, 30), odd}) {
        // Invalid and unknown statuses must survive the trip too, and the days are compared
        // exactly since the double is stored in full.
        const OleDate back = load(store(date));
        EXPECT_EQ(back.rawStatus(), date.rawStatus());
        EXPECT_EQ(back.days(), date.days());
    }

    const QByteArray bytes = store(OleDate(2.0));
    // Cuts of 0 to 11 bytes end the record before, inside and between its two fields. ADD_FAILURE
    // lets the remaining cuts run after one fails.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        try {
            load(bytes.left(cut));
            ADD_FAILURE() << "no exception";
        } catch (const ArchiveException &e) {
            EXPECT_EQ(e.cause(), ArchiveException::EndOfFile);
        }
    }
}
