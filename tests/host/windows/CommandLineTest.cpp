#include "host/windows/CommandLine.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

struct LineCase {
    const char* name;
    std::wstring line;
    Arguments expected;
};

const LineCase kLineCases[] = {
    {"the program's path alone gives no arguments", L"C:\\app\\ledgerlint_win.exe", {}},
    {"the program's path is dropped", L"ledgerlint_win.exe --screenshots out", {"--screenshots", "out"}},
    {"quotes keep spaces and non-ASCII letters", L"app.exe \"C:\\Belege\\Grundbuch M\u00e4rz.csv\" \u7e3d\u5e33.xlsx",
     {"C:\\Belege\\Grundbuch M\xC3\xA4rz.csv", "\xE7\xB8\xBD\xE5\xB8\xB3.xlsx"}},
    {"a surrogate pair becomes one four-byte character", L"app.exe \U0001F4D2", {"\xF0\x9F\x93\x92"}},
    {"an unpaired high surrogate gives an empty argument in its place",
     std::wstring(L"app.exe a x") + wchar_t(0xD800) + L"y b", {"a", "", "b"}},
    {"an unpaired low surrogate gives an empty argument in its place",
     std::wstring(L"app.exe ") + wchar_t(0xDC00) + L" b", {"", "b"}},
    {"an empty quoted argument stays", L"app.exe \"\" b", {"", "b"}},
};

}  // namespace

TEST(CommandLine, SplitsDropsThePathAndConvertsToUtf8) {
    for (const auto& c : kLineCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(argumentsFromCommandLine(c.line.c_str()), c.expected);
    }
}

TEST(CommandLine, AnAbsentArgumentIsEmpty) { EXPECT_EQ(utf8Argument(nullptr), ""); }

TEST(CommandLine, ConvertsAtMostTheUnitLimit) {
    const std::wstring longArgument(kMaxArgumentUnits + 100, L'x');
    EXPECT_EQ(utf8Argument(longArgument.c_str()), std::string(32767, 'x'));
}
