// Destination of one expanded archive entry: collects the decoder's chunks and refuses any chunk
// that would take it past its limit, before the memory is used. A sink may instead pass each chunk
// on as it comes, for a reader that takes a part in runs and never holds it whole.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxEntryBytes = 33554432;  // 32 MiB of expanded data per entry

class ExpansionLimitExceeded : public std::runtime_error {
public:
    ExpansionLimitExceeded() : std::runtime_error("ExpansionLimitExceeded") {}
};

// What a passing sink hands each chunk to; the chunk is valid only during the call.
using ChunkConsumer = std::function<void(std::string_view)>;

class LimitedByteSink {
public:
    explicit LimitedByteSink(std::size_t limitBytes = kMaxEntryBytes);
    // A sink that keeps nothing: every chunk goes to `consumer`, still counted against the limit.
    // Once the consumer has failed, later chunks are dropped: the decoder hands over its rest as it
    // unwinds, and the failure stands.
    LimitedByteSink(std::size_t limitBytes, ChunkConsumer consumer);
    // Raises ExpansionLimitExceeded when size() + chunk.size() would exceed the limit; exactly the
    // limit is accepted.
    void append(std::string_view chunk);
    // Whether chunks are passed on; the decoder then hands them over in bounded pieces, also in the
    // middle of a long block.
    bool passesChunksOn() const { return static_cast<bool>(consumer_); }
    // Room for `expectedBytes` in one piece (never more than the limit), for a caller that knows
    // the size beforehand, such as an archive directory's declared size; only a hint.
    void reserve(std::size_t expectedBytes);
    // The bytes taken so far, kept or passed on.
    std::size_t size() const { return takenBytes_; }
    std::size_t limit() const { return limitBytes_; }
    // How many chunks it has taken; the decoder hands over few, large ones.
    std::size_t chunkCount() const { return chunkCount_; }
    // The collected bytes as one contiguous sequence; the sink is empty afterwards.
    std::string take();

private:
    void growTo(std::size_t room);

    std::size_t limitBytes_;
    std::string bytes_;
    std::size_t takenBytes_ = 0;
    std::size_t chunkCount_ = 0;
    ChunkConsumer consumer_;
    bool consumerFailed_ = false;
};
