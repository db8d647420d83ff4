/*
 * Collects decoded bytes in one growing buffer and passes them to the sink in large pieces,
 * keeping the last 32768 bytes for back-references. Writers ask makeRoom or requireRoom first,
 * write through data(), then commit with setSize. handedUpTo_ and handedBytes_ record what the
 * sink already has, and limitEnd_ is derived from them, so it is recomputed after every hand-over.
 */
#include "core/import/WorkingBuffer.h"

#include "core/import/LimitedByteSink.h"

#include <algorithm>
#include <cstring>
#include <string_view>

WorkingBuffer::WorkingBuffer(LimitedByteSink& sink)
    : sink_(sink), budgetBytes_(sink.limit() - sink.size()) {
    updateLimit();
    capacity_ = std::min(kInitialBytes, limitEnd_);
    bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(capacity_);
}

void WorkingBuffer::updateLimit() {
    // With a budget of 3000000 and 1067232 bytes handed over, a buffer restarted at index 0 may
    // grow to 1932768.
    limitEnd_ = handedUpTo_ + (budgetBytes_ - handedBytes_);
}

bool WorkingBuffer::makeRoom(std::size_t count) {
    if (count <= capacity_ - size_) {
        return true;
    }
    // A sink that passes chunks on takes them in the middle of a block too, so that one long block
    // cannot make the buffer grow with the output.
    if (sink_.passesChunksOn()) {
        flushIfLarge();
        if (count <= capacity_ - size_) return true;
    }
    if (count > limitEnd_ - size_) {
        return false;
    }
    // Doubling keeps repeated copying rare. The check above ensures that the cap at limitEnd_
    // still leaves room for count.
    const std::size_t room = std::min(std::max(2 * capacity_, size_ + count), limitEnd_);
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(room);
    std::memcpy(grown.get(), bytes_.get(), size_);
    bytes_ = std::move(grown);
    capacity_ = room;
    return true;
}

void WorkingBuffer::requireRoom(std::size_t count) {
    if (!makeRoom(count)) {
        throw ExpansionLimitExceeded();
    }
}

void WorkingBuffer::flushIfLarge() {
    if (size_ < kWindowBytes + kFlushThresholdBytes) {
        return;
    }
    const std::size_t windowStart = size_ - kWindowBytes;
    sink_.append(std::string_view(reinterpret_cast<const char*>(bytes_.get()) + handedUpTo_,
                                  windowStart - handedUpTo_));
    handedBytes_ += windowStart - handedUpTo_;
    // The window moves to the front of the fresh buffer and is handed over later.
    handedUpTo_ = 0;
    // Must follow both updates above, since the new capacity is taken from limitEnd_.
    updateLimit();

    const std::size_t room = std::min(kFreshBufferBytes, limitEnd_);
    if (room == capacity_) {
        // The capacity already fits, so the allocation is reused.
        std::memmove(bytes_.get(), bytes_.get() + windowStart, kWindowBytes);
    } else {
        auto fresh = std::make_unique_for_overwrite<std::uint8_t[]>(room);
        std::memcpy(fresh.get(), bytes_.get() + windowStart, kWindowBytes);
        bytes_ = std::move(fresh);
        capacity_ = room;
    }
    size_ = kWindowBytes;
}

void WorkingBuffer::handOverRest() {
    if (size_ == handedUpTo_) {
        return;
    }
    sink_.append(std::string_view(reinterpret_cast<const char*>(bytes_.get()) + handedUpTo_,
                                  size_ - handedUpTo_));
    handedBytes_ += size_ - handedUpTo_;
    // The bytes stay in place but count as handed over, so a second call appends nothing.
    handedUpTo_ = size_;
    updateLimit();
}
