// Any bytes as a workbook's ZIP archive: opening it and extracting every entry it names may only
// succeed or raise ImportError, never crash, overrun or hold more than the limits allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/import/ImportError.h"
#include "core/import/XlsxArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        XlsxArchive archive = openArchive(bytes);
        for (const auto& [name, entry] : archive.entries) {
            const std::optional<std::string> content = readEntry(archive, name);
            if (!content || content->size() > kMaxEntryBytes) std::abort();
        }
        if (archive.extractedTotal > kMaxWorkbookBytes) std::abort();
    } catch (const ImportError&) {
    }
    return 0;
}
