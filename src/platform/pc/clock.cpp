// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>

#include "platform/backend.h"
#include "platform/machine.h"

namespace {

// Places the machine on a calendar: the backend's start time plus its elapsed seconds gives one
// running count from the start day's midnight. That count grows past 86400 instead of wrapping, so
// dividing by the day length gives the date and the remainder gives the time of day. Tick
// functions round the same count down to whole clock ticks.
constexpr double SecondsPerDay = 86400.0;
constexpr double ClockTicksPerSecond = 18.2;

// Seconds since midnight of the start day, at the machine's present moment.
double SecondsSinceStartMidnight() { return TheBackend().StartSecondsSinceMidnight() + TheBackend().Now(); }

}  // namespace

std::string AddDays(const std::string& date, int days) {
    int month = 1, day = 1, year = 1980;
    // Text that does not yield three numbers comes back unchanged.
    if (std::sscanf(date.c_str(), "%d-%d-%d", &month, &day, &year) != 3) return date;
    using namespace std::chrono;
    const year_month_day start{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                               std::chrono::day{static_cast<unsigned>(day)}};
    // Going through sys_days carries into month and year: 12-31-1999 plus 1 gives 01-01-2000.
    const year_month_day moved{sys_days{start} + std::chrono::days{days}};
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(moved.month()),
                  static_cast<unsigned>(moved.day()), static_cast<int>(moved.year()));
    return text;
}

std::string FormatTimeOfDay(double seconds) {
    const long whole = static_cast<long>(std::floor(seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole / 3600 % 24, whole / 60 % 60, whole % 60);
    return text;
}

double ClockReading(double secondsSinceStartMidnight) {
    // At 1.0 s, 18.2 ticks round down to 18, which reads as about 0.989 s.
    const double t = std::fmod(secondsSinceStartMidnight, SecondsPerDay);
    // The PC clock moves in whole ticks of 1/18.2 s.
    return std::floor(t * ClockTicksPerSecond) / ClockTicksPerSecond;
}

long long ClockTickOf(double secondsSinceStartMidnight) {
    // No wrap at midnight, so moments on different days keep different numbers.
    return static_cast<long long>(std::floor(secondsSinceStartMidnight * ClockTicksPerSecond));
}

double NextClockTick(double startSeconds, double now) {
    const double tick = 1.0 / ClockTicksPerSecond;
    // The + 1 gives the tick after the current one: with start 0 and now 1.0, tick 19 falls at
    // about 1.044.
    return (std::floor((startSeconds + now) / tick) + 1) * tick - startSeconds;
}

double SecondsSinceMidnight() {
    // The poll comes first, so the reading includes any time that passes during it.
    TheBackend().Poll(PollKind::Clock);
    return ClockReading(SecondsSinceStartMidnight());
}

std::string CurrentDate() {
    // 90000 s gives day 1, and CurrentTime shows the remaining 3600 s as 01:00:00.
    const int days = static_cast<int>(std::floor(SecondsSinceStartMidnight() / SecondsPerDay));
    return AddDays(TheBackend().StartDate(), days);
}

std::string CurrentTime() { return FormatTimeOfDay(std::fmod(SecondsSinceStartMidnight(), SecondsPerDay)); }

HostMoment HostTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    char date[32];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return {local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction, date};
}
