// Trimming as every reader and parser does it. Text is UTF-8; the set holds the ASCII controls
// U+0009..U+000D and space plus the multi-byte spaces U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF.
#pragma once

#include <cstddef>
#include <string_view>

// Byte length of the white-space character that starts at `text[pos]`, or 0 when there is none.
std::size_t whitespaceLengthAt(std::string_view text, std::size_t pos);
// Byte length of the white-space character that ends just before `text[end]`, or 0.
std::size_t whitespaceLengthBefore(std::string_view text, std::size_t end);

// Trimming without the shortcut below.
std::string_view trimWhitespace(std::string_view text);
// Most texts begin and end with a visible ASCII character, which no white space is (a multi-byte
// one ends with a continuation byte): those are returned without a look at their characters.
inline std::string_view trimText(std::string_view text) {
    if (!text.empty()) {
        const auto first = static_cast<unsigned char>(text.front());
        const auto last = static_cast<unsigned char>(text.back());
        if (first > 0x20 && first < 0x80 && last > 0x20 && last < 0x80) return text;
    }
    return trimWhitespace(text);
}
inline bool isBlank(std::string_view text) { return trimText(text).empty(); }
// Line terminators in the regular-expression sense: LF, CR, U+2028, U+2029.
bool containsLineTerminator(std::string_view text);
