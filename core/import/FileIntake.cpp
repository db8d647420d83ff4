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

enum class FileKind { workbook, delimitedText };

// Fails for the kinds of file that are refused.
FileKind kindOf(const std::string& fileName, std::string_view content) {
    // Only the extension is compared, and its letters are ASCII.
    const std::string lowerName = asciiLower(fileName);
    const bool looksLikeZip = content.size() >= kMinZipSniffBytes && content[0] == 'P' && content[1] == 'K';
    // The content decides over the name: a ".csv" that is a ZIP archive is read as a workbook.
    if (endsWith(lowerName, ".xlsx") || endsWith(lowerName, ".xlsm") || looksLikeZip) return FileKind::workbook;
    if (endsWith(lowerName, ".xls")) throw ImportError(kOldXls);
    refuseKnownBinaryFormats(content);
    return FileKind::delimitedText;
}

}  // namespace

SourceTable readSourceTable(SharedBytes bytes, std::string fileName, std::size_t maxBytes, ReadScope scope,
                            WorkProgress* progress) {
    maxBytes = byteLimitOf(scope, maxBytes);
    if (bytes.empty()) throw ImportError(kEmptyFile);
    if (bytes.size() > maxBytes) throw fileTooLarge(maxBytes);

    const std::uint64_t byteCount = bytes.size();
    const FileKind kind = kindOf(fileName, bytes.view());
    // UTF-16 text takes twice the memory of its decoded text: its bytes are digested as they are
    // decoded and let go of piece by piece, so that the two are never held whole together.
    if (kind == FileKind::delimitedText && startsWithUtf16LeMark(bytes.view())) {
        Sha256Stream digest;
        // Decoding a large file takes seconds: a stop is heard between its pieces.
        SharedBytes text = decodeUtf16Le(std::move(bytes), [&](std::string_view piece) {
            if (progress) progress->checkpoint();
            digest.update(piece);
        });
        SourceTable table = readDecodedCsvTable(std::move(text), std::move(fileName), scope, progress);
        table.setFileFacts({byteCount, hexOf(digest.finish())});
        return table;
    }

    // The digest's task keeps its own share of the bytes, and lets go of it once done, as the CSV
    // reader does once it has decoded the text.
    const auto policy = bytes.size() >= kDigestBesideReadingFromBytes ? std::launch::async : std::launch::deferred;
    auto digest = std::async(policy, [bytes]() mutable {
        std::string hex = sha256Hex(bytes.view());
        bytes = SharedBytes();
        return hex;
    });
    SourceTable table = kind == FileKind::workbook
                            ? readWorkbookTable(bytes.view(), std::move(fileName), scope, progress)
                            : readCsvTable(std::move(bytes), std::move(fileName), scope, progress);
    table.setFileFacts({byteCount, digest.get()});
    return table;
}
