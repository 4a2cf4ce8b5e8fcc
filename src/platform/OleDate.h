#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <cstdint>

class Archive;
class QDateTime;

// A date and time as the OLE date: days since 30 December 1899 as a double,
// the fraction being the time of day. For dates before that day the fraction
// counts forward from the whole part's absolute value: -1.25 is 29 December
// 1899, 06:00. The valid range is 1 January 100 to 31 December 9999, in the
// proleptic Gregorian calendar; times are kept to the second.
class OleDate
{
public:
    // The framework's values; a status read from a file that is none of these
    // is kept as read (and counts as not valid).
    enum Status : uint32_t {
        Valid = 0,
        Invalid = 1,
        Null = 2
    };

    // 1 January 100 (its times run to -657434.99...) and 31 December 9999.
    static constexpr double MinDays = -657434.99999999;
    static constexpr double MaxDays = 2958465.99999999;

    OleDate() = default; // 30 December 1899 00:00, valid
    // Invalid when the value is outside the range (or not a number).
    explicit OleDate(double days);
    // Invalid when any part is out of range (no 31 February, year 100..9999).
    OleDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static OleDate fromDays(double days) { return OleDate(days); }
    static OleDate fromDateTime(const QDateTime &dateTime); // taken as local time
    static OleDate null();
    static OleDate now();

    // Answers the new status.
    Status setDateTime(int year, int month, int day, int hour, int minute, int second);

    double days() const { return m_days; }
    uint32_t rawStatus() const { return m_status; }
    Status status() const { return Status(m_status); }
    void setStatus(uint32_t status) { m_status = status; }
    bool isValid() const { return m_status == Valid; }

    // The parts; a date that is not valid or out of range gives all zero.
    bool breakDown(int *year, int *month, int *day, int *hour, int *minute, int *second) const;
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    QDate date() const; // null QDate when not valid
    QTime time() const;
    QDateTime toDateTime() const; // local time; invalid QDateTime when not valid

    // strftime-like, independent of the locale: %Y %y %m %d %H %M %S %j %a %A
    // %b %B %p %I %%; any other "%x" stays as written. Empty when not valid.
    QString format(const QString &fmt) const;
    // The text in a locale's short date and its time with seconds: the date
    // alone at midnight, the time alone on day 0, else both. Empty when not valid.
    QString toLocaleText(const QLocale &locale = QLocale()) const;
    // Reads a text in a locale's date (and time) formats, then ISO 8601.
    static OleDate fromLocaleText(const QString &text, const QLocale &locale = QLocale());

    // Same status and same moment.
    friend bool operator==(const OleDate &a, const OleDate &b)
    {
        return a.m_status == b.m_status && a.m_days == b.m_days;
    }
    // Chronological order (for dates before day 0 the raw doubles don't sort).
    bool operator<(const OleDate &other) const { return linear() < other.linear(); }

private:
    double linear() const;

    double m_days = 0.0;
    uint32_t m_status = Valid;
};

// The framework's record: DWORD status, then the double.
Archive &operator<<(Archive &ar, const OleDate &date);
Archive &operator>>(Archive &ar, OleDate &date);
