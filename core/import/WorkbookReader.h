// The first worksheet of an XLSX or XLSM workbook as a SourceTable, read like a delimited file:
// its rows go through the same table assembly.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/import/ReadScope.h"
#include "core/text/SharedBytes.h"
#include "core/import/SheetRows.h"
#include "core/import/SourceTable.h"

class WorkProgress;
struct XlsxArchive;

// The first sheet listed in the workbook, visible or hidden. Fails with ImportError. In the whole
// population the worksheet part is read as it is expanded, never held whole. With `progress`, the
// reading stage begins once the worksheet part is found, its total the part's declared size, and
// reports the bytes expanded and the rows read; a cancelled read ends with WorkCancelled.
SourceTable readWorkbookTable(std::string_view bytes, std::string fileName, ReadScope scope = ReadScope::withinLimits,
                              WorkProgress* progress = nullptr);

// Calls `onRow` with the cell texts of every non-blank row of the first worksheet and returns its
// name. Before any row, `onSharedText` receives the text of the shared strings: cell texts taken
// from them point into it, so a table may keep it rather than copy them. Fails with ImportError.
std::string readFirstWorksheet(XlsxArchive& archive, const RowCallback& onRow,
                               const std::function<void(const SharedBytes&)>& onSharedText = {},
                               ReadScope scope = ReadScope::withinLimits, WorkProgress* progress = nullptr);

// The entry name of a relationship target: from the package root when it begins with "/",
// otherwise relative to "xl/".
std::string resolveWorkbookTarget(std::string_view target);
