#include "core/import/WorkbookReader.h"

#include "core/import/ImportError.h"

SourceTable readWorkbookTable(std::string_view, std::string) {
    throw ImportError("XLSX workbooks cannot be read by this build yet. Save the sheet as .csv.");
}
