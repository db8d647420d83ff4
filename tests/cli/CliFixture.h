// The fixture of ledgerlint-cli's end-to-end tests: a folder of the test's own, and the real binary
// started as a child process.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "cli/ChildProcess.h"
#include "core/platform/Utf8Path.h"

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("ledgerlint-cli-test-" + std::to_string(currentProcessId()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // `name` is UTF-8.
    std::filesystem::path writeInput(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir_ / pathFromUtf8(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    CliRun run(std::vector<std::string> args) {
        args.insert(args.begin(), LEDGERLINT_CLI_PATH);
        return runCommand(std::move(args));
    }

    // Runs the program args[0] with the other arguments.
    CliRun runCommand(std::vector<std::string> args) {
        const std::string program = args.front();
        args.erase(args.begin());
        const std::filesystem::path outPath = dir_ / "stdout.txt";
        const std::filesystem::path errPath = dir_ / "stderr.txt";
        CliRun result;
        result.exitCode = runChildProcess(program, args, outPath, errPath);
        result.out = readFileBytes(outPath);
        result.err = readFileBytes(errPath);
        std::filesystem::remove(outPath);
        std::filesystem::remove(errPath);
        return result;
    }

    std::filesystem::path dir_;
};

// Each file of `dir` by name, with the report's date left out, so that sets made on different
// days compare equal.
inline std::map<std::string, std::string> filesOf(const std::filesystem::path& dir) {
    constexpr std::string_view kDatePrefix = "Generated ";
    constexpr std::size_t kDateLength = 10;
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string bytes = readFileBytes(entry.path());
        if (const auto date = bytes.find(kDatePrefix); date != std::string::npos)
            bytes.erase(date + kDatePrefix.size(), kDateLength);
        files[entry.path().filename().string()] = std::move(bytes);
    }
    return files;
}

inline std::string manyRows(int rows) {
    std::string text = "amount\n";
    for (int i = 0; i < rows; ++i) text += "1\n";
    return text;
}
