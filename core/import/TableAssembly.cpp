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

// A cell found in the adopted source is addressed by its offset there without a check: the readers
// bound the source's size, and that bound must fit a span.
static_assert(kWholePopulationMaxTextBytes <= SourceTable::CellSpan::kMaxOffset &&
                  kWholePopulationMaxWorkbookTextBytes <= SourceTable::CellSpan::kMaxOffset,
              "a source's offsets fit a span");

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
    filled_.clear();
    // None of the cells of a header too wide is looked at, nor those of the records under it.
    const bool isHeader = recordCount_ == 0;
    const std::size_t kept = isHeader ? (cells.size() > kMaxTableColumns ? 0 : cells.size())
                                      : std::min(cells.size(), headers_.size());
    for (std::size_t k = 0; k < kept; ++k) {
        const std::string_view text = trimText(cells[k]);
        if (!text.empty()) filled_.push_back({k, text});
    }
    addFilledCells(cells.size());
}

void TableAssembler::addPlacedRecord(const std::vector<PlacedCell>& cells) {
    filled_.clear();
    for (const PlacedCell& cell : cells) {
        const std::string_view text = trimText(cell.text);
        if (!text.empty()) filled_.push_back({cell.column, text});
    }
    addFilledCells(cells.empty() ? 0 : cells.back().column + 1);
}

void TableAssembler::addFilledCells(std::size_t width) {
    ++recordCount_;
    // A header too wide is refused only once the rows are all read: a file of one record needs a
    // header row and a data row first, and a file of too many rows has too many rows.
    if (headerTooWide_) return;
    if (recordCount_ == 1) {
        headerTooWide_ = width > kMaxTableColumns;
        if (headerTooWide_) return;
        headers_.resize(width);
        for (const PlacedCell& cell : filled_) headers_[cell.column] = cell.text;
        // Every stored cell but a row's first costs at least a delimiter of the text.
        const std::size_t cellBound = source_.size() + recordsHint_;
        cells_.reserve(std::min(recordsHint_ * headers_.size(), std::min(cellBound, maxCells_)));
        rowStarts_.reserve(recordsHint_ + 1);
        rowStarts_.push_back(0);
        return;
    }
    // Cells past the header are dropped, and cells after the last filled one are not stored: they
    // read as "" like missing ones, and a wide header over many short rows costs no memory.
    while (!filled_.empty() && filled_.back().column >= headers_.size()) filled_.pop_back();
    const std::size_t filled = filled_.size();
    const std::size_t stored = filled == 0 ? 0 : filled_.back().column + 1;
    // Blanks between filled cells are stored too unless that takes more memory than storing the
    // filled cells with their columns and the span that says where those are.
    const std::size_t denseBytes = stored * sizeof(SourceTable::CellSpan);
    const std::size_t sparseBytes = (filled + 1) * sizeof(SourceTable::CellSpan) + filled * sizeof(std::uint16_t);
    const bool sparse = sparseBytes < denseBytes;
    if (cells_.size() + (sparse ? filled + 1 : stored) > maxCells_) throw ImportError(kTooManyCells);
    if (sparse) {
        rowStarts_.back() |= SourceTable::kSparseRowBit;
        cells_.push_back(SourceTable::CellSpan::inSource(sparseColumns_.size(), 0));
        for (const PlacedCell& cell : filled_) {
            sparseColumns_.push_back(static_cast<std::uint16_t>(cell.column));
            cells_.push_back(spanOf(cell.text));
        }
    } else {
        const std::size_t rowStart = rowStarts_.back();
        for (const PlacedCell& cell : filled_) {
            if (cells_.size() < rowStart + cell.column) cells_.resize(rowStart + cell.column);
            cells_.push_back(spanOf(cell.text));
        }
    }
    rowStarts_.push_back(static_cast<std::uint32_t>(cells_.size()));
}

SourceTable::CellSpan TableAssembler::spanOf(std::string_view value) {
    // Readers within the limits stop far below both bounds (20 MiB of a file, 64 MiB of workbook
    // text); a span never wraps.
    if (value.size() > SourceTable::CellSpan::kMaxLength) throw ImportError(kCellTooLargeToTestInFull);
    const std::string_view source = source_.view();
    if (value.data() >= source.data() && value.data() + value.size() <= source.data() + source.size())
        return SourceTable::CellSpan::inSource(static_cast<std::size_t>(value.data() - source.data()), value.size());
    return ownSpanOf(value);
}

SourceTable::CellSpan TableAssembler::ownSpanOf(std::string_view value) {
    if (ownText_.size() + value.size() > SourceTable::CellSpan::kMaxOffset)
        throw ImportError(kTextTooLargeToTestInFull);
    const std::size_t offset = ownText_.size();
    ownText_.append(value);
    return SourceTable::CellSpan::inOwnText(offset, value.size());
}

TableAssembler TableAssembler::continuation(std::size_t recordsHint) const {
    TableAssembler later;
    later.maxCells_ = maxCells_;
    later.recordCount_ = 1;
    later.headers_ = headers_;
    later.source_ = source_;
    later.cells_.reserve(std::min(recordsHint * headers_.size(), maxCells_));
    later.rowStarts_.reserve(recordsHint + 1);
    later.rowStarts_.push_back(0);
    return later;
}

void TableAssembler::append(TableAssembler&& later) {
    const auto cellsBase = static_cast<std::uint32_t>(cells_.size());
    const auto sparseBase = static_cast<std::uint32_t>(sparseColumns_.size());
    const std::size_t ownBase = ownText_.size();
    if (cells_.size() + later.cells_.size() > maxCells_) throw ImportError(kTooManyCells);
    if (ownBase + later.ownText_.size() > SourceTable::CellSpan::kMaxOffset)
        throw ImportError(kTextTooLargeToTestInFull);
    // The later spans are copied whole and then moved by the bases in place: a span per cell of
    // ten million lines is too many to append one by one.
    cells_.insert(cells_.end(), later.cells_.begin(), later.cells_.end());
    if (ownBase > 0) {
        for (std::size_t cell = cellsBase; cell < cells_.size(); ++cell)
            if (cells_[cell].isOwnText()) cells_[cell] = cells_[cell].movedBy(ownBase);
    }
    // A row's form is marked on its start, which is this assembler's last entry.
    rowStarts_.back() |= later.rowStarts_.front() & SourceTable::kSparseRowBit;
    const std::size_t firstNewStart = rowStarts_.size();
    rowStarts_.insert(rowStarts_.end(), later.rowStarts_.begin() + 1, later.rowStarts_.end());
    for (std::size_t row = firstNewStart; row < rowStarts_.size(); ++row) rowStarts_[row] += cellsBase;
    // A sparse row's first span says where its columns begin.
    if (sparseBase > 0) {
        for (std::size_t row = firstNewStart - 1; row + 1 < rowStarts_.size(); ++row)
            if (rowStarts_[row] & SourceTable::kSparseRowBit) {
                SourceTable::CellSpan& columnsAt = cells_[rowStarts_[row] & ~SourceTable::kSparseRowBit];
                columnsAt = columnsAt.movedBy(sparseBase);
            }
    }
    ownText_.append(later.ownText_);
    sparseColumns_.insert(sparseColumns_.end(), later.sparseColumns_.begin(), later.sparseColumns_.end());
    recordCount_ += later.recordCount_ - 1;
}

SourceTable TableAssembler::finish(std::string fileName, std::optional<std::string> sheetName) {
    if (recordCount_ < 2) throw ImportError(kNeedsHeaderAndData);
    if (headerTooWide_) throw ImportError(kTooManyColumns);
    std::vector<std::string> columns = columnKeysOf(headers_);
    return SourceTable(std::move(fileName), std::move(sheetName), std::move(headers_),
                       std::move(columns), std::move(source_), std::move(ownText_), std::move(cells_),
                       std::move(rowStarts_), std::move(sparseColumns_));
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
