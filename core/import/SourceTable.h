// One loaded input: header cells, unique column keys and data rows of trimmed texts.
// Immutable once built. A cell refers by offset and length either to the decoded file text,
// which the table keeps, or to the table's own text for cells that had to be rebuilt (quoted
// fields, workbook cells), so 200,000 rows cost no per-cell allocation and no second copy.
// A row stores a span for each cell up to its last filled one, or, when that takes more memory,
// spans for its filled cells only with their columns beside: a row filled in its first and last
// of 16,384 columns costs two cells, not 16,384.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/platform/LargeAllocation.h"
#include "core/text/SharedBytes.h"

class SourceTable;

// The chosen file as read, before any decoding: what an auditor reconciles and files.
struct SourceFileFacts {
    std::uint64_t byteCount = 0;
    std::string sha256;  // lower-case hexadecimal
};

// A view of one data row; valid while its table lives.
class SourceRow {
public:
    SourceRow(const SourceTable& table, std::size_t index) : table_(&table), index_(index) {}
    // 2 for the first data row: the header is row 1 and rows dropped as blank are not counted.
    int rowNumber() const { return static_cast<int>(index_) + 2; }
    std::string_view value(std::size_t column) const;
    // The value stored for a column key, or "" when the key is not one of the table's columns.
    std::string_view valueOf(std::string_view key) const;

private:
    const SourceTable* table_;
    std::size_t index_;
};

class SourceTable {
public:
    // Where a cell's text lies, in 8 bytes: a bit for the table's own text, then the offset in 36
    // bits (64 GiB) and the length in 27 (128 MiB).
    class CellSpan {
    public:
        static constexpr unsigned kLengthBits = 27;
        static constexpr unsigned kOffsetBits = 36;
        static constexpr std::size_t kMaxLength = (std::size_t{1} << kLengthBits) - 1;
        static constexpr std::size_t kMaxOffset = (std::size_t{1} << kOffsetBits) - 1;

        CellSpan() = default;
        // The caller keeps offset and length within their bits.
        static CellSpan inSource(std::size_t offset, std::size_t length) { return CellSpan(offset, length, 0); }
        static CellSpan inOwnText(std::size_t offset, std::size_t length) { return CellSpan(offset, length, kOwnBit); }
        bool isOwnText() const { return (bits_ & kOwnBit) != 0; }
        std::size_t offset() const { return static_cast<std::size_t>((bits_ >> kLengthBits) & kMaxOffset); }
        std::size_t length() const { return static_cast<std::size_t>(bits_ & kMaxLength); }
        // The same span with its offset moved on by `delta`, which keeps it within its bits.
        CellSpan movedBy(std::size_t delta) const {
            CellSpan moved;
            moved.bits_ = bits_ + (std::uint64_t{delta} << kLengthBits);
            return moved;
        }

    private:
        static constexpr std::uint64_t kOwnBit = std::uint64_t{1} << 63;
        CellSpan(std::size_t offset, std::size_t length, std::uint64_t own)
            : bits_(own | (std::uint64_t{offset} << kLengthBits) | length) {}
        std::uint64_t bits_ = 0;
    };
    static_assert(1 + CellSpan::kOffsetBits + CellSpan::kLengthBits == 64);
    // Set in a row's start when the row stores its filled cells only. Its first span is then no
    // cell: its offset says where the row's columns begin in the sparse columns, one for each
    // further span, ascending.
    static constexpr std::uint32_t kSparseRowBit = 0x80000000u;
    // A table's big arrays are filled once, front to back: large blocks, few page faults.
    using CellList = std::vector<CellSpan, LargeAllocator<CellSpan>>;
    using RowStarts = std::vector<std::uint32_t, LargeAllocator<std::uint32_t>>;
    using SparseColumns = std::vector<std::uint16_t, LargeAllocator<std::uint16_t>>;
    using OwnText = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;

    SourceTable(std::string fileName, std::optional<std::string> sheetName,
                std::vector<std::string> headers, std::vector<std::string> columns,
                SharedBytes sourceText, OwnText ownText, CellList cells, RowStarts rowStarts,
                SparseColumns sparseColumns);

    const std::string& fileName() const { return fileName_; }
    const std::optional<std::string>& sheetName() const { return sheetName_; }
    // Set by the intake before the table is shared; none for a table built otherwise.
    const std::optional<SourceFileFacts>& fileFacts() const { return fileFacts_; }
    void setFileFacts(SourceFileFacts facts) { fileFacts_ = std::move(facts); }
    const std::vector<std::string>& headers() const { return headers_; }
    const std::vector<std::string>& columns() const { return columns_; }

    std::size_t rowCount() const { return rowStarts_.empty() ? 0 : rowStarts_.size() - 1; }
    SourceRow row(std::size_t index) const { return SourceRow(*this, index); }
    std::string_view cell(std::size_t row, std::size_t column) const {
        const std::uint32_t start = rowStarts_[row];
        const std::uint32_t end = rowStarts_[row + 1] & ~kSparseRowBit;
        if (start & kSparseRowBit) return sparseCell(start & ~kSparseRowBit, end, column);
        // A dense row stores its cells up to its last filled one; the rest read as "".
        const std::size_t index = start + column;
        if (index >= end) return {};
        return textOf(cells_[index]);
    }
    // Position of a column key, resolved once per run by hot loops.
    std::optional<std::size_t> columnIndexOf(std::string_view key) const;
    bool hasColumn(std::string_view key) const { return columnIndexOf(key).has_value(); }

private:
    std::string_view textOf(CellSpan span) const {
        const char* base = span.isOwnText() ? ownText_.data() : sourceText_.view().data();
        return {base + span.offset(), span.length()};
    }
    std::string_view sparseCell(std::uint32_t start, std::uint32_t end, std::size_t column) const;

    std::string fileName_;
    std::optional<std::string> sheetName_;
    std::optional<SourceFileFacts> fileFacts_;
    std::vector<std::string> headers_;
    std::vector<std::string> columns_;
    SharedBytes sourceText_;
    OwnText ownText_;
    CellList cells_;
    RowStarts rowStarts_;  // index in cells_ of each row's first span, then the end
    SparseColumns sparseColumns_;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> columnIndex_;
};
