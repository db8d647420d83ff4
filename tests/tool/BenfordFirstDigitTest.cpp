#include "tool/BenfordFirstDigit.h"

#include <gtest/gtest.h>

#include "TestJournal.h"

TEST(BenfordFirstDigit, TheSampleCountsFourteenAmounts) {
    const AnalysisResult result = sampleResult();
    const ResultTable& table = result.tables.at(1);
    EXPECT_EQ(table.columns(), (std::vector<std::string>{"Digit", "Count", "Actual", "Expected", "Difference"}));
    ASSERT_EQ(table.rowCount(), 9u);
    const char* counts[] = {"3", "4", "0", "1", "2", "1", "1", "0", "2"};
    for (std::size_t r = 0; r < 9; ++r) EXPECT_EQ(table.cell(r, 1), counts[r]);
    EXPECT_EQ(rowTexts(table, 0), (std::vector<std::string>{"1", "3", "21.4%", "30.1%", "-8.7%"}));
    EXPECT_FALSE(table.rowSeverities().has_value());
}

// The chart draws actual against expected share in percent, from the table's numbers.
TEST(BenfordFirstDigit, TheTableCarriesItsSharesAsNumbersForTheChart) {
    const AnalysisResult result = sampleResult();
    const ResultTable& table = result.tables.at(1);
    ASSERT_TRUE(table.chart().has_value());
    EXPECT_EQ(table.chart()->labelColumn, 0u);
    EXPECT_EQ(table.chart()->barColumns, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(table.number(0, 0), 1.0);
    EXPECT_EQ(table.number(0, 1), 3.0);
    EXPECT_NEAR(table.number(0, 2), 300.0 / 14, 1e-9);
    EXPECT_NEAR(table.number(0, 3), 30.103, 1e-3);
    EXPECT_NEAR(table.number(0, 4), 300.0 / 14 - 30.103, 1e-3);
}

TEST(BenfordFirstDigit, ItsFindingLeadsToTheWholeTable) {
    std::string csv = "amount\n";
    for (int i = 0; i < 120; ++i) csv += std::to_string(900 + i) + "\n";
    const AnalysisResult result = analyzeCsv(csv);
    ASSERT_FALSE(result.findings.empty());
    const Finding& benford = result.findings.front();
    ASSERT_EQ(benford.title, "Amounts do not follow Benford's law");
    ASSERT_TRUE(benford.rows.has_value());
    EXPECT_EQ(benford.rows->table, 1u);
    EXPECT_TRUE(benford.rows->isWholeTable());
}

TEST(BenfordFirstDigit, NoAmountsIsNonconformityWithoutAFinding) {
    const BenfordOutcome outcome = benfordFirstDigit({});
    EXPECT_EQ(outcome.amountCount, 0u);
    EXPECT_DOUBLE_EQ(outcome.meanAbsoluteDeviation, 1.0 / 9);
    EXPECT_EQ(outcome.conformity, "nonconformity");
    EXPECT_FALSE(outcome.finding.has_value());
    EXPECT_EQ(rowTexts(outcome.table, 0), (std::vector<std::string>{"1", "0", "0.0%", "30.1%", "-30.1%"}));
    EXPECT_EQ(rowTexts(outcome.table, 8), (std::vector<std::string>{"9", "0", "0.0%", "4.6%", "-4.6%"}));
}

TEST(BenfordFirstDigit, AFindingNeedsOneHundredAmounts) {
    std::vector<double> nines(99, 9);
    EXPECT_FALSE(benfordFirstDigit(nines).finding.has_value());
    nines.push_back(9);
    const BenfordOutcome outcome = benfordFirstDigit(nines);
    ASSERT_TRUE(outcome.finding.has_value());
    EXPECT_EQ(outcome.finding->severity, Severity::high);
    EXPECT_EQ(outcome.finding->title, "Amounts do not follow Benford's law");
    EXPECT_EQ(outcome.finding->detail,
              "Mean absolute deviation 0.2121 (nonconformity). Review the digits furthest from expected.");
    EXPECT_FALSE(outcome.finding->amount.has_value());

    std::string csv = "amount\n";
    for (int i = 0; i < 100; ++i) csv += "9\n";
    const AnalysisResult result = analyzeCsv(csv);
    EXPECT_EQ(result.metrics[3].value, "nonconformity");
    EXPECT_EQ(result.metrics[3].tone, Tone::bad);
    EXPECT_EQ(result.findings.front().title, "Amounts do not follow Benford's law");
    EXPECT_EQ(result.summary.find("Benford's test needs"), std::string::npos);
}

TEST(BenfordFirstDigit, TheDigitIsThatOfTheShortestDecimalText) {
    const BenfordOutcome outcome = benfordFirstDigit({0.05, 5, 5000, 0.3, 18450.2, 1e-7, 2e22});
    EXPECT_EQ(outcome.table.cell(4, 1), "3");  // digit 5
    EXPECT_EQ(outcome.table.cell(2, 1), "1");  // 0.3 counts for 3
    EXPECT_EQ(outcome.table.cell(0, 1), "2");  // 18450.2 and 1e-7
    EXPECT_EQ(outcome.table.cell(1, 1), "1");  // 2e22
}

TEST(BenfordFirstDigit, ConformityFollowsTheDeviationBands) {
    // Shares that put the deviation clearly inside each band.
    const auto outcomeFor = [](const std::vector<int>& counts) {
        std::vector<double> amounts;
        for (int d = 1; d <= 9; ++d)
            for (int k = 0; k < counts[d - 1]; ++k) amounts.push_back(d);
        return benfordFirstDigit(amounts);
    };
    EXPECT_EQ(outcomeFor({301, 176, 125, 97, 79, 67, 58, 51, 46}).conformity, "close conformity");
    EXPECT_EQ(outcomeFor({331, 176, 125, 97, 79, 67, 58, 31, 36}).conformity, "acceptable conformity");
    EXPECT_EQ(outcomeFor({361, 176, 125, 97, 79, 67, 38, 31, 26}).conformity, "marginal conformity");
    EXPECT_EQ(outcomeFor({401, 176, 125, 97, 79, 37, 28, 31, 26}).conformity, "nonconformity");
}
