// A canonical Huffman code as a single lookup table, so that a symbol costs one indexed load.
// DEFLATE sends codes least significant bit first, so each code is stored bit-reversed and repeated
// at every index whose low bits equal it: the next L input bits index the table directly.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class HuffmanTable {
public:
    static constexpr unsigned kMaxCodeBits = 15;
    // An entry holds the symbol in its low 16 bits and the code length above them; its top byte
    // holds the code length plus the symbol's extra bits, so a decoder can step over both at once.
    // 0 means that no code reaches the entry.
    static constexpr unsigned kSymbolBits = 16;
    static constexpr unsigned kWithExtraShift = 24;

    // How an incomplete code (one that leaves bit patterns unused) is judged.
    enum class IncompleteCode {
        refused,               // the code-length code: any unused pattern is damage
        acceptedWhenOneBit,    // literal/length and distance codes: encoders emit a lone 1-bit code
    };

    // An empty table: every lookup gives 0.
    HuffmanTable();
    // Raises DeflateFormatError for a length above 15, an over-full code or a refused incomplete one.
    // `extraBits`, when given, holds the number of extra bits that follow each symbol's code.
    HuffmanTable(std::span<const std::uint8_t> codeLengths, IncompleteCode rule,
                 std::span<const std::uint8_t> extraBits = {});

    // Replaces the code, reusing the table's memory.
    void rebuild(std::span<const std::uint8_t> codeLengths, IncompleteCode rule,
                 std::span<const std::uint8_t> extraBits = {});

    unsigned longestCode() const { return longestCode_; }
    std::uint32_t lookup(std::uint64_t bits) const { return entries_[bits & indexMask_]; }

    // For decode loops that keep the table in registers.
    const std::uint32_t* entries() const { return entries_.data(); }
    std::uint32_t indexMask() const { return indexMask_; }

    static unsigned symbol(std::uint32_t entry) { return entry & ((1u << kSymbolBits) - 1); }
    static unsigned codeLength(std::uint32_t entry) { return (entry >> kSymbolBits) & 0xFF; }
    static unsigned lengthWithExtra(std::uint32_t entry) { return entry >> kWithExtraShift; }

private:
    unsigned longestCode_ = 0;
    std::uint32_t indexMask_ = 0;
    std::vector<std::uint32_t> entries_;
    std::vector<std::uint16_t> sortedSymbols_;  // kept between rebuilds, like the entries
};
