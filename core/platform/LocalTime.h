// The calendar date of now in the user's time zone, and that zone's offset from UTC.
#pragma once

#include <chrono>

std::chrono::year_month_day localToday();
// Daylight saving included, as the user's clock shows `time`.
std::chrono::minutes localUtcOffset(std::chrono::system_clock::time_point time);
