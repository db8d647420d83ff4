#include "core/import/FileIntake.h"

#include <algorithm>
#include <string_view>

#include "core/import/BinarySignature.h"
#include "core/import/CsvReader.h"
#include "core/import/ImportError.h"
#include "core/text/TextCase.h"
#include "core/import/WorkbookReader.h"

namespace {

const char* const kEmptyFile = "The file is empty.";
const char* const kOldXls = "Old .xls files are not supported. Save the file as .xlsx or .csv.";

constexpr std::size_t kBytesPerMegabyte = 1048576;
constexpr std::size_t kMinZipSniffBytes = 5;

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

SourceTable readSourceTable(SharedBytes bytes, std::string fileName, std::size_t maxBytes, ReadScope scope,
                            WorkProgress* progress) {
    maxBytes = byteLimitOf(scope, maxBytes);
    if (bytes.empty()) throw ImportError(kEmptyFile);
    if (bytes.size() > maxBytes) throw fileTooLarge(maxBytes);

    // Only the extension is compared, and its letters are ASCII.
    const std::string lowerName = asciiLower(fileName);
    const std::string_view content = bytes.view();
    const bool looksLikeZip = content.size() >= kMinZipSniffBytes && content[0] == 'P' && content[1] == 'K';
    // The content decides over the name: a ".csv" that is a ZIP archive is read as a workbook.
    if (endsWith(lowerName, ".xlsx") || endsWith(lowerName, ".xlsm") || looksLikeZip)
        return readWorkbookTable(content, std::move(fileName), scope);
    if (endsWith(lowerName, ".xls")) throw ImportError(kOldXls);
    refuseKnownBinaryFormats(content);
    return readCsvTable(std::move(bytes), std::move(fileName), scope, progress);
}
