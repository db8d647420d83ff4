#include "core/import/WholeFileRead.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/platform/LargeAllocation.h"

namespace {

constexpr std::size_t kFirstGuessBytes = 65536;  // when the file system gave no size

}  // namespace

SharedBytes readWholeFile(const ReadSome& readSome, std::size_t expectedSize, std::size_t maxBytes) {
    const std::size_t most = maxBytes + 1;
    // One byte more than expected, so that the end of the file is seen without a second buffer.
    auto block = std::make_shared<LargeBlock>(std::min(expectedSize > 0 ? expectedSize + 1 : kFirstGuessBytes, most));
    std::size_t size = 0;
    while (size < most) {
        if (size == block->capacity) {
            auto grown = std::make_shared<LargeBlock>(std::min(2 * block->capacity, most));
            std::memcpy(grown->bytes, block->bytes, size);
            block = std::move(grown);
        }
        const std::size_t count = readSome(block->bytes + size, block->capacity - size);
        if (count == 0) break;
        size += count;
    }
    const std::string_view bytes(block->bytes, size);
    return SharedBytes(std::move(block), bytes);
}
