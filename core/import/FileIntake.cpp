#include "core/import/FileIntake.h"

#include <algorithm>
#include <future>
#include <string_view>

#include "core/import/BinarySignature.h"
#include "core/import/CsvReader.h"
#include "core/import/ImportError.h"
#include "core/text/Sha256.h"
#include "core/text/TextCase.h"
#include "core/import/WorkbookReader.h"

namespace {

const char* const kEmptyFile = "The file is empty.";
const char* const kOldXls = "Old .xls files are not supported. Save the file as .xlsx or .csv.";

constexpr std::size_t kBytesPerMegabyte = 1048576;
constexpr std::size_t kMinZipSniffBytes = 5;
// From this size the digest is taken on a thread beside the reading; below it a thread costs more.
constexpr std::size_t kDigestBesideReadingFromBytes = 1048576;

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string fileTooLargeMessage(std::size_t maxBytes) {
    return "The file is larger than " + std::to_string(maxBytes / kBytesPerMegabyte) + " MB.";
}

ImportError fileTooLarge(std::size_t maxBytes) {
    if (maxBytes >= kWholePopulationMaxBytes) return ImportError(fileTooLargeMessage(maxBytes));
    return ImportError::pastWrittenLimits(fileTooLargeMessage(maxBytes));
}

std::size_t byteLimitOf(ReadScope scope, std::size_t maxBytes) {
    return scope == ReadScope::wholePopulation ? kWholePopulationMaxBytes : maxBytes;
}

namespace {

SourceTable readTable(SharedBytes bytes, std::string fileName, ReadScope scope, WorkProgress* progress) {
    // Only the extension is compared, and its letters are ASCII.
    const std::string lowerName = asciiLower(fileName);
    const std::string_view content = bytes.view();
    const bool looksLikeZip = content.size() >= kMinZipSniffBytes && content[0] == 'P' && content[1] == 'K';
    // The content decides over the name: a ".csv" that is a ZIP archive is read as a workbook.
    if (endsWith(lowerName, ".xlsx") || endsWith(lowerName, ".xlsm") || looksLikeZip)
        return readWorkbookTable(content, std::move(fileName), scope, progress);
    if (endsWith(lowerName, ".xls")) throw ImportError(kOldXls);
    refuseKnownBinaryFormats(content);
    return readCsvTable(std::move(bytes), std::move(fileName), scope, progress);
}

}  // namespace

SourceTable readSourceTable(SharedBytes bytes, std::string fileName, std::size_t maxBytes, ReadScope scope,
                            WorkProgress* progress) {
    maxBytes = byteLimitOf(scope, maxBytes);
    if (bytes.empty()) throw ImportError(kEmptyFile);
    if (bytes.size() > maxBytes) throw fileTooLarge(maxBytes);

    // The digest's task keeps its own share of the bytes, and lets go of it once done: the CSV
    // reader lets go of its share once it has decoded the text, and a UTF-16 file is twice that.
    const auto policy = bytes.size() >= kDigestBesideReadingFromBytes ? std::launch::async : std::launch::deferred;
    auto digest = std::async(policy, [bytes]() mutable {
        std::string hex = sha256Hex(bytes.view());
        bytes = SharedBytes();
        return hex;
    });
    const std::uint64_t byteCount = bytes.size();
    SourceTable table = readTable(std::move(bytes), std::move(fileName), scope, progress);
    table.setFileFacts({byteCount, digest.get()});
    return table;
}
