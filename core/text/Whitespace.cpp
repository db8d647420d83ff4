/*
 * Recognises one white-space character at a time in UTF-8 bytes and reports its length in bytes, 0
 * for none. The backward test tries possible start offsets and hands each to the forward test, so
 * both directions agree on what white space is. Trimming steps by these lengths from both ends and
 * returns a view into the caller's text, which must outlive it.
 */
#include "core/text/Whitespace.h"

namespace {

bool isSpaceCodePoint(char32_t c) {
    if (c >= 0x09 && c <= 0x0D) return true;
    switch (c) {
    case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Decodes the well-formed sequence of `length` bytes at `p`; anything else gives a code point no
// white-space test accepts.
char32_t codePointOf(const unsigned char* p, std::size_t length) {
    // The bytes E2 80 83 give 0x2000 | 0 | 0x03, that is U+2003.
    switch (length) {
    case 1: return p[0];
    case 2: return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    case 3: return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    default: return 0xFFFFFFFF;
    }
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::size_t whitespaceLengthAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    const std::size_t left = text.size() - pos;
    const unsigned char lead = p[0];
    if (lead < 0x80) return isSpaceCodePoint(lead) ? 1 : 0;
    std::size_t length = 0;
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else return 0;  // no white space needs four bytes
    // A sequence cut off by the end of the text is no white space; the loop below relies on this
    // to stay in bounds.
    if (left < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!isContinuation(p[i])) return 0;
    return isSpaceCodePoint(codePointOf(p, length)) ? length : 0;
}

std::size_t whitespaceLengthBefore(std::string_view text, std::size_t end) {
    if (end == 0 || end > text.size()) return 0;
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byteAt(end - 1) < 0x80) return isSpaceCodePoint(byteAt(end - 1)) ? 1 : 0;
    // For a text ending in E2 80 83, length 2 starts at a continuation byte and fails, then length
    // 3 matches. The result must equal the length tried, so that the character ends exactly at
    // `end`.
    for (std::size_t length = 2; length <= 3 && length <= end; ++length) {
        if (whitespaceLengthAt(text, end - length) == length) return length;
    }
    return 0;
}

std::string_view trimWhitespace(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (std::size_t n = whitespaceLengthAt(text, begin)) begin += n;
    // In a blank text `begin` has already reached the end, so this loop does not run and the
    // result is empty.
    while (end > begin) {
        const std::size_t n = whitespaceLengthBefore(text, end);
        if (n == 0) break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

bool containsLineTerminator(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') return true;
        // U+2028 and U+2029 are E2 80 A8 and E2 80 A9. U+0085 counts as white space above but not
        // as a line terminator here.
        if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
            (text[i + 2] == '\xA8' || text[i + 2] == '\xA9'))
            return true;
    }
    return false;
}
