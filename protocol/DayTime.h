// The protocol's float64 time: days since 1899-12-30, the fraction being the
// time of day, local time. Before that day the whole part is negative and the
// fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00).
#pragma once

#include <chrono>
#include <optional>

struct TDayTimeParts {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;

    bool operator==(const TDayTimeParts&) const = default;
};

using TLocalMs = std::chrono::local_time<std::chrono::milliseconds>;

// Calendar parts of a time, rounded to the millisecond; nullopt for values that
// are not finite or fall outside the years 1 to 9999 (such values come only
// from a broken or hostile peer).
std::optional<TDayTimeParts> SplitDayTime(double dayTime);
// The time of calendar parts (the fields are taken as given, not normalised).
double MakeDayTime(const TDayTimeParts& parts);

std::optional<TLocalMs> DayTimeToLocal(double dayTime);
double LocalToDayTime(TLocalMs time);

// The current local time.
double NowDayTime();
