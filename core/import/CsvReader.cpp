#include "core/import/CsvReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <future>
#include <thread>

#include "core/import/ImportError.h"
#include "core/import/TableAssembly.h"
#include "core/platform/LargeAllocation.h"
#include "core/text/ByteCount.h"
#include "core/text/Utf8Repair.h"

namespace {

constexpr std::size_t kDelimiterSampleLines = 8;
// Below this a second thread costs more than it saves.
constexpr std::size_t kMinBytesToReadInHalves = 8 * 1024 * 1024;
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr std::size_t kUtf16MarkBytes = 2;
// A UTF-16 file is decoded and let go of in pieces of this size.
constexpr std::size_t kUtf16PieceBytes = 32 * 1024 * 1024;

// Writes `c` at `out` and returns the end of what it wrote.
char* appendUtf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    char units[2];
    for (const char byte : bytes) {
        const char* end = appendUtf8(units, static_cast<unsigned char>(byte));
        out.append(units, static_cast<std::size_t>(end - units));
    }
    return out;
}

// Eight UTF-16LE units, read two words at a time: whether all are ASCII, each a byte below 0x80
// and a zero byte. Most of a journal's text is, and is then copied a byte a unit.
constexpr std::size_t kAsciiRunBytes = 16;

bool isAsciiRun(const char* units) {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::memcpy(&first, units, sizeof first);
    std::memcpy(&second, units + sizeof first, sizeof second);
    // Each unit's low byte may not reach 0x80 and its high byte must be zero, wherever the
    // processor puts them in a word: the mask covers both bytes' bits but the low seven.
    constexpr std::uint64_t kNotAscii = 0xFF80FF80FF80FF80u;
    if constexpr (std::endian::native == std::endian::little) return ((first | second) & kNotAscii) == 0;
    return ((first | second) & 0x80FF80FF80FF80FFu) == 0;
}

}  // namespace

bool startsWithUtf16LeMark(std::string_view bytes) {
    return bytes.size() >= kUtf16MarkBytes && bytes[0] == '\xFF' && bytes[1] == '\xFE';
}

// Pairs of surrogates become one character; a lone surrogate has no UTF-8 form and becomes
// U+FFFD, so that everything made from the text is valid UTF-8. The text is written straight
// into a block large enough for the worst case, three bytes for a unit, whose untouched end
// costs no memory.
SharedBytes decodeUtf16Le(SharedBytes bytes, const std::function<void(std::string_view)>& seen) {
    const std::string_view all = bytes.view();
    const bool mayLetGo = bytes.isOnlyShare();
    auto decoded = std::make_shared<LargeBlock>(all.size() / 2 * 3 + 1);
    char* const text = decoded->bytes;
    char* out = text;
    const auto unitAt = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(all[i]) |
                                     (static_cast<unsigned char>(all[i + 1]) << 8));
    };
    std::size_t i = std::min(kUtf16MarkBytes, all.size());
    const char* letGoUpTo = all.data();
    // `seen` takes each piece on a thread of its own while the piece is decoded.
    std::future<void> seeing;
    for (std::size_t piece = 0; piece < all.size(); piece += kUtf16PieceBytes) {
        const std::size_t pieceEnd = std::min(all.size(), piece + kUtf16PieceBytes);
        if (seeing.valid()) seeing.get();
        if (seen) {
            const std::string_view bytesOfPiece = all.substr(piece, pieceEnd - piece);
            seeing = std::async(std::launch::async, [&seen, bytesOfPiece] { seen(bytesOfPiece); });
        }
        while (i < pieceEnd && i + 1 < all.size()) {
            if (i + kAsciiRunBytes <= pieceEnd && isAsciiRun(all.data() + i)) {
                for (std::size_t k = 0; k < kAsciiRunBytes / 2; ++k) out[k] = all[i + 2 * k];
                out += kAsciiRunBytes / 2;
                i += kAsciiRunBytes;
                continue;
            }
            const char32_t unit = unitAt(i);
            i += 2;
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < all.size()) {
                const char32_t next = unitAt(i);
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    out = appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                    i += 2;
                    continue;
                }
            }
            out = appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacementCharacter : unit);
        }
        // The pieces before this one are decoded and seen.
        if (mayLetGo) letGoUpTo = releaseWholePages(letGoUpTo, all.data() + piece);
    }
    if (seeing.valid()) seeing.get();
    return SharedBytes(std::move(decoded), std::string_view(text, static_cast<std::size_t>(out - text)));
}

SharedBytes decodeText(SharedBytes bytes) {
    const std::string_view all = bytes.view();
    if (startsWithUtf16LeMark(all)) return decodeUtf16Le(std::move(bytes));
    const std::size_t start = all.size() >= 3 && all.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const std::string_view rest = all.substr(start);
    if (!isValidUtf8(rest)) return latin1ToUtf8(rest);
    return bytes.from(start);
}

char detectDelimiter(std::string_view text) {
    std::size_t lines = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        if (text[end] == '\n' && ++lines == kDelimiterSampleLines) break;
        ++end;
    }
    const std::string_view sample = text.substr(0, end);
    std::array<std::size_t, 3> counts{};  // comma, semicolon, tab
    bool inQuotes = false;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const char c = sample[i];
        if (c == '"') {
            if (i + 1 < sample.size() && sample[i + 1] == '"') ++i;
            else inQuotes = !inQuotes;
        } else if (!inQuotes) {
            if (c == ',') ++counts[0];
            else if (c == ';') ++counts[1];
            else if (c == '\t') ++counts[2];
        }
    }
    constexpr std::array<char, 3> kCandidates{',', ';', '\t'};
    std::size_t best = 0;
    for (std::size_t k = 1; k < counts.size(); ++k)
        if (counts[k] > counts[best]) best = k;
    return kCandidates[best];
}

std::vector<std::vector<std::string>> parseCsvRecords(std::string_view text, char delimiter) {
    std::vector<std::vector<std::string>> records;
    CsvRecordParser parser(text, delimiter);
    while (const auto* fields = parser.next()) records.emplace_back(fields->begin(), fields->end());
    return records;
}

namespace {

// Where the second half of a large text begins: at the start of the record nearest its middle.
std::size_t secondHalfStart(std::string_view text) {
    // A quote toggles quoting wherever it stands, and a doubled one inside quotes toggles twice,
    // so a line feed after an even number of quotes ends a record.
    const std::size_t middle = text.size() / 2;
    bool inQuotes = countByte(text.substr(0, middle), '"') % 2 != 0;
    for (std::size_t i = middle; i < text.size(); ++i) {
        if (text[i] == '"') inQuotes = !inQuotes;
        else if (text[i] == '\n' && !inQuotes) return i + 1;
    }
    return text.size();
}

std::size_t lineFeedsIn(std::string_view text) { return countByte(text, '\n'); }

}  // namespace

SourceTable readCsvTable(SharedBytes bytes, std::string fileName, ReadScope scope, WorkProgress* progress) {
    return readDecodedCsvTable(decodeText(std::move(bytes)), std::move(fileName), scope, progress);
}

SourceTable readDecodedCsvTable(SharedBytes decoded, std::string fileName, ReadScope scope, WorkProgress* progress) {
    const std::string_view text = decoded.view();
    const bool whole = scope == ReadScope::wholePopulation;
    if (whole && text.size() > kWholePopulationMaxTextBytes) throw ImportError(kTextTooLargeToTestInFull);
    const char delimiter = detectDelimiter(text);
    // The whole population of a large file is read in two halves at once; the row limit of the
    // written one needs its records counted in order.
    const bool inHalves = whole && text.size() >= kMinBytesToReadInHalves && std::thread::hardware_concurrency() > 1;
    const std::size_t split = inHalves ? secondHalfStart(text) : text.size();
    const std::string_view first = text.substr(0, split);
    const std::string_view second = text.substr(split);
    TableAssembler assembler(scope);
    // Records never outnumber the lines of the text.
    const std::size_t secondLines = lineFeedsIn(second) + 1;
    assembler.reserveRecords(lineFeedsIn(first) + secondLines);
    assembler.adoptSource(std::move(decoded));
    CsvRecordParser parser(first, delimiter, whole ? SIZE_MAX : kMaxCsvRecords);
    if (progress) progress->begin(WorkStage::reading, text.size());
    const std::size_t reportScale = second.empty() ? 1 : 2;
    const auto addRecords = [&](std::size_t until) {
        while (assembler.recordCount() < until) {
            const auto* fields = parser.next();
            if (!fields) return;
            assembler.addRecord(*fields);
            if (progress && assembler.recordCount() % WorkProgress::kLinesPerReport == 0)
                progress->report(parser.position() * reportScale, assembler.recordCount() * reportScale);
        }
    };
    addRecords(1);
    if (second.empty() || !assembler.canContinueApart()) {
        addRecords(SIZE_MAX);
        if (!second.empty()) {
            CsvRecordParser rest(second, delimiter, SIZE_MAX);
            while (const auto* fields = rest.next()) assembler.addRecord(*fields);
        }
        return assembler.finish(std::move(fileName), std::nullopt);
    }
    TableAssembler later = assembler.continuation(secondLines);
    auto secondHalf = std::async(std::launch::async, [&] {
        CsvRecordParser rest(second, delimiter, SIZE_MAX);
        while (const auto* fields = rest.next()) {
            later.addRecord(*fields);
            if (progress && later.recordCount() % WorkProgress::kLinesPerReport == 0) progress->checkpoint();
        }
    });
    // The second half is waited for whatever becomes of the first: it reads the same text.
    try {
        addRecords(SIZE_MAX);
    } catch (...) {
        secondHalf.wait();
        throw;
    }
    secondHalf.get();
    assembler.append(std::move(later));
    return assembler.finish(std::move(fileName), std::nullopt);
}
