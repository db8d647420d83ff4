// The name an output file has while its run writes it, the same on every platform. The file a set
// replaces is kept under such a name too while the set moves into place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kTemporarySuffixLength = 6;
// Names tried for one temporary file before giving up.
inline constexpr int kTemporaryNameAttempts = 100;

// "." + `fileName` + "." + six random letters or digits.
std::string temporaryNameOf(std::string_view fileName);
// Whether `candidate` is a temporary name of `fileName`.
bool isTemporaryNameOf(std::string_view candidate, std::string_view fileName);
