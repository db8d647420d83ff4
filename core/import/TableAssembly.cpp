#include "core/import/TableAssembly.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "core/import/ImportError.h"
#include "core/text/TextCase.h"
#include "core/text/Whitespace.h"

namespace {

const char* const kNeedsHeaderAndData = "The file needs a header row and at least one data row.";
const char* const kTooManyColumns = "The file has more than 16384 columns.";
const char* const kTooManyCells = "This file has too many filled cells to open safely.";

// Keys that would shadow built-in object members in some consumers are renamed by position.
bool isReservedKey(std::string_view key) { return key == "prototype" || key == "constructor"; }

}  // namespace

std::vector<std::string> columnKeysOf(const std::vector<std::string>& headers) {
    std::vector<std::string> keys;
    keys.reserve(headers.size());
    std::unordered_map<std::string, int> earlierWithBase;
    std::unordered_set<std::string> taken;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const std::string position = std::to_string(i + 1);
        std::string base = asciiKeyOf(headers[i]);
        if (base.empty()) base = "column" + position;
        else if (isReservedKey(base)) base = "column_" + position;
        int& earlier = earlierWithBase[base];
        // The rules alone can repeat a key ("column_3" from a reserved name and from
        // de-duplication); counting on until the key is free keeps every key unique.
        int suffix = earlier + 1;
        std::string key = earlier == 0 ? base : base + "_" + std::to_string(suffix);
        while (taken.count(key) != 0) key = base + "_" + std::to_string(++suffix);
        ++earlier;
        taken.insert(key);
        keys.push_back(std::move(key));
    }
    return keys;
}

void TableAssembler::addRecord(const std::vector<std::string_view>& cells) {
    ++recordCount_;
    // A header too wide is refused only once the rows are all read: a file of one record needs a
    // header row and a data row first, and a file of too many rows has too many rows.
    if (headerTooWide_) return;
    if (recordCount_ == 1) {
        headerTooWide_ = cells.size() > kMaxTableColumns;
        if (headerTooWide_) return;
        headers_.reserve(cells.size());
        for (const auto cell : cells) headers_.emplace_back(trimText(cell));
        // Every stored cell but a row's first costs at least a delimiter of the text.
        const std::size_t cellBound = source_.size() + recordsHint_;
        cells_.reserve(std::min(recordsHint_ * headers_.size(), std::min(cellBound, kMaxTableCells)));
        rowStarts_.reserve(recordsHint_ + 1);
        rowStarts_.push_back(0);
        return;
    }
    // Cells after the last filled one are not stored: they read as "" like missing ones, and a
    // wide header over many short rows costs no memory.
    const std::size_t width = std::min(headers_.size(), cells.size());
    std::size_t stored = width;
    while (stored > 0 && isBlank(cells[stored - 1])) --stored;
    if (cells_.size() + stored > kMaxTableCells) throw ImportError(kTooManyCells);
    const std::string_view source = source_.view();
    for (std::size_t k = 0; k < stored; ++k) {
        const std::string_view value = trimText(cells[k]);
        const auto length = static_cast<std::uint32_t>(value.size());
        if (value.empty()) {
            cells_.push_back({0, 0});
        } else if (value.data() >= source.data() && value.data() + value.size() <= source.data() + source.size()) {
            cells_.push_back({static_cast<std::uint32_t>(value.data() - source.data()), length});
        } else {
            // Readers stop far below this (64 MiB of workbook text); a table never wraps around.
            if (ownText_.size() + value.size() >= SourceTable::kOwnTextBit) throw std::length_error("table text");
            cells_.push_back({static_cast<std::uint32_t>(ownText_.size()) | SourceTable::kOwnTextBit, length});
            ownText_.append(value);
        }
    }
    rowStarts_.push_back(static_cast<std::uint32_t>(cells_.size()));
}

SourceTable TableAssembler::finish(std::string fileName, std::optional<std::string> sheetName) {
    if (recordCount_ < 2) throw ImportError(kNeedsHeaderAndData);
    if (headerTooWide_) throw ImportError(kTooManyColumns);
    std::vector<std::string> columns = columnKeysOf(headers_);
    return SourceTable(std::move(fileName), std::move(sheetName), std::move(headers_),
                       std::move(columns), std::move(source_), std::move(ownText_), std::move(cells_),
                       std::move(rowStarts_));
}

SourceTable assembleTable(const std::vector<std::vector<std::string>>& records,
                          std::string fileName, std::optional<std::string> sheetName) {
    TableAssembler assembler;
    std::vector<std::string_view> cells;
    for (const auto& record : records) {
        cells.assign(record.begin(), record.end());
        assembler.addRecord(cells);
    }
    return assembler.finish(std::move(fileName), std::move(sheetName));
}
