// Any bytes as a delimited file, through the intake as a chosen ".csv" file: reading may only
// succeed or raise ImportError. Bytes that begin with "PK" go to the workbook reader, as they would
// for the user.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        readSourceTable(std::string(reinterpret_cast<const char*>(data), size), "fuzz.csv", kIntakeMaxBytes);
    } catch (const ImportError&) {
    }
    return 0;
}
