#include "core/import/HuffmanTable.h"

#include "core/import/Inflater.h"

#include <algorithm>

namespace {

const char* const kInvalidCodeLength = "Invalid Huffman code length";
const char* const kIncompleteTable = "Incomplete Huffman table";
const char* const kOversubscribedTable = "Oversubscribed Huffman table";

constexpr std::uint32_t kNoCodeEntry = std::uint32_t{HuffmanTable::kNoCodeSymbol} << HuffmanTable::kSymbolShift;

std::uint32_t reverseBits(std::uint32_t code, unsigned length) {
    std::uint32_t reversed = 0;
    for (unsigned i = 0; i < length; ++i) {
        reversed = (reversed << 1) | (code & 1);
        code >>= 1;
    }
    return reversed;
}

std::uint32_t entryOf(unsigned symbol, unsigned length, std::span<const std::uint8_t> extraBits) {
    const unsigned withExtra = length + (symbol < extraBits.size() ? extraBits[symbol] : 0);
    return (std::uint32_t{symbol} << HuffmanTable::kSymbolShift) | (length << 8) | withExtra;
}

}  // namespace

HuffmanTable::HuffmanTable() : entries_(1, kNoCodeEntry) {}

HuffmanTable::HuffmanTable(std::span<const std::uint8_t> codeLengths, IncompleteCode rule,
                           std::span<const std::uint8_t> extraBits, unsigned rootBits) {
    rebuild(codeLengths, rule, extraBits, rootBits);
}

void HuffmanTable::rebuild(std::span<const std::uint8_t> codeLengths, IncompleteCode rule,
                           std::span<const std::uint8_t> extraBits, unsigned rootBits) {
    codesOfLength_.fill(0);
    unsigned longest = 0;
    for (const std::uint8_t length : codeLengths) {
        if (length > kMaxCodeBits) {
            throw DeflateFormatError(kInvalidCodeLength);
        }
        ++codesOfLength_[length];
        longest = std::max<unsigned>(longest, length);
    }
    codesOfLength_[0] = 0;

    // Each length doubles the patterns still free and takes one per code of that length.
    int freePatterns = 1;
    for (unsigned length = 1; length <= longest; ++length) {
        freePatterns = 2 * freePatterns - static_cast<int>(codesOfLength_[length]);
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

    longestCode_ = longest;
    rootBits_ = std::min(longest, rootBits);
    const std::size_t rootSize = std::size_t{1} << rootBits_;
    rootMask_ = static_cast<std::uint32_t>(rootSize - 1);
    entries_.resize(rootSize);

    // Symbols in canonical order: shorter codes first, by symbol within one length.
    std::array<std::size_t, kMaxCodeBits + 2> nextOfLength{};
    for (unsigned length = 1; length <= longest; ++length) {
        nextOfLength[length + 1] = nextOfLength[length] + codesOfLength_[length];
    }
    sortedSymbols_.resize(nextOfLength[longest + 1]);
    for (std::size_t symbol = 0; symbol < codeLengths.size(); ++symbol) {
        if (codeLengths[symbol] != 0) {
            sortedSymbols_[nextOfLength[codeLengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
        }
    }

    // The root for codes of up to n bits is the root for shorter codes twice over, plus the codes
    // of exactly n bits at their own index; so it grows by doubling, and patterns that no code
    // reaches keep the no-code entry of the one-entry start.
    entries_[0] = kNoCodeEntry;
    std::size_t filledSize = 1;
    std::size_t sortedIndex = 0;
    std::uint32_t code = 0;
    for (unsigned length = 1; length <= rootBits_; ++length) {
        std::copy_n(entries_.begin(), filledSize, entries_.begin() + static_cast<std::ptrdiff_t>(filledSize));
        filledSize *= 2;
        code <<= 1;
        for (unsigned i = 0; i < codesOfLength_[length]; ++i, ++code) {
            entries_[reverseBits(code, length)] = entryOf(sortedSymbols_[sortedIndex++], length, extraBits);
        }
    }
    if (longest > rootBits_) {
        fillSubtables(extraBits, code, sortedIndex);
    }
}

// The codes longer than the root: those that share their first rootBits_ bits (a root index) are
// neighbours in canonical order, and each such group gets one subtable, as deep as its longest
// code. Only a complete code is this long, so every subtable entry is reached by a code.
void HuffmanTable::fillSubtables(std::span<const std::uint8_t> extraBits, std::uint32_t code,
                                 std::size_t sortedIndex) {
    std::array<unsigned, kMaxCodeBits + 1> codesLeft = codesOfLength_;
    std::uint32_t currentPrefix = ~std::uint32_t{0};
    std::size_t subtableStart = 0;
    unsigned subtableBits = 0;
    for (unsigned length = rootBits_ + 1; length <= longestCode_; ++length) {
        code <<= 1;
        for (; codesLeft[length] > 0; --codesLeft[length], ++code) {
            const unsigned beyondRoot = length - rootBits_;
            const std::uint32_t prefix = code >> beyondRoot;
            if (prefix != currentPrefix) {
                // Deep enough that the codes still to come fill it: they fill the group first.
                subtableBits = beyondRoot;
                unsigned filled = codesLeft[length];
                while (filled < (1u << subtableBits)) {
                    ++subtableBits;
                    filled = 2 * filled + codesLeft[rootBits_ + subtableBits];
                }
                subtableStart = entries_.size();
                entries_.resize(subtableStart + (std::size_t{1} << subtableBits));
                entries_[reverseBits(prefix, rootBits_)] =
                    kLinkFlag | static_cast<std::uint32_t>(subtableStart << kSymbolShift) | ((1u << subtableBits) - 1);
                currentPrefix = prefix;
            }
            const std::uint32_t entry = entryOf(sortedSymbols_[sortedIndex++], length, extraBits);
            const std::size_t step = std::size_t{1} << beyondRoot;
            const std::size_t end = subtableStart + (std::size_t{1} << subtableBits);
            for (std::size_t index = subtableStart + reverseBits(code & (step - 1), beyondRoot); index < end;
                 index += step) {
                entries_[index] = entry;
            }
        }
    }
}
