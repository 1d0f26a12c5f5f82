// The calendar arithmetic behind CurrentDate and CurrentTime.
#pragma once

#include <string>

// "MM-DD-YYYY" moved on by whole days (negative days go back).
std::string AddDays(const std::string& date, int days);
// Seconds since midnight as "HH:MM:SS" (whole seconds, 0 <= seconds < 86400).
std::string FormatTimeOfDay(double seconds);
