#include "core/text/TextCase.h"

namespace {

constexpr std::string_view kCapitalIWithDot = "\xC4\xB0";      // U+0130
constexpr std::string_view kDottedSmallI = "i\xCC\x87";        // U+0069 U+0307
constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";       // U+212A

// Lowers ASCII letters from `text` into `out`, of the same length, and tells whether it met the
// first byte of a character that lowers to another length. No early exit, so the loop vectorises.
bool lowerAsciiLetters(std::string_view text, char* out) {
    bool mayChangeLength = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out[i] = asciiLower(c);
        mayChangeLength |= c == kCapitalIWithDot[0] || c == kKelvinSign[0];
    }
    return mayChangeLength;
}

bool isAsciiKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string lowerForMatching(std::string_view text) {
    std::string lower;
    lowerForMatching(text, lower);
    return lower;
}

void lowerForMatching(std::string_view text, std::string& lower) {
    // Every description of a journal passes here: most are lowered byte for byte in place, and
    // only a text holding one of the two characters below is lowered again character by character.
    lower.resize(text.size());
    if (!lowerAsciiLetters(text, lower.data())) return;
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
