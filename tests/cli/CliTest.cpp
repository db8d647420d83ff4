// ledgerlint-cli end to end: the real binary, its exit status, its output and the files it writes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <unistd.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestFiles.h"
#include "core/results/CsvExport.h"
#include "core/text/Utf8Repair.h"
#include "tool/TestJournal.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ledgerlint-cli-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path writeInput(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }

    CliRun run(std::vector<std::string> args) {
        args.insert(args.begin(), LEDGERLINT_CLI_PATH);
        return runCommand(std::move(args));
    }

    // The CLI with its address space limited to `kibibytes`, so its allocations fail past that.
    CliRun runWithMemoryLimit(std::size_t kibibytes, std::vector<std::string> args) {
        args.insert(args.begin(), {"/bin/sh", "-c", "ulimit -v " + std::to_string(kibibytes) + " && exec \"$0\" \"$@\"",
                                   LEDGERLINT_CLI_PATH});
        return runCommand(std::move(args));
    }

    CliRun runCommand(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const fs::path outPath = dir_ / "stdout.txt";
        const fs::path errPath = dir_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        CliRun result;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = readFileBytes(outPath);
        result.err = readFileBytes(errPath);
        fs::remove(outPath);
        fs::remove(errPath);
        return result;
    }

    fs::path dir_;
};

std::string manyRows(int rows) {
    std::string text = "amount\n";
    for (int i = 0; i < rows; ++i) text += "1\n";
    return text;
}

}  // namespace

TEST_F(CliTest, SampleOutWritesTheProgramsExportsByteForByte) {
    const fs::path out = dir_ / "new" / "folder";
    const CliRun run = this->run({"--sample", "--out", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const AnalysisResult expected = sampleResult();
    EXPECT_EQ(readFileBytes(out / "ledgerlint-flagged-entries.csv"), csvText(expected.tables[0]));
    EXPECT_EQ(readFileBytes(out / "ledgerlint-benford-first-digit.csv"), csvText(expected.tables[1]));
    const std::string report = readFileBytes(out / "ledgerlint-report.html");
    EXPECT_TRUE(report.starts_with("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Ledgerlint report"));
    EXPECT_NE(report.find("<h2>Findings (5)</h2>"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
    EXPECT_NE(run.out.find("Summary: 9 of 14 entries carry at least one risk signal."), std::string::npos);
    EXPECT_NE(run.out.find("[high] JE-1008: 4 risk signals  25,000.00"), std::string::npos);
}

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
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
}

TEST_F(CliTest, TemporaryFilesOfAnEndedRunAreRemovedAndOnlyThose) {
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    const std::vector<std::string> abandoned = {".ledgerlint-report.html.Ab12Cd", ".ledgerlint-flagged-entries.csv.000000"};
    const std::vector<std::string> kept = {".ledgerlint-report.html.Ab12C", ".ledgerlint-report.html.Ab12Cd.bak",
                                           ".ledgerlint-report.html.Ab-2Cd", "ledgerlint-report.html.Ab12Cd",
                                           ".other-report.html.Ab12Cd", ".ledgerlint-report.html.held01"};
    for (const auto& name : abandoned) std::ofstream(out / name) << "left by a killed run";
    for (const auto& name : kept) std::ofstream(out / name) << "not ours to remove";
    // A temporary file that a live run holds stays.
    const int held = ::open((out / ".ledgerlint-report.html.held01").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const CliRun run = this->run({"--sample", "--out", out.string()});
    ::close(held);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& name : abandoned) EXPECT_FALSE(fs::exists(out / name)) << name;
    for (const auto& name : kept) EXPECT_EQ(readFileBytes(out / name), "not ours to remove") << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(kept.size() + 3));
}

TEST_F(CliTest, FailuresPrintTheSystemsSentenceAndWriteNothing) {
    std::string oversized = manyRows(10);
    oversized.resize(20971521, ' ');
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
        EXPECT_EQ(run.err, c.sentence);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir_ / "out"));
    }
}

TEST_F(CliTest, RunningOutOfMemoryIsOneClearSentence) {
    // The program starts in less than half the limit; the table of this file and its JSON text
    // need more than the whole of it.
    constexpr std::size_t kLimitKiB = 16 * 1024;
    ASSERT_EQ(runWithMemoryLimit(kLimitKiB, {"--sample"}).exitCode, 0);
    std::string journal = "id,amount,memo\n";
    for (int i = 0; journal.size() < 3'000'000; ++i)
        journal += "JE-" + std::to_string(i) + "," + std::to_string(i % 997) + ".25,memo of entry " + std::to_string(i) + "\n";
    const CliRun run = runWithMemoryLimit(kLimitKiB, {writeInput("j.csv", journal).string(), "--dump-table"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Could not analyze this file: there is not enough memory.\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(CliTest, AMissingOrUnreadableFileIsAClearMessage) {
    CliRun run = this->run({(dir_ / "absent.csv").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("absent.csv: no such file."), std::string::npos);
    run = this->run({dir_.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("it is a folder."), std::string::npos);
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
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

TEST_F(CliTest, ControlCharactersFromTheFileReachTheTerminalEscapedAndTheExportsAsTheyAre) {
    // Clear the screen, set the window title, a C1 control sequence introducer and DEL.
    const std::string id = "JE\x1b[2J\x1b]0;owned\x07\xc2\x9b" "5m\x7f";
    const fs::path input = writeInput("j\x1b[1m.csv", "id,amount,memo\n" + id + ",5000,plug\n");
    const fs::path out = dir_ / "out";
    const CliRun text = this->run({input.string(), "--out", out.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("File: j\\x1b[1m.csv,"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("JE\\x1b[2J\\x1b]0;owned\\x07\\u009b5m\\x7f"), std::string::npos) << text.out;
    for (const std::string_view control : {"\x1b", "\x07", "\xc2\x9b", "\x7f"})
        EXPECT_EQ(text.out.find(control), std::string::npos);
    EXPECT_NE(readFileBytes(out / "ledgerlint-flagged-entries.csv").find(id), std::string::npos);

    const CliRun json = this->run({input.string(), "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("JE\\u001b[2J\\u001b]0;owned\\u0007\\u009b5m\\u007f"), std::string::npos) << json.out;
    EXPECT_EQ(nlohmann::json::parse(json.out)["tables"][0]["rows"][0][1], id);

    const CliRun failure = this->run({input.string(), "--map", "desc=no\x1b]0;t\x07"});
    EXPECT_EQ(failure.exitCode, 2);
    EXPECT_EQ(failure.err, "\"no\\x1b]0;t\\x07\" is not a column of j\\x1b[1m.csv.\nTry ledgerlint-cli --help.\n");
}

TEST_F(CliTest, JsonCarriesTheWholeResult) {
    const CliRun run = this->run({"--sample", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["metrics"][1], (nlohmann::json{{"label", "Flagged"}, {"value", "9"}, {"tone", "warn"}}));
    EXPECT_EQ(json["findings"].size(), 5u);
    EXPECT_EQ(json["findings"][0]["severity"], "high");
    EXPECT_EQ(json["findings"][0]["amount"], "25,000.00");
    EXPECT_EQ(json["tables"][0]["title"], "Flagged entries");
    EXPECT_EQ(json["tables"][0]["rowSeverities"][0], "medium");
    EXPECT_EQ(json["tables"][0]["rows"][0][6], "Round amount; Posted on a weekend");
    EXPECT_TRUE(json["tables"][1]["rowSeverities"].is_null());
    EXPECT_TRUE(json["summary"].get<std::string>().starts_with("9 of 14 entries"));
}

TEST_F(CliTest, MapAndThresholdOverrideTheDefaults) {
    const fs::path input = writeInput("j.csv", "amount,memo,other\n4800,x,plug\n5000,y,z\n");
    auto json = nlohmann::json::parse(this->run({input.string(), "--json"}).out);
    EXPECT_EQ(json["tables"][0]["rows"].size(), 2u);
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

namespace {

// Whether the process has `path` open or mapped, as /proc tells.
bool holdsFile(pid_t pid, const fs::path& path) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::ifstream maps(proc / "maps");
    for (std::string line; std::getline(maps, line);)
        if (line.ends_with(path.string())) return true;
    std::error_code error;
    for (fs::directory_iterator it(proc / "fd", error), end; !error && it != end; it.increment(error))
        if (std::error_code gone; fs::read_symlink(it->path(), gone) == path) return true;
    return false;
}

}  // namespace

// A fault once mended: the file was mapped, and when it shrank while the program still read its
// text, the process died of SIGBUS without a word.
TEST_F(CliTest, AFileCutShortWhileItIsReadGivesTheDataReadOrASentenceNeverASignal) {
    std::string journal = "amount,memo\n";
    for (int i = 0; i < 150000; ++i) journal += std::to_string(1000 + i % 7919) + ".25,entry " + std::to_string(i) + "\n";
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const fs::path input = writeInput("shrinking.csv", journal);
        std::string cli = LEDGERLINT_CLI_PATH;
        std::string in = input.string();
        std::string outDir = (dir_ / "out").string();
        std::string outFlag = "--out";
        char* argv[] = {cli.data(), in.data(), outFlag.data(), outDir.data(), nullptr};
        const fs::path errPath = dir_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Cut the file short as soon as the program holds it, whenever that is.
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (holdsFile(pid, input)) {
                fs::resize_file(input, journal.size() / 3);
                ::waitpid(pid, &status, 0);
                break;
            }
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        const std::string err = readFileBytes(errPath);
        if (WEXITSTATUS(status) == 0) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_TRUE(err.ends_with(".\n")) << err;
        }
    }
}

// A fault once mended: a lone UTF-16 surrogate reached the exports as bytes that are not UTF-8.
TEST_F(CliTest, LoneSurrogatesInAUtf16FileLeaveEveryOutputValidUtf8) {
    const auto utf16 = [](std::string_view ascii) {
        std::string units;
        for (const char c : ascii) units += std::string{c, '\0'};
        return units;
    };
    const std::string loneHigh("\x00\xD8", 2);
    const std::string loneLow("\x01\xDC", 2);
    const std::string file = "\xFF\xFE" + utf16("amount,memo,entry\n5000,plug a") + loneHigh + utf16("b,JE") + loneLow +
                             utf16("\n7000,x,JE2\n");
    const fs::path input = writeInput("utf16.csv", file);
    const CliRun run = this->run({input.string(), "--out", (dir_ / "out").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(isValidUtf8(run.out));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_TRUE(isValidUtf8(readFileBytes(entry.path())));
        ++files;
    }
    EXPECT_EQ(files, 3u);
    const std::string flagged = readFileBytes(dir_ / "out" / "ledgerlint-flagged-entries.csv");
    EXPECT_NE(flagged.find("JE\xEF\xBF\xBD"), std::string::npos) << flagged;
    EXPECT_NE(flagged.find("plug a\xEF\xBF\xBD" "b"), std::string::npos) << flagged;
}
