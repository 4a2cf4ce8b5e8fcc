/*
 * Converts between a day count kept as a double and calendar parts, local clock time, patterned
 * text and a locale's text. Parts come in through setDateTime(), which checks them and folds them
 * into the double, and go out through breakDown(), on which the getters, format() and
 * toLocaleText() rest. Beside the double goes a status, and the parts can be read when it is Valid
 * and the double is in range. The current time depends on a cached reading of the time zone,
 * shared by all threads under a mutex.
 */
#include "OleDate.h"

#include "Archive.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

namespace {

constexpr int SecondsPerDay = 86400;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

// Infinities and NaN are refused here, so a day count that passes can be truncated and cast to an
// integer.
bool inRange(double days)
{
    return std::isfinite(days) && days >= OleDate::MinDays && days <= OleDate::MaxDays;
}

// The framework's time formats end in a time-zone field that a date without
// zone cannot fill: drop the "t" fields (outside quoted literals) and the
// spaces left around them.
QString timeFormatWithoutZone(const QLocale &locale)
{
    // With "h:mm:ss AP t" the result is "h:mm:ss AP". Quotes are copied along while they toggle
    // the state, so a "t" inside a literal such as 'at' stays.
    const QString fmt = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : fmt) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out.append(c);
    }
    return out.simplified();
}

// Pads but never cuts, so callers pass 0 to 99.
QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

// An out-of-range number is kept in m_days although the status says Invalid, so days() still gives
// back what was passed in.
OleDate::OleDate(double days) : m_days(days), m_status(inRange(days) ? Valid : Invalid) {}

OleDate::OleDate(int year, int month, int day, int hour, int minute, int second)
{
    setDateTime(year, month, day, hour, minute, second);
}

// The moment is moved to local time before it is split; milliseconds are dropped, not rounded.
OleDate OleDate::fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid()) {
        OleDate d;
        d.m_status = Invalid;
        return d;
    }
    const QDateTime local = dateTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    return OleDate(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                   time.second());
}

// The day count stays 0.0, so the status alone tells this from a valid 30 December 1899.
OleDate OleDate::null()
{
    OleDate d;
    d.m_status = Null;
    return d;
}

namespace {

// The system's time zone as now() last read it. Every edit takes a timestamp,
// and reading the zone (tzset) asks the file system about the zone file each
// time: a system call of a few microseconds on every edit, beside a journal
// flush of a few hundred. The zone is read again when TZ changes or a minute
// has passed, so a zone the user changes still comes within that minute;
// its daylight-saving rules need no reading (localtime_r applies them).
std::tm localNow()
{
    static std::mutex mutex;
    static bool zoneRead = false;
    static std::time_t zoneReadAt = 0;
    static bool zoneVariableSet = false;
    static std::string zoneVariable;
    // Taken before the lock, so another thread may meanwhile have stored a later zoneReadAt; t <
    // zoneReadAt then just causes one more reading, as it does when the clock is set back.
    const std::time_t t = std::time(nullptr);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const char *tz = std::getenv("TZ");
        // An unset TZ and an empty one mean different zones, so whether it was set is kept beside
        // its text. The text is a copy because the storage behind getenv() can change.
        const bool sameVariable = tz ? zoneVariableSet && zoneVariable == tz : !zoneVariableSet;
        // A zone read at second 1000 serves until 1059 and is read again at 1060.
        if (!zoneRead || !sameVariable || t < zoneReadAt || t - zoneReadAt >= 60) {
            ::tzset();
            zoneRead = true;
            zoneReadAt = t;
            zoneVariableSet = tz != nullptr;
            zoneVariable = tz ? tz : "";
        }
    }
    std::tm local{};
    ::localtime_r(&t, &local);
    return local;
}

} // namespace

OleDate OleDate::now()
{
    const std::tm local = localNow();
    // tm_year counts from 1900 and tm_mon from 0. A leap second comes as 60, which setDateTime()
    // would refuse, so it is held at 59.
    return OleDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min, std::min(local.tm_sec, 59));
}

// Parts that fail the check leave day count 0.0 and status Invalid, so nothing of the former value
// remains. Any earlier status, Null included, is replaced.
OleDate::Status OleDate::setDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 100 || year > 9999 || !QDate::isValid(year, month, day) || hour < 0 || hour > 23
        || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_days = 0.0;
        m_status = Invalid;
        return Invalid;
    }
    // 1 January 1900 at 12:00 gives whole 2 and fraction 0.5, so 2.5; 29 December 1899 at 06:00
    // gives -1 and 0.25, which must be subtracted to make -1.25.
    const double whole = double(epoch().daysTo(QDate(year, month, day)));
    const double fraction = double(hour * 3600 + minute * 60 + second) / SecondsPerDay;
    // Before day 0 the fraction still counts forward in time.
    m_days = whole >= 0 ? whole + fraction : whole - fraction;
    m_status = Valid;
    return Valid;
}

// Each pointer may be null when its part is not wanted. The others are written even on failure,
// with zeros, which is why the getters can pass an uninitialized variable.
bool OleDate::breakDown(int *year, int *month, int *day, int *hour, int *minute, int *second) const
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The range is checked again because setStatus() can mark a day count Valid that lies outside
    // it.
    const bool ok = isValid() && inRange(m_days);
    if (ok) {
        // Truncation goes toward zero, so -1.25 splits into day -1 and 0.25, or 21600 seconds,
        // which is 06:00. Rounding down would give day -2.
        const double whole = std::trunc(m_days);
        qint64 dayIndex = qint64(whole);
        // Rounded, since most seconds have no exact binary fraction and cutting off could show one
        // second too few.
        qint64 secs = std::llround(std::fabs(m_days - whole) * SecondsPerDay);
        if (secs >= SecondsPerDay) {
            // Rounded up to the next midnight, which is the next day on either
            // side of day 0 ...
            secs -= SecondsPerDay;
            // For -1.99999999 the seconds round to 86400, so day -1 becomes day 0 at 00:00.
            ++dayIndex;
            // ... but never past the last day of the range.
            if (dayIndex > qint64(MaxDays)) {
                dayIndex = qint64(MaxDays);
                secs = SecondsPerDay - 1;
            }
        }
        const QDate date = epoch().addDays(dayIndex);
        y = date.year();
        mo = date.month();
        d = date.day();
        // 45296 seconds give 12 hours, 34 minutes and 56 seconds.
        h = int(secs / 3600);
        mi = int(secs / 60 % 60);
        s = int(secs % 60);
    }
    if (year)
        *year = y;
    if (month)
        *month = mo;
    if (day)
        *day = d;
    if (hour)
        *hour = h;
    if (minute)
        *minute = mi;
    if (second)
        *second = s;
    return ok;
}

// Like the five getters after it, this answers 0 when there is no readable date; for hour, minute
// and second that looks the same as midnight, so isValid() has to tell them apart.
int OleDate::year() const
{
    int v;
    breakDown(&v, nullptr, nullptr, nullptr, nullptr, nullptr);
    return v;
}

int OleDate::month() const
{
    int v;
    breakDown(nullptr, &v, nullptr, nullptr, nullptr, nullptr);
    return v;
}

int OleDate::day() const
{
    int v;
    breakDown(nullptr, nullptr, &v, nullptr, nullptr, nullptr);
    return v;
}

int OleDate::hour() const
{
    int v;
    breakDown(nullptr, nullptr, nullptr, &v, nullptr, nullptr);
    return v;
}

int OleDate::minute() const
{
    int v;
    breakDown(nullptr, nullptr, nullptr, nullptr, &v, nullptr);
    return v;
}

int OleDate::second() const
{
    int v;
    breakDown(nullptr, nullptr, nullptr, nullptr, nullptr, &v);
    return v;
}

QDate OleDate::date() const
{
    int y, mo, d;
    if (!breakDown(&y, &mo, &d, nullptr, nullptr, nullptr))
        return QDate();
    return QDate(y, mo, d);
}

QTime OleDate::time() const
{
    int h, mi, s;
    // The result must be tested here: the zeros of a failed breakdown would make a valid QTime at
    // midnight.
    if (!breakDown(nullptr, nullptr, nullptr, &h, &mi, &s))
        return QTime();
    return QTime(h, mi, s);
}

QDateTime OleDate::toDateTime() const
{
    int y, mo, d, h, mi, s;
    if (!breakDown(&y, &mo, &d, &h, &mi, &s))
        return QDateTime();
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Turns the count into one that grows with time: -1.25 (06:00) becomes -0.75 and -1.75 (18:00)
// becomes -0.25, so the earlier hour sorts first. The status plays no part.
double OleDate::linear() const
{
    const double whole = std::trunc(m_days);
    return whole + std::fabs(m_days - whole);
}

QString OleDate::format(const QString &fmt) const
{
    int y, mo, d, h, mi, s;
    if (!breakDown(&y, &mo, &d, &h, &mi, &s))
        return QString();
    const QLocale c = QLocale::c();
    const QDate date(y, mo, d);
    QString out;
    out.reserve(fmt.size() + 8);
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar ch = fmt.at(i);
        // A "%" that ends the pattern has no letter to go with it and is copied as it is.
        if (ch != QLatin1Char('%') || i + 1 >= fmt.size()) {
            out.append(ch);
            continue;
        }
        const QChar spec = fmt.at(++i);
        switch (spec.unicode()) {
        case 'Y':
            out += QString::number(y);
            break;
        case 'y':
            out += twoDigits(y % 100);
            break;
        case 'm':
            out += twoDigits(mo);
            break;
        case 'd':
            out += twoDigits(d);
            break;
        case 'H':
            out += twoDigits(h);
            break;
        case 'I':
            // Hours 0 and 12 both show as 12, and 13 as 01.
            out += twoDigits(h % 12 == 0 ? 12 : h % 12);
            break;
        case 'M':
            out += twoDigits(mi);
            break;
        case 'S':
            out += twoDigits(s);
            break;
        case 'p':
            out += QLatin1String(h < 12 ? "AM" : "PM");
            break;
        case 'j':
            // Day of the year in three digits: 1 February is "032".
            out += QString::number(date.dayOfYear()).rightJustified(3, QLatin1Char('0'));
            break;
        case 'a':
            out += c.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            break;
        case 'A':
            out += c.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case 'b':
            out += c.monthName(mo, QLocale::ShortFormat);
            break;
        case 'B':
            out += c.monthName(mo, QLocale::LongFormat);
            break;
        case '%':
            out += QLatin1Char('%');
            break;
        default:
            out += QLatin1Char('%');
            out += spec;
            break;
        }
    }
    return out;
}

QString OleDate::toLocaleText(const QLocale &locale) const
{
    int y, mo, d, h, mi, s;
    if (!breakDown(&y, &mo, &d, &h, &mi, &s))
        return QString();
    const bool hasTime = h != 0 || mi != 0 || s != 0;
    const bool hasDate = !(y == 1899 && mo == 12 && d == 30);
    QString text;
    // Midnight on day 0 has neither a date nor a time worth showing by these tests; the date is
    // written then, so a valid value never gives an empty text for that reason.
    if (hasDate || !hasTime)
        text = locale.toString(QDate(y, mo, d), locale.dateFormat(QLocale::ShortFormat));
    if (hasTime) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += locale.toString(QTime(h, mi, s), timeFormatWithoutZone(locale));
    }
    return text;
}

OleDate OleDate::fromLocaleText(const QString &text, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        OleDate d;
        d.m_status = Invalid;
        return d;
    }
    // The format with seconds comes first, then the short one for texts typed without them.
    const QString times[] = {timeFormatWithoutZone(locale),
                             locale.timeFormat(QLocale::ShortFormat)};
    QStringList dates;
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString df = locale.dateFormat(type);
        // Four-digit years first, so that "5/1/2004" reads under "M/d/yy".
        if (df.contains(QLatin1String("yy")) && !df.contains(QLatin1String("yyyy")))
            dates << QString(df).replace(QLatin1String("yy"), QLatin1String("yyyy"));
        dates << df;
    }
    // A year read as 1904 from "04" becomes 2004, while 1930 from "30" stays. Years written in
    // full are passed with false and are not moved.
    auto accept = [](QDate date, QTime time, bool twoDigitYear) {
        // Two-digit years as OLE reads them: 00-29 in this century, 30-99 in the last.
        if (twoDigitYear && date.year() < 1930)
            date = date.addYears(100);
        return OleDate(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                       time.second());
    };
    for (const QString &df : dates) {
        const bool twoDigit = !df.contains(QLatin1String("yyyy"));
        for (const QString &tf : times) {
            // The whole text must match the format, so each date format is tried with both time
            // formats and then alone.
            const QDateTime dt = locale.toDateTime(t, df + QLatin1Char(' ') + tf);
            if (dt.isValid()) {
                const OleDate d = accept(dt.date(), dt.time(), twoDigit);
                // A date that the locale can read but OleDate cannot hold, such as one before year
                // 100, does not end the search; the next format gets its turn.
                if (d.isValid())
                    return d;
            }
        }
        const QDate date = locale.toDate(t, df);
        if (date.isValid()) {
            const OleDate d = accept(date, QTime(0, 0), twoDigit);
            if (d.isValid())
                return d;
        }
    }
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return accept(iso.date(), iso.time(), false);
    const QDate isoDate = QDate::fromString(t, Qt::ISODate);
    if (isoDate.isValid())
        return accept(isoDate, QTime(0, 0), false);
    OleDate d;
    d.m_status = Invalid;
    return d;
}

Archive &operator<<(Archive &ar, const OleDate &date)
{
    return ar << date.rawStatus() << date.days();
}

// The status is set after the construction from the double, which would otherwise replace a stored
// Null or unknown status with one derived from the range.
Archive &operator>>(Archive &ar, OleDate &date)
{
    uint32_t status = 0;
    double days = 0.0;
    ar >> status >> days;
    date = OleDate(days);
    date.setStatus(status);
    return ar;
}
