// One loaded input: header cells, unique column keys and data rows of trimmed texts.
// Immutable once built. Cell texts live in one arena per table and rows refer to them by
// offset and length, so 200,000 rows cost no per-cell allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SourceTable;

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
    struct CellSpan {
        std::uint32_t offset;
        std::uint32_t length;
    };

    SourceTable(std::string fileName, std::optional<std::string> sheetName,
                std::vector<std::string> headers, std::vector<std::string> columns,
                std::string cellText, std::vector<CellSpan> cells);

    const std::string& fileName() const { return fileName_; }
    const std::optional<std::string>& sheetName() const { return sheetName_; }
    const std::vector<std::string>& headers() const { return headers_; }
    const std::vector<std::string>& columns() const { return columns_; }

    std::size_t rowCount() const { return columns_.empty() ? 0 : cells_.size() / columns_.size(); }
    SourceRow row(std::size_t index) const { return SourceRow(*this, index); }
    std::string_view cell(std::size_t row, std::size_t column) const {
        const CellSpan span = cells_[row * columns_.size() + column];
        return std::string_view(cellText_).substr(span.offset, span.length);
    }
    // Position of a column key, resolved once per run by hot loops.
    std::optional<std::size_t> columnIndexOf(std::string_view key) const;
    bool hasColumn(std::string_view key) const { return columnIndexOf(key).has_value(); }

private:
    std::string fileName_;
    std::optional<std::string> sheetName_;
    std::vector<std::string> headers_;
    std::vector<std::string> columns_;
    std::string cellText_;
    std::vector<CellSpan> cells_;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> columnIndex_;
};
