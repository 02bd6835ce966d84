// Date-times as the system carries them: days since 1899-12-30 as a double,
// the fraction being the local time of day. Conversions to the few text forms
// the chat fragments use, and a replaceable source of "now" for tests.
#pragma once

#include <string>

using TDateTime = double;

struct TDateTimeParts {
    int Year;
    int Month;
    int Day;
    int Hour;
    int Minute;
    int Second;
    int MilliSecond;
};

// Values outside years 1..9999 (and NaN) decode as 1899-12-30 00:00:00.000.
TDateTimeParts DecodeDateTime(TDateTime value);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int milliSecond = 0);

// The current local date-time from the installed source.
TDateTime NowDateTime();
// Replaces the source of NowDateTime; nullptr restores the system clock.
void SetDateTimeSource(TDateTime (*source)());

std::string TimeOfDayText(TDateTime value);     // "hh:mm:ss"
std::string MonthDayTimeText(TDateTime value);  // "mm-dd hh:mm"
std::string DateTimeText(TDateTime value);      // "yyyy-mm-dd hh:mm:ss"
