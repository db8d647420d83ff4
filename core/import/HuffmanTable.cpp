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

HuffmanTable::HuffmanTable(std::span<const std::uint8_t> codeLengths, IncompleteCode rule) {
    rebuild(codeLengths, rule);
}

void HuffmanTable::rebuild(std::span<const std::uint8_t> codeLengths, IncompleteCode rule) {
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
    if (incomplete) {
        std::fill(entries_.begin(), entries_.end(), 0);
    }

    // Canonical order: shorter codes first, and by symbol within one length.
    std::array<std::uint32_t, kMaxCodeBits + 2> nextCode{};
    for (unsigned length = 1; length <= longest; ++length) {
        nextCode[length] = (nextCode[length - 1] + codesOfLength[length - 1]) << 1;
    }
    for (std::size_t symbol = 0; symbol < codeLengths.size(); ++symbol) {
        const unsigned length = codeLengths[symbol];
        if (length == 0) {
            continue;
        }
        const std::uint32_t entry = (length << kSymbolBits) | static_cast<std::uint32_t>(symbol);
        const std::size_t stride = std::size_t{1} << length;
        for (std::size_t index = reverseBits(nextCode[length]++, length); index < tableSize;
             index += stride) {
            entries_[index] = entry;
        }
    }
}
