// The calendar date of now in the user's time zone.
#pragma once

#include <chrono>

std::chrono::year_month_day localToday();
