#include "core/import/SourceTable.h"

std::string_view SourceRow::value(std::size_t column) const {
    return table_->cell(index_, column);
}

std::string_view SourceRow::valueOf(std::string_view key) const {
    const auto column = table_->columnIndexOf(key);
    return column ? value(*column) : std::string_view();
}

SourceTable::SourceTable(std::string fileName, std::optional<std::string> sheetName,
                         std::vector<std::string> headers, std::vector<std::string> columns,
                         SharedBytes sourceText, OwnText ownText, CellList cells, RowStarts rowStarts)
    : fileName_(std::move(fileName)),
      sheetName_(std::move(sheetName)),
      headers_(std::move(headers)),
      columns_(std::move(columns)),
      sourceText_(std::move(sourceText)),
      ownText_(std::move(ownText)),
      cells_(std::move(cells)),
      rowStarts_(std::move(rowStarts)) {
    for (std::size_t i = 0; i < columns_.size(); ++i) columnIndex_.emplace(columns_[i], i);
}

std::optional<std::size_t> SourceTable::columnIndexOf(std::string_view key) const {
    const auto found = columnIndex_.find(key);
    if (found == columnIndex_.end()) return std::nullopt;
    return found->second;
}
