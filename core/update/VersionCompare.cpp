/*
 * Reads each version text into three integers and compares them from left to right, so 1.10.0 is
 * later than 1.9.9 and equal versions are not newer.
 */
#include "core/update/VersionCompare.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace {

constexpr std::size_t kComparedParts = 3;

using VersionParts = std::array<std::int64_t, kComparedParts>;

std::int64_t partValue(std::string_view part) {
    std::int64_t value = 0;
    const char* end = part.data() + part.size();
    const auto [stop, error] = std::from_chars(part.data(), end, value);
    // The number must reach the end of the part: from_chars reads 3 from "3b" but stops before the
    // "b", so the part counts as 0.
    return error == std::errc() && stop == end ? value : 0;
}

// Parts past the text's end stay 0, as do those after the third.
VersionParts versionParts(std::string_view text) {
    VersionParts parts{};
    std::size_t index = 0;
    std::size_t begin = 0;
    while (index < kComparedParts) {
        const std::size_t end = text.find_first_of(".+", begin);
        parts[index++] = partValue(text.substr(begin, end == std::string_view::npos ? text.npos : end - begin));
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return parts;
}

}  // namespace

bool isNewerVersion(std::string_view remote, std::string_view current) {
    return versionParts(remote) > versionParts(current);
}
