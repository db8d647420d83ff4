#include "tool/RunPopulation.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "TestJournal.h"

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

Lines populationOf(const AnalysisResult& result) {
    Lines lines;
    for (const auto& line : result.runDetails.population) lines.emplace_back(line.label, line.value);
    return lines;
}

std::string lineOf(const AnalysisResult& result, const std::string& label) {
    for (const auto& line : result.runDetails.population)
        if (line.label == label) return line.value;
    return "no such line";
}

std::vector<std::string> warningsOf(const AnalysisResult& result) {
    std::vector<std::string> texts;
    for (const auto& warning : result.runDetails.warnings) texts.push_back(warning.english());
    return texts;
}

}  // namespace

TEST(RunPopulation, EveryLineReadIsTestedOrLeftOutForItsReason) {
    const AnalysisResult result = analyzeCsv(
        "date,amount,description\n"
        "2026-10-03,100.10,debit\n"
        "2026-10-05,(50.05),credit in parentheses\n"
        "not a date,1000,tested without a date\n"
        ",,no amount\n"
        "2026-10-05,0.00,zero\n"
        "2026-10-05,n/a,not readable\n"
        "2026-10-05,-0,zero with a sign\n");
    EXPECT_EQ(populationOf(result), (Lines{
                                        {"Lines read", "7"},
                                        {"Lines tested", "3"},
                                        {"Not tested: no amount", "1"},
                                        {"Not tested: zero amount", "2"},
                                        {"Not tested: amount not readable", "1"},
                                        {"Tested lines without a readable date", "1"},
                                        {"Sum of tested amounts", "1,050.05"},
                                        {"Sum of positive amounts (debits)", "1,100.10"},
                                        {"Sum of negative amounts (credits)", "-50.05"},
                                    }));
    EXPECT_TRUE(result.runDetails.warnings.empty());
}

TEST(RunPopulation, WithoutADateColumnNoDateLine) {
    const AnalysisResult result = analyzeCsv("amount\n1\n");
    for (const auto& [label, value] : populationOf(result)) EXPECT_NE(label, "Tested lines without a readable date");
}

// Sums of doubles would show 0.9999999999999999 for ten tenths and lose the cent beside 2^53.
TEST(RunPopulation, SumsAreTheExactSumsOfTheAmountsAsWritten) {
    std::string csv = "amount\n9007199254740993.00\n-0.01\n";
    for (int i = 0; i < 10; ++i) csv += "0.1\n";
    const AnalysisResult result = analyzeCsv(csv);
    EXPECT_EQ(lineOf(result, "Sum of tested amounts"), "9,007,199,254,740,993.99");
    EXPECT_EQ(lineOf(result, "Sum of positive amounts (debits)"), "9,007,199,254,740,994.00");
    EXPECT_EQ(lineOf(result, "Sum of negative amounts (credits)"), "-0.01");
}

// Large enough for the main pass to run in parts: the figures join as if read in one.
TEST(RunPopulation, APassInPartsJoinsToTheSameFigures) {
    std::string csv = "amount\n";
    for (int i = 0; i < 60000; ++i) csv += i == 10000 ? "7 CR\n" : i == 50000 ? "8 DR\n" : "0.10\n";
    const AnalysisResult result = analyzeCsv(csv);
    EXPECT_EQ(lineOf(result, "Lines tested"), "60,000");
    EXPECT_EQ(lineOf(result, "Sum of tested amounts"), "6,014.80");
    EXPECT_EQ(warningsOf(result), (std::vector<std::string>{
                                      "Tested amounts read from cells holding more than a number: 2, such as \"7 CR\" "
                                      "on row 10002, read as 7. Letters and any second number in these cells were "
                                      "ignored."}));
}

struct WarningCase {
    const char* name;
    std::string csv;
    std::map<std::string, std::string> overrides;
    std::vector<std::string> expected;
};

TEST(RunPopulation, WarnsWhereAColumnGivesNothingUsableOrAmountsAreLeftOut) {
    const std::string longCell = "Total for period 1 of the year as carried forward from the previous ledger page";
    const WarningCase cases[] = {
        {"a sound journal", "date,amount\n2026-10-05,10\n", {}, {}},
        {"dates that are codes",
         "date,amount\nA1,10\nB2,20\n",
         {},
         {"No date in the column \"date\" could be read, so the weekend test tested nothing."}},
        {"amounts from a column of entry numbers",
         "entry,amount\nJE-1001,5\nJE-1002,6\n",
         {{"amount", "entry"}},
         {"Tested amounts read from cells holding more than a number: 2, such as \"JE-1001\" on row 2, read as "
          "-1001. Letters and any second number in these cells were ignored."}},
        {"a long cell is quoted in part",
         "amount\n" + longCell + "\n",
         {},
         {"Tested amounts read from cells holding more than a number: 1, such as \"" + longCell.substr(0, 60) +
          "\xE2\x80\xA6\" on row 2, read as 1. Letters and any second number in these cells were ignored."}},
        {"debits and credits in two columns",
         "date,debit,credit\n2026-10-05,100,\n2026-10-05,,40\n2026-10-05,0,60.5\n",
         {},
         {"Lines not tested that hold an amount in the column \"credit\": 2. Only the column \"debit\" is read as the "
          "amount."}},
        {"nothing tested",
         "amount,description\n,a\n0,b\n",
         {},
         {"No line of the column \"amount\" holds an amount other than zero, so nothing was tested."}},
        {"an empty description column",
         "amount,description,user\n10,,a\n20,,b\n",
         {},
         {"The column \"description\" is empty on every tested line, so the tests that read it found nothing."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ValuesById overrides(c.overrides.begin(), c.overrides.end());
        EXPECT_EQ(warningsOf(analyzeCsv(c.csv, overrides)), c.expected);
    }
}

TEST(RunPopulation, TheSampleReconcilesToItsAmounts) {
    const AnalysisResult result = sampleResult();
    EXPECT_EQ(lineOf(result, "Lines read"), "14");
    EXPECT_EQ(lineOf(result, "Lines tested"), "14");
    EXPECT_EQ(lineOf(result, "Sum of tested amounts"), "55,490.01");
    EXPECT_EQ(lineOf(result, "Sum of positive amounts (debits)"), "84,010.56");
    EXPECT_EQ(lineOf(result, "Sum of negative amounts (credits)"), "-28,520.55");
    EXPECT_TRUE(result.runDetails.warnings.empty());
}
