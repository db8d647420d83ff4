// The first worksheet of an XLSX or XLSM workbook as a SourceTable.
#pragma once

#include <string>
#include <string_view>

#include "core/import/SourceTable.h"

// Fails with ImportError.
SourceTable readWorkbookTable(std::string_view bytes, std::string fileName);
