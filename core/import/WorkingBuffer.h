// The decoder's output buffer: receives decoded bytes, serves back-references, and hands bytes to
// the sink in large chunks. It is sized against the sink's remaining limit, so neither it nor the
// sink ever holds more than the limit plus the back-reference window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class LimitedByteSink;

class WorkingBuffer {
public:
    static constexpr std::size_t kWindowBytes = 32768;            // longest back-reference
    static constexpr std::size_t kInitialBytes = 32768;           // room before the first growth
    static constexpr std::size_t kFlushThresholdBytes = 1048576;  // hand over beyond the window
    static constexpr std::size_t kFreshBufferBytes = 2097152;     // room after a hand-over
    static_assert(kFreshBufferBytes >= kWindowBytes + kFlushThresholdBytes,
                  "a fresh buffer holds the window and a full flush threshold");

    explicit WorkingBuffer(LimitedByteSink& sink);

    std::uint8_t* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // Bytes written straight into data() are committed by setting the new size.
    void setSize(std::size_t size) { size_ = size; }

    // Makes room for `count` more bytes unless they would take the output past the limit; says
    // whether the room is there. The buffer may move, and for a sink that passes chunks on, hand
    // all but the window over.
    bool makeRoom(std::size_t count);
    // Like makeRoom, but output past the limit raises ExpansionLimitExceeded.
    void requireRoom(std::size_t count);

    // After a block: once the buffer holds the flush threshold beyond the window, hands all but
    // the window to the sink and goes on in a fresh buffer that starts with the window.
    void flushIfLarge();
    // Hands everything not yet handed over to the sink.
    void handOverRest();

private:
    void updateLimit();

    LimitedByteSink& sink_;
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t handedUpTo_ = 0;    // bytes before this index are already in the sink
    std::size_t handedBytes_ = 0;   // everything handed over so far
    std::size_t budgetBytes_ = 0;   // what the sink could still take when decoding began
    std::size_t limitEnd_ = 0;      // the buffer size at which the output reaches the limit
};
