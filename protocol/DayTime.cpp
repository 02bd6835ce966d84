/*
 * Converts the protocol's day-count doubles to and from millisecond-precision local time points
 * and calendar fields, using 1899-12-30 as day zero. DayTimeToLocal and LocalToDayTime do the raw
 * conversion. They treat the fractional part as time forward from midnight even when the whole
 * part is negative. SplitDayTime and MakeDayTime go through them to reach calendar parts.
 * NowDayTime reads the C library's local clock into parts and hands them to MakeDayTime.
 */
#include "protocol/DayTime.h"

#include <cmath>
#include <ctime>

namespace {

using namespace std::chrono;

constexpr local_days Epoch = local_days{year{1899} / December / 30};
constexpr long long MsPerDay = 86'400'000;
// 0001-01-01 and 9999-12-31 relative to the epoch.
constexpr double FirstDay = -693593.0;
constexpr double LastDay = 2958465.0;

}  // namespace

std::optional<TLocalMs> DayTimeToLocal(double dayTime)
{
    // Values a full day or more beyond the first or last day, and NaN or infinity, are rejected
    // before llround can see them. Values inside that one-day margin pass here and are caught by
    // the year check in SplitDayTime.
    if (!std::isfinite(dayTime) || dayTime <= FirstDay - 1.0 || dayTime >= LastDay + 1.0) return std::nullopt;
    const double whole = std::trunc(dayTime);
    // The magnitude of the fraction always adds forward from the day's midnight. For -1.25, whole
    // is -1 and the fraction gives 0.25 × 86,400,000 = 21,600,000 ms, so the result is 1899-12-29
    // 06:00. A fraction such as 0.99999999999 rounds to 86,400,000 ms and lands on the next
    // midnight.
    const long long ms = std::llround(std::fabs(dayTime - whole) * MsPerDay);  // may be a whole day: carries
    return TLocalMs{Epoch + days{static_cast<long long>(whole)}} + milliseconds{ms};
}

double LocalToDayTime(TLocalMs time)
{
    const local_days day = floor<days>(time);
    const double whole = static_cast<double>((day - Epoch).count());
    const double fraction = static_cast<double>((time - day).count()) / MsPerDay;
    // Days before the epoch have a negative whole part, so the forward fraction is subtracted to
    // keep the sign. 1899-12-29 06:00 gives whole -1 and fraction 0.25, and so returns -1.25,
    // which DayTimeToLocal maps back.
    return whole >= 0 ? whole + fraction : whole - fraction;
}

std::optional<TDayTimeParts> SplitDayTime(double dayTime)
{
    const std::optional<TLocalMs> time = DayTimeToLocal(dayTime);
    if (!time) return std::nullopt;
    const local_days day = floor<days>(*time);
    const year_month_day date{day};
    // Years 0 and 10000 can still get here through the one-day margin accepted by DayTimeToLocal.
    if (date.year() < year{1} || date.year() > year{9999}) return std::nullopt;
    // The time minus its floored day is always in [0, 1 day), so hh_mm_ss yields 0–23 hours.
    const hh_mm_ss<milliseconds> clock{*time - day};
    TDayTimeParts p;
    p.Year = static_cast<int>(date.year());
    p.Month = static_cast<int>(static_cast<unsigned>(date.month()));
    p.Day = static_cast<int>(static_cast<unsigned>(date.day()));
    p.Hour = static_cast<int>(clock.hours().count());
    p.Minute = static_cast<int>(clock.minutes().count());
    p.Second = static_cast<int>(clock.seconds().count());
    p.Millisecond = static_cast<int>(clock.subseconds().count());
    return p;
}

double MakeDayTime(const TDayTimeParts& p)
{
    const local_days date{year{p.Year} / month{static_cast<unsigned>(p.Month)} / day{static_cast<unsigned>(p.Day)}};
    return LocalToDayTime(TLocalMs{date} + hours{p.Hour} + minutes{p.Minute} + seconds{p.Second} +
                          milliseconds{p.Millisecond});
}

double NowDayTime()
{
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    TDayTimeParts p;
    p.Year = tm.tm_year + 1900;
    p.Month = tm.tm_mon + 1;
    p.Day = tm.tm_mday;
    p.Hour = tm.tm_hour;
    p.Minute = tm.tm_min;
    p.Second = tm.tm_sec;
    // Seconds come from the tm fields. Only the sub-second remainder is taken from the system
    // clock.
    p.Millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return MakeDayTime(p);
}
