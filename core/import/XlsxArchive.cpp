// Reads the central directory once and trusts it over the local headers: sizes, method and flags
// come from the directory, so entries written with a trailing data descriptor need nothing more.
// Declared sizes are only used to refuse at opening; the real expansion is bounded by the sink.
#include "core/import/XlsxArchive.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/import/ImportError.h"
#include "core/import/Inflater.h"
#include "core/text/Utf8Repair.h"

namespace {

const char* const kNotZip = "This XLSX file is not a valid ZIP-based workbook.";
const char* const kTooManyEntries = "This XLSX workbook contains too many archive entries.";
const char* const kTruncated = "The XLSX archive is truncated.";
const char* const kDirectoryDamaged = "The XLSX archive directory is damaged.";
const char* const kDirectoryTruncated = "The XLSX archive directory is truncated.";
const char* const kEntryTooLarge = kEntryExpandsTooFar;
const char* const kEncrypted = "Password-protected XLSX files are not supported.";
const char* const kDamagedEntry = "The XLSX archive contains a damaged file entry.";
const char* const kEntryTruncated = "The XLSX archive entry is truncated.";
const char* const kUnsupportedMethod = "This XLSX file uses an unsupported ZIP compression method.";
const char* const kDamagedPart = "The XLSX file contains a damaged part.";

std::string missingPartMessage(std::string_view name) {
    return "The XLSX file is missing " + std::string(name) + ".";
}

constexpr std::uint32_t kEndOfDirectorySignature = 0x06054B50;
constexpr std::uint32_t kDirectoryRecordSignature = 0x02014B50;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::size_t kSignatureBytes = 4;
constexpr std::size_t kEndOfDirectoryBytes = 22;  // without the comment
constexpr std::size_t kMaxCommentBytes = 65535;
constexpr std::size_t kDirectoryRecordBytes = 46;  // without name, extra field and comment
constexpr std::size_t kLocalHeaderBytes = 30;      // without name and extra field
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::size_t kStoredRunBytes = 1048576;  // a stored part streamed, at a time

// A span of the file whose length was checked once, so fields inside it are read without
// further bounds arithmetic. Little-endian, as every ZIP field is.
class FileSpan {
public:
    // The `length` bytes at `offset`; fails with `truncated` unless all of them lie in the file.
    static FileSpan at(std::string_view file, std::uint64_t offset, std::uint64_t length,
                       const char* truncated) {
        if (offset > file.size() || length > file.size() - offset) throw ImportError(truncated);
        return FileSpan(file.substr(offset, length));
    }

    std::uint16_t u16(std::size_t offset) const {
        return static_cast<std::uint16_t>(byte(offset) | byte(offset + 1) << 8);
    }
    std::uint32_t u32(std::size_t offset) const {
        return static_cast<std::uint32_t>(u16(offset)) | static_cast<std::uint32_t>(u16(offset + 2)) << 16;
    }
    std::string_view text(std::size_t offset, std::size_t length) const {
        return bytes_.substr(offset, length);
    }

private:
    explicit FileSpan(std::string_view bytes) : bytes_(bytes) {}
    std::uint32_t byte(std::size_t offset) const { return static_cast<unsigned char>(bytes_[offset]); }
    std::string_view bytes_;
};

// End of central directory: searched from the end, since a comment of up to 65535 bytes may
// follow it.
std::size_t endOfDirectoryOffset(std::string_view file) {
    if (file.size() < kEndOfDirectoryBytes) throw ImportError(kNotZip);
    const std::size_t highest = file.size() - kEndOfDirectoryBytes;
    const std::size_t lowest =
        file.size() > kEndOfDirectoryBytes + kMaxCommentBytes ? file.size() - kEndOfDirectoryBytes - kMaxCommentBytes : 0;
    for (std::size_t offset = highest + 1; offset-- > lowest;) {
        if (FileSpan::at(file, offset, kSignatureBytes, kNotZip).u32(0) == kEndOfDirectorySignature)
            return offset;
    }
    throw ImportError(kNotZip);
}

// The entry's data as stored, after the checks of its flags and local header.
std::string_view storedData(const XlsxArchive& archive, const ArchiveEntry& entry) {
    if (entry.flags & kEncryptedFlag) throw ImportError(kEncrypted);
    const FileSpan signature = FileSpan::at(archive.bytes, entry.localHeaderOffset, kSignatureBytes, kTruncated);
    if (signature.u32(0) != kLocalHeaderSignature) throw ImportError(kDamagedEntry);
    const FileSpan header = FileSpan::at(archive.bytes, entry.localHeaderOffset, kLocalHeaderBytes, kTruncated);
    const std::uint64_t dataOffset =
        std::uint64_t{entry.localHeaderOffset} + kLocalHeaderBytes + header.u16(26) + header.u16(28);
    return FileSpan::at(archive.bytes, dataOffset, entry.compressedSize, kEntryTruncated).text(0, entry.compressedSize);
}

// A byte past the content is reserved too: the XML parser wants a terminator after it.
std::string expandedContent(std::string_view data, const ArchiveEntry& entry) {
    LimitedByteSink sink(kMaxEntryBytes);
    switch (entry.method) {
    case kMethodStored: {
        // Stored data goes through the same limit as expanded data.
        sink.reserve(data.size() + 1);
        try {
            sink.append(data);
        } catch (const ExpansionLimitExceeded&) {
            throw ImportError(kEntryTooLarge);
        }
        return sink.take();
    }
    case kMethodDeflate: {
        sink.reserve(std::size_t{entry.declaredSize} + 1);
        try {
            Inflater().decode(data, sink);
        } catch (const ExpansionLimitExceeded&) {
            throw ImportError(kEntryTooLarge);
        } catch (const DeflateFormatError&) {
            throw ImportError(kDamagedPart);
        }
        // A stream that stops early without failing yields what was decoded up to there.
        return sink.take();
    }
    default:
        throw ImportError(kUnsupportedMethod);
    }
}

}  // namespace

XlsxArchive openArchive(std::string_view bytes, ReadScope scope) {
    const bool checkDeclaredSizes = scope == ReadScope::withinLimits;
    XlsxArchive archive;
    archive.bytes = bytes;
    const FileSpan end = FileSpan::at(bytes, endOfDirectoryOffset(bytes), kEndOfDirectoryBytes, kNotZip);
    const std::size_t entryCount = end.u16(10);
    if (entryCount > kMaxArchiveEntries) throw ImportError(kTooManyEntries);

    std::uint64_t position = end.u32(16);
    std::uint64_t declaredTotal = 0;
    for (std::size_t i = 0; i < entryCount; ++i) {
        const FileSpan signature = FileSpan::at(bytes, position, kSignatureBytes, kTruncated);
        if (signature.u32(0) != kDirectoryRecordSignature) throw ImportError(kDirectoryDamaged);
        const FileSpan record = FileSpan::at(bytes, position, kDirectoryRecordBytes, kTruncated);
        const std::uint32_t declaredSize = record.u32(24);
        declaredTotal += declaredSize;
        if (checkDeclaredSizes && declaredSize > kMaxEntryBytes) throw ImportError::pastWrittenLimits(kEntryTooLarge);
        if (checkDeclaredSizes && declaredTotal > kMaxWorkbookBytes)
            throw ImportError::pastWrittenLimits(kWorkbookExpandsTooFar);
        const std::size_t nameLength = record.u16(28);
        const std::size_t extraLength = record.u16(30);
        const std::size_t commentLength = record.u16(32);
        const std::uint64_t recordLength = kDirectoryRecordBytes + nameLength + extraLength + commentLength;
        const FileSpan whole = FileSpan::at(bytes, position, recordLength, kDirectoryTruncated);

        ArchiveEntry entry;
        entry.flags = record.u16(8);
        entry.method = record.u16(10);
        entry.compressedSize = record.u32(20);
        entry.localHeaderOffset = record.u32(42);
        entry.declaredSize = declaredSize;
        // The language-encoding flag is not consulted: names are taken as UTF-8.
        const std::string name =
            normalizeEntryPath(repairUtf8(std::string(whole.text(kDirectoryRecordBytes, nameLength))));
        // A later record with the same name replaces an earlier one.
        archive.entries.insert_or_assign(name, entry);
        position += recordLength;
    }
    return archive;
}

std::optional<std::string> readEntry(XlsxArchive& archive, std::string_view name) {
    const auto found = archive.entries.find(name);
    if (found == archive.entries.end()) return std::nullopt;
    const ArchiveEntry& entry = found->second;
    std::string content = expandedContent(storedData(archive, entry), entry);
    if (content.size() > kMaxWorkbookBytes - archive.extractedTotal) throw ImportError(kExtractedTooLarge);
    archive.extractedTotal += content.size();
    return content;
}

void streamEntry(XlsxArchive& archive, std::string_view name, const ChunkConsumer& consumer) {
    const auto found = archive.entries.find(name);
    if (found == archive.entries.end()) throw ImportError(missingPartMessage(name));
    const ArchiveEntry& entry = found->second;
    const std::string_view data = storedData(archive, entry);
    switch (entry.method) {
    case kMethodStored:
        for (std::size_t offset = 0; offset < data.size(); offset += kStoredRunBytes)
            consumer(data.substr(offset, kStoredRunBytes));
        return;
    case kMethodDeflate: {
        LimitedByteSink sink(std::numeric_limits<std::size_t>::max(), consumer);
        try {
            Inflater().decode(data, sink);
        } catch (const DeflateFormatError&) {
            throw ImportError(kDamagedPart);
        }
        return;
    }
    default:
        throw ImportError(kUnsupportedMethod);
    }
}

bool hasEntry(const XlsxArchive& archive, std::string_view name) { return archive.entries.contains(name); }

std::size_t declaredSizeOf(const XlsxArchive& archive, std::string_view name) {
    const auto found = archive.entries.find(name);
    return found == archive.entries.end() ? 0 : found->second.declaredSize;
}

std::string requireEntry(XlsxArchive& archive, std::string_view name) {
    std::optional<std::string> content = readEntry(archive, name);
    if (!content) throw ImportError(missingPartMessage(name));
    return std::move(*content);
}

std::string normalizeEntryPath(std::string_view path) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!segment.empty() && segment != ".") {
            kept.push_back(segment);
        }
        start = slash + 1;
    }
    std::string joined;
    for (const std::string_view segment : kept) {
        if (!joined.empty()) joined.push_back('/');
        joined.append(segment);
    }
    return joined;
}
