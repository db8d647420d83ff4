#include "core/session/RunContext.h"

#include <gtest/gtest.h>

#include "core/import/FileIntake.h"
#include "tool/LedgerlintTool.h"
#include "tool/TestJournal.h"

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

Lines linesOf(const std::vector<RunDetail>& details) {
    Lines lines;
    for (const auto& line : details) lines.emplace_back(line.label, line.value);
    return lines;
}

}  // namespace

struct RunTimeCase {
    const char* text;
    const char* written;  // as formatRunTime writes it back; nullptr where the text is refused
};
const RunTimeCase kRunTimeCases[] = {
    {"2026-10-31T14:05:09+01:00", "2026-10-31T14:05:09+01:00"},
    {"2026-10-31T13:05:09Z", "2026-10-31T13:05:09+00:00"},
    {"2026-03-01T00:30:00-05:30", "2026-03-01T00:30:00-05:30"},
    {"2024-02-29T23:59:59+14:00", "2024-02-29T23:59:59+14:00"},
    {"2026-02-29T12:00:00Z", nullptr},  // no such day
    {"2026-10-31T24:00:00Z", nullptr},
    {"2026-10-31T14:05:09", nullptr},  // an offset is needed to say which instant
    {"2026-10-31 14:05:09Z", nullptr},
    {"2026-10-31T14:05:09+15:00", nullptr},
    {"2026-10-31T14:05:09+01:60", nullptr},
    {"2026-1-31T14:05:09Z", nullptr},
};

TEST(RunTime, ReadsAndWritesIso8601WithItsOffset) {
    for (const auto& c : kRunTimeCases) {
        SCOPED_TRACE(c.text);
        const auto time = parseRunTime(c.text);
        ASSERT_EQ(time.has_value(), c.written != nullptr);
        if (time) {
            EXPECT_EQ(formatRunTime(*time), c.written);
        }
    }
}

TEST(RunTime, TheOffsetDecidesTheInstantAndTheLocalDate) {
    const auto east = parseRunTime("2026-11-01T00:30:00+01:00");
    const auto utc = parseRunTime("2026-10-31T23:30:00Z");
    ASSERT_TRUE(east && utc);
    EXPECT_EQ(east->utc, utc->utc);
    EXPECT_EQ(east->localDate(), std::chrono::year_month_day(std::chrono::year(2026), std::chrono::November,
                                                               std::chrono::day(1)));
    EXPECT_EQ(utc->localDate(), std::chrono::year_month_day(std::chrono::year(2026), std::chrono::October,
                                                              std::chrono::day(31)));
}

TEST(DescribeRun, NamesTheFileTheMappingAndItsOriginsTheLimitTheProgramAndTheTime) {
    const ToolDefinition& tool = ledgerlintTool();
    const std::string bytes = "Amount,Date,Memo\n5000,2026-10-05,a\n";
    const TablesById tables = {{"gl", std::make_shared<const SourceTable>(readSourceTable(bytes, "ledger \"Q3\".csv"))}};
    ValuesById values = mappedValues(tables);
    values["threshold"] = "5,000";
    RunContext context{{}, "1.2.3", *parseRunTime("2026-10-31T14:05:09+01:00")};
    noteLoadOrigins(tool, "gl", *tables.at("gl"), {{"date", "date"}}, context.origins);
    context.origins["desc"] = ValueOrigin::chosen;

    RunDetails details;
    describeRun(tool, tables, values, context, details);
    EXPECT_EQ(linesOf(details.inputs), (Lines{
                                           {"Journal or GL export", "ledger \"Q3\".csv"},
                                           {"File size", "35 bytes"},
                                           {"SHA-256", "3d5f06cd7b03ac7bf13f1b3d798879916a50c094f0c2f2cc5e3b6a10885ebf19"},
                                       }));
    EXPECT_EQ(linesOf(details.settings), (Lines{
                                             {"Amount", "\"amount\", found automatically"},
                                             {"Posting date", "\"date\", kept from the previous file"},
                                             {"Account", "none, no column matched"},
                                             {"Description", "\"memo\", chosen by the user"},
                                             {"Posted by", "none, no column matched"},
                                             {"Entry number", "none, no column matched"},
                                             {"Approval limit", "typed \"5,000\"; used 5"},
                                             {"Program", "Ledgerlint 1.2.3"},
                                             {"Time of the run", "2026-10-31T14:05:09+01:00"},
                                         }));
}

TEST(DescribeRun, TheLimitAsTypedAndAsUsed) {
    const ToolDefinition& tool = ledgerlintTool();
    const TablesById tables = journalTables("amount\n1\n");
    const auto limitLine = [&](const std::string& typed) {
        ValuesById values = mappedValues(tables);
        values["threshold"] = typed;
        RunDetails details;
        describeRun(tool, tables, values, RunContext{}, details);
        return details.settings.at(6).value;
    };
    EXPECT_EQ(limitLine("5000"), "typed \"5000\"; used as typed");
    EXPECT_EQ(limitLine("7500.5"), "typed \"7500.5\"; used as typed");
    EXPECT_EQ(limitLine("abc"), "typed \"abc\", not a number; used 5000");
    EXPECT_EQ(limitLine(""), "typed \"\"; used 5000");
}
