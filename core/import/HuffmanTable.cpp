#include "core/import/HuffmanTable.h"

#include "core/import/Inflater.h"

#include <algorithm>
#include <array>

namespace {

const char* const kInvalidCodeLength = "Invalid Huffman code length";
const char* const kIncompleteTable = "Incomplete Huffman table";
const char* const kOversubscribedTable = "Oversubscribed Huffman table";

std::uint32_t reverseBits(std::uint32_t code, unsigned length) {
    std::uint32_t reversed = 0;
    for (unsigned i = 0; i < length; ++i) {
        reversed = (reversed << 1) | (code & 1);
        code >>= 1;
    }
    return reversed;
}

}  // namespace

HuffmanTable::HuffmanTable() : entries_(1, 0) {}

HuffmanTable::HuffmanTable(std::span<const std::uint8_t> codeLengths, IncompleteCode rule,
                           std::span<const std::uint8_t> extraBits) {
    rebuild(codeLengths, rule, extraBits);
}

void HuffmanTable::rebuild(std::span<const std::uint8_t> codeLengths, IncompleteCode rule,
                           std::span<const std::uint8_t> extraBits) {
    std::array<unsigned, kMaxCodeBits + 1> codesOfLength{};
    unsigned longest = 0;
    for (const std::uint8_t length : codeLengths) {
        if (length > kMaxCodeBits) {
            throw DeflateFormatError(kInvalidCodeLength);
        }
        ++codesOfLength[length];
        longest = std::max<unsigned>(longest, length);
    }
    codesOfLength[0] = 0;

    // Each length doubles the patterns still free and takes one per code of that length.
    int freePatterns = 1;
    for (unsigned length = 1; length <= longest; ++length) {
        freePatterns = 2 * freePatterns - static_cast<int>(codesOfLength[length]);
        if (freePatterns < 0) {
            throw DeflateFormatError(kOversubscribedTable);
        }
    }
    const bool incomplete = freePatterns > 0;
    // A code with no lengths at all is an empty table: decoding with it stops at the first symbol.
    // Beyond that, the code-length code must be complete; the other two may be a lone 1-bit code,
    // which encoders write for a block with a single distance.
    if (incomplete && rule == IncompleteCode::refused && longest > 0) {
        throw DeflateFormatError(kIncompleteTable);
    }
    if (incomplete && rule == IncompleteCode::acceptedWhenOneBit && longest > 1) {
        throw DeflateFormatError(kIncompleteTable);
    }

    const std::size_t tableSize = std::size_t{1} << longest;
    longestCode_ = longest;
    indexMask_ = static_cast<std::uint32_t>(tableSize - 1);
    entries_.resize(tableSize);

    // Symbols in canonical order: shorter codes first, by symbol within one length.
    std::array<std::size_t, kMaxCodeBits + 2> nextOfLength{};
    for (unsigned length = 1; length <= longest; ++length) {
        nextOfLength[length + 1] = nextOfLength[length] + codesOfLength[length];
    }
    sortedSymbols_.resize(nextOfLength[longest + 1]);
    for (std::size_t symbol = 0; symbol < codeLengths.size(); ++symbol) {
        if (codeLengths[symbol] != 0) {
            sortedSymbols_[nextOfLength[codeLengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
        }
    }

    // The table for codes of up to n bits is the table for shorter codes twice over, plus the codes
    // of exactly n bits at their own index; so it grows by doubling, and patterns that no code
    // reaches stay 0 from the one-entry start.
    entries_[0] = 0;
    std::size_t filledSize = 1;
    std::size_t sortedIndex = 0;
    std::uint32_t code = 0;
    for (unsigned length = 1; length <= longest; ++length) {
        std::copy_n(entries_.begin(), filledSize, entries_.begin() + static_cast<std::ptrdiff_t>(filledSize));
        filledSize *= 2;
        code <<= 1;
        for (unsigned i = 0; i < codesOfLength[length]; ++i, ++code) {
            const std::uint16_t symbol = sortedSymbols_[sortedIndex++];
            const unsigned withExtra = length + (symbol < extraBits.size() ? extraBits[symbol] : 0);
            entries_[reverseBits(code, length)] = (withExtra << kWithExtraShift) | (length << kSymbolBits) | symbol;
        }
    }
}
