// Cell texts to amounts and calendar dates, and numbers to display texts.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DateOrderHint { none, dmy, mdy };

// A plain decimal number as typed, "[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?" with white space
// around it; too large a number reads as infinite, one nearer zero than any double as zero.
std::optional<double> parseDecimal(std::string_view text);
// Finite, or none: currency signs, letters and spaces are ignored; parentheses make it negative.
std::optional<double> parseAmount(std::string_view text);

// How an amount was read, for the run's audit trail.
struct AmountReading {
    // The digits read, as written, with the point where it stood and without sign or grouping:
    // "1234.50" for "$ (1,234.50)".
    std::string digits;
    // The cell holds more than the number: letters beyond a three-capital currency code (words,
    // codes, CR or DR markers), or digits that were not read (a second number).
    bool ignoredText = false;
};
std::optional<double> parseAmount(std::string_view text, AmountReading& reading);
// Day-first or month-first, from the unambiguous numeric dates of a whole column.
DateOrderHint detectDateOrder(const std::vector<std::string_view>& texts);

// The same vote, one cell at a time, for columns that are not held as a list.
class DateOrderVotes {
public:
    void add(std::string_view text);
    void add(const DateOrderVotes& other);
    DateOrderHint result() const;

private:
    std::size_t dayFirst_ = 0;
    std::size_t monthFirst_ = 0;
};
std::optional<std::chrono::year_month_day> parseDate(std::string_view text, DateOrderHint hint);
std::optional<std::chrono::year_month_day> readDateFreeform(std::string_view text);
// A real calendar date with year 1000-9999, or none.
std::optional<std::chrono::year_month_day> makeDate(int year, int month, int day);

// Thousands grouped with ",", "." before the decimals, exact halves rounded upward; a negative
// value keeps its "-" even when it rounds to zero.
std::string formatNumber(double value, int decimals = 2);
// Fixed-point without grouping, same rounding and sign rule ("-0.0" for -0.0004 with one decimal).
std::string formatFixed(double value, int decimals);
// The shortest decimal text that reads back as the same double.
std::string shortestText(double value);
void appendShortestText(double value, std::string& out);
