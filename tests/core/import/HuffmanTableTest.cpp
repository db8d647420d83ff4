/*
 * Checks the decoder's Huffman table against codes worked out separately by canonicalCodes, so an
 * error in the table's own code assignment cannot hide itself. Two builders supply complete sets
 * of code lengths, and a shared helper looks up every bit pattern of the longest code's width and
 * compares the entry found with the expected symbol and length. The other tests cover rejected and
 * empty codes, extra bits, links to subtables and rebuilding in place. Each test builds its own
 * tables, so they can run in any order.
 */
#include "core/import/HuffmanTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/import/DeflateBitWriter.h"
#include "core/import/Inflater.h"

namespace {

using Rule = HuffmanTable::IncompleteCode;

// Turns the constructor's outcome into a string so that a case table can compare it. Only
// DeflateFormatError is caught; an exception of another type escapes and fails the test.
std::string failureOf(const std::vector<std::uint8_t>& lengths, Rule rule) {
    try {
        HuffmanTable table(lengths, rule);
    } catch (const DeflateFormatError& error) {
        return error.what();
    }
    return "accepted";
}

// Every bit pattern must find the symbol whose bit-reversed code equals its low bits, and no code
// where none matches: through the root alone, or through a link to a subtable.
void expectEveryEntryMatchesItsCode(const HuffmanTable& table, const std::vector<std::uint8_t>& lengths) {
    const auto codes = canonicalCodes(lengths);
    // The longest code's width covers every distinct pattern. An empty code has width 0, which
    // leaves the single index 0.
    const std::size_t size = std::size_t{1} << table.longestCode();
    for (std::size_t index = 0; index < size; ++index) {
        const std::uint32_t entry = table.lookup(index);
        // A lookup has to end at a symbol or at no code; a link must already have been followed.
        ASSERT_FALSE(HuffmanTable::isLink(entry)) << "index " << index;
        bool found = false;
        for (std::size_t symbol = 0; symbol < codes.size(); ++symbol) {
            const auto& code = codes[symbol];
            std::uint32_t reversed = 0;
            // Codes are stored most significant bit first, but the first bit of the stream sits in
            // bit 0 of the index. The code 110 therefore becomes 011.
            for (unsigned bit = 0; bit < code.length; ++bit) reversed |= ((code.bits >> bit) & 1) << (code.length - 1 - bit);
            // Only the low code.length bits are compared, so a 2-bit code in a 4-bit table must
            // match at four indexes. Symbols of length 0 are skipped, since their empty mask would
            // match every index.
            if (code.length != 0 && (index & ((1u << code.length) - 1)) == reversed) {
                found = true;
                ASSERT_EQ(HuffmanTable::symbol(entry), symbol) << "index " << index;
                ASSERT_EQ(HuffmanTable::codeLength(entry), code.length) << "index " << index;
                // Holds only for tables built without extra bits, so callers must not pass extra
                // bits to the table.
                ASSERT_EQ(HuffmanTable::lengthWithExtra(entry), code.length) << "index " << index;
            }
        }
        if (!found) {
            ASSERT_TRUE(HuffmanTable::isNoCode(entry)) << "index " << index;
        }
    }
}

// A complete code spanning 1 to 15 bits.
std::vector<std::uint8_t> spanningLengths() {
    std::vector<std::uint8_t> lengths(16, 0);
    for (unsigned length = 1; length <= 15; ++length) lengths[length] = static_cast<std::uint8_t>(length);
    // Lengths 1 to 15 leave exactly one 15-bit code free, since 1/2 + 1/4 + ... + 1/32768 falls
    // short of 1 by 1/32768. Symbol 0 takes it and makes the code complete.
    lengths[0] = 15;
    return lengths;
}

// A complete code of 286 symbols with lengths from 4 to 15 bits, in a scattered order.
std::vector<std::uint8_t> manyLengths() {
    std::vector<std::uint8_t> lengths;
    // Pairs of length and count. The code is complete because the counts weighted by 2^(15 -
    // length) add up to 32768: 6 * 2048 + 4 * 512 + 42 * 256 and so on. Changing one count alone
    // breaks this.
    const std::pair<unsigned, unsigned> countsOfLength[] = {{4, 6},   {6, 4},   {7, 42},  {8, 39},
                                                           {9, 13},  {10, 6},  {11, 84}, {12, 25},
                                                           {13, 5},  {14, 38}, {15, 24}};
    for (const auto& [length, count] : countsOfLength) lengths.insert(lengths.end(), count, static_cast<std::uint8_t>(length));
    // Swapping only reorders the lengths, so the counts stay as they are and the code stays
    // complete.
    for (std::size_t i = 0; i < lengths.size(); ++i) std::swap(lengths[i], lengths[(i * 97) % lengths.size()]);
    return lengths;
}

}  // namespace

TEST(HuffmanTable, EntriesFollowTheCanonicalCode) {
    // RFC 1951's own example (A..H with lengths 3,3,3,3,3,2,4,4), a code spanning 1 to 15 bits and a
    // literal/length-sized one, each with roots from one level for all to a single bit.
    const std::vector<std::uint8_t> example{3, 3, 3, 3, 3, 2, 4, 4};
    for (const auto& lengths : {example, spanningLengths(), manyLengths()}) {
        for (const unsigned rootBits : {15u, 11u, 8u, 3u, 1u}) {
            const HuffmanTable table(lengths, Rule::acceptedWhenOneBit, {}, rootBits);
            SCOPED_TRACE(std::to_string(table.longestCode()) + " bits, root " + std::to_string(rootBits));
            // The root never gets wider than the longest code: the example's 4-bit code asked for
            // 15 root bits gets 4.
            EXPECT_EQ(table.rootBits(), std::min(rootBits, table.longestCode()));
            expectEveryEntryMatchesItsCode(table, lengths);
        }
    }
    const auto f = HuffmanTable(example, Rule::refused).lookup(0b0000);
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
    // The boundaries matter here. 32769 codes of 15 bits are one more than the 32768 that fit, and
    // three 2-bit codes leave one of four patterns unused. A lone code is excused only under
    // acceptedWhenOneBit and only at one bit, while a code without symbols passes even under
    // refused.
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
    // The only symbol gets code 0, so pattern 1 belongs to nothing and must read as no code.
    const HuffmanTable table(std::vector<std::uint8_t>{0, 0, 1}, Rule::acceptedWhenOneBit);
    EXPECT_EQ(table.longestCode(), 1u);
    EXPECT_EQ(HuffmanTable::symbol(table.lookup(0)), 2u);
    EXPECT_EQ(HuffmanTable::codeLength(table.lookup(0)), 1u);
    EXPECT_TRUE(HuffmanTable::isNoCode(table.lookup(1)));
}

TEST(HuffmanTable, EntriesCarryTheCodeLengthPlusExtraBits) {
    const std::vector<std::uint8_t> lengths{2, 2, 2, 2};
    const std::vector<std::uint8_t> extraBits{0, 1, 13, 5};
    const HuffmanTable table(lengths, Rule::refused, extraBits);
    for (unsigned index = 0; index < 4; ++index) {
        const auto entry = table.lookup(index);
        SCOPED_TRACE(HuffmanTable::symbol(entry));
        EXPECT_EQ(HuffmanTable::codeLength(entry), 2u);
        // Symbol 2, for example, has a 2-bit code and 13 extra bits, which gives 15.
        EXPECT_EQ(HuffmanTable::lengthWithExtra(entry), 2u + extraBits[HuffmanTable::symbol(entry)]);
    }
    // The extra bits follow the code: symbol 2 (code 10, sent as bits 0 then 1) and 13 bits of 0x1ABC.
    const std::uint64_t bits = (std::uint64_t{0x1ABC} << 2) | 0b01;
    const auto entry = table.lookup(bits);
    ASSERT_EQ(HuffmanTable::symbol(entry), 2u);
    EXPECT_EQ(HuffmanTable::extraValue(bits, entry), 0x1ABCu);
}

TEST(HuffmanTable, LongCodesCarryTheirExtraBitsThroughALink) {
    // Symbol 15 of the spanning code has a 15-bit code, beyond an 8-bit root.
    std::vector<std::uint8_t> extraBits(16, 0);
    extraBits[15] = 13;
    const auto lengths = spanningLengths();
    const HuffmanTable table(lengths, Rule::refused, extraBits, 8);
    // Symbol 15 gets the last code, fifteen ones, so its low 8 bits select root entry 0xFF.
    const HuffmanCode code = canonicalCodes(lengths)[15];
    std::uint64_t reversed = 0;
    for (unsigned bit = 0; bit < code.length; ++bit) reversed |= std::uint64_t{(code.bits >> bit) & 1} << (code.length - 1 - bit);
    const std::uint64_t bits = (std::uint64_t{0x0F0F} << 15) | reversed;
    // The root entry is read directly because lookup would already have followed the link.
    EXPECT_TRUE(HuffmanTable::isLink(table.entries()[bits & table.rootMask()]));
    const auto entry = table.lookup(bits);
    EXPECT_EQ(HuffmanTable::symbol(entry), 15u);
    // 15 code bits plus 13 extra bits; the total must survive the step through the subtable.
    EXPECT_EQ(HuffmanTable::lengthWithExtra(entry), 28u);
    EXPECT_EQ(HuffmanTable::extraValue(bits, entry), 0x0F0Fu);
}

TEST(HuffmanTable, NoCodesGiveAnEmptyTable) {
    const HuffmanTable table(std::vector<std::uint8_t>(19, 0), Rule::refused);
    EXPECT_EQ(table.longestCode(), 0u);
    EXPECT_TRUE(HuffmanTable::isNoCode(table.lookup(0)));
    // Set bits in the input must not lead outside a table whose longest code is 0 bits.
    EXPECT_TRUE(HuffmanTable::isNoCode(table.lookup(0xFFFF)));
}

TEST(HuffmanTable, RebuildingReplacesEveryEntry) {
    // A long complete code, then a short incomplete one in the same memory, and back, with and
    // without subtables: no stale entries or links.
    for (const unsigned rootBits : {15u, 8u}) {
        SCOPED_TRACE(rootBits);
        HuffmanTable table(spanningLengths(), Rule::acceptedWhenOneBit, {}, rootBits);
        const std::vector<std::uint8_t> lone{1, 0};
        // The table shrinks from 15-bit codes to one 1-bit code. Pattern 1 has to become no code,
        // where an entry or link left from the spanning code would show up.
        table.rebuild(lone, Rule::acceptedWhenOneBit, {}, rootBits);
        expectEveryEntryMatchesItsCode(table, lone);
        table.rebuild(manyLengths(), Rule::acceptedWhenOneBit, {}, rootBits);
        expectEveryEntryMatchesItsCode(table, manyLengths());
        table.rebuild(spanningLengths(), Rule::acceptedWhenOneBit, {}, rootBits);
        expectEveryEntryMatchesItsCode(table, spanningLengths());
    }
}
