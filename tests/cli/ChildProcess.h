// Starting the CLI as a child process in tests, on each platform in its own file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs `program` with `args` (UTF-8), its standard output and error written to the two files, and
// waits for it. The exit status; -1 when it could not be started.
int runChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& outPath, const std::filesystem::path& errPath);

// A number that tells this test process from others running at the same time.
unsigned long currentProcessId();
