// The name an output file has while its run writes it, the same on every platform.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kTemporarySuffixLength = 6;

// Whether `candidate` is a temporary name of `fileName`: "." + its name + "." + six letters or digits.
bool isTemporaryNameOf(std::string_view candidate, std::string_view fileName);
