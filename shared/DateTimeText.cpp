/*
 * Converts the double date-time to calendar fields and back by counting days from 1970-01-01 with
 * 400-year-era civil calendar arithmetic, then shifting by UnixEpochDay. DecodeDateTime turns
 * invalid input into day 0 and rounds the fraction to whole milliseconds. The three text functions
 * each decode first and then write zero-padded fields. NowDateTime calls an atomically stored
 * function pointer and falls back to the local system clock.
 */
#include "shared/DateTimeText.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace {

constexpr int64_t MSecsPerDay = 86400000;
// Bounds of the range DecodeDateTime accepts, with EndDay itself excluded.
constexpr double MinDay = -693593.0;  // 0001-01-01
constexpr double EndDay = 2958466.0;  // 10000-01-01
constexpr int64_t UnixEpochDay = 25569;  // 1970-01-01 counted from 1899-12-30

// Days from 1970-01-01 to a proleptic Gregorian date and back.
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years start in March so the leap day is the last day of the year; e.g. 2000-02-29 becomes
    // year 1999 with doy (153*11+2)/5+28 = 365.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the day count of a 400-year cycle; subtracting 719468 makes 1970-01-01 day 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // yoe is the year within the era, 0..399, after correcting doe for the 4-, 100- and 400-year
    // leap rules.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year, which undoes the March shift of
    // DaysFromCivil.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

TDateTime SystemNow()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The fields are local wall time as localtime_r gives it. ms is negative only for a clock
    // before 1970, and then it is clamped to 0.
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec, ms < 0 ? 0 : ms);
}

std::atomic<TDateTime (*)()> Source{nullptr};

// Writes a zero-padded number of the given width.
void AppendPadded(std::string& out, int value, int width)
{
    // Digits are collected least significant first, at most 8, and written reversed after the zero
    // padding; e.g. value 7 with width 2 gives 07, and a value wider than width is written in
    // full.
    char digits[8];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 8);
    for (int i = n; i < width; ++i)
        out.push_back('0');
    while (n > 0)
        out.push_back(digits[--n]);
}

}  // namespace

TDateTimeParts DecodeDateTime(TDateTime value)
{
    if (!(value >= MinDay && value < EndDay))
        value = 0;
    double whole = std::trunc(value);
    // fabs makes the fraction count forwards from midnight for negative values too: -1.25 gives
    // whole -1 and 21600000 ms, i.e. 1899-12-29 06:00.
    int64_t ms = std::llround(std::fabs(value - whole) * MSecsPerDay);
    // Rounding can reach a whole day, e.g. 0.99999999999 rounds to 86400000 ms. Then the next
    // midnight is used, or 23:59:59.999 if that midnight would leave the range.
    if (ms >= MSecsPerDay) {
        if (whole + 1 < EndDay) {
            whole += 1;
            ms = 0;
        } else {
            ms = MSecsPerDay - 1;
        }
    }
    TDateTimeParts parts{};
    CivilFromDays(static_cast<int64_t>(whole) - UnixEpochDay, parts.Year, parts.Month, parts.Day);
    parts.Hour = static_cast<int>(ms / 3600000);
    parts.Minute = static_cast<int>(ms / 60000 % 60);
    parts.Second = static_cast<int>(ms / 1000 % 60);
    parts.MilliSecond = static_cast<int>(ms % 1000);
    return parts;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int milliSecond)
{
    const int64_t days = DaysFromCivil(year, month, day) + UnixEpochDay;
    const int64_t ms = ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + milliSecond;
    // Before 1899-12-30 the fraction still counts forwards from midnight.
    const double fraction = static_cast<double>(ms) / MSecsPerDay;
    // Mirrors the fabs in DecodeDateTime: 1899-12-29 06:00 has days -1 and fraction 0.25, which
    // gives -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

TDateTime NowDateTime()
{
    // Relaxed ordering suffices because only the pointer itself is shared.
    auto source = Source.load(std::memory_order_relaxed);
    return source ? source() : SystemNow();
}

void SetDateTimeSource(TDateTime (*source)())
{
    Source.store(source, std::memory_order_relaxed);
}

std::string TimeOfDayText(TDateTime value)
{
    // Milliseconds are dropped, not rounded into the seconds.
    const TDateTimeParts p = DecodeDateTime(value);
    std::string out;
    out.reserve(8);
    AppendPadded(out, p.Hour, 2);
    out.push_back(':');
    AppendPadded(out, p.Minute, 2);
    out.push_back(':');
    AppendPadded(out, p.Second, 2);
    return out;
}

std::string MonthDayTimeText(TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    std::string out;
    out.reserve(11);
    AppendPadded(out, p.Month, 2);
    out.push_back('-');
    AppendPadded(out, p.Day, 2);
    out.push_back(' ');
    AppendPadded(out, p.Hour, 2);
    out.push_back(':');
    AppendPadded(out, p.Minute, 2);
    return out;
}

std::string DateTimeText(TDateTime value)
{
    const TDateTimeParts p = DecodeDateTime(value);
    std::string out;
    out.reserve(19);
    AppendPadded(out, p.Year, 4);
    out.push_back('-');
    AppendPadded(out, p.Month, 2);
    out.push_back('-');
    AppendPadded(out, p.Day, 2);
    out.push_back(' ');
    // Decodes the same value a second time for the time part, so both halves agree.
    out.append(TimeOfDayText(value));
    return out;
}
