#include "DateWord.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int64_t SecondsPerDay = 86400;
// 1 January 1970, as a day number.
constexpr int64_t FirstDay = 25569;
// The words below this one stand for day 0 with a status (the word is the
// status); from it on, for the seconds since the first day.
constexpr uint32_t FirstTime = 3;
constexpr int64_t LastSecond = int64_t(DateWord::Elsewhere) - 1 - FirstTime;
constexpr int64_t DayAfterLast = FirstDay + LastSecond / SecondsPerDay + 1;

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

namespace DateWord {

std::optional<uint32_t> pack(const OleDate &date)
{
    const double days = date.days();
    const uint32_t status = date.rawStatus();
    if (sameBits(days, 0.0) && status < FirstTime)
        return status;
    if (status != OleDate::Valid || !(days >= double(FirstDay) && days < double(DayAfterLast)))
        return std::nullopt;
    const double whole = std::floor(days);
    int64_t seconds = int64_t(whole - double(FirstDay)) * SecondsPerDay
                      + std::llround((days - whole) * SecondsPerDay);
    if (seconds > LastSecond)
        return std::nullopt;
    const uint32_t word = uint32_t(seconds) + FirstTime;
    // Only a day number that the word makes again, bit for bit, is held.
    if (!sameBits(unpack(word).days(), days))
        return std::nullopt;
    return word;
}

OleDate unpack(uint32_t word)
{
    if (word < FirstTime) {
        OleDate date;
        date.setStatus(word);
        return date;
    }
    const int64_t seconds = int64_t(word - FirstTime);
    // As OleDate makes a date from its parts: the whole day, then the time of
    // day as a fraction.
    const double whole = double(FirstDay + seconds / SecondsPerDay);
    const double fraction = double(seconds % SecondsPerDay) / double(SecondsPerDay);
    return OleDate(whole + fraction);
}

} // namespace DateWord
