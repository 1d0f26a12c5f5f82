// SPDX-License-Identifier: GPL-2.0-or-later
// The calendar arithmetic behind CurrentDate and CurrentTime.
#pragma once

#include <string>

// "MM-DD-YYYY" moved on by whole days (negative days go back).
std::string AddDays(const std::string& date, int days);
// Seconds since midnight as "HH:MM:SS" (whole seconds, 0 <= seconds < 86400).
std::string FormatTimeOfDay(double seconds);
// What SecondsSinceMidnight returns at this many seconds after the start
// day's midnight: the time of day in whole clock ticks.
double ClockReading(double secondsSinceStartMidnight);
// The number of whole clock ticks since the start day's midnight: two
// moments read the same when their numbers are equal.
long long ClockTickOf(double secondsSinceStartMidnight);
// The machine time of the clock's next tick after `now`, for a machine whose
// time 0 fell `startSeconds` after midnight.
double NextClockTick(double startSeconds, double now);

// The host's local time of day now, in seconds since midnight with the
// fraction, and its date as "MM-DD-YYYY": where a real clock starts.
struct HostMoment {
    double secondsSinceMidnight = 0;
    std::string date;
};
HostMoment HostTimeOfDay();
