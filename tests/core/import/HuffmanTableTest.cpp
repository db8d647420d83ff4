#include "core/import/HuffmanTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/import/DeflateBitWriter.h"
#include "core/import/Inflater.h"

namespace {

using Rule = HuffmanTable::IncompleteCode;

std::string failureOf(const std::vector<std::uint8_t>& lengths, Rule rule) {
    try {
        HuffmanTable table(lengths, rule);
    } catch (const DeflateFormatError& error) {
        return error.what();
    }
    return "accepted";
}

// Every index must hold the symbol whose bit-reversed code equals the index's low bits, and 0
// where no code matches.
void expectEveryEntryMatchesItsCode(const HuffmanTable& table, const std::vector<std::uint8_t>& lengths) {
    const auto codes = canonicalCodes(lengths);
    const std::size_t size = std::size_t{1} << table.longestCode();
    for (std::size_t index = 0; index < size; ++index) {
        std::uint32_t expected = 0;
        for (std::size_t symbol = 0; symbol < codes.size(); ++symbol) {
            const auto& code = codes[symbol];
            std::uint32_t reversed = 0;
            for (unsigned bit = 0; bit < code.length; ++bit) reversed |= ((code.bits >> bit) & 1) << (code.length - 1 - bit);
            if (code.length != 0 && (index & ((1u << code.length) - 1)) == reversed)
                expected = (code.length << 24) | (code.length << 16) | static_cast<std::uint32_t>(symbol);
        }
        ASSERT_EQ(table.lookup(index), expected) << "index " << index;
    }
}

}  // namespace

TEST(HuffmanTable, EntriesFollowTheCanonicalCode) {
    // RFC 1951's own example (A..H with lengths 3,3,3,3,3,2,4,4), then a code spanning 1 to 15 bits.
    std::vector<std::uint8_t> spanning(16, 0);
    for (unsigned length = 1; length <= 15; ++length) spanning[length] = static_cast<std::uint8_t>(length);
    spanning[0] = 15;
    for (const auto& lengths : {std::vector<std::uint8_t>{3, 3, 3, 3, 3, 2, 4, 4}, spanning}) {
        const HuffmanTable table(lengths, Rule::refused);
        SCOPED_TRACE(table.longestCode());
        expectEveryEntryMatchesItsCode(table, lengths);
    }
    const auto f = HuffmanTable(std::vector<std::uint8_t>{3, 3, 3, 3, 3, 2, 4, 4}, Rule::refused).lookup(0b0000);
    EXPECT_EQ(HuffmanTable::symbol(f), 5u) << "F has code 00, the only 2-bit code";
    EXPECT_EQ(HuffmanTable::codeLength(f), 2u);
}

TEST(HuffmanTable, UnusableCodesFailWithTheirText) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> lengths;
        Rule rule;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a 16-bit length", {16, 1, 1}, Rule::acceptedWhenOneBit, "Invalid Huffman code length"},
        {"three 1-bit codes", {1, 1, 1}, Rule::acceptedWhenOneBit, "Oversubscribed Huffman table"},
        {"over-full only at 15 bits", std::vector<std::uint8_t>(32769, 15), Rule::acceptedWhenOneBit,
         "Oversubscribed Huffman table"},
        {"incomplete code-length code", {2, 2, 2}, Rule::refused, "Incomplete Huffman table"},
        {"code-length code of a lone 1-bit code", {0, 1}, Rule::refused, "Incomplete Huffman table"},
        {"incomplete 2-bit distance code", {2}, Rule::acceptedWhenOneBit, "Incomplete Huffman table"},
        {"incomplete code of 1 and 15 bits", {1, 15}, Rule::acceptedWhenOneBit, "Incomplete Huffman table"},
        {"a lone 1-bit distance code", {0, 0, 1}, Rule::acceptedWhenOneBit, "accepted"},
        {"no code at all", {0, 0, 0}, Rule::refused, "accepted"},
        {"complete code", {1, 2, 2}, Rule::refused, "accepted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.lengths, c.rule), c.expected);
    }
}

TEST(HuffmanTable, ALoneOneBitCodeLeavesTheOtherPatternEmpty) {
    const HuffmanTable table(std::vector<std::uint8_t>{0, 0, 1}, Rule::acceptedWhenOneBit);
    EXPECT_EQ(table.longestCode(), 1u);
    EXPECT_EQ(HuffmanTable::symbol(table.lookup(0)), 2u);
    EXPECT_EQ(HuffmanTable::codeLength(table.lookup(0)), 1u);
    EXPECT_EQ(table.lookup(1), 0u);
}

TEST(HuffmanTable, EntriesCarryTheCodeLengthPlusExtraBits) {
    const std::vector<std::uint8_t> lengths{2, 2, 2, 2};
    const std::vector<std::uint8_t> extraBits{0, 1, 13, 5};
    const HuffmanTable table(lengths, Rule::refused, extraBits);
    for (unsigned index = 0; index < 4; ++index) {
        const auto entry = table.lookup(index);
        SCOPED_TRACE(HuffmanTable::symbol(entry));
        EXPECT_EQ(HuffmanTable::codeLength(entry), 2u);
        EXPECT_EQ(HuffmanTable::lengthWithExtra(entry), 2u + extraBits[HuffmanTable::symbol(entry)]);
    }
}

TEST(HuffmanTable, NoCodesGiveAnEmptyTable) {
    const HuffmanTable table(std::vector<std::uint8_t>(19, 0), Rule::refused);
    EXPECT_EQ(table.longestCode(), 0u);
    EXPECT_EQ(table.lookup(0), 0u);
    EXPECT_EQ(table.lookup(0xFFFF), 0u);
}

TEST(HuffmanTable, RebuildingReplacesEveryEntry) {
    // A long complete code, then a short incomplete one in the same memory: no stale entries.
    std::vector<std::uint8_t> longCode(16, 0);
    for (unsigned length = 1; length <= 15; ++length) longCode[length] = static_cast<std::uint8_t>(length);
    longCode[0] = 15;
    HuffmanTable table(longCode, Rule::acceptedWhenOneBit);
    const std::vector<std::uint8_t> lone{1, 0};
    table.rebuild(lone, Rule::acceptedWhenOneBit);
    expectEveryEntryMatchesItsCode(table, lone);
    table.rebuild(longCode, Rule::acceptedWhenOneBit);
    expectEveryEntryMatchesItsCode(table, longCode);
}
