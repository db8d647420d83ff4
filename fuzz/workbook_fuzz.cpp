// Any bytes as an XLSX workbook: reading its first worksheet into a table may only succeed or
// raise ImportError, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/import/ImportError.h"
#include "core/import/WorkbookReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        readWorkbookTable(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xlsx");
    } catch (const ImportError&) {
    }
    return 0;
}
