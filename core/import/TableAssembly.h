// Turns the non-blank records of a file (CSV records or worksheet rows) into a SourceTable:
// the first record gives the headers and the column keys, every further record a data row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/SourceTable.h"

// The widest table: as many columns as a spreadsheet program's sheet has (A to XFD). Nothing is
// built for the columns of a wider header, and the table is refused once its records are read.
inline constexpr std::size_t kMaxTableColumns = 16384;

// Stored cells of one table: 200,000 rows of 160 filled columns. A row stores its cells up to its
// last filled one, so only sheets filled far to the right of many rows reach it.
inline constexpr std::size_t kMaxTableCells = 32 * 1024 * 1024;

// Column keys of a header row: lower-cased, letters a-z and digits only, never empty, unique.
std::vector<std::string> columnKeysOf(const std::vector<std::string>& headers);

// Builds a table one record at a time, so readers never hold a second copy of the grid.
class TableAssembler {
public:
    // Cells that lie inside `text` are kept as references to it, and the table keeps it alive;
    // every other cell is copied into the table's own text.
    void adoptSource(SharedBytes text) { source_ = std::move(text); }
    // Room for the records to come, when the reader knows a bound; pages reserved but never
    // filled cost no memory.
    void reserveRecords(std::size_t records) { recordsHint_ = records; }
    // Cells are untrimmed; the caller has already dropped records whose cells are all blank. Fails
    // with an ImportError when the table would store more than kMaxTableCells cells.
    void addRecord(const std::vector<std::string_view>& cells);
    std::size_t recordCount() const { return recordCount_; }
    // Fails with an ImportError when fewer than two records were added ("needs a header row and at
    // least one data row"), and otherwise when the header is wider than kMaxTableColumns.
    SourceTable finish(std::string fileName, std::optional<std::string> sheetName);

private:
    std::size_t recordCount_ = 0;
    bool headerTooWide_ = false;
    std::size_t recordsHint_ = 0;
    std::vector<std::string> headers_;
    SharedBytes source_;
    SourceTable::OwnText ownText_;
    SourceTable::CellList cells_;
    SourceTable::RowStarts rowStarts_;  // index of each row's first cell, and the end
};

SourceTable assembleTable(const std::vector<std::vector<std::string>>& records,
                          std::string fileName, std::optional<std::string> sheetName);
