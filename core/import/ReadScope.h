// How much of a file a read takes on. By default the written limits hold (the size the caller
// gives, 200,000 rows). The user may ask for the whole population of a larger journal: that lifts
// the limits of size and rows, never the protections against broken or hostile files, and stops
// only where a table can no longer address its text.
#pragma once

#include <cstddef>

enum class ReadScope { withinLimits, wholePopulation };

// A table refers to its text by 36-bit offsets (see SourceTable).
inline constexpr std::size_t kWholePopulationMaxTextBytes = (std::size_t{1} << 36) - 1;
// A file of UTF-16 text this size still fits the table's text once it is UTF-8.
inline constexpr std::size_t kWholePopulationMaxBytes = 2 * kWholePopulationMaxTextBytes + 2;
// A workbook's text is bounded far lower: its cells may all repeat one long shared string, and a
// small file must not claim the memory of a large one.
inline constexpr std::size_t kWholePopulationMaxWorkbookTextBytes = 0x7FFFFFFF;
// Cells one table may store when the whole population is read: a row's start keeps its top bit
// for the row's form.
inline constexpr std::size_t kWholePopulationMaxCells = 0x7FFFFFFF;

inline constexpr const char* kTextTooLargeToTestInFull =
    "The file is too large to test in full: its text passes 64 GB.";
inline constexpr const char* kWorkbookTextTooLargeToTestInFull =
    "The file is too large to test in full: its text passes 2 GB.";
inline constexpr const char* kCellTooLargeToTestInFull =
    "The file is too large to test in full: one of its cells passes 128 MB.";
