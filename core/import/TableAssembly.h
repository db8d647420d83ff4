// Turns the non-blank records of a file (CSV records or worksheet rows) into a SourceTable:
// the first record gives the headers and the column keys, every further record a data row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/ReadScope.h"
#include "core/import/SourceTable.h"

// The widest table: as many columns as a spreadsheet program's sheet has (A to XFD). Nothing is
// built for the columns of a wider header, and the table is refused once its records are read.
inline constexpr std::size_t kMaxTableColumns = 16384;

// Spans one table may store, 8 bytes each (128 MiB). A row stores the blanks between its filled
// cells only where that costs no more than listing the filled cells' columns, so it holds at most
// about one and a quarter spans for each filled cell, and a filled cell takes at least two bytes
// of a delimited file or ten of a worksheet: no file within the intake's limits reaches the bound,
// which guards the memory whatever a reader hands over.
inline constexpr std::size_t kMaxTableCells = 16 * 1024 * 1024;
static_assert(kMaxTableColumns - 1 <= UINT16_MAX, "a sparse row keeps its columns in 16 bits");

// A cell of a record given with its column, for records whose blank cells need not be listed.
struct PlacedCell {
    std::size_t column;
    std::string_view text;
};

// Column keys of a header row: lower-cased, letters a-z and digits only, never empty, unique.
std::vector<std::string> columnKeysOf(const std::vector<std::string>& headers);

// Builds a table one record at a time, so readers never hold a second copy of the grid.
class TableAssembler {
public:
    explicit TableAssembler(ReadScope scope = ReadScope::withinLimits)
        : maxCells_(scope == ReadScope::wholePopulation ? kWholePopulationMaxCells : kMaxTableCells) {}
    // Cells that lie inside `text` are kept as references to it, and the table keeps it alive;
    // every other cell is copied into the table's own text.
    void adoptSource(SharedBytes text) { source_ = std::move(text); }
    // Room for the records to come, when the reader knows a bound; pages reserved but never
    // filled cost no memory.
    void reserveRecords(std::size_t records) { recordsHint_ = records; }
    // Cells are untrimmed; the caller has already dropped records whose cells are all blank. Fails
    // with an ImportError when the table would store more than kMaxTableCells cells.
    void addRecord(const std::vector<std::string_view>& cells);
    // The same for a record given by its cells in ascending columns, each column once; it is as
    // wide as its last cell's column.
    void addPlacedRecord(const std::vector<PlacedCell>& cells);
    std::size_t recordCount() const { return recordCount_; }
    // Whether the header has been added and leaves room for rows to be assembled apart.
    bool canContinueApart() const { return recordCount_ > 0 && !headerTooWide_; }
    // An assembler for records that follow this one's, built on another thread: it shares this
    // one's header and source and takes data records only; append() then adds its rows here, in
    // order. Needs canContinueApart().
    TableAssembler continuation(std::size_t recordsHint) const;
    // Adds the rows of a continuation of this assembler after this one's own. Fails with an
    // ImportError where a single assembler would have failed.
    void append(TableAssembler&& later);
    // Fails with an ImportError when fewer than two records were added ("needs a header row and at
    // least one data row"), and otherwise when the header is wider than kMaxTableColumns.
    SourceTable finish(std::string fileName, std::optional<std::string> sheetName);

private:
    // Adds the record whose filled cells, trimmed and in ascending columns, are in filled_.
    void addFilledCells(std::size_t width);
    // Where a filled cell's text lies: in the adopted source, or copied into the table's own text.
    SourceTable::CellSpan spanOf(std::string_view value);
    SourceTable::CellSpan ownSpanOf(std::string_view value);

    std::size_t maxCells_;
    std::size_t recordCount_ = 0;
    bool headerTooWide_ = false;
    std::size_t recordsHint_ = 0;
    std::vector<std::string> headers_;
    SharedBytes source_;
    SourceTable::OwnText ownText_;
    SourceTable::CellList cells_;
    SourceTable::RowStarts rowStarts_;  // index of each row's first span, and the end
    SourceTable::SparseColumns sparseColumns_;
    std::vector<PlacedCell> filled_;  // of the record being added
};

SourceTable assembleTable(const std::vector<std::vector<std::string>>& records,
                          std::string fileName, std::optional<std::string> sheetName);
