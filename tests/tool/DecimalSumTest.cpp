#include "tool/DecimalSum.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string sumOf(const std::vector<std::string>& amounts) {
    DecimalSum sum;
    for (const auto& amount : amounts) sum.add(amount);
    return formatDecimal(sum.value());
}

}  // namespace

struct SumCase {
    const char* name;
    std::vector<std::string> amounts;
    const char* expected;
};
const SumCase kSumCases[] = {
    {"nothing", {}, "0.00"},
    {"cents carry into units and thousands", {"999.99", "0.01", "1000"}, "2,000.00"},
    {"a point at either end", {".5", "7."}, "7.50"},
    {"zeros at either end add nothing", {"000123.4500"}, "123.45"},
    {"more decimals than two are kept", {"1.005", "2.0001"}, "3.0051"},
    {"beyond a double's precision", {"9007199254740993.01", "0.01"}, "9,007,199,254,740,993.02"},
    {"ten tenths, which doubles make 0.9999999999999999", std::vector<std::string>(10, "0.1"), "1.00"},
};

TEST(DecimalSum, AddsDigitsExactly) {
    for (const auto& c : kSumCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sumOf(c.amounts), c.expected);
    }
}

TEST(DecimalSum, SumsOfPartsJoinToTheWholeSum) {
    DecimalSum first;
    DecimalSum second;
    first.add("0.995");
    second.add("12345.6");
    second.add("0.005");
    first.add(second);
    EXPECT_EQ(formatDecimal(first.value()), "12,346.60");
}

TEST(DecimalSum, DifferencesTakeTheSignOfTheLargerSide) {
    const auto decimal = [](const char* digits) {
        DecimalSum sum;
        sum.add(digits);
        return sum.value();
    };
    EXPECT_EQ(formatDecimal(difference(decimal("84010.56"), decimal("28520.55"))), "55,490.01");
    EXPECT_EQ(formatDecimal(difference(decimal("0.5"), decimal("1000.25"))), "-999.75");
    EXPECT_EQ(formatDecimal(difference(decimal("12.30"), decimal("12.3"))), "0.00");
    EXPECT_EQ(formatDecimal(difference(decimal("1"), decimal("0.001"))), "0.999");
}

TEST(FormatDecimal, GroupsThousandsAndKeepsAtLeastTheDecimalsAsked) {
    EXPECT_EQ(formatDecimal(Decimal{false, "1234567", "5"}), "1,234,567.50");
    EXPECT_EQ(formatDecimal(Decimal{true, "123", "125"}), "-123.125");
    EXPECT_EQ(formatDecimal(Decimal{true, "0", ""}), "0.00");
    EXPECT_EQ(formatDecimal(Decimal{false, "1000", ""}, 0), "1,000");
}
