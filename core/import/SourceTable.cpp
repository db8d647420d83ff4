/*
 * Finds a cell's text by position or column key: keys go through an index built once in the
 * constructor, and rows storing only filled cells are searched by binary search.
 */
#include "core/import/SourceTable.h"

#include <algorithm>

std::string_view SourceRow::value(std::size_t column) const {
    return table_->cell(index_, column);
}

std::string_view SourceRow::valueOf(std::string_view key) const {
    const auto column = table_->columnIndexOf(key);
    // An unknown key and a blank cell both read as ""; hasColumn tells them apart.
    return column ? value(*column) : std::string_view();
}

SourceTable::SourceTable(std::string fileName, std::optional<std::string> sheetName,
                         std::vector<std::string> headers, std::vector<std::string> columns,
                         SharedBytes sourceText, OwnText ownText, CellList cells, RowStarts rowStarts,
                         SparseColumns sparseColumns)
    : fileName_(std::move(fileName)),
      sheetName_(std::move(sheetName)),
      headers_(std::move(headers)),
      columns_(std::move(columns)),
      sourceText_(std::move(sourceText)),
      ownText_(std::move(ownText)),
      cells_(std::move(cells)),
      rowStarts_(std::move(rowStarts)),
      sparseColumns_(std::move(sparseColumns)) {
    // Reads the member because the parameter `columns` is already moved from.
    for (std::size_t i = 0; i < columns_.size(); ++i) columnIndex_.emplace(columns_[i], i);
}

std::optional<std::size_t> SourceTable::columnIndexOf(std::string_view key) const {
    const auto found = columnIndex_.find(key);
    if (found == columnIndex_.end()) return std::nullopt;
    return found->second;
}

std::string_view SourceTable::sparseCell(std::uint32_t start, std::uint32_t end, std::size_t column) const {
    const std::uint16_t* columns = sparseColumns_.data() + cells_[start].offset();
    // With start 10 and end 13, span 10 locates the columns and two cells follow; for columns 0
    // and 16383, looking up 16383 finds position 1, hence span 12.
    const std::uint16_t* last = columns + (end - start - 1);
    const std::uint16_t* found = std::lower_bound(columns, last, column);
    // `last` must be ruled out before reading `*found`; a greater column there means a blank cell.
    if (found == last || *found != column) return {};
    return textOf(cells_[start + 1 + static_cast<std::size_t>(found - columns)]);
}
