#include "core/import/LimitedByteSink.h"

#include <algorithm>
#include <utility>

LimitedByteSink::LimitedByteSink(std::size_t limitBytes) : limitBytes_(limitBytes) {}

void LimitedByteSink::append(std::string_view chunk) {
    if (chunk.size() > limitBytes_ - bytes_.size()) {
        throw ExpansionLimitExceeded();
    }
    const std::size_t needed = bytes_.size() + chunk.size();
    if (needed > bytes_.capacity()) {
        // Grow by doubling, but never reserve past the limit: std::string::reserve may round a
        // request up to twice the old room, so the exact room is set on a fresh string.
        const std::size_t room = std::min(std::max(needed, 2 * bytes_.capacity()), limitBytes_);
        std::string grown;
        grown.reserve(room);
        grown.append(bytes_);
        bytes_.swap(grown);
    }
    bytes_.append(chunk);
    ++chunkCount_;
}

std::string LimitedByteSink::take() {
    std::string out = std::move(bytes_);
    bytes_.clear();
    return out;
}
