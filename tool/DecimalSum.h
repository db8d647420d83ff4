// Exact sums of amounts as written. A sum of doubles drifts over millions of lines and an auditor
// reconciles to the cent, so the digits are added column by column as on paper: each power of ten
// keeps its own 64-bit count, and the carries are settled once, when the value is asked for.
// A column overflows only after 2e18 nines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A decimal number: integer digits without leading zeros ("0" for none), then the fraction's.
struct Decimal {
    bool negative = false;
    std::string integerDigits = "0";
    std::string fractionDigits;
};

// A sum of non-negative numbers.
class DecimalSum {
public:
    // Digits with at most one point: "1234.50", ".5", "7.".
    void add(std::string_view digits);
    void add(const DecimalSum& other);
    Decimal value() const;

private:
    std::vector<std::uint64_t> integerColumns_;   // [k] counts units of 10^k
    std::vector<std::uint64_t> fractionColumns_;  // [k] counts units of 10^-(k + 1)
};

// a - b of two values that are not negative, such as two sums.
Decimal difference(const Decimal& a, const Decimal& b);
// Thousands grouped with ",", "." before at least `minDecimals` decimals, and more where the value
// has them: "1,234.50", "-0.125". Zero has no sign.
std::string formatDecimal(const Decimal& value, std::size_t minDecimals = 2);
