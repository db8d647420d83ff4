#include "host/windows/CommandLine.h"

#include <cwchar>

#include <windows.h>
#include <shellapi.h>

std::string utf8Argument(const wchar_t* argument) {
    if (!argument) return {};
    const int units = static_cast<int>(wcsnlen(argument, kMaxArgumentUnits));
    if (units == 0) return {};
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argument, units, nullptr, 0, nullptr, nullptr);
    if (bytes == 0) return {};
    std::string text(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argument, units, text.data(), bytes, nullptr, nullptr) == 0)
        return {};
    return text;
}

std::vector<std::string> argumentsFromCommandLine(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** split = CommandLineToArgvW(commandLine, &count);
    if (!split) return {};
    std::vector<std::string> arguments;
    for (int index = 1; index < count; ++index) arguments.push_back(utf8Argument(split[index]));
    LocalFree(split);
    return arguments;
}
