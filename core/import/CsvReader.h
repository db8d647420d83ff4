// Delimited text to SourceTable: decode, choose the delimiter, split records, assemble.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/SharedBytes.h"
#include "core/import/SourceTable.h"

inline constexpr std::size_t kMaxCsvRecords = 200000;  // data rows; the header comes on top

// UTF-16LE (with FF FE), UTF-8 (an EF BB BF mark is dropped) or, when the bytes are not valid
// UTF-8, ISO-8859-1; always returned as UTF-8, without a copy when the bytes already are. Never
// fails.
SharedBytes decodeText(SharedBytes bytes);
// Comma, semicolon or tab: whichever occurs most outside quotes in the first eight lines.
char detectDelimiter(std::string_view text);

// Calls `onRecord` with the untrimmed fields of every non-blank record, in order. A field without
// quotes is a view into `text`; a quoted one lives in a buffer valid only during the call. Fails
// with the row-limit ImportError.
void forEachCsvRecord(std::string_view text, char delimiter,
                      const std::function<void(const std::vector<std::string_view>&)>& onRecord);
std::vector<std::vector<std::string>> parseCsvRecords(std::string_view text, char delimiter);

// The whole reading of a delimited file, as the intake calls it.
SourceTable readCsvTable(SharedBytes bytes, std::string fileName);
