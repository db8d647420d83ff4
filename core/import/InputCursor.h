// Bit reader over one entry's compressed bytes (a view, never a copy). Bits are taken least
// significant bit first. The 64-bit buffer is refilled with one unaligned load while at least
// eight bytes remain, and byte by byte near the end; bits beyond the input read as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class InputCursor {
public:
    // Input needed for one bulk refill.
    static constexpr std::size_t kBulkLoadBytes = 8;
    // A bulk refill leaves at least this many bits in the buffer.
    static constexpr unsigned kBitsAfterRefill = 56;

    explicit InputCursor(std::string_view bytes)
        : next_(reinterpret_cast<const std::uint8_t*>(bytes.data())), end_(next_ + bytes.size()) {}

    // Bytes not yet taken into the bit buffer.
    std::size_t bytesLeft() const { return static_cast<std::size_t>(end_ - next_); }
    unsigned bitCount() const { return bitCount_; }
    bool hasBits(unsigned count) const { return bitCount_ >= count; }
    // The buffered bits; only the lowest bitCount() are guaranteed, the rest are later input or 0.
    std::uint64_t bits() const { return bits_; }

    // Tops the buffer up to at least 56 bits, or as far as the input goes.
    void refill() {
        if (bytesLeft() >= kBulkLoadBytes) {
            refillBulk();
            return;
        }
        while (bitCount_ <= 56 && next_ != end_) {
            bits_ |= std::uint64_t{*next_++} << bitCount_;
            bitCount_ += 8;
        }
    }

    // refill() for a caller that knows at least kBulkLoadBytes are left: no test, no loop.
    void refillBulk() {
        std::uint64_t word;
        std::memcpy(&word, next_, sizeof word);
        // Bits above bitCount_ already hold the same later input, so OR-ing it again is harmless.
        bits_ |= word << bitCount_;
        next_ += (63 - bitCount_) >> 3;
        bitCount_ |= kBitsAfterRefill;
    }

    void consume(unsigned count) {
        bits_ >>= count;
        bitCount_ -= count;
    }

    // The next `count` bits (at most 32) as a number; the caller has checked hasBits(count).
    std::uint32_t take(unsigned count) {
        const auto value = static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << count) - 1));
        consume(count);
        return value;
    }

    // Puts whole bytes still in the bit buffer back into the input, so that byte-level reads and
    // the "bytes left" test see the true position.
    void returnWholeBytes() {
        next_ -= bitCount_ >> 3;
        bitCount_ &= 7;
        bits_ &= (std::uint64_t{1} << bitCount_) - 1;
    }

    // Drops the rest of a partly read byte; the buffer is empty afterwards.
    void alignToByte() {
        returnWholeBytes();
        bits_ = 0;
        bitCount_ = 0;
    }

    // Byte-level access after alignToByte().
    const std::uint8_t* position() const { return next_; }
    void skipBytes(std::size_t count) { next_ += count; }

private:
    const std::uint8_t* next_;
    const std::uint8_t* end_;
    std::uint64_t bits_ = 0;
    unsigned bitCount_ = 0;
};
