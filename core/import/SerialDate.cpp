// The base 1899-12-30 makes serial 61 fall on 1900-03-01 and serial 1 on 1899-12-31: the
// spreadsheet's phantom 1900-02-29 is not reproduced for the first two months of 1900.
#include "core/import/SerialDate.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "core/import/Whitespace.h"

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86400000;

// A decimal floating-point number with optional sign, fraction and exponent. A number too small
// for a double reads as zero and one too large as infinite, as a decimal reader would give them.
std::optional<double> readDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const std::size_t exponent = text.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos
                              ? text.substr(exponent + 1, 1) == "-"
                              : text.find_first_of("123456789") > text.find('.');
        return tiny ? 0.0 : HUGE_VAL;
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::string serialToDateText(std::string_view text, bool date1904) {
    const std::optional<double> serial = readDecimal(trimText(text));
    if (!serial || !std::isfinite(*serial) || std::fabs(*serial) > kMaxSerialDays) return std::string(text);

    using namespace std::chrono;
    const sys_days base = date1904 ? sys_days(year(1904) / January / 1) : sys_days(year(1899) / December / 30);
    // Rounded to the millisecond, halves away from zero, before the day is taken.
    const std::int64_t milliseconds = std::llround(*serial * static_cast<double>(kMillisecondsPerDay));
    const year_month_day date(base + days(floorDivide(milliseconds, kMillisecondsPerDay)));

    char buffer[24];
    const int length = std::snprintf(buffer, sizeof buffer, "%d-%02u-%02u", static_cast<int>(date.year()),
                                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return std::string(buffer, static_cast<std::size_t>(length));
}
