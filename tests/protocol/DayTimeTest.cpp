/*
 * Tests the day-count value used for dates, whose whole part counts days from 1899-12-30 and whose
 * fraction is the time of day. SplitDayTime breaks a value into calendar parts and MakeDayTime
 * builds it back, so each exact case is checked both ways. Both SplitDayTime and DayTimeToLocal
 * must refuse values no calendar holds, and NowDayTime must match the local clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "protocol/DayTime.h"

namespace {

TEST(DayTime, SplitsAndMakesCalendarTimes)
{
    struct TCase {
        double Value;
        TDayTimeParts Parts;
        bool Exact;  // MakeDayTime(Parts) gives Value back
    };
    // Worked: 2.75 is two days after day zero, 1900-01-01, and 0.75 of a day is 18:00. 60 and 61
    // are consecutive days, 1900-02-28 and 1900-03-01, so the scale has no 29 February 1900.
    const TCase cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0, 0}, true},
        {2.75, {1900, 1, 1, 18, 0, 0, 0}, true},
        {45000.5, {2023, 3, 15, 12, 0, 0, 0}, true},
        {36526.0 + (13 * 3600 + 14 * 60 + 15.25) / 86400.0, {2000, 1, 1, 13, 14, 15, 250}, true},
        {-1.25, {1899, 12, 29, 6, 0, 0, 0}, true},   // negative days, fraction still forward
        {-0.5, {1899, 12, 30, 12, 0, 0, 0}, false},  // same time as 0.5
        {36525.9999999999, {2000, 1, 1, 0, 0, 0, 0}, false},  // rounds up into the next day
        {60.0, {1900, 2, 28, 0, 0, 0, 0}, true},
        {61.0, {1900, 3, 1, 0, 0, 0, 0}, true},
        {2958465.5, {9999, 12, 31, 12, 0, 0, 0}, true},
        {-693593.0, {1, 1, 1, 0, 0, 0, 0}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        const auto parts = SplitDayTime(c.Value);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(*parts, c.Parts);
        if (c.Exact) {
            EXPECT_NEAR(MakeDayTime(c.Parts), c.Value, 1e-9);
        }
    }
}

TEST(DayTime, RefusesValuesNoCalendarHolds)
{
    // 2958466.5 lies one day past 2958465.5, the last case in 9999, and -693594.5 lies before
    // -693593.0, 1 January of year 1.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.5, -693594.5}) {
        EXPECT_FALSE(SplitDayTime(v).has_value()) << v;
        EXPECT_FALSE(DayTimeToLocal(v).has_value()) << v;
    }
}

TEST(DayTime, NowIsTheLocalClock)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    const double expected = MakeDayTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                         tm.tm_sec, 0});
    // Five seconds, as a fraction of a day, cover the time between the two clock reads and the
    // dropped sub-second part.
    EXPECT_NEAR(NowDayTime(), expected, 5.0 / 86400.0);
}

}  // namespace
