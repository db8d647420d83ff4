// The program's arguments as UTF-8 texts, from the wide command line Windows keeps for the process.
#pragma once

#include <string>
#include <vector>

// At most this many UTF-16 units of one argument are converted.
inline constexpr std::size_t kMaxArgumentUnits = 32767;

// One argument in UTF-8; empty when absent or not valid UTF-16 (an unpaired surrogate), so that
// the argument keeps its position.
std::string utf8Argument(const wchar_t* argument);

// The arguments after the program's path, split as CommandLineToArgvW splits them; none when the
// line cannot be split.
std::vector<std::string> argumentsFromCommandLine(const wchar_t* commandLine);
