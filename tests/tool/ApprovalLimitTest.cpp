#include "tool/ApprovalLimit.h"

#include <gtest/gtest.h>

#include "tool/LedgerlintTool.h"

TEST(ApprovalLimit, ReadsACommaAsTheDecimalPointAndFallsBackToTheDefault) {
    EXPECT_EQ(readApprovalLimit("7500"), 7500);
    EXPECT_EQ(readApprovalLimit(" 4999,5 "), 4999.5);
    EXPECT_EQ(readApprovalLimit("5.000"), 5);
    EXPECT_EQ(readApprovalLimit(""), kDefaultApprovalLimit);
    EXPECT_EQ(readApprovalLimit("five thousand"), kDefaultApprovalLimit);
}

TEST(ApprovalLimit, TheValueUsedIsShownOnlyWhenItIsNotWhatWasTyped) {
    const struct {
        const char* typed;
        std::optional<std::string> shown;
    } cases[] = {
        {"5000", std::nullopt},
        {"  7500  ", std::nullopt},
        {"4999.99", std::nullopt},
        {"7500.5", std::nullopt},
        {"7500.50", std::nullopt},
        {"0", std::nullopt},
        {"-100", std::nullopt},
        {"5.000", "5"},
        {"5,000", "5"},
        {"5,000.00", "5,000"},
        {"1.234,5", "5,000"},
        {"4999,99", "4,999.99"},
        {"1e4", "10,000"},
        {"12000.000", "12,000"},
        {"", "5,000"},
        {"abc", "5,000"},
        {"1e999", "5,000"},
        {"-1e999", "5,000"},
    };
    for (const auto& [typed, shown] : cases) EXPECT_EQ(approvalLimitUsed(typed), shown) << typed;
}

TEST(ApprovalLimit, TheToolsLimitOptionEchoesThroughTheSameReading) {
    const OptionSpec& limit = ledgerlintTool().options.back();
    ASSERT_EQ(limit.id, kApprovalLimitOptionId);
    ASSERT_TRUE(limit.valueUsed);
    EXPECT_EQ(limit.valueUsed("5.000"), std::optional<std::string>("5"));
    for (const OptionSpec& option : ledgerlintTool().options) {
        if (option.kind == OptionKind::column) {
            EXPECT_FALSE(option.valueUsed) << option.id;
        }
    }
}
