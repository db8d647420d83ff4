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
    // An entry holds the code length above these bits and the symbol below them; 0 means no code.
    static constexpr unsigned kSymbolBits = 16;

    // How an incomplete code (one that leaves bit patterns unused) is judged.
    enum class IncompleteCode {
        refused,               // the code-length code: any unused pattern is damage
        acceptedWhenOneBit,    // literal/length and distance codes: encoders emit a lone 1-bit code
    };

    // An empty table: every lookup gives 0.
    HuffmanTable();
    // Raises DeflateFormatError for a length above 15, an over-full code or a refused incomplete one.
    HuffmanTable(std::span<const std::uint8_t> codeLengths, IncompleteCode rule);

    // Replaces the code, reusing the table's memory.
    void rebuild(std::span<const std::uint8_t> codeLengths, IncompleteCode rule);

    unsigned longestCode() const { return longestCode_; }
    std::uint32_t lookup(std::uint64_t bits) const { return entries_[bits & indexMask_]; }

    // For decode loops that keep the table in registers.
    const std::uint32_t* entries() const { return entries_.data(); }
    std::uint32_t indexMask() const { return indexMask_; }

    static unsigned codeLength(std::uint32_t entry) { return entry >> kSymbolBits; }
    static unsigned symbol(std::uint32_t entry) { return entry & ((1u << kSymbolBits) - 1); }

private:
    unsigned longestCode_ = 0;
    std::uint32_t indexMask_ = 0;
    std::vector<std::uint32_t> entries_;
};
