// Delimited text to SourceTable: decode, choose the delimiter, split records, assemble.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/CsvRecordParser.h"
#include "core/import/ReadScope.h"
#include "core/import/SourceTable.h"
#include "core/session/WorkProgress.h"
#include "core/text/SharedBytes.h"

// UTF-16LE (with FF FE), UTF-8 (an EF BB BF mark is dropped) or, when the bytes are not valid
// UTF-8, ISO-8859-1; always returned as UTF-8, without a copy when the bytes already are. Never
// fails.
SharedBytes decodeText(SharedBytes bytes);
// Whether the bytes open with the UTF-16LE mark FF FE.
bool startsWithUtf16LeMark(std::string_view bytes);
// What decodeText makes of such bytes, decoded a piece at a time: `seen`, when given, gets each
// piece of the bytes in order, the mark included, on another thread while the piece is decoded,
// and what is decoded and seen is let go of when `bytes` is their only share, so that a large
// file is not held twice. What `seen` throws ends the decoding.
SharedBytes decodeUtf16Le(SharedBytes bytes, const std::function<void(std::string_view)>& seen = {});
// Comma, semicolon or tab: whichever occurs most outside quotes in the first eight lines.
char detectDelimiter(std::string_view text);

// The untrimmed fields of every non-blank record, in order. Fails with the row-limit ImportError.
std::vector<std::vector<std::string>> parseCsvRecords(std::string_view text, char delimiter);

// The whole reading of a delimited file, as the intake calls it.
// `progress`, when given, hears of the text read and can stop the reading with WorkCancelled.
SourceTable readCsvTable(SharedBytes bytes, std::string fileName, ReadScope scope = ReadScope::withinLimits,
                         WorkProgress* progress = nullptr);
// The same reading of a text decodeText gave.
SourceTable readDecodedCsvTable(SharedBytes text, std::string fileName, ReadScope scope, WorkProgress* progress);
