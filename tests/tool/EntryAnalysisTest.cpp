#include "tool/EntryAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "TestJournal.h"
#include "core/session/AnalysisError.h"

namespace {

const ResultTable& flaggedTable(const AnalysisResult& result) { return result.tables.at(0); }

// Signals of the flagged row with the given row number, or "" when it is not flagged.
std::string signalsOfRow(const AnalysisResult& result, int rowNumber) {
    const ResultTable& table = flaggedTable(result);
    for (std::size_t r = 0; r < table.rowCount(); ++r)
        if (table.cell(r, 0) == std::to_string(rowNumber)) return std::string(table.cell(r, 6));
    return "";
}

std::string journalOfAmounts(const std::vector<std::string>& amounts) {
    std::string csv = "amount\n";
    for (const auto& amount : amounts) csv += amount + "\n";
    return csv;
}

std::string analysisErrorOf(const TablesById& tables, const ValuesById& values) {
    try {
        analyzeEntries(tables, values);
    } catch (const AnalysisError& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace

TEST(EntryTests, TheSampleGivesItsNineFlaggedRowsInOrder) {
    const AnalysisResult result = sampleResult();
    const ResultTable& table = flaggedTable(result);
    EXPECT_EQ(table.title(), "Flagged entries");
    EXPECT_EQ(table.columns(),
              (std::vector<std::string>{"Row", "Entry", "Date", "Account", "Amount", "User", "Signals"}));
    struct Expected {
        const char* row;
        const char* entry;
        const char* signals;
        Severity grade;
    };
    const Expected expected[] = {
        {"3", "JE-1002", "Round amount; Posted on a weekend", Severity::medium},
        {"4", "JE-1003", "Posted on a weekend", Severity::low},
        {"6", "JE-1005", "Posted on a weekend; Same account, amount and text as row 4", Severity::medium},
        {"8", "JE-1007", "Round amount; Same account, amount and text as row 3", Severity::medium},
        {"9", "JE-1008",
         "Round amount; Posted on a weekend; Sensitive wording: \"Year end plug\"; Unusually large amount",
         Severity::high},
        {"11", "JE-1010", "Just below 5,000 approval limit", Severity::low},
        {"12", "JE-1011",
         "Round amount; Posted on a weekend; Sensitive wording: \"Correction\"; Unusually large amount",
         Severity::high},
        {"14", "JE-1013", "Posted on a weekend", Severity::low},
        {"15", "JE-1014", "Posted on a weekend", Severity::low},
    };
    ASSERT_EQ(table.rowCount(), std::size(expected));
    ASSERT_TRUE(table.rowSeverities().has_value());
    for (std::size_t r = 0; r < std::size(expected); ++r) {
        SCOPED_TRACE(expected[r].entry);
        EXPECT_EQ(table.cell(r, 0), expected[r].row);
        EXPECT_EQ(table.cell(r, 1), expected[r].entry);
        EXPECT_EQ(table.cell(r, 6), expected[r].signals);
        EXPECT_EQ((*table.rowSeverities())[r], expected[r].grade);
    }
    EXPECT_EQ(rowTexts(table, 6), (std::vector<std::string>{"12", "JE-1011", "2026-10-25", "6800 Misc",
                                                          "-25000.00", "admin", rowTexts(table, 6)[6]}));
}

TEST(EntryTests, TheSampleGivesItsFindingsMetricsAndSummary) {
    const AnalysisResult result = sampleResult();
    struct Expected {
        Severity grade;
        const char* title;
        const char* amount;
    };
    const Expected expected[] = {
        {Severity::high, "JE-1008: 4 risk signals", "25,000.00"},
        {Severity::high, "JE-1011: 4 risk signals", "-25,000.00"},
        {Severity::medium, "JE-1002: 2 risk signals", "5,000.00"},
        {Severity::medium, "JE-1005: 2 risk signals", "9,990.00"},
        {Severity::medium, "JE-1007: 2 risk signals", "5,000.00"},
    };
    ASSERT_EQ(result.findings.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(result.findings[i].severity, expected[i].grade);
        EXPECT_EQ(result.findings[i].title, expected[i].title);
        EXPECT_EQ(result.findings[i].amount, expected[i].amount);
    }
    EXPECT_EQ(result.findings[3].detail,
              "Posted on a weekend \xC2\xB7 Same account, amount and text as row 4");

    ASSERT_EQ(result.metrics.size(), 4u);
    const std::pair<const char*, const char*> metrics[] = {
        {"Entries tested", "14"}, {"Flagged", "9"}, {"High risk", "2"}, {"Benford", "n/a (<100)"}};
    const Tone tones[] = {Tone::neutral, Tone::warn, Tone::bad, Tone::neutral};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(result.metrics[i].label, metrics[i].first);
        EXPECT_EQ(result.metrics[i].value, metrics[i].second);
        EXPECT_EQ(result.metrics[i].tone, tones[i]);
    }
    EXPECT_EQ(result.summary,
              "9 of 14 entries carry at least one risk signal. Entries with several signals are listed "
              "first; review them with the source documents. Benford's test needs at least 100 amounts "
              "to be meaningful.");
    ASSERT_EQ(result.tables.size(), 2u);
    EXPECT_EQ(result.tables[1].title(), "Benford first digit");
}

TEST(EntryTests, RefusesToRunWithoutJournalOrAmountColumn) {
    const TablesById tables = journalTables("amount\n5\n");
    EXPECT_EQ(analysisErrorOf({}, {{"amount", ""}}), "Add the journal export first.");
    EXPECT_EQ(analysisErrorOf(tables, {{"amount", ""}}), "Choose the amount column.");
    EXPECT_EQ(analysisErrorOf(tables, {}), "Choose the amount column.");
}

TEST(EntryTests, RoundAmountsAndAmountsJustBelowTheLimit) {
    const AnalysisResult result =
        analyzeCsv(journalOfAmounts({"1000", "-3000", "999", "1500", "1000.5", "4750", "4999.99", "4749.99",
                                     "5000", "0", "abc"}));
    EXPECT_EQ(signalsOfRow(result, 2), "Round amount");
    EXPECT_EQ(signalsOfRow(result, 3), "Round amount");
    EXPECT_EQ(signalsOfRow(result, 4), "");
    EXPECT_EQ(signalsOfRow(result, 5), "");
    EXPECT_EQ(signalsOfRow(result, 6), "");
    EXPECT_EQ(signalsOfRow(result, 7), "Just below 5,000 approval limit");
    EXPECT_EQ(signalsOfRow(result, 8), "Just below 5,000 approval limit");
    EXPECT_EQ(signalsOfRow(result, 9), "");
    EXPECT_EQ(signalsOfRow(result, 10), "Round amount");
    EXPECT_EQ(result.metrics[0].value, "9");  // zero and unreadable amounts are not tested
}

TEST(EntryTests, TheApprovalLimitAsTyped) {
    const std::string csv = journalOfAmounts({"4.9", "4800", "95"});
    const struct {
        const char* typed;
        int flaggedRow;
    } cases[] = {{"5,000", 2}, {" 100 ", 4}, {"abc", 3}, {"", 3}, {"5e3", 3}, {"0", 0}, {"-100", 0}, {"1e-324", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const AnalysisResult result = analyzeCsv(csv, {{"threshold", c.typed}});
        const ResultTable& table = flaggedTable(result);
        if (c.flaggedRow == 0) {
            EXPECT_EQ(table.rowCount(), 0u);
        } else {
            ASSERT_EQ(table.rowCount(), 1u);
            EXPECT_EQ(table.cell(0, 0), std::to_string(c.flaggedRow));
        }
    }
}

TEST(EntryTests, SensitiveWordingCountsWholeWordsOnly) {
    const AnalysisResult result = analyzeCsv(
        "amount,description\n1,Year-end PLUG\n1,adjustment\n1,reversal\n1,miscellaneous\n1,Write off\n"
        "1,writeoff stock\n1,manual_entry\n1,re-class\n1,MANUAL\n1,PLUG\xC4\xB0\n");
    EXPECT_EQ(signalsOfRow(result, 2), "Sensitive wording: \"Year-end PLUG\"");
    for (int row : {3, 4, 5, 8, 9}) EXPECT_EQ(signalsOfRow(result, row), "") << row;
    EXPECT_EQ(signalsOfRow(result, 6), "Sensitive wording: \"Write off\"");
    EXPECT_EQ(signalsOfRow(result, 7), "Sensitive wording: \"writeoff stock\"");
    EXPECT_EQ(signalsOfRow(result, 10), "Sensitive wording: \"MANUAL\"");
    EXPECT_EQ(signalsOfRow(result, 11), "");  // U+0130 lower-cases to i and a combining dot: "plugi"
}

TEST(EntryTests, DuplicatesNameTheNearestEarlierRow) {
    const AnalysisResult result = analyzeCsv(
        "account,amount,description\n6100,5000,Office rent.\n6100,-5000,Office rent\n7000,5000,Office rent\n"
        "6100,5000.00,office  rent\n6100,5000,Office rent\n");
    EXPECT_EQ(signalsOfRow(result, 2), "Round amount");
    EXPECT_EQ(signalsOfRow(result, 3), "Round amount");
    EXPECT_EQ(signalsOfRow(result, 5), "Round amount; Same account, amount and text as row 2");
    EXPECT_EQ(signalsOfRow(result, 6), "Round amount; Same account, amount and text as row 5");
}

TEST(EntryTests, UnusuallyLargeAmountsNeedEightAmounts) {
    const std::vector<std::string> seven{"10", "11", "12", "13", "14", "15", "90001"};
    EXPECT_EQ(signalsOfRow(analyzeCsv(journalOfAmounts(seven)), 8), "");
    std::vector<std::string> eight = seven;
    eight.push_back("16");
    EXPECT_EQ(signalsOfRow(analyzeCsv(journalOfAmounts(eight)), 8), "Unusually large amount");
    // Ten amounts: the 99th percentile lies between the two largest, 190.99 + (201 - 190.99) * 0.91.
    const AnalysisResult interpolated =
        analyzeCsv(journalOfAmounts({"3", "201", "1", "2", "101", "3", "1", "2", "4", "190.99"}));
    EXPECT_EQ(signalsOfRow(interpolated, 3), "Unusually large amount");
    EXPECT_EQ(signalsOfRow(interpolated, 6), "");
    EXPECT_EQ(signalsOfRow(interpolated, 11), "");
}

TEST(EntryTests, RarePostersNeedFiftyTestedRowsAndTwoPosters) {
    const auto journal = [](int tested, bool secondPoster, bool untestedRow) {
        std::string csv = "amount,user\n";
        for (int i = 1; i < tested; ++i) csv += std::to_string(i) + ",main\n";
        csv += secondPoster ? "7.5,rare\n" : "7.5,main\n";
        if (untestedRow) csv += ",ghost\n";
        return csv;
    };
    EXPECT_EQ(signalsOfRow(analyzeCsv(journal(50, true, false)), 51), "");  // 1/50 is not below 0.02
    EXPECT_EQ(signalsOfRow(analyzeCsv(journal(51, true, false)), 52), "Rare poster \"rare\"");
    EXPECT_EQ(signalsOfRow(analyzeCsv(journal(60, false, false)), 61), "");
    // A row without an amount is not tested, yet its poster is rare.
    EXPECT_EQ(signalsOfRow(analyzeCsv(journal(51, true, true)), 53), "Rare poster \"ghost\"");
}

TEST(EntryTests, UnmappedColumnsSwitchTheirTestsOff) {
    const AnalysisResult result = analyzeCsv(
        "amount,date,description,entry\n5000,2026-10-04,plug,A\n5000,2026-10-04,plug,B\n",
        {{"date", ""}, {"desc", ""}, {"id", ""}});
    EXPECT_EQ(signalsOfRow(result, 3), "Round amount; Same account, amount and text as row 2");
    ASSERT_EQ(result.findings.size(), 1u);
    EXPECT_EQ(result.findings[0].title, "Row 3: 2 risk signals");
    EXPECT_EQ(flaggedTable(result).cell(1, 1), "");
}

TEST(EntryTests, DayFirstOrMonthFirstFollowsTheWholeColumn) {
    const std::string csv = "amount,date\n1,03/10/2026\n1,13/10/2026\n";
    // 3 October 2026 is a Saturday; 10 March 2026 a Tuesday.
    EXPECT_EQ(signalsOfRow(analyzeCsv(csv), 2), "Posted on a weekend");
    EXPECT_EQ(signalsOfRow(analyzeCsv("amount,date\n1,03/10/2026\n1,10/13/2026\n"), 2), "");
}

// Values that overflow or name year 0 read as nothing: the date is no date, the limit the default.
TEST(EntryTests, ValuesThatCannotBeReadCountAsAbsent) {
    const struct {
        const char* date;
        const char* limit;
        const char* signals;
    } cases[] = {
        {"Oct 4 2026", "5000", "Just below 5,000 approval limit; Posted on a weekend"},
        {"Oct 4 0000 2026", "5000", "Just below 5,000 approval limit"},
        {"0000 Oct 4 2026", "5000", "Just below 5,000 approval limit"},
        {"Oct 4 2026 0000", "5000", "Just below 5,000 approval limit; Posted on a weekend"},
        {"", "1e999", "Just below 5,000 approval limit"},
        {"", "-1e999", "Just below 5,000 approval limit"},
        {"", "1e308", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " | " + c.limit);
        const std::string csv = std::string("amount,date\n4800,\"") + c.date + "\"\n";
        EXPECT_EQ(signalsOfRow(analyzeCsv(csv, {{"threshold", c.limit}}), 2), c.signals);
    }
}

// Large journals are tested in row ranges on several threads; the result must not show it.
TEST(EntryTests, ALargeJournalGivesTheSameSignalsInRowOrder) {
    std::string csv = "account,amount,description,user\n";
    const int rows = 60000;
    for (int i = 0; i < rows; ++i) {
        if (i == 10 || i == rows - 10) csv += "6100,5000,Office rent,clerk\n";
        else if (i == rows / 2) csv += "6800,12.34,plug,clerk\n";
        else csv += "7000," + std::to_string(i % 9973 + 1) + "." + std::to_string(i % 89 + 10) + ",x" + std::to_string(i) + ",clerk\n";
    }
    const AnalysisResult result = analyzeCsv(csv, {{"threshold", "0"}});
    const ResultTable& table = flaggedTable(result);
    ASSERT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(rowTexts(table, 0)[0], "12");
    EXPECT_EQ(rowTexts(table, 0)[6], "Round amount");
    EXPECT_EQ(rowTexts(table, 1)[0], std::to_string(rows / 2 + 2));
    EXPECT_EQ(rowTexts(table, 1)[6], "Sensitive wording: \"plug\"");
    EXPECT_EQ(rowTexts(table, 2)[0], std::to_string(rows - 10 + 2));
    EXPECT_EQ(rowTexts(table, 2)[6], "Round amount; Same account, amount and text as row 12");
    EXPECT_EQ(result.metrics[0].value, std::to_string(rows));
}

// A finding leads to the flagged rows of its entry number and to the flagged row it repeats.
TEST(EntryTests, FindingsLeadToTheirEntrysRowsAndTheRowTheyRepeat) {
    const AnalysisResult result = analyzeCsv(
        "entry,account,amount,date,description\n"
        "A,6100,5000,2026-10-06,Office rent\n"   // row 2: round
        "B,6100,4999,2026-10-06,plug\n"          // row 3: just below, wording: medium
        "B,6200,12,2026-10-06,other\n"           // row 4: not flagged
        "B,6300,3000,2026-10-06,x\n"             // row 5: round
        "C,6100,5000,2026-10-06,Office rent\n"   // row 6: round, duplicate of row 2: medium
        "D,7000,20,2026-10-06,again\n"           // row 7: not flagged
        "E,7000,20,2026-10-04,again\n");         // row 8: weekend, duplicate of unflagged row 7: medium
    const ResultTable& table = flaggedTable(result);
    const auto positionOf = [&](int rowNumber) {
        for (std::size_t r = 0; r < table.rowCount(); ++r)
            if (table.cell(r, 0) == std::to_string(rowNumber)) return r;
        return table.rowCount();
    };
    std::map<std::string, std::vector<std::size_t>> rowsByTitle;
    for (const Finding& finding : result.findings) {
        ASSERT_TRUE(finding.rows.has_value()) << finding.title;
        EXPECT_EQ(finding.rows->table, 0u);
        rowsByTitle[finding.title] = finding.rows->rows();
    }
    const auto sorted = [](std::vector<std::size_t> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    EXPECT_EQ(rowsByTitle.at("B: 2 risk signals"), sorted({positionOf(3), positionOf(5)}));
    EXPECT_EQ(rowsByTitle.at("C: 2 risk signals"), sorted({positionOf(2), positionOf(6)}));
    // Row 7 carries no signal of its own, so the table has no row to show for it.
    EXPECT_EQ(rowsByTitle.at("E: 2 risk signals"), std::vector<std::size_t>{positionOf(8)});
}

// A fault once mended: each finding held its own copy of its entry's rows, so an entry of n
// flagged lines cost n * n row numbers (1.7 GiB for 15,000 lines).
TEST(EntryTests, TheFindingsOfOneEntryShareOneListOfItsRows) {
    std::string csv = "entry,amount,date,description\n";
    for (int line = 0; line < 4; ++line) csv += "JE-1," + std::to_string(101 + line) + ",2026-10-03,plug\n";
    csv += "JE-2,101,2026-10-03,plug\n";  // repeats the first line of JE-1
    const AnalysisResult result = analyzeCsv(csv);
    ASSERT_EQ(result.findings.size(), 5u);
    // The repeat has three signals (weekend, wording, duplicate) and sorts first.
    EXPECT_EQ(result.findings[0].title, "JE-2: 3 risk signals");
    EXPECT_EQ(result.findings[0].rows->rows(), (std::vector<std::size_t>{0, 4}));
    EXPECT_EQ(result.findings[0].rows->rowCount(), 2u);
    const std::vector<std::size_t>* shared = result.findings[1].rows->entryRows.get();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(*shared, (std::vector<std::size_t>{0, 1, 2, 3}));
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(result.findings[i].rows->entryRows.get(), shared);
        EXPECT_TRUE(result.findings[i].rows->extraRows.empty());
    }
}

TEST(EntryTests, EntriesWithoutNumbersLeadToTheirOwnRow) {
    const AnalysisResult result = analyzeCsv("amount,date,entry\n5000,2026-10-04,\n5000,2026-10-04,\n");
    // Row 3 (high: round, weekend, duplicate) comes first, then row 2 (medium).
    ASSERT_EQ(result.findings.size(), 2u);
    EXPECT_EQ(result.findings[0].rows->rows(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(result.findings[1].rows->rows(), std::vector<std::size_t>{0});
}

TEST(EntryTests, TheFlaggedTableCarriesRowNumbersAndAmountsAsNumbers) {
    const AnalysisResult result = analyzeCsv("amount\n\"2,000.00\"\n-3000\n7\nabc\n");
    const ResultTable& table = flaggedTable(result);
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_TRUE(table.isNumberColumn(0));
    EXPECT_TRUE(table.isNumberColumn(4));
    EXPECT_FALSE(table.isNumberColumn(1));
    EXPECT_EQ(table.number(0, 4), 2000.0);
    EXPECT_EQ(table.number(1, 0), 3.0);
    EXPECT_EQ(table.number(1, 4), -3000.0);
    EXPECT_TRUE(std::isnan(table.number(0, 1)));
}
