#include "core/import/LimitedByteSink.h"

#include <algorithm>
#include <utility>

#include "core/platform/LargeAllocation.h"

LimitedByteSink::LimitedByteSink(std::size_t limitBytes) : limitBytes_(limitBytes) {}

LimitedByteSink::LimitedByteSink(std::size_t limitBytes, ChunkConsumer consumer)
    : limitBytes_(limitBytes), consumer_(std::move(consumer)) {}

void LimitedByteSink::append(std::string_view chunk) {
    if (chunk.size() > limitBytes_ - takenBytes_) {
        throw ExpansionLimitExceeded();
    }
    if (consumer_) {
        if (consumerFailed_) return;
        takenBytes_ += chunk.size();
        ++chunkCount_;
        try {
            consumer_(chunk);
        } catch (...) {
            consumerFailed_ = true;
            throw;
        }
        return;
    }
    const std::size_t needed = bytes_.size() + chunk.size();
    if (needed > bytes_.capacity()) {
        growTo(std::min(std::max(needed, 2 * bytes_.capacity()), limitBytes_));
    }
    bytes_.append(chunk);
    takenBytes_ = bytes_.size();
    ++chunkCount_;
}

void LimitedByteSink::reserve(std::size_t expectedBytes) {
    const std::size_t room = std::min(expectedBytes, limitBytes_);
    if (room > bytes_.capacity()) {
        growTo(room);
    }
}

void LimitedByteSink::growTo(std::size_t room) {
    // std::string::reserve may round a request up to twice the old room, past the limit; a fresh
    // string gets exactly the room asked for.
    std::string grown;
    grown.reserve(room);
    // The room is filled front to back once: huge pages spare most of its first touches.
    adviseLargeFill(grown.data(), grown.capacity());
    grown.append(bytes_);
    bytes_.swap(grown);
}

std::string LimitedByteSink::take() {
    std::string out = std::move(bytes_);
    bytes_.clear();
    takenBytes_ = 0;
    return out;
}
