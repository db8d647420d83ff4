// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) as the readers need it:
// checked as a whole, or repaired with one U+FFFD for each maximal ill-formed subpart, the usual
// practice of UTF-8 decoders.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

bool isValidUtf8(std::string_view text);

// The length of the well-formed sequence that begins at `offset`, or 0 when the bytes there are
// ill-formed; then `illFormedLength` receives the length of the part that one U+FFFD replaces.
std::size_t utf8SequenceLength(std::string_view text, std::size_t offset, std::size_t& illFormedLength);

// The bytes unchanged when they are valid UTF-8 (no copy), otherwise a repaired copy.
std::string repairUtf8(std::string bytes);
