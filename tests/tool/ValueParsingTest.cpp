#include "tool/ValueParsing.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using std::chrono::year_month_day;

std::optional<year_month_day> ymd(int y, unsigned m, unsigned d) {
    return year_month_day{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
}

}  // namespace

struct AmountCase {
    const char* text;
    std::optional<double> expected;
};
const AmountCase kAmountCases[] = {
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"+-5", std::nullopt},
    {"abc", std::nullopt},
    {"18450.20", 18450.2},
    {"1,234.56", 1234.56},
    {"1,234", 1234},
    {"12,50", 12.5},
    {"1,5", 15},
    {"1,000,000", 1000000},
    {"1.234,56", 1.23456},
    {"12.345.678", 12.345},
    {"\xE2\x82\xAC 1\xC2\xA0" "234,50", 1234.5},
    {"USD -1,234.50", -1234.5},
    {"(2,310.55)", -2310.55},
    {"(-5)", -5},
    {"-(5)", -5},
    {"12.50-", 12.5},
    {"12.50 CR", 12.5},
    {".5", 0.5},
    {"5.", 5},
    {"+7", 7},
    {"0", 0},
    {"0.00", 0},
    {"1e5", 15},  // letters go, digits stay
    {"(\n5)", 5},  // a line break inside keeps the parentheses from counting
};

TEST(ParseAmount, ReadsTheAmountsOfRealExports) {
    for (const auto& c : kAmountCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseAmount(c.text), c.expected);
    }
}

TEST(ParseAmount, RefusesANumberTooLargeForADouble) {
    EXPECT_EQ(parseAmount(std::string(400, '9')), std::nullopt);
    EXPECT_EQ(parseAmount(std::string(300, '9')), std::stod(std::string(300, '9')));
}

struct DateOrderCase {
    std::vector<std::string_view> texts;
    DateOrderHint expected;
};

TEST(DetectDateOrder, VotesOnlyOnUnambiguousNumericDates) {
    const DateOrderCase cases[] = {
        {{"13/01/2026", "01/02/2026"}, DateOrderHint::dmy},
        {{"01/13/2026"}, DateOrderHint::mdy},
        {{"13/01/2026", "01/13/2026"}, DateOrderHint::none},
        {{"01/02/2026"}, DateOrderHint::none},
        {{"13/13/2026"}, DateOrderHint::none},
        {{"25.12.2026 10:00"}, DateOrderHint::dmy},
        {{" 25-12-26", "", "x"}, DateOrderHint::dmy},
        {{"125/12/2026"}, DateOrderHint::none},
    };
    for (const auto& c : cases) EXPECT_EQ(detectDateOrder(c.texts), c.expected) << c.texts.front();
}

struct DateCase {
    const char* text;
    DateOrderHint hint;
    std::optional<year_month_day> expected;
};

TEST(ParseDate, ReadsEveryFormInOrder) {
    using H = DateOrderHint;
    const DateCase cases[] = {
        {"2026-10-04", H::none, ymd(2026, 10, 4)},
        {"2026/10/4 08:00", H::mdy, ymd(2026, 10, 4)},
        {"2026-02-30", H::none, std::nullopt},
        {"2026-10-045", H::none, ymd(2026, 10, 4)},
        {"04/10/2026", H::none, ymd(2026, 10, 4)},
        {"04/10/2026", H::dmy, ymd(2026, 10, 4)},
        {"04/10/2026", H::mdy, ymd(2026, 4, 10)},
        {"31/10/26", H::mdy, ymd(2026, 10, 31)},
        {"10/31/69", H::dmy, ymd(2069, 10, 31)},
        {"10/31/70", H::none, ymd(1970, 10, 31)},
        {"1/2/0026", H::none, ymd(2026, 2, 1)},
        {"1/2/123", H::none, std::nullopt},
        {"01/10/2026 10:00", H::none, std::nullopt},
        {"4-Oct-26", H::none, ymd(2026, 10, 4)},
        {"4-Oct-49", H::none, ymd(2049, 10, 4)},
        {"4-Oct-50", H::none, ymd(1950, 10, 4)},
        {"4 Sept. 2026", H::none, ymd(2026, 9, 4)},
        {"4 Foo 2026", H::none, std::nullopt},
        {"31-Apr-2026", H::none, std::nullopt},
        {"Oct 4, 2026", H::none, ymd(2026, 10, 4)},
        {"Sunday, October 4th 2026", H::none, ymd(2026, 10, 4)},
        {"4th of October 2026", H::none, ymd(2026, 10, 4)},
        {"October 2026", H::none, std::nullopt},
        {"Oct 4 26", H::none, std::nullopt},
        {"4/10/26 GMT", H::mdy, ymd(2026, 10, 4)},
        {"4/10/26 GMT\nmore", H::none, std::nullopt},
        {"\xE3\x80\x80 2026-10-04 ", H::none, ymd(2026, 10, 4)},
        {"", H::none, std::nullopt},
        {"yesterday", H::none, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDate(c.text, c.hint), c.expected);
    }
}

TEST(ReadDateFreeform, ReadsTheFormsOfItsOwn) {
    EXPECT_EQ(readDateFreeform("2026-10-04T10:00"), ymd(2026, 10, 4));
    EXPECT_EQ(readDateFreeform("4/13/26"), ymd(2026, 4, 13));  // swapped: 13 cannot be a month
    EXPECT_EQ(readDateFreeform("2026.10.04 x"), ymd(2026, 10, 4));
    EXPECT_EQ(readDateFreeform("dec 5 2026 decent"), ymd(2026, 12, 5));
    EXPECT_EQ(readDateFreeform("5 0000 dec"), std::nullopt);
}

TEST(MakeDate, AcceptsOnlyRealDatesInTheYearRange) {
    EXPECT_EQ(makeDate(2024, 2, 29), ymd(2024, 2, 29));
    EXPECT_EQ(makeDate(2026, 2, 29), std::nullopt);
    EXPECT_EQ(makeDate(2026, 4, 31), std::nullopt);
    EXPECT_EQ(makeDate(999, 1, 1), std::nullopt);
    EXPECT_EQ(makeDate(10000, 1, 1), std::nullopt);
    EXPECT_EQ(makeDate(2026, 13, 1), std::nullopt);
}

struct FormatCase {
    double value;
    int decimals;
    const char* expected;
};

TEST(FormatNumber, GroupsThousandsAndRoundsHalvesUpward) {
    const FormatCase cases[] = {
        {5000, 0, "5,000"},       {-25000, 2, "-25,000.00"}, {18450.2, 2, "18,450.20"},
        {0, 2, "0.00"},           {999.995, 2, "1,000.00"},  {-0.4, 0, "-0"},
        {2.5, 0, "3"},            {0.125, 2, "0.13"},        {-0.001, 2, "-0.00"},
        {1234567.891, 2, "1,234,567.89"}, {999999.5, 0, "1,000,000"}, {100, 0, "100"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value, c.decimals), c.expected) << c.value;
    EXPECT_EQ(formatFixed(-0.0004 * 100, 1), "-0.0");
    EXPECT_EQ(formatFixed(0.05 * 100, 0), "5");
}

struct AmountReadingCase {
    const char* text;
    const char* digits;
    bool ignoredText;
};
const AmountReadingCase kAmountReadingCases[] = {
    {"18450.20", "18450.20", false},
    {"$ (1,234.50)", "1234.50", false},
    {"USD -1,234.50", "1234.50", false},
    {"12,50", "12.50", false},
    {".5", ".5", false},
    {"12.50 CR", "12.50", true},      // the credit marker is dropped, the sign with it
    {"6100 Rent", "6100", true},      // an account with its name
    {"JE-1002", "1002", true},        // an entry number
    {"2026-10-03", "2026", true},     // a date: the month and day are not read
    {"Usd 10", "10", true},           // a currency code is three capitals
    {"12.345.678", "12.345", true},   // a second point leaves digits unread
};

TEST(ParseAmount, SaysWhichDigitsItReadAndWhetherItIgnoredText) {
    for (const auto& c : kAmountReadingCases) {
        SCOPED_TRACE(c.text);
        AmountReading reading;
        ASSERT_TRUE(parseAmount(c.text, reading));
        EXPECT_EQ(reading.digits, c.digits);
        EXPECT_EQ(reading.ignoredText, c.ignoredText);
    }
}
