// The way in for every input table: size checks, then workbook or delimited text.
#pragma once

#include <cstddef>
#include <string>

#include "core/text/SharedBytes.h"
#include "core/import/SourceTable.h"

inline constexpr std::size_t kIntakeMaxBytes = 20971520;   // 20 MiB, files the user chooses
inline constexpr std::size_t kDefaultMaxBytes = 15728640;  // 15 MiB, when the caller gives none

// "The file is larger than 20 MB." for a limit of kIntakeMaxBytes.
std::string fileTooLargeMessage(std::size_t maxBytes);

// Fails with ImportError. A file of exactly `maxBytes` passes. The table carries the file's size
// and SHA-256.
SourceTable readSourceTable(SharedBytes bytes, std::string fileName,
                            std::size_t maxBytes = kDefaultMaxBytes);
