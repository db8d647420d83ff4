// Paths from and to UTF-8 text. A std::filesystem::path built from a std::string takes the system's
// narrow code page on Windows, which cannot name every file an auditor has; these forms can.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
