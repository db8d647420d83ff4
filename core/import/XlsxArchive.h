// A workbook's ZIP container, read in place from the bytes in memory: its central directory
// becomes a name index, and single parts are extracted on request within fixed limits, so a
// hostile or damaged file cannot exhaust memory. One disk, no ZIP64, no encryption, methods 0
// (stored) and 8 (deflate); CRC-32 values are not verified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/import/LimitedByteSink.h"
#include "core/import/ReadScope.h"

inline constexpr std::size_t kMaxArchiveEntries = 4096;     // directory records
inline constexpr std::size_t kMaxWorkbookBytes = 67108864;  // 64 MiB, all expanded parts together
// Also where what is read from the parts together would pass kMaxWorkbookBytes.
inline constexpr const char* kWorkbookExpandsTooFar = "This XLSX workbook expands beyond the safe limit.";
inline constexpr const char* kEntryExpandsTooFar = "An XLSX archive entry expands beyond the safe limit.";
// The parts held whole pass kMaxWorkbookBytes together.
inline constexpr const char* kExtractedTooLarge = "This XLSX file is too large to open safely.";
static_assert(kMaxEntryBytes <= kMaxWorkbookBytes, "one part must fit in the workbook's budget");

// What one central directory record says about its entry.
struct ArchiveEntry {
    std::uint32_t compressedSize = 0;
    std::uint16_t flags = 0;  // bit 0: encrypted
    std::uint32_t localHeaderOffset = 0;
    std::uint16_t method = 0;
    std::uint32_t declaredSize = 0;  // room reserved before expanding; never trusted as a bound
};

struct XlsxArchive {
    std::string_view bytes;  // the whole file; must outlive the archive
    std::map<std::string, ArchiveEntry, std::less<>> entries;  // by normalised name
    std::size_t extractedTotal = 0;  // bytes returned by readEntry so far
};

// Fails with ImportError. Within the limits, entries that declare more than kMaxEntryBytes, or
// kMaxWorkbookBytes together, are refused at once, as past the written limits: the whole
// population leaves the sizes to the extraction, where parts held whole keep their limits and a
// streamed part has none.
XlsxArchive openArchive(std::string_view bytes, ReadScope scope = ReadScope::withinLimits);
// The archive reads the bytes in place: a temporary would be gone before the first read.
XlsxArchive openArchive(std::string&& bytes, ReadScope scope = ReadScope::withinLimits) = delete;
// The expanded part, or nothing when the archive has no entry of that name (compared exactly).
// Fails with ImportError.
std::optional<std::string> readEntry(XlsxArchive& archive, std::string_view name);
// Like readEntry; an absent entry fails with "The XLSX file is missing <name>.".
std::string requireEntry(XlsxArchive& archive, std::string_view name);
// Like requireEntry, but the part is handed to `consumer` in runs of at most a few MiB as it is
// expanded, and never held: it has no size limit and does not count towards the extracted total.
// Failures of the consumer pass through.
void streamEntry(XlsxArchive& archive, std::string_view name, const ChunkConsumer& consumer);
bool hasEntry(const XlsxArchive& archive, std::string_view name);
// What the directory declares the entry expands to (0 for no such entry): a guide for progress only.
std::size_t declaredSizeOf(const XlsxArchive& archive, std::string_view name);
// Leading slashes, empty and "." segments dropped, ".." resolved (ignored at the top).
std::string normalizeEntryPath(std::string_view path);
