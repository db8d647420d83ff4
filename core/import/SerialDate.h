// Spreadsheet serial numbers (days since a base date, fractions for the time) as dates.
#pragma once

#include <string>
#include <string_view>

inline constexpr double kMaxSerialDays = 2958466;  // 10000-01-01; larger values stay numbers

// "45000" gives "2023-03-15"; the time of day is dropped. Days count from 1899-12-30, or from
// 1904-01-01 with `date1904`. Text that is not a number, or beyond kMaxSerialDays either way, is
// returned unchanged.
std::string serialToDateText(std::string_view text, bool date1904);
