// Workbooks written in memory for archive and workbook tests: a ZIP writer whose fields can be
// set wrong on purpose, a DEFLATE writer that turns long runs into few bits (fixed Huffman codes,
// distance-1 copies), and the smallest parts a workbook needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crafted {

// One entry as the archive holds it: `data` is already compressed for method 8.
struct Entry {
    std::string name;
    std::string data;
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t declaredSize = 0;  // uncompressed size in the directory
    std::optional<std::uint32_t> compressedSize;     // in the directory, when not data.size()
    std::optional<std::uint32_t> localHeaderOffset;  // another entry's header, for overlaps
    std::uint32_t localSignature = 0x04034B50;
};

struct Layout {
    std::string comment;
    std::uint32_t directorySignature = 0x02014B50;  // of every record
    std::optional<std::uint16_t> entryCount;         // as the end record states it
    std::optional<std::uint32_t> directoryOffset;
    std::optional<std::uint16_t> nameLength;         // of every record
};

class BitWriter {
public:
    // A field of `count` bits, least significant bit first.
    void bits(std::uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) put((value >> i) & 1);
    }
    // A Huffman code of `length` bits, most significant bit first.
    void code(std::uint32_t value, unsigned length) {
        for (unsigned i = length; i-- > 0;) put((value >> i) & 1);
    }
    std::string finish() { return bytes_; }

private:
    void put(unsigned bit) {
        if (used_ == 0) bytes_.push_back('\0');
        if (bit) bytes_.back() = static_cast<char>(bytes_.back() | (1 << used_));
        used_ = (used_ + 1) % 8;
    }
    std::string bytes_;
    unsigned used_ = 0;
};

// The fixed literal/length code of RFC 1951.
inline void fixedSymbol(BitWriter& out, unsigned symbol) {
    if (symbol < 144) out.code(0x30 + symbol, 8);
    else if (symbol < 256) out.code(0x190 + symbol - 144, 9);
    else if (symbol < 280) out.code(symbol - 256, 7);
    else out.code(0xC0 + symbol - 280, 8);
}

// `count` copies of `unit` back to back; units longer than 4 bytes are written as literals.
struct Repeat {
    std::string unit;
    std::size_t count;
};

// Raw DEFLATE of the repeats in fixed-code blocks of at most `symbolsPerBlock` symbols. Each
// repeat costs its unit as literals plus 13 bits per 258 further bytes, copied from one unit back,
// so tens of MiB fit in kilobytes.
inline std::string deflateRepeats(const std::vector<Repeat>& repeats, std::size_t symbolsPerBlock = SIZE_MAX) {
    constexpr unsigned kEndOfBlock = 256;
    constexpr unsigned kLength258 = 285;
    constexpr std::size_t kLongestCopy = 258;
    BitWriter out;
    std::size_t symbolsInBlock = 0;
    bool blockOpen = false;
    // A literal, or a copy of 258 bytes from `distance` (1 to 4) back.
    const auto symbol = [&](unsigned value, unsigned distance) {
        if (!blockOpen) {
            out.bits(0, 1);  // not final; the final block is an empty one at the end
            out.bits(1, 2);  // fixed codes
            blockOpen = true;
        }
        fixedSymbol(out, value);
        if (distance > 0) out.code(distance - 1, 5);  // distance codes 0 to 3 have no extra bits
        if (++symbolsInBlock == symbolsPerBlock) {
            fixedSymbol(out, kEndOfBlock);
            blockOpen = false;
            symbolsInBlock = 0;
        }
    };
    for (const Repeat& repeat : repeats) {
        const std::size_t period = repeat.unit.size();
        const std::size_t total = period * repeat.count;
        if (total == 0) continue;
        for (const char c : repeat.unit) symbol(static_cast<unsigned char>(c), 0);
        std::size_t done = period;
        if (period <= 4)
            for (; total - done >= kLongestCopy; done += kLongestCopy) symbol(kLength258, static_cast<unsigned>(period));
        for (; done < total; ++done) symbol(static_cast<unsigned char>(repeat.unit[done % period]), 0);
    }
    if (blockOpen) fixedSymbol(out, kEndOfBlock);
    out.bits(1, 1);  // final
    out.bits(1, 2);
    fixedSymbol(out, kEndOfBlock);
    return out.finish();
}

struct Run {
    char byte;
    std::size_t count;
};

// Runs of one byte each.
inline std::string deflateRuns(const std::vector<Run>& runs, std::size_t symbolsPerBlock = SIZE_MAX) {
    std::vector<Repeat> repeats;
    for (const Run& run : runs) repeats.push_back({std::string(1, run.byte), run.count});
    return deflateRepeats(repeats, symbolsPerBlock);
}

// Raw DEFLATE of any text: each run of equal bytes becomes one run.
inline std::string deflateText(std::string_view text) {
    std::vector<Run> runs;
    for (const char c : text) {
        if (!runs.empty() && runs.back().byte == c) ++runs.back().count;
        else runs.push_back({c, 1});
    }
    return deflateRuns(runs);
}

// An entry holding `data` as it is, which declares `declaredSize` bytes expanded.
inline Entry entryOf(std::string name, std::string data, std::uint16_t method, std::uint32_t declaredSize) {
    Entry entry;
    entry.name = std::move(name);
    entry.data = std::move(data);
    entry.method = method;
    entry.declaredSize = declaredSize;
    return entry;
}

inline Entry stored(std::string name, std::string content) {
    const auto size = static_cast<std::uint32_t>(content.size());
    return entryOf(std::move(name), std::move(content), 0, size);
}

inline Entry deflated(std::string name, std::string_view content) {
    return entryOf(std::move(name), deflateText(content), 8, static_cast<std::uint32_t>(content.size()));
}

inline void putU16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void putU32(std::string& out, std::uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// Local headers with their data, then the central directory, then the end record. CRC-32 fields
// are left 0: the reader does not verify them.
inline std::string zipBytes(const std::vector<Entry>& entries, const Layout& layout = {}) {
    std::string out;
    std::vector<std::uint32_t> headerOffsets;
    for (const Entry& entry : entries) {
        headerOffsets.push_back(static_cast<std::uint32_t>(out.size()));
        putU32(out, entry.localSignature);
        putU16(out, 20);  // version needed
        putU16(out, entry.flags);
        putU16(out, entry.method);
        putU32(out, 0);  // time and date
        putU32(out, 0);  // CRC-32
        putU32(out, static_cast<std::uint32_t>(entry.data.size()));
        putU32(out, entry.declaredSize);
        putU16(out, static_cast<std::uint32_t>(entry.name.size()));
        putU16(out, 0);  // extra field
        out += entry.name;
        out += entry.data;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        putU32(out, layout.directorySignature);
        putU16(out, 20);  // version made by
        putU16(out, 20);  // version needed
        putU16(out, entry.flags);
        putU16(out, entry.method);
        putU32(out, 0);  // time and date
        putU32(out, 0);  // CRC-32
        putU32(out, entry.compressedSize.value_or(static_cast<std::uint32_t>(entry.data.size())));
        putU32(out, entry.declaredSize);
        putU16(out, layout.nameLength.value_or(static_cast<std::uint16_t>(entry.name.size())));
        putU16(out, 0);   // extra field
        putU16(out, 0);   // comment
        putU16(out, 0);   // disk
        putU16(out, 0);   // internal attributes
        putU32(out, 0);   // external attributes
        putU32(out, entry.localHeaderOffset.value_or(headerOffsets[i]));
        out += entry.name;
    }
    const auto directorySize = static_cast<std::uint32_t>(out.size()) - directoryOffset;
    const auto count = layout.entryCount.value_or(static_cast<std::uint16_t>(entries.size()));
    putU32(out, 0x06054B50);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, count);
    putU16(out, count);
    putU32(out, directorySize);
    putU32(out, layout.directoryOffset.value_or(directoryOffset));
    putU16(out, static_cast<std::uint32_t>(layout.comment.size()));
    out += layout.comment;
    return out;
}

inline std::string workbookXml(std::string_view sheetElements, std::string_view workbookPr = "") {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">") +
           std::string(workbookPr) + "<sheets>" + std::string(sheetElements) + "</sheets></workbook>";
}

inline std::string relationshipsXml(std::string_view relationshipElements) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           std::string(relationshipElements) + "</Relationships>";
}

inline std::string worksheetXml(std::string_view rowElements) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           std::string(rowElements) + "</sheetData></worksheet>";
}

inline std::string sharedStringsXml(std::string_view itemElements) {
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + std::string(itemElements) +
           "</sst>";
}

// A style sheet whose cell styles use the given number format ids in order, with custom formats.
inline std::string stylesXml(const std::vector<std::string>& formatIds, std::string_view numFmtElements = "") {
    std::string xfs;
    for (const std::string& id : formatIds) xfs += "<xf numFmtId=\"" + id + "\"/>";
    return "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>" +
           std::string(numFmtElements) + "</numFmts><cellXfs>" + xfs + "</cellXfs></styleSheet>";
}

// The parts of a one-sheet workbook named "Ledger" whose worksheet holds `rowElements`, stored.
inline std::vector<Entry> workbookEntries(std::string_view rowElements) {
    return {
        stored("xl/workbook.xml", workbookXml("<sheet name=\"Ledger\" sheetId=\"1\" r:id=\"rId1\"/>")),
        stored("xl/_rels/workbook.xml.rels",
               relationshipsXml("<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>")),
        stored("xl/worksheets/sheet1.xml", worksheetXml(rowElements)),
    };
}

}  // namespace crafted
