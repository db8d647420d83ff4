#include "core/text/Utf8Repair.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed sequence at `i`, or 0; `subpart` receives the length of the longest
// prefix that could still have begun one (at least 1), which one U+FFFD replaces.
std::size_t sequenceLengthAt(const unsigned char* p, std::size_t n, std::size_t i,
                             std::size_t& subpart) {
    const unsigned char lead = p[i];
    subpart = 1;
    if (lead < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= n) return 0;
        const unsigned char b = p[i + k];
        const bool fits = k == 1 ? (b >= low && b <= high) : (b & 0xC0) == 0x80;
        if (!fits) return 0;
        subpart = k + 1;
    }
    return length;
}

// Offset of the first malformed byte, or the size when there is none.
std::size_t firstMalformedOffset(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t subpart = 0;
    while (i < n) {
        // Parts are mostly ASCII markup: skip eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i == n) break;
        const std::size_t length = sequenceLengthAt(p, n, i, subpart);
        if (length == 0) return i;
        i += length;
    }
    return n;
}

}  // namespace

bool isValidUtf8(std::string_view text) { return firstMalformedOffset(text) == text.size(); }

std::size_t utf8SequenceLength(std::string_view text, std::size_t offset, std::size_t& illFormedLength) {
    return sequenceLengthAt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), offset, illFormedLength);
}

std::string repairUtf8(std::string bytes) {
    const std::size_t firstBad = firstMalformedOffset(bytes);
    if (firstBad == bytes.size()) return bytes;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string repaired;
    repaired.reserve(n + n / 8);
    repaired.append(bytes, 0, firstBad);
    std::size_t i = firstBad;
    std::size_t subpart = 0;
    while (i < n) {
        const std::size_t length = sequenceLengthAt(p, n, i, subpart);
        if (length == 0) {
            repaired.append(kReplacementCharacter);
            i += subpart;
        } else {
            repaired.append(bytes, i, length);
            i += length;
        }
    }
    return repaired;
}
