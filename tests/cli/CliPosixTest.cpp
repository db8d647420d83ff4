// ledgerlint-cli end to end, where the test needs POSIX itself: a lock held by a live run, a limit
// on the address space, control characters in a file name (Windows allows none), watching the
// child's open files in /proc.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestFiles.h"
#include "cli/CliFixture.h"
#include "core/text/Utf8Repair.h"

extern char** environ;

namespace fs = std::filesystem;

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

// Whether process `pid` waits for a file lock, as /proc/locks tells.
bool waitsForALock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    std::string who = std::to_string(pid);
    who.insert(who.begin(), ' ');
    who.push_back(' ');
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(who) != std::string::npos) return true;
    return false;
}

class CliPosixTest : public CliTest {
protected:
    // The CLI started with `args`, its output thrown away; its process id.
    pid_t startCli(std::vector<std::string> args) {
        args.insert(args.begin(), LEDGERLINT_CLI_PATH);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // The CLI with its address space limited to `kibibytes`, so its allocations fail past that.
    CliRun runWithMemoryLimit(std::size_t kibibytes, std::vector<std::string> args) {
        args.insert(args.begin(), {"/bin/sh", "-c", "ulimit -v " + std::to_string(kibibytes) + " && exec \"$0\" \"$@\"",
                                   LEDGERLINT_CLI_PATH});
        return runCommand(std::move(args));
    }
};

}  // namespace

TEST_F(CliPosixTest, TemporaryFilesOfAnEndedRunAreRemovedAndOnlyThose) {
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


// A fault once mended: a run removed what it took for a killed run's temporary file while another
// run had created it and not yet locked it, and that run then failed. Runs now create and lock
// their temporary files, and look for abandoned ones, only while they hold the folder.
TEST_F(CliPosixTest, ATemporaryFileMadeWhileTheFolderIsHeldIsNeverTakenForAnAbandonedOne) {
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    const int folder = ::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    // Another run's temporary file, just created and not yet locked.
    const fs::path live = out / ".ledgerlint-report.html.Live01";
    std::ofstream(live) << "being written";
    const pid_t pid = startCli({"--sample", "--out", out.string()});
    int status = 0;
    bool ended = false;
    while (!ended && !waitsForALock(pid)) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ::close(folder);
    if (!ended) ::waitpid(pid, &status, 0);
    ::close(held);
    EXPECT_TRUE(fs::exists(live));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A fault once mended: the files were renamed into place one by one, so when the report could not
// be replaced (another user's, in a shared folder with the sticky bit) the folder held the new CSV
// files beside the old report.
TEST_F(CliPosixTest, ASetThatCannotReplaceOneOfItsFilesReplacesNone) {
    constexpr uid_t kOtherUser = 65534;
    const fs::path setpriv = "/usr/bin/setpriv";
    if (::geteuid() != 0 || !fs::exists(setpriv)) GTEST_SKIP() << "needs root to act as a second user";
    const fs::path out = dir_ / "shared";
    fs::create_directories(out);
    fs::permissions(out, fs::perms::all | fs::perms::sticky_bit);
    const std::map<std::string, std::string> before = {{"ledgerlint-flagged-entries.csv", "old flagged"},
                                                       {"ledgerlint-benford-first-digit.csv", "old benford"},
                                                       {"ledgerlint-report.html", "the other user's report"}};
    for (const auto& [name, bytes] : before) {
        std::ofstream(out / name) << bytes;
        // The CSV files are the running user's, the report stays root's.
        if (name.ends_with(".csv")) {
            ASSERT_EQ(::chown((out / name).c_str(), kOtherUser, kOtherUser), 0);
        }
    }
    const std::string user = "--reuid=" + std::to_string(kOtherUser);
    const std::string group = "--regid=" + std::to_string(kOtherUser);
    const CliRun run = runCommand({setpriv.string(), user, group, "--clear-groups", LEDGERLINT_CLI_PATH, "--sample",
                                   "--out", out.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Could not write " + (out / "ledgerlint-report.html").string() + ": Operation not permitted.\n");
    EXPECT_EQ(filesOf(out), before);
}

TEST_F(CliPosixTest, RunningOutOfMemoryIsOneClearSentence) {
    // The program starts in less than half the limit; the table of this file needs more than the
    // whole of it (its JSON text is printed as it is made, so it needs next to nothing).
    constexpr std::size_t kLimitKiB = 16 * 1024;
    ASSERT_EQ(runWithMemoryLimit(kLimitKiB, {"--sample"}).exitCode, 0);
    std::string journal = "id,amount,memo\n";
    for (int i = 0; journal.size() < 8'000'000; ++i)
        journal += "JE-" + std::to_string(i) + "," + std::to_string(i % 997) + ".25,memo of entry " + std::to_string(i) + "\n";
    const CliRun run = runWithMemoryLimit(kLimitKiB, {writeInput("j.csv", journal).string(), "--dump-table"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Could not analyze this file: there is not enough memory.\n");
    EXPECT_EQ(run.out, "");
}

// A fault once mended: every finding copied the rows of its entry, so one entry of 4,000 flagged
// lines (a payroll posted on a Saturday) needed 128 MB for them alone.
TEST_F(CliPosixTest, AnEntryOfThousandsOfFlaggedLinesFitsInLittleMemory) {
    constexpr std::size_t kLimitKiB = 64 * 1024;
    std::string journal = "entry,amount,date,description\n";
    for (int line = 0; line < 4000; ++line) journal += "JE-1," + std::to_string(101 + line) + ",2026-10-03,payroll plug\n";
    const CliRun run = runWithMemoryLimit(kLimitKiB, {writeInput("payroll.csv", journal).string(), "--out",
                                                      (dir_ / "out").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Flagged: 4000\n"), std::string::npos) << run.out.substr(0, 600);
}

// A fault once mended: the report was built whole in memory with every "/" written as "&#47;", so a
// flagged description of 5 MB of slashes (in the finding and in the table) needed over 96 MB.
TEST_F(CliPosixTest, AHugeFlaggedDescriptionIsWrittenInLittleMemory) {
    constexpr std::size_t kLimitKiB = 80 * 1024;
    const std::string slashes(5'000'000, '/');
    const fs::path input = writeInput("memo.csv", "amount,description\n5000,plug " + slashes + "\n");
    const fs::path out = dir_ / "out";
    const CliRun run = runWithMemoryLimit(kLimitKiB, {input.string(), "--out", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string report = readFileBytes(out / "ledgerlint-report.html");
    EXPECT_NE(report.find("<td>Round amount \xC2\xB7 Sensitive wording: &quot;plug " + slashes + "&quot;</td>"),
              std::string::npos);
    EXPECT_LT(report.size(), 2 * slashes.size() + 10'000);
}

TEST_F(CliPosixTest, ControlCharactersFromTheFileReachTheTerminalEscapedAndTheExportsAsTheyAre) {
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

// A fault once mended: a file name in another encoding reached the terminal as its raw bytes (a
// lone 0x9B introduces a control sequence on some terminals), and --dump-table wrote JSON that was
// not UTF-8.
TEST_F(CliPosixTest, NamesThatAreNotUtf8ArePrintedEscapedAndTheJsonStaysUtf8) {
    const fs::path input = writeInput("gl\x9b" "1m\xff.csv", "amount,memo\n5000,plug\n");
    const fs::path out = dir_ / "out\xe9";
    const CliRun text = this->run({input.string(), "--out", out.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("File: gl\\x9b1m\\xff.csv,"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("report in " + (dir_ / "out").string() + "\\xe9\n"), std::string::npos) << text.out;
    EXPECT_TRUE(isValidUtf8(text.out));

    const CliRun dump = this->run({input.string(), "--dump-table"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_TRUE(isValidUtf8(dump.out));
    EXPECT_EQ(nlohmann::json::parse(dump.out)["fileName"], "gl\xEF\xBF\xBD" "1m\xEF\xBF\xBD.csv");

    const CliRun missing = this->run({(dir_ / "gone\x9b.csv").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("gone\\x9b.csv: no such file."), std::string::npos) << missing.err;
    EXPECT_TRUE(isValidUtf8(missing.err));
}

// A fault once mended: the file was mapped, and when it shrank while the program still read its
// text, the process died of SIGBUS without a word.
TEST_F(CliPosixTest, AFileCutShortWhileItIsReadGivesTheDataReadOrASentenceNeverASignal) {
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
