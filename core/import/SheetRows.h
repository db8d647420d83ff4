// The rows of a worksheet as cell texts, in document order, as the table assembly takes them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/import/ReadScope.h"
#include "core/import/TableAssembly.h"

class DateStyles;
class SharedStrings;

inline constexpr std::size_t kMaxXlsxRows = 200000;     // non-blank rows, the header included
inline constexpr const char* kTooManyXlsxRows = "The file has more than 200000 rows.";
inline constexpr long long kMaxXlsxColumns = 16384;     // A to XFD; cells further right are ignored
inline constexpr long long kColumnReferenceCap = 1048576;  // where reading a column reference stops

// What turns a cell's stored value into its text.
struct CellFormats {
    const SharedStrings& sharedStrings;
    const DateStyles& dateStyles;
    bool date1904;
};

// A row's stored cells in ascending columns; the row is as wide as its last cell's column.
using RowCallback = std::function<void(const std::vector<PlacedCell>&)>;

// Column index from 0 of a cell reference's leading letters ("A1" 0, "XFD7" 16383), -1 without
// letters, kColumnReferenceCap for references beyond it.
long long columnIndexOf(std::string_view reference);

// Parses the worksheet part ("first worksheet") and calls `onRow` with the untrimmed cell texts of
// every row with a non-blank cell, each with its column; the views are valid only during the call.
// The row's own number is ignored, so absent rows leave no gap. Fails with ImportError, also on
// more than kMaxXlsxRows rows and when the texts of the rows add up to more than kMaxWorkbookBytes.
// The whole population lifts the row limit.
void readSheetRows(std::string worksheetPart, const CellFormats& formats, const RowCallback& onRow,
                   ReadScope scope = ReadScope::withinLimits);

// The same reading for the whole population, of a worksheet part that arrives in runs and is never
// held whole (see StreamedPartReader): the rows come as their pieces arrive, and the failures once
// the part has ended, as readSheetRows would raise them.
class SheetRowStream {
public:
    SheetRowStream(const CellFormats& formats, RowCallback onRow);
    SheetRowStream(const SheetRowStream&) = delete;
    SheetRowStream& operator=(const SheetRowStream&) = delete;
    ~SheetRowStream();
    // The next run of the part's bytes.
    void add(std::string_view bytes);
    // The part has ended. Fails with ImportError.
    void finish();

private:
    struct Reading;
    std::unique_ptr<Reading> reading_;
};
