// The base 1899-12-30 makes serial 61 fall on 1900-03-01 and serial 1 on 1899-12-31: the
// spreadsheet's phantom 1900-02-29 is not reproduced for the first two months of 1900.
#include "core/import/SerialDate.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/text/Whitespace.h"

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86400000;
constexpr long long kExponentCap = 1000000000;  // far beyond any power a double reaches

// The power of ten of the first significant digit of a well-formed decimal number ("1234e-2" 1,
// "0.05" -2), so that a number a double cannot hold is known too large or too small by its value:
// "1" and 500 zeros with "e-100" is too large although its exponent is negative. Nothing when
// every digit is zero.
std::optional<long long> leadingPowerOfTen(std::string_view text) {
    const std::size_t exponentAt = std::min(text.find_first_of("eE"), text.size());
    const std::string_view digits = text.substr(0, exponentAt);
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const std::size_t first = digits.find_first_of("123456789");
    if (first == std::string_view::npos) return std::nullopt;
    long long power = first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
    if (exponentAt < text.size()) {
        std::string_view exponent = text.substr(exponentAt + 1);
        const bool negative = !exponent.empty() && exponent.front() == '-';
        if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) exponent.remove_prefix(1);
        long long value = 0;
        for (const char c : exponent) value = std::min(value * 10 + (c - '0'), kExponentCap);
        power += negative ? -value : value;
    }
    return power;
}

// A decimal floating-point number with optional sign, fraction and exponent. A number too small
// for a double reads as zero and one too large as infinite, as a decimal reader would give them.
std::optional<double> readDecimal(std::string_view text) {
    // Whole days, as dates without a time are written, are read without the general reader.
    if (!text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        long value = 0;
        for (const char c : text) value = value * 10 + (c - '0');
        return static_cast<double>(value);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const std::string_view magnitude = !text.empty() && text.front() == '-' ? text.substr(1) : text;
        return leadingPowerOfTen(magnitude).value_or(0) < 0 ? 0.0 : HUGE_VAL;
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

// "-" and the value as two digits.
char* putTwoDigits(char* out, unsigned value) {
    *out++ = '-';
    *out++ = static_cast<char>('0' + value / 10);
    *out++ = static_cast<char>('0' + value % 10);
    return out;
}

bool isVisibleAscii(char c) { return c > ' ' && c < 0x7F; }

// Trimming is only needed when an end is not a visible ASCII character, which values seldom have.
std::string_view trimmedValue(std::string_view text) {
    if (!text.empty() && isVisibleAscii(text.front()) && isVisibleAscii(text.back())) return text;
    return trimText(text);
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::string serialToDateText(std::string_view text, bool date1904) {
    const std::optional<double> serial = readDecimal(trimmedValue(text));
    if (!serial || !std::isfinite(*serial) || std::fabs(*serial) > kMaxSerialDays) return std::string(text);

    using namespace std::chrono;
    const sys_days base = date1904 ? sys_days(year(1904) / January / 1) : sys_days(year(1899) / December / 30);
    // Rounded to the millisecond, halves away from zero, before the day is taken.
    const std::int64_t milliseconds = std::llround(*serial * static_cast<double>(kMillisecondsPerDay));
    const year_month_day date(base + days(floorDivide(milliseconds, kMillisecondsPerDay)));

    char buffer[16];  // "-32767-12-31" at most
    char* end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int>(date.year())).ptr;
    end = putTwoDigits(end, static_cast<unsigned>(date.month()));
    end = putTwoDigits(end, static_cast<unsigned>(date.day()));
    return std::string(buffer, end);
}
