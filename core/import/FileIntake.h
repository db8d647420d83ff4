// The way in for every input table: size checks, then workbook or delimited text.
#pragma once

#include <cstddef>
#include <string>

#include "core/import/ImportError.h"
#include "core/import/ReadScope.h"
#include "core/text/SharedBytes.h"
#include "core/import/SourceTable.h"
#include "core/session/WorkProgress.h"

inline constexpr std::size_t kIntakeMaxBytes = 20971520;   // 20 MiB, files the user chooses
inline constexpr std::size_t kDefaultMaxBytes = 15728640;  // 15 MiB, when the caller gives none

// "The file is larger than 20 MB." for a limit of kIntakeMaxBytes.
std::string fileTooLargeMessage(std::size_t maxBytes);
// The refusal of a file larger than `maxBytes`; past the written limits unless nothing can lift it.
ImportError fileTooLarge(std::size_t maxBytes);

// Fails with ImportError. A file of exactly `maxBytes` passes. The table carries the file's size
// and SHA-256. The whole population lifts `maxBytes` up to kWholePopulationMaxBytes.
// `progress`, when given, hears how far the reading has come and can stop it with WorkCancelled.
SourceTable readSourceTable(SharedBytes bytes, std::string fileName, std::size_t maxBytes = kDefaultMaxBytes,
                            ReadScope scope = ReadScope::withinLimits, WorkProgress* progress = nullptr);
// The limit of a read in `scope` that would otherwise stop at `maxBytes`.
std::size_t byteLimitOf(ReadScope scope, std::size_t maxBytes);
