#include "core/text/TextCase.h"

#include <algorithm>

namespace {

constexpr std::string_view kCapitalIWithDot = "\xC4\xB0";      // U+0130
constexpr std::string_view kDottedSmallI = "i\xCC\x87";        // U+0069 U+0307
constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";       // U+212A

// Whether a text holds the first byte of a character that lowers to another length.
bool mayChangeLength(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c == kCapitalIWithDot[0] || c == kKelvinSign[0]; });
}

bool isAsciiKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string lowerForMatching(std::string_view text) {
    std::string lower;
    lowerForMatching(text, lower);
    return lower;
}

void lowerForMatching(std::string_view text, std::string& lower) {
    // Every description of a journal passes here: a text without the two lead bytes below keeps
    // its length, and is lowered byte for byte without growing the string.
    if (!mayChangeLength(text)) {
        lower.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) lower[i] = asciiLower(text[i]);
        return;
    }
    lower.clear();
    lower.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            lower.push_back(asciiLower(c));
        } else if (c == kCapitalIWithDot[0] && text.compare(i, kCapitalIWithDot.size(), kCapitalIWithDot) == 0) {
            lower.append(kDottedSmallI);
            i += kCapitalIWithDot.size() - 1;
        } else if (c == kKelvinSign[0] && text.compare(i, kKelvinSign.size(), kKelvinSign) == 0) {
            lower.push_back('k');
            i += kKelvinSign.size() - 1;
        } else {
            lower.push_back(c);
        }
    }
}

std::string asciiKeyOf(std::string_view text) {
    std::string key;
    for (const char c : lowerForMatching(text))
        if (isAsciiKeyChar(c)) key.push_back(c);
    return key;
}

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = asciiLower(c);
    return lower;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}
