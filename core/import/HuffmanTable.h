// A canonical Huffman code as a lookup table of two levels, so that a symbol costs one indexed load
// and, for the rare long code, a second one. DEFLATE sends codes least significant bit first, so
// each code is stored bit-reversed and repeated at every index whose low bits equal it: the next
// input bits index the table directly. The root table is indexed by the first rootBits() bits;
// a code longer than that leads from its root entry to a subtable indexed by the bits after them.
// Small tables stay in the first-level cache, where one table of 2^15 entries would not.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class HuffmanTable {
public:
    static constexpr unsigned kMaxCodeBits = 15;

    // An entry: the bits to step over (the code plus the symbol's extra bits) in its low byte, the
    // code length in the next byte and the symbol above them. A link to a subtable has its top bit
    // set, the subtable's first index above bit 16 and the subtable's index mask below.
    static constexpr unsigned kSymbolShift = 16;
    static constexpr std::uint32_t kLinkFlag = 0x80000000u;
    // The symbol of an entry that no code reaches; larger than any symbol DEFLATE gives meaning to.
    static constexpr unsigned kNoCodeSymbol = 0x7FFF;

    // How an incomplete code (one that leaves bit patterns unused) is judged.
    enum class IncompleteCode {
        refused,               // the code-length code: any unused pattern is damage
        acceptedWhenOneBit,    // literal/length and distance codes: encoders emit a lone 1-bit code
    };

    // An empty table: every lookup finds no code.
    HuffmanTable();
    // Raises DeflateFormatError for a length above 15, an over-full code or a refused incomplete one.
    // `extraBits`, when given, holds the number of extra bits that follow each symbol's code.
    // `rootBits` (1 to 15) bounds the root table; codes longer than it go to subtables.
    HuffmanTable(std::span<const std::uint8_t> codeLengths, IncompleteCode rule,
                 std::span<const std::uint8_t> extraBits = {}, unsigned rootBits = kMaxCodeBits);

    // Replaces the code, reusing the table's memory.
    void rebuild(std::span<const std::uint8_t> codeLengths, IncompleteCode rule,
                 std::span<const std::uint8_t> extraBits = {}, unsigned rootBits = kMaxCodeBits);

    unsigned longestCode() const { return longestCode_; }
    // The entry of the code that `bits` begin with, through a link where the code is long.
    std::uint32_t lookup(std::uint64_t bits) const {
        const std::uint32_t entry = entries_[bits & rootMask_];
        return isLink(entry) ? followLink(entries_.data(), entry, bits, rootBits_) : entry;
    }

    // For decode loops that keep the table in registers. A table has links only when its longest
    // code exceeds the root bits it was built with, and then its rootBits() are exactly those.
    const std::uint32_t* entries() const { return entries_.data(); }
    std::uint32_t rootMask() const { return rootMask_; }
    unsigned rootBits() const { return rootBits_; }

    static bool isLink(std::uint32_t entry) { return entry >= kLinkFlag; }
    // The subtable entry that `link`, found at the root by the low `rootBits` of `bits`, leads to.
    static std::uint32_t followLink(const std::uint32_t* entries, std::uint32_t link, std::uint64_t bits,
                                    unsigned rootBits) {
        const std::uint32_t first = (link & ~kLinkFlag) >> kSymbolShift;
        return entries[first + ((bits >> rootBits) & (link & 0xFFFFu))];
    }

    // Of an entry that is not a link.
    static unsigned symbol(std::uint32_t entry) { return entry >> kSymbolShift; }
    static bool isNoCode(std::uint32_t entry) { return symbol(entry) == kNoCodeSymbol; }
    static unsigned codeLength(std::uint32_t entry) { return (entry >> 8) & 0xFF; }
    static unsigned lengthWithExtra(std::uint32_t entry) { return entry & 0xFF; }
    // The extra bits of the symbol whose entry was looked up at `bits`.
    static std::uint32_t extraValue(std::uint64_t bits, std::uint32_t entry) {
        return static_cast<std::uint32_t>((bits & ((std::uint64_t{1} << lengthWithExtra(entry)) - 1)) >>
                                          codeLength(entry));
    }

private:
    void fillSubtables(std::span<const std::uint8_t> extraBits, std::uint32_t code, std::size_t sortedIndex);

    unsigned longestCode_ = 0;
    unsigned rootBits_ = 0;
    std::uint32_t rootMask_ = 0;
    std::array<unsigned, kMaxCodeBits + 1> codesOfLength_{};
    std::vector<std::uint32_t> entries_;
    std::vector<std::uint16_t> sortedSymbols_;  // kept between rebuilds, like the entries
};
