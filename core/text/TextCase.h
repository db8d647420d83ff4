// Lower-casing where only ASCII letters and digits matter afterwards. Full Unicode lower-casing
// yields an ASCII letter from exactly two other characters: U+0130 (to "i" and a combining dot
// above) and the Kelvin sign U+212A (to "k"); every other character keeps its bytes here, which
// is equivalent for every pattern that looks only at a-z and 0-9.
#pragma once

#include <string>
#include <string_view>

// A-Z to a-z, every other byte as it is: for names and words that are ASCII by definition.
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string asciiLower(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

std::string lowerForMatching(std::string_view text);
// The same into `lower`, reusing its memory; for loops over many cells.
void lowerForMatching(std::string_view text, std::string& lower);
// The text lower-cased with everything but a-z and 0-9 dropped: "GL Account #" gives "glaccount".
std::string asciiKeyOf(std::string_view text);
