// ledgerlint-cli end to end: the real binary, its exit status, its output and the files it writes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestFiles.h"
#include "cli/CliFixture.h"
#include "core/import/CraftedZip.h"
#include "core/import/FileIntake.h"
#include "core/platform/Utf8Path.h"
#include "core/results/CollectedText.h"
#include "core/text/Utf8Repair.h"
#include "tool/TestJournal.h"

namespace fs = std::filesystem;

// The expected CSV text is computed in this process from sampleResult(), so the binary's exports
// can't drift from the code linked into the test. Table 0 must stay the flagged entries and table
// 1 the digits.
TEST_F(CliTest, SampleOutWritesTheProgramsExportsByteForByte) {
    const fs::path out = dir_ / "new" / "folder";
    // The local variable run hides the member of the same name even inside its own initializer, so
    // the call needs this->.
    const CliRun run = this->run({"--sample", "--out", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const AnalysisResult expected = sampleResult();
    EXPECT_EQ(readFileBytes(out / "ledgerlint-flagged-entries.csv"), csvText(expected.tables[0]));
    EXPECT_EQ(readFileBytes(out / "ledgerlint-benford-first-digit.csv"), csvText(expected.tables[1]));
    const std::string report = readFileBytes(out / "ledgerlint-report.html");
    EXPECT_TRUE(report.starts_with("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Ledgerlint report"));
    EXPECT_NE(report.find("<h2>Findings (5)</h2>"), std::string::npos);
    // Two CSV files and the report, with no temporary file left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
    EXPECT_NE(run.out.find("Summary: 9 of 14 entries carry at least one risk signal."), std::string::npos);
    EXPECT_NE(run.out.find("[high] JE-1008: 4 risk signals  25,000.00"), std::string::npos);
}

// A folder standing where the report belongs makes that one write fail, while both CSV files could
// still be written. Replacing them before the report is known to succeed would leave new figures
// without their report.
TEST_F(CliTest, AFailedWriteLeavesThePreviousSetOfOutputsAsItWas) {
    const fs::path out = dir_ / "out";
    fs::create_directories(out / "ledgerlint-report.html");
    std::ofstream(out / "ledgerlint-flagged-entries.csv") << "old flagged";
    std::ofstream(out / "ledgerlint-benford-first-digit.csv") << "old benford";
    const CliRun run = this->run({"--sample", "--out", out.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Could not write " + (out / "ledgerlint-report.html").string() + ": Is a directory.\n");
    EXPECT_EQ(readFileBytes(out / "ledgerlint-flagged-entries.csv"), "old flagged");
    EXPECT_EQ(readFileBytes(out / "ledgerlint-benford-first-digit.csv"), "old benford");
    // The two old CSV files and the blocking folder: whatever the run had prepared before it
    // failed must be gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
}

// A fault once mended: runs writing one folder at once renamed their files into place in turns,
// so the folder could hold one run's CSV files beside another's report (36 mixed sets in 300
// rounds of three runs).
TEST_F(CliTest, RunsWritingOneFolderAtOnceNeverMixTheirSets) {
    // The order in which the processes reach the folder can differ from round to round, so a
    // single round that passes proves little.
    constexpr int kRounds = 40;
    // Each run gets its own limit so that its set can be told from the others; with equal limits a
    // mixed folder would match a reference set and pass unnoticed.
    const std::vector<std::string> limits = {"5000", "10000", "20000"};
    // A fixed time of the run: each set's report is then the same bytes whenever it is written.
    const std::string runTime = "2026-10-31T12:00:00Z";
    std::vector<std::map<std::string, std::string>> sets;
    for (const auto& limit : limits) {
        const fs::path alone = dir_ / ("alone-" + limit);
        ASSERT_EQ(this->run({"--sample", "--threshold", limit, "--run-time", runTime, "--out", utf8FromPath(alone)})
                      .exitCode,
                  0);
        sets.push_back(filesOf(alone));
    }
    const fs::path out = dir_ / "shared";
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // The start value -1 can't be taken for success. Each thread writes only the element with
        // its own index and the vector isn't resized, so no lock is needed.
        std::vector<int> exitCodes(limits.size(), -1);
        std::vector<std::thread> runs;
        for (std::size_t i = 0; i < limits.size(); ++i) {
            // The index is captured by value because the loop changes i while the thread may still
            // be starting. The references hold because the threads are joined within the round.
            runs.emplace_back([&, i] {
                const std::string name = "run" + std::to_string(i);
                // Each child has its own .out and .err file, so the runs meet only in the shared
                // folder.
                exitCodes[i] = runChildProcess(LEDGERLINT_CLI_PATH,
                                               {"--sample", "--threshold", limits[i], "--run-time", runTime, "--out",
                                                utf8FromPath(out)},
                                               dir_ / (name + ".out"), dir_ / (name + ".err"));
            });
        }
        // The exit codes and the folder are settled only when the children have ended, and
        // destroying a joinable std::thread would end the test program.
        for (auto& thread : runs) thread.join();
        for (std::size_t i = 0; i < limits.size(); ++i)
            EXPECT_EQ(exitCodes[i], 0) << readFileBytes(dir_ / ("run" + std::to_string(i) + ".err"));
        // Which run finishes last is open, so a match with one of the sets is enough. Whole maps
        // are compared: a missing file, an extra one or one from another run fits none.
        EXPECT_TRUE(std::find(sets.begin(), sets.end(), filesOf(out)) != sets.end());
    }
}

TEST_F(CliTest, FailuresPrintTheSystemsSentenceAndWriteNothing) {
    std::string oversized = manyRows(10);
    // 20 * 1024 * 1024 + 1 = 20971521, one byte over the limit. The spaces follow a few good rows,
    // so size is the only thing wrong.
    oversized.resize(20971521, ' ');
    // In unmapped.csv the amount column would be found by name, but "--map amount=" takes it away,
    // which ends in the same sentence as nomap.csv. rows.csv asks for one row more than the 200000
    // allowed.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> extra;
        const char* sentence;
    } cases[] = {
        {"empty.csv", "", {}, "The file is empty.\n"},
        {"big.csv", oversized, {}, "The file is larger than 20 MB.\n"},
        {"old.xls", "\xD0\xCF\x11\xE0", {}, "Old .xls files are not supported. Save the file as .xlsx or .csv.\n"},
        {"header.csv", "amount,date\n", {}, "The file needs a header row and at least one data row.\n"},
        {"rows.csv", manyRows(200001), {}, "The file has more than 200000 rows.\n"},
        {"nomap.csv", "x,y\n1,2\n", {}, "Choose the amount column.\n"},
        {"unmapped.csv", "amount\n1\n", {"--map", "amount="}, "Choose the amount column.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{writeInput(c.name, c.bytes).string(), "--out", (dir_ / "out").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliRun run = this->run(args);
        EXPECT_EQ(run.exitCode, 1);
        // Equality rather than a search: a second message or a stray line would fail.
        EXPECT_EQ(run.err, c.sentence);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
}

TEST_F(CliTest, AMissingOrUnreadableFileIsAClearMessage) {
    CliRun run = this->run({(dir_ / "absent.csv").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("absent.csv: no such file."), std::string::npos);
    run = this->run({dir_.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("it is a folder."), std::string::npos);
}

// Auditors' files are named in any script: the CLI reads them, names them and writes beside them by
// their own names, not through a narrow code page.
TEST_F(CliTest, FilesAndFoldersWithNamesInAnyScript) {
    const std::string workbook = crafted::zipBytes(crafted::workbookEntries(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>amount</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>4800</v></c></row>"));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Grundbuch März.csv", "amount\n4800\n"},
        {"總帳.xlsx", workbook},
    };
    // On Windows fs::path reads a narrow string in the system's code page, so the UTF-8 name goes
    // through pathFromUtf8.
    const fs::path out = dir_ / pathFromUtf8("Prüfung 總帳");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = utf8FromPath(writeInput(c.name, c.bytes));
        const CliRun dump = this->run({input, "--dump-table"});
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_EQ(nlohmann::json::parse(dump.out)["fileName"], c.name);
        const CliRun run = this->run({input, "--out", utf8FromPath(out)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("Saved the CSV files and the report in " + utf8FromPath(out)), std::string::npos);
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
        // The next case must start without the folder, or files left by this one could satisfy its
        // checks.
        fs::remove_all(out);
    }
    const CliRun missing = this->run({utf8FromPath(dir_ / pathFromUtf8("Kassenbuch März.csv"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Kassenbuch März.csv: no such file."), std::string::npos) << missing.err;
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    // A good file, so that the arguments are the only fault. A mapped column can be checked only
    // against the file's header, yet a missing one still counts as a usage error.
    const fs::path input = writeInput("j.csv", "amount,memo\n1,x\n");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--frobnicate", input.string()}, "Unknown option \"--frobnicate\"."},
        {{"--map", "colour=memo", input.string()}, "Unknown option \"colour\" in --map."},
        {{"--map", "desc=nosuch", input.string()}, "\"nosuch\" is not a column of j.csv."},
        {{"--map", "desc", input.string()}, "--map needs OPTION=COLUMN"},
        {{}, "Give a FILE to test, or --sample."},
        {{"--sample", input.string()}, "Give either FILE or --sample, not both."},
        {{"--threshold"}, "--threshold needs a value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = this->run(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(this->run({"--help"}).exitCode, 0);
    EXPECT_TRUE(this->run({"--version"}).out.starts_with("ledgerlint-cli "));
}

TEST_F(CliTest, JsonCarriesTheWholeResult) {
    const CliRun run = this->run({"--sample", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["metrics"][1], (nlohmann::json{{"label", "Flagged"}, {"value", "9"}, {"tone", "warn"}}));
    // Nine entries are flagged but only five findings listed, and the first finding is high while
    // the first table row is medium: findings and table rows can't be matched by index.
    EXPECT_EQ(json["findings"].size(), 5u);
    EXPECT_EQ(json["findings"][0]["severity"], "high");
    EXPECT_EQ(json["findings"][0]["amount"], "25,000.00");
    EXPECT_EQ(json["tables"][0]["title"], "Flagged entries");
    EXPECT_EQ(json["tables"][0]["rowSeverities"][0], "medium");
    EXPECT_EQ(json["tables"][0]["rows"][0][6], "Round amount; Posted on a weekend");
    // rowSeverities runs parallel to rows. The digit table has none, but the key must still be
    // there, as null: operator[] on a const json requires the key to exist.
    EXPECT_TRUE(json["tables"][1]["rowSeverities"].is_null());
    EXPECT_TRUE(json["summary"].get<std::string>().starts_with("9 of 14 entries"));
}

TEST_F(CliTest, TheRunDetailsAreInTheJsonTheTextAndTheReport) {
    const fs::path out = dir_ / "out";
    // With its offset of +01:00 this time is 23:30 on 31 October in UTC, so a report dated by UTC
    // would show another day. The empty "desc=" must be recorded as the user's choice, not as a
    // column that wasn't found.
    const CliRun json = this->run({"--sample", "--json", "--map", "desc=", "--run-time", "2026-11-01T00:30:00+01:00"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto details = nlohmann::json::parse(json.out)["runDetails"];
    EXPECT_EQ(details["inputs"][0], (nlohmann::json{{"label", "Journal or GL export"}, {"value", "sample-gl.csv"}}));
    EXPECT_EQ(details["inputs"][2]["label"], "SHA-256");
    EXPECT_EQ(details["population"][0], (nlohmann::json{{"label", "Lines read"}, {"value", "14"}}));
    EXPECT_EQ(details["population"][6], (nlohmann::json{{"label", "Sum of tested amounts"}, {"value", "55,490.01"}}));
    // Settings are looked up by position, so a new one placed before these moves the indexes.
    EXPECT_EQ(details["settings"][0]["value"], "\"amount\", found automatically");
    EXPECT_EQ(details["settings"][3]["value"], "none, chosen by the user");
    EXPECT_EQ(details["settings"].back(),
              (nlohmann::json{{"label", "Time of the run"}, {"value", "2026-11-01T00:30:00+01:00"}}));
    EXPECT_EQ(details["warnings"], nlohmann::json::array());

    const CliRun text = this->run({"--sample", "--out", out.string(), "--run-time", "2026-11-01T00:30:00+01:00"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Run details:\n  Journal or GL export: sample-gl.csv\n  File size: 878 bytes\n"),
              std::string::npos);
    EXPECT_NE(text.out.find("\n  Sum of negative amounts (credits): -28,520.55\n"), std::string::npos);
    const std::string report = readFileBytes(out / "ledgerlint-report.html");
    // The run's local date, not the clock's, so that two runs with the same time write the same bytes.
    EXPECT_NE(report.find("<small>Generated 2026-11-01 "), std::string::npos);
    EXPECT_NE(report.find("<tr><th>Time of the run</th><td>2026-11-01T00:30:00+01:00</td></tr></table>"),
              std::string::npos);
    // With a space in place of the T and no offset, the time is refused as a usage error, not
    // replaced by the clock.
    EXPECT_EQ(this->run({"--sample", "--run-time", "2026-11-01 00:30"}).exitCode, 2);
}

TEST_F(CliTest, MapAndThresholdOverrideTheDefaults) {
    const fs::path input = writeInput("j.csv", "amount,memo,other\n4800,x,plug\n5000,y,z\n");
    auto json = nlohmann::json::parse(this->run({input.string(), "--json"}).out);
    EXPECT_EQ(json["tables"][0]["rows"].size(), 2u);
    // Column 6 holds the reasons and is compared whole. With the limit at 10000, 4800 keeps just
    // the word found in "other" and 5000 just its roundness, so a reason tied to the default limit
    // would show as extra text.
    json = nlohmann::json::parse(this->run({input.string(), "--json", "--threshold", "10000",
                                            "--map", "desc=other"}).out);
    ASSERT_EQ(json["tables"][0]["rows"].size(), 2u);
    EXPECT_EQ(json["tables"][0]["rows"][0][6], "Sensitive wording: \"plug\"");
    EXPECT_EQ(json["tables"][0]["rows"][1][6], "Round amount");
}

TEST_F(CliTest, DumpTablePrintsTheLoadedTableAndStops) {
    const fs::path input = writeInput("j.csv", "\xEF\xBB\xBF" "Amount, Memo \n1,\"a\nb\"\n\n2,\t\n");
    const CliRun run = this->run({input.string(), "--dump-table", "--out", (dir_ / "out").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out),
              nlohmann::json::parse(R"({"fileName":"j.csv","sheetName":null,"headers":["Amount","Memo"],
                "columns":["amount","memo"],"rows":[{"rowNumber":2,"values":["1","a\nb"]},
                {"rowNumber":3,"values":["2",""]}]})"));
    EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// A fault once mended: a lone UTF-16 surrogate reached the exports as bytes that are not UTF-8.
TEST_F(CliTest, LoneSurrogatesInAUtf16FileLeaveEveryOutputValidUtf8) {
    // Each ASCII character becomes a little-endian unit by adding a zero byte. Braces matter:
    // parentheses would mean a count and a character.
    const auto utf16 = [](std::string_view ascii) {
        std::string units;
        for (const char c : ascii) units += std::string{c, '\0'};
        return units;
    };
    // The length is given because the first byte is zero and would otherwise end the string. The
    // two units are D800 and DC01, low byte first.
    const std::string loneHigh("\x00\xD8", 2);
    const std::string loneLow("\x01\xDC", 2);
    // The high half is followed by b and the low half comes after E, so neither finds a partner.
    const std::string file = "\xFF\xFE" + utf16("amount,memo,entry\n5000,plug a") + loneHigh + utf16("b,JE") + loneLow +
                             utf16("\n7000,x,JE2\n");
    const fs::path input = writeInput("utf16.csv", file);
    const CliRun run = this->run({input.string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(isValidUtf8(run.out));
    // Counted because a loop over an empty folder would pass without checking anything.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_TRUE(isValidUtf8(readFileBytes(entry.path())));
        ++files;
    }
    EXPECT_EQ(files, 3u);
    const std::string flagged = readFileBytes(dir_ / "out" / "ledgerlint-flagged-entries.csv");
    // EF BF BD is U+FFFD: each lone half becomes one replacement character and the text around it
    // stays.
    EXPECT_NE(flagged.find("JE\xEF\xBF\xBD"), std::string::npos) << flagged;
    EXPECT_NE(flagged.find("plug a\xEF\xBF\xBD" "b"), std::string::npos) << flagged;
}

// A fault once mended: right-to-left overrides and isolates from the file reached the terminal and
// the JSON as they were, so that a line read turned around (an entry "JE-7" RLO "1" shows as
// "JE-1" followed by "7", reversed).
TEST_F(CliTest, BidiControlsFromTheFileReachTheTerminalAndTheJsonEscaped) {
    const std::string rlo = "\xE2\x80\xAE";  // U+202E
    const std::string lri = "\xE2\x81\xA6";  // U+2066
    const std::string pdi = "\xE2\x81\xA9";  // U+2069
    const std::string id = "JE-7" + rlo + "1";
    const std::string memo = "plug " + lri + "x" + pdi;
    const std::string user = "clerk" + rlo;
    const auto inlineCell = [](const std::string& ref, const std::string& text) {
        return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    const std::string rows = "<row r=\"1\">" + inlineCell("A1", "id") + inlineCell("B1", "amount") +
                             inlineCell("C1", "description") + inlineCell("D1", "user") + "</row><row r=\"2\">" +
                             inlineCell("A2", id) + "<c r=\"B2\"><v>5000</v></c>" + inlineCell("C2", memo) +
                             inlineCell("D2", user) + "</row>";
    const std::string workbook = crafted::zipBytes({
        crafted::stored("xl/workbook.xml",
                        crafted::workbookXml("<sheet name=\"Ledger" + rlo + "\" sheetId=\"1\" r:id=\"rId1\"/>")),
        crafted::stored("xl/_rels/workbook.xml.rels",
                        crafted::relationshipsXml(
                            "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>")),
        crafted::stored("xl/worksheets/sheet1.xml", crafted::worksheetXml(rows)),
    });
    const std::string input = utf8FromPath(writeInput("gl" + lri + ".xlsx", workbook));
    const std::vector<std::string> controls = {rlo, lri, pdi};

    const CliRun text = this->run({input});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // In the text output a control appears as six plain characters, a backslash, u and four
    // lowercase hex digits, which a terminal shows instead of obeying.
    EXPECT_NE(text.out.find("gl\\u2066.xlsx (sheet \"Ledger\\u202e\")"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("[medium] JE-7\\u202e1: 2 risk signals"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Sensitive wording: \"plug \\u2066x\\u2069\""), std::string::npos) << text.out;
    for (const auto& control : controls) EXPECT_EQ(text.out.find(control), std::string::npos);

    const CliRun json = this->run({input, "--json"});
    const CliRun dump = this->run({input, "--dump-table"});
    for (const CliRun* printed : {&json, &dump}) {
        ASSERT_EQ(printed->exitCode, 0) << printed->err;
        EXPECT_NE(printed->out.find("JE-7\\u202e1"), std::string::npos);
        for (const auto& control : controls) EXPECT_EQ(printed->out.find(control), std::string::npos);
    }
    // In JSON the same six characters are a standard escape, so a parser gives back the file's own
    // text and nothing is lost.
    EXPECT_EQ(nlohmann::json::parse(json.out)["tables"][0]["rows"][0][1], id);
    const auto table = nlohmann::json::parse(dump.out);
    EXPECT_EQ(table["fileName"], "gl" + lri + ".xlsx");
    EXPECT_EQ(table["sheetName"], "Ledger" + rlo);
    EXPECT_EQ(table["rows"][0]["values"], (nlohmann::json{id, "5000", memo, user}));
}

// A file past the size limit is refused as written, and --all-rows reads every row of it.
TEST_F(CliTest, AllRowsTestsAFilePastTheLimits) {
    std::string journal = "entry,amount,description\n";
    // Each row takes 314 bytes, so passing 20 MB needs about 67,000 rows, well under the limit of
    // 200000. Without the padding the row limit would be passed as well, and the refusal could
    // have two causes.
    const std::string padding(300, 'p');
    while (journal.size() <= kIntakeMaxBytes) journal += "JE-1,1250.00," + padding + "\n";
    // Every line ends in a line break, the header's included, hence the minus one.
    const std::size_t rows = static_cast<std::size_t>(std::count(journal.begin(), journal.end(), '\n')) - 1;
    const std::string path = writeInput("year.csv", journal).string();

    const CliRun refused = run({path});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "The file is larger than 20 MB.\n");

    const CliRun whole = run({path, "--all-rows", "--json"});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    const auto metrics = nlohmann::json::parse(whole.out)["metrics"];
    EXPECT_EQ(metrics[0]["label"], "Entries tested");
    EXPECT_EQ(metrics[0]["value"], std::to_string(rows));
}
