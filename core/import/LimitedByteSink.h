// Destination of one expanded archive entry: collects the decoder's chunks and refuses any chunk
// that would take it past its limit, before the memory is used.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxEntryBytes = 33554432;  // 32 MiB of expanded data per entry

class ExpansionLimitExceeded : public std::runtime_error {
public:
    ExpansionLimitExceeded() : std::runtime_error("ExpansionLimitExceeded") {}
};

class LimitedByteSink {
public:
    explicit LimitedByteSink(std::size_t limitBytes = kMaxEntryBytes);
    // Raises ExpansionLimitExceeded when size() + chunk.size() would exceed the limit; exactly the
    // limit is accepted.
    void append(std::string_view chunk);
    // Room for `expectedBytes` in one piece (never more than the limit), for a caller that knows
    // the size beforehand, such as an archive directory's declared size; only a hint.
    void reserve(std::size_t expectedBytes);
    std::size_t size() const { return bytes_.size(); }
    std::size_t limit() const { return limitBytes_; }
    // How many chunks it has taken; the decoder hands over few, large ones.
    std::size_t chunkCount() const { return chunkCount_; }
    // The collected bytes as one contiguous sequence; the sink is empty afterwards.
    std::string take();

private:
    void growTo(std::size_t room);

    std::size_t limitBytes_;
    std::string bytes_;
    std::size_t chunkCount_ = 0;
};
