// Reading past the written limits: what lifts, what stays refused, and that the reading is the same.
#include <filesystem>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "core/import/CsvRecordParser.h"
#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"
#include "core/import/ReadScope.h"
#include "core/import/SourceTable.h"
#include "core/results/CsvExport.h"
#include "core/results/HtmlReport.h"
#include "core/results/TextSink.h"
#include "core/session/ColumnMapping.h"
#include "tool/LedgerlintTool.h"

namespace {

// What one read came to, as plain values, so that a refusal and a success can be compared field by
// field.
struct Outcome {
    std::string error;  // "read" when the table was built
    bool pastWrittenLimits = false;
    std::size_t rows = 0;
};

// Turns only an ImportError into an outcome; another exception, such as WorkCancelled, goes on to
// the test and fails it.
Outcome readIn(ReadScope scope, const std::string& bytes, const std::string& name) {
    try {
        return {"read", false, readSourceTable(bytes, name, kIntakeMaxBytes, scope).rowCount()};
    } catch (const ImportError& error) {
        return {error.message(), error.isPastWrittenLimits(), 0};
    }
}

// Builds a header and `rows` lines whose values follow from the row number: row 10 is
// JE-10,2025-03-02,110.25 and then `padding` times the letter x. The padding makes a file large in
// bytes without giving it many rows.
std::string journalOfRows(std::size_t rows, std::size_t padding = 0) {
    std::string text = "entry,date,amount,description\n";
    for (std::size_t i = 0; i < rows; ++i)
        text.append("JE-").append(std::to_string(i)).append(",2025-03-0").append(std::to_string(1 + i % 9))
            .append(",").append(std::to_string(100 + i % 997)).append(".25,")
            .append(std::string(padding, 'x')).append("\n");
    return text;
}

// Empty when no column reads as the amount.
std::string exportsOf(const SourceTable& table) {
    // Maps the columns by default, analyses the table and joins the CSV of each result table with
    // the HTML report in one string, so two readings can be compared down to the byte. The date of
    // the report is fixed, as a current date would make the bytes depend on the day.
    const ToolDefinition& tool = ledgerlintTool();
    const TablesById tables{{"gl", std::make_shared<const SourceTable>(table)}};
    const ValuesById values = mappedDefaults(tool, tables);
    if (values.at("amount").empty()) return {};
    const AnalysisResult result = tool.analyze(tables, values, nullptr);
    std::string bytes;
    TextSink out([&](std::string_view piece) { bytes.append(piece); });
    for (const auto& resultTable : result.tables) writeCsv(resultTable, out);
    writeReport(result, tool.title, std::chrono::year_month_day{std::chrono::year{2026}, std::chrono::month{1}, std::chrono::day{2}}, "example.org", out);
    // Flushed before the return, so that text the sink still holds is part of the compared bytes.
    out.flush();
    return bytes;
}

}  // namespace

TEST(WholePopulation, LiftsTheLimitsOfSizeAndRowsOnly) {
    const std::string tooManyRows = journalOfRows(kMaxCsvRecords + 1);
    // The division by 1000 drops at most 999 bytes, and the other fields of the 1000 rows add far
    // more than that, so the file is sure to pass the size limit while its row count stays low.
    const std::string tooLarge = journalOfRows(1000, kIntakeMaxBytes / 1000);
    struct Case {
        const char* name;
        std::string bytes;
        const char* written;  // the refusal within the limits
        std::size_t rows;     // read past them
    };
    const Case cases[] = {
        {"rows.csv", tooManyRows, "The file has more than 200000 rows.", kMaxCsvRecords + 1},
        {"large.csv", tooLarge, "The file is larger than 20 MB.", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome within = readIn(ReadScope::withinLimits, c.bytes, c.name);
        EXPECT_EQ(within.error, c.written);
        // The flag tells a caller that the same file may be read in the whole population, which
        // the second read then does.
        EXPECT_TRUE(within.pastWrittenLimits);
        const Outcome whole = readIn(ReadScope::wholePopulation, c.bytes, c.name);
        EXPECT_EQ(whole.error, "read");
        EXPECT_EQ(whole.rows, c.rows);
    }
}

TEST(WholePopulation, BrokenFilesStayRefusedAndCannotBeLifted) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty.csv", "", "The file is empty."},
        {"old.xls", "not a zip", "Old .xls files are not supported. Save the file as .xlsx or .csv."},
        {"header.csv", "amount\n", "The file needs a header row and at least one data row."},
        {"broken.xlsx", "PK\x03\x04 broken", "This XLSX file is not a valid ZIP-based workbook."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both scopes must give the same message, and neither may offer to lift it: a larger limit
        // would not mend these files.
        for (const ReadScope scope : {ReadScope::withinLimits, ReadScope::wholePopulation}) {
            const Outcome outcome = readIn(scope, c.bytes, c.name);
            EXPECT_EQ(outcome.error, c.error);
            EXPECT_FALSE(outcome.pastWrittenLimits);
        }
    }
    // The flag depends on which limit was passed: beyond the whole population's own bound there is
    // no wider scope to offer.
    EXPECT_FALSE(fileTooLarge(kWholePopulationMaxBytes).isPastWrittenLimits());
    EXPECT_TRUE(fileTooLarge(kIntakeMaxBytes).isPastWrittenLimits());
}

// A span keeps its own-text bit, offset and length apart at their largest values.
TEST(WholePopulation, ASpanHoldsOffsetsPastFourGigabytes) {
    using Span = SourceTable::CellSpan;
    struct Case {
        std::size_t offset;
        std::size_t length;
        bool own;
    };
    // The offsets past 32 bits show a cut-off at once: 2^32 + 7 would come back as 7. The largest
    // offset and length stand together, so a field that spills into its neighbour changes one of
    // the values read back.
    const Case cases[] = {{0, 0, false},
                          {Span::kMaxOffset, Span::kMaxLength, false},
                          {Span::kMaxOffset, 0, true},
                          {std::size_t{5} << 32, Span::kMaxLength, true},
                          {(std::size_t{1} << 32) + 7, 1, false}};
    for (const Case& c : cases) {
        const Span span = c.own ? Span::inOwnText(c.offset, c.length) : Span::inSource(c.offset, c.length);
        EXPECT_EQ(span.offset(), c.offset);
        EXPECT_EQ(span.length(), c.length);
        EXPECT_EQ(span.isOwnText(), c.own);
        // Splits the offset in two and adds the parts again. For 2^32 + 7 the halves are
        // 2147483651 and 2147483652, so the sum has to carry past 32 bits without touching the
        // length.
        const Span moved = Span::inSource(c.offset / 2, c.length).movedBy(c.offset - c.offset / 2);
        EXPECT_EQ(moved.offset(), c.offset);
        EXPECT_EQ(moved.length(), c.length);
    }
}

// Only a cell longer than a span can say is refused, and only in the whole population: a file within
// the limits is far smaller.
TEST(WholePopulation, ACellPastTheLongestSpanIsRefused) {
    const std::size_t longest = SourceTable::CellSpan::kMaxLength;
    for (const std::size_t length : {longest, longest + 1}) {
        SCOPED_TRACE(length);
        std::string bytes = "entry,description\nJE-1,";
        bytes.append(length, 'x').append("\n");
        const Outcome outcome = readIn(ReadScope::wholePopulation, bytes, "long.csv");
        // The longest cell that fits is read and one byte more is refused. The refusal is not
        // marked as past the written limits, since this read was already the widest one.
        EXPECT_EQ(outcome.error, length == longest ? "read" : kCellTooLargeToTestInFull);
        EXPECT_FALSE(outcome.pastWrittenLimits);
    }
}

// Quoted line feeds, doubled quotes, blank lines, short and long rows and CR LF ends all through a
// file large enough to be read in two halves at once.
std::string awkwardJournal() {
    std::string text = "entry,date,amount,description\r\n";
    // Seven kinds of line take turns until the text passes 10 MiB, so each kind turns up again and
    // again, wherever the file is divided. In kind 5 the entry number stands in the first column
    // for one line in three and in the second for the others: JE-5 is in the first, JE-12 and
    // JE-19 in the second.
    for (std::size_t i = 0; text.size() < 10 * 1024 * 1024; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 7) {
            case 0: text += "JE-" + n + ",2025-01-04,1000,\"line one\nline \"\"two\"\"\"\r\n"; break;
            case 1: text += "\r\n"; break;
            case 2: text += "JE-" + n + ",2025-01-05\n"; break;
            case 3: text += "JE-" + n + ",2025-01-06,250.50,plain,extra,cells\n"; break;
            case 4: text += "\"JE-" + n + "\",\"2025-01-07\",\"-75\",\"a \"\"quoted\"\" \n\n word\"\n"; break;
            case 5: text += ((i / 7) % 3 == 0 ? "JE-" + n + ",,," : ",JE-" + n + ",,") + "far apart\n"; break;
            default: text += "JE-" + n + ",2025-01-08," + n + ".25," + std::string(i % 300, 'd') + "\n"; break;
        }
    }
    return text;
}

// A file within the limits gives the same table and the same bytes out whichever way it is read.
TEST(WholePopulation, AFileWithinTheLimitsReadsTheSameEitherWay) {
    std::vector<std::pair<std::string, std::string>> files{{"journal.csv", journalOfRows(5000)},
                                                           {"awkward.csv", awkwardJournal()}};
    for (const auto& entry : std::filesystem::directory_iterator(corpusPath("csv")))
        if (entry.is_regular_file()) files.emplace_back(entry.path().filename().string(), readFileBytes(entry.path()));
    for (const auto& entry : std::filesystem::directory_iterator(corpusPath("xlsx")))
        if (entry.path().extension() == ".xlsx") files.emplace_back(entry.path().filename().string(), readFileBytes(entry.path()));
    // Guards against a corpus folder that is nearly empty, with which the loop would pass having
    // compared next to nothing.
    ASSERT_GE(files.size(), 20u);
    std::size_t compared = 0;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Kept outside the try block, so that the table is still there for the comparison after
        // it.
        std::optional<SourceTable> within;
        try {
            within.emplace(readSourceTable(bytes, name, kIntakeMaxBytes, ReadScope::withinLimits));
        } catch (const ImportError& error) {
            // Refused for its size alone, a file may read in full; every other refusal stands.
            if (!error.isPastWrittenLimits()) {
                EXPECT_EQ(readIn(ReadScope::wholePopulation, bytes, name).error, error.message());
            }
            continue;
        }
        // Read outside the try block on purpose: a file accepted within the limits may not be
        // refused here, and an exception at this point fails the test.
        const SourceTable whole = readSourceTable(bytes, name, kIntakeMaxBytes, ReadScope::wholePopulation);
        ASSERT_EQ(whole.columns(), within->columns());
        ASSERT_EQ(whole.rowCount(), within->rowCount());
        for (std::size_t row = 0; row < whole.rowCount(); ++row)
            for (std::size_t column = 0; column < whole.columns().size(); ++column)
                ASSERT_EQ(whole.cell(row, column), within->cell(row, column)) << row << ", " << column;
        const std::string exports = exportsOf(*within);
        EXPECT_EQ(exportsOf(whole), exports);
        // Two empty exports are equal without proving a thing, so only files with an amount column
        // count towards the ten required below.
        compared += !exports.empty();
    }
    EXPECT_GE(compared, 10u);
}

TEST(WholePopulation, ReadingAndTestingReportTheirLinesAndStopWhenAsked) {
    const std::string journal = journalOfRows(3 * WorkProgress::kLinesPerReport);
    WorkProgress progress;
    const SourceTable table = readSourceTable(journal, "j.csv", kIntakeMaxBytes, ReadScope::withinLimits, &progress);
    EXPECT_EQ(progress.stage(), WorkStage::reading);
    EXPECT_EQ(progress.total(), journal.size());
    EXPECT_EQ(progress.lines(), 3 * WorkProgress::kLinesPerReport);
    // Progress is reported in steps, so the last report may come before the last byte; nine tenths
    // is enough.
    EXPECT_GT(progress.done(), journal.size() * 9 / 10);

    const ToolDefinition& tool = ledgerlintTool();
    const TablesById tables{{"gl", std::make_shared<const SourceTable>(table)}};
    // The same progress object goes on from reading to testing, and its total changes from bytes
    // to rows.
    tool.analyze(tables, mappedDefaults(tool, tables), &progress);
    EXPECT_EQ(progress.stage(), WorkStage::testing);
    EXPECT_EQ(progress.total(), table.rowCount());

    WorkProgress stopped;
    // Cancelled before either call begins, so both must notice it without having done the work.
    // The table read earlier serves the analysis, as the cancelled read gives none.
    stopped.cancel();
    EXPECT_THROW(readSourceTable(journal, "j.csv", kIntakeMaxBytes, ReadScope::withinLimits, &stopped), WorkCancelled);
    EXPECT_THROW(tool.analyze(tables, mappedDefaults(tool, tables), &stopped), WorkCancelled);
}
