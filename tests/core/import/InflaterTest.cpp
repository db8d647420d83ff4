// The decoder on streams built field by field: block kinds, the quiet stops, the three table
// failures, the expansion limit and how output reaches the sink. Valid streams are checked
// against zlib as a control, so a fault in the test's own writer shows up as such.
#include "core/import/Inflater.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/import/DeflateBitWriter.h"
#include "core/import/LimitedByteSink.h"
#include "core/import/ZlibReference.h"
#include "TestFiles.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Decodes in one go with a fresh decoder and sink. The text is returned only if decode() returns,
// so tests that need the output kept before an exception hold their own sink.
std::string inflate(std::string_view stream, std::size_t limitBytes = kMaxEntryBytes) {
    LimitedByteSink sink(limitBytes);
    Inflater().decode(stream, sink);
    return sink.take();
}

// Lengths of `count` symbols, with the listed ones given one length.
std::vector<std::uint8_t> lengthsWith(std::size_t count, std::initializer_list<unsigned> symbols,
                                      std::uint8_t length) {
    std::vector<std::uint8_t> lengths(count, 0);
    for (const unsigned symbol : symbols) lengths[symbol] = length;
    return lengths;
}

// A complete literal/length code of 16 four-bit codes: 'a' to 'l', end of block, lengths 3, 4, 5.
std::vector<std::uint8_t> smallLitLenLengths() {
    // Complete because 16 codes of 4 bits fill the code space exactly: 16 x 1/16 = 1. A symbol
    // added or removed here would make the table over-full or incomplete, and the decoder rejects
    // both.
    return lengthsWith(286, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 256, 257, 258, 259}, 4);
}
// A complete distance code of eight three-bit codes: distances 1 to 12.
std::vector<std::uint8_t> smallDistanceLengths() { return lengthsWith(30, {0, 1, 2, 3, 4, 5, 6, 7}, 3); }

// `total` zero bytes in one fixed block (or spread over `blocks` fixed blocks): a literal, then
// back-references of distance 1.
std::string zerosStream(std::size_t total, std::size_t blocks = 1) {
    DeflateBitWriter w;
    std::size_t left = total;
    for (std::size_t block = 0; block < blocks; ++block) {
        // The last block takes what the division leaves over: 17 bytes over 4 blocks become 4, 4,
        // 4 and 5. Each share must be 1 or at least 4, because one byte goes to the literal and a
        // back-reference makes at least 3.
        std::size_t share = block + 1 == blocks ? left : total / blocks;
        left -= share;
        w.blockHeader(block + 1 == blocks, 1).fixedSymbol(0);
        --share;
        // With 260 bytes left the match takes 257, so that 3 remain for the next; taking 258 would
        // strand 2. From 261 up a full 258 leaves at least 3, and exactly 258 leaves none.
        while (share > 0) {
            // Never leave 1 or 2 bytes, which no back-reference can make.
            const std::size_t length = share >= 261 || share == 258 ? 258 : share > 258 ? share - 3 : share;
            w.fixedMatch(static_cast<unsigned>(length), 1);
            share -= length;
        }
        w.fixedSymbol(256);
    }
    return w.finish();
}

}  // namespace

TEST(Inflater, StoredFixedAndDynamicBlocksExpandLikeZlib) {
    const auto litLen = canonicalCodes(smallLitLenLengths());
    const auto distance = canonicalCodes(smallDistanceLengths());
    DeflateBitWriter w;
    w.storedBlock(false, "stored ");
    w.blockHeader(false, 1).fixedLiterals("fixed").fixedMatch(10, 5).fixedSymbol(256);
    w.blockHeader(true, 2).dynamicHeader(smallLitLenLengths(), smallDistanceLengths());
    for (const char c : std::string("abc")) w.code(litLen[static_cast<unsigned char>(c)]);
    w.match(litLen, distance, 5, 3);   // reaches back into this block
    w.match(litLen, distance, 4, 12);  // and into the fixed one
    w.code(litLen[256]);
    const std::string stream = w.finish();

    // After the literals "fixed", 10 bytes from distance 5 repeat the word twice. "abc" plus 5
    // bytes from distance 3 gives "abcabcab"; 12 bytes back from there lies 4 bytes before the end
    // of the fixed block's output, so the last match copies "ixed".
    const std::string expected = "stored fixedfixedfixedabcabcabixed";
    EXPECT_EQ(zlibInflate(stream), expected);
    EXPECT_EQ(inflate(stream), expected);
}

TEST(Inflater, InputEndingAfterANonFinalBlockIsAWholeStream) {
    DeflateBitWriter w;
    // Neither block has the final bit set, so no block announces the end; running out of input
    // after the second must still give all the output without an exception.
    w.storedBlock(false, "one ").blockHeader(false, 1).fixedLiterals("two").fixedSymbol(256);
    EXPECT_EQ(inflate(w.finish()), "one two");
}

TEST(Inflater, BytesAfterTheFinalBlockAreIgnored) {
    DeflateBitWriter w;
    w.blockHeader(true, 1).fixedLiterals("end").fixedSymbol(256).alignToByte().bits(0xFFFFFF, 24);
    EXPECT_EQ(inflate(w.finish()), "end");
}

TEST(Inflater, ALoneOneBitDistanceCodeDecodes) {
    const auto litLenLengths = smallLitLenLengths();
    // One code of 1 bit fills only half the code space, yet it is accepted for distances. 'a' and
    // then 5 bytes from distance 1 make six letters.
    const auto distanceLengths = lengthsWith(30, {0}, 1);
    const auto litLen = canonicalCodes(litLenLengths);
    const auto distance = canonicalCodes(distanceLengths);
    DeflateBitWriter w;
    w.blockHeader(true, 2).dynamicHeader(litLenLengths, distanceLengths);
    w.code(litLen['a']).match(litLen, distance, 5, 1).code(litLen[256]);
    EXPECT_EQ(zlibInflate(w.finish()), "aaaaaa");
    EXPECT_EQ(inflate(w.finish()), "aaaaaa");
}

TEST(Inflater, ALoneOneBitLiteralLengthCodeDecodes) {
    DeflateBitWriter w;
    w.storedBlock(false, "kept");
    // The only literal/length code is the single bit 0 for end of block, so this block adds
    // nothing and decoding goes on with the next stored block.
    w.blockHeader(false, 2).dynamicHeader(lengthsWith(257, {256}, 1), lengthsWith(1, {0}, 1)).bits(0, 1);
    w.storedBlock(true, " on");
    EXPECT_EQ(inflate(w.finish()), "kept on");
}

TEST(Inflater, MatchesOfEveryDistanceCopyTheRightBytes) {
    // Distances below the copy word, at it and above it, with lengths around it, overlapping or not.
    std::string expected = "0123456789abcdefghijklmnopqrstuvwxyz";
    DeflateBitWriter w;
    w.blockHeader(true, 1).fixedLiterals(expected);
    // The 36 literals let even distance 36 reach existing output.
    for (unsigned distance = 1; distance <= 36; ++distance) {
        for (const unsigned length : {3u, 7u, 8u, 9u, 17u, 258u}) {
            w.fixedMatch(length, distance);
            // One byte at a time models an overlapping match: with distance 1 and length 3 the
            // last byte is repeated three times, each copy reading the one just pushed. Copying
            // the whole range at once would read bytes that do not exist yet.
            for (unsigned i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
        }
    }
    w.fixedSymbol(256);
    EXPECT_EQ(zlibInflate(w.finish()), expected);
    EXPECT_EQ(inflate(w.finish()), expected);
}

struct DamagedStream {
    const char* name;
    std::string stream;
    std::string expected;  // what decoding keeps
};

// Each stream starts with a stored block "kept"; the damage follows.
std::vector<DamagedStream> quietStops() {
    // Returns a new writer for each call, so the cases below can extend the same beginning without
    // affecting each other.
    const auto start = [] {
        DeflateBitWriter w;
        w.storedBlock(false, "kept");
        return w;
    };
    const auto litLen = canonicalCodes(smallLitLenLengths());
    const std::vector<std::uint8_t> noCodeLengths(19, 0);
    std::vector<DamagedStream> cases;

    cases.push_back({"block type 3", start().blockHeader(true, 3).bits(0, 16).finish(), "kept"});
    // The complement of LEN 5 would be 0xFFFA. The five data bytes are there, so the stop comes
    // from the mismatch and not from a lack of input.
    cases.push_back({"stored LEN and NLEN are not complements",
                     start().blockHeader(true, 0).alignToByte().bits(5, 16).bits(5, 16).finish() + "hello",
                     "kept"});
    // LEN is 9 and the lengths agree, but only 8 bytes follow. None of them is expected in the
    // output: a stored block that is cut short adds nothing.
    cases.push_back({"stored block longer than the input",
                     start().blockHeader(true, 0).alignToByte().bits(9, 16).bits(~9u, 16).finish() + "eight...",
                     "kept"});
    cases.push_back({"input ends inside the stored lengths",
                     start().blockHeader(true, 0).alignToByte().bits(9, 16).finish(), "kept"});
    // The 5-bit count field can announce 257 to 288 codes, but the format defines symbols only up
    // to 285, so 286 codes is the most a header may ask for.
    cases.push_back({"287 literal/length codes announced",
                     start().blockHeader(true, 2).dynamicHeader(287, 1, DeflateBitWriter::plainCodeLengthLengths(), {}).finish(),
                     "kept"});
    cases.push_back({"288 literal/length codes announced",
                     start().blockHeader(true, 2).dynamicHeader(288, 1, DeflateBitWriter::plainCodeLengthLengths(), {}).finish(),
                     "kept"});
    cases.push_back({"repeat of the previous length as the first length",
                     start().blockHeader(true, 2).dynamicHeader(257, 1, DeflateBitWriter::plainCodeLengthLengths(), {{16, 0}}).finish(),
                     "kept"});
    // 257 + 1 = 258 lengths are announced. {8} gives one, {18, 127} gives 11 + 127 = 138 zeros and
    // {18, 106} gives 117, which makes 256. {16, 0} then asks for 3 repeats, one more than the 2
    // places left.
    cases.push_back({"repeat of the previous length past the announced lengths",
                     start().blockHeader(true, 2)
                         .dynamicHeader(257, 1, DeflateBitWriter::plainCodeLengthLengths(),
                                        {{8}, {18, 127}, {18, 106}, {16, 0}})
                         .finish(),
                     "kept"});
    cases.push_back({"zero repeat past the announced lengths",
                     start().blockHeader(true, 2)
                         .dynamicHeader(257, 1, DeflateBitWriter::plainCodeLengthLengths(), {{18, 127}, {18, 127}})
                         .finish(),
                     "kept"});
    // All 19 code-length symbols have length 0. A table without any code is a quiet stop, unlike
    // the incomplete tables that throw in UnusableCodeTablesFailWithTheirText.
    cases.push_back({"code-length code without any code",
                     start().blockHeader(true, 2).dynamicHeader(257, 1, noCodeLengths, {}).bits(0, 16).finish(),
                     "kept"});
    cases.push_back({"literal/length code without any code",
                     start().blockHeader(true, 2).dynamicHeader(lengthsWith(257, {}, 0), lengthsWith(1, {0}, 1)).bits(0, 16).finish(),
                     "kept"});
    // The fixed code assigns bit patterns to 286 and 287 although no length belongs to them, so
    // such a symbol can be decoded but not used. The same holds for distance symbols 30 and 31
    // below.
    cases.push_back({"literal/length symbol 286",
                     start().blockHeader(true, 1).fixedLiterals("ab").fixedSymbol(286).fixedSymbol(256).finish(),
                     "keptab"});
    cases.push_back({"literal/length symbol 287",
                     start().blockHeader(true, 1).fixedLiterals("ab").fixedSymbol(287).fixedSymbol(256).finish(),
                     "keptab"});
    cases.push_back({"distance symbol 30",
                     start().blockHeader(true, 1).fixedLiterals("ab").fixedSymbol(257).fixedDistanceSymbol(30).finish(),
                     "keptab"});
    cases.push_back({"distance symbol 31",
                     start().blockHeader(true, 1).fixedLiterals("ab").fixedSymbol(257).fixedDistanceSymbol(31).finish(),
                     "keptab"});
    // Six bytes exist at this point, "kept" and "ab", so distance 6 would be the furthest allowed.
    cases.push_back({"distance one beyond the output",
                     start().blockHeader(true, 1).fixedLiterals("ab").fixedMatch(3, 7).fixedSymbol(256).finish(),
                     "keptab"});
    // The lone distance code is the bit 0. After the length symbol 257 a bit 1 therefore matches
    // nothing, and the 3 bytes of the match are not written.
    cases.push_back({"a bit pattern that matches no code",
                     start().blockHeader(true, 2)
                         .dynamicHeader(smallLitLenLengths(), lengthsWith(30, {0}, 1))
                         .code(litLen['a']).code(litLen['b']).code(litLen[257]).bits(1, 1).finish(),
                     "keptab"});
    // 3 header bits, two 8-bit literals and these 5 bits fill 3 bytes exactly, so no padding
    // follows. Patterns that begin with five ones are 9 bits long in the fixed code, and 4 are
    // missing.
    cases.push_back({"input ends inside a literal code",
                     start().blockHeader(true, 1).fixedLiterals("ab").code({0x1F, 5}).finish(), "keptab"});

    // The input ends exactly where extra bits should follow: six 9-bit literals align the length code.
    DeflateBitWriter lengthCut = start();
    // Byte 0xF0 has a 9-bit fixed code, so 3 header bits, 6 x 9 literal bits and 7 bits for symbol
    // 265 make 64. If the count were not a multiple of 8, padding bits would pass for the missing
    // extra bit.
    lengthCut.blockHeader(true, 1).fixedLiterals("\xF0\xF0\xF0\xF0\xF0\xF0").fixedSymbol(265);
    EXPECT_EQ(lengthCut.bitCount() % 8, 0u);
    cases.push_back({"input ends before a length's extra bits", lengthCut.finish(), "kept\xF0\xF0\xF0\xF0\xF0\xF0"});
    DeflateBitWriter distanceCut = start();
    // The same count here: 3 + 9 + 7 + 5 = 24 bits, and distance symbol 4 needs one extra bit.
    distanceCut.blockHeader(true, 1).fixedLiterals("\xF0").fixedSymbol(257).fixedDistanceSymbol(4);
    EXPECT_EQ(distanceCut.bitCount() % 8, 0u);
    cases.push_back({"input ends before a distance's extra bits", distanceCut.finish(), "kept\xF0"});
    return cases;
}

TEST(Inflater, DamageStopsQuietlyWithTheOutputSoFar) {
    for (const auto& c : quietStops()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inflate(c.stream), c.expected);
    }
}

TEST(Inflater, AReferenceBeforeTheStartOfTheOutputStops) {
    DeflateBitWriter w;
    w.blockHeader(true, 1).fixedMatch(3, 1).fixedSymbol(256);
    EXPECT_EQ(inflate(w.finish()), "");
}

TEST(Inflater, UnusableCodeTablesFailWithTheirText) {
    const auto plain = DeflateBitWriter::plainCodeLengthLengths();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> codeLengthLengths;
        std::vector<std::uint8_t> litLenLengths;
        std::vector<std::uint8_t> distanceLengths;
        std::string failure;
    };
    // The failure depends on how much of the code space is used. Three 1-bit codes take 3 x 1/2
    // and are over-full; four 3-bit codes take 4 x 1/8 and two 2-bit codes 2 x 1/4, which is half.
    // A lone 1-bit code, accepted for distances and for literal/lengths, is refused for the
    // code-length code, and a lone 2-bit distance code is refused too.
    const std::vector<Case> cases = {
        {"incomplete code-length code", lengthsWith(19, {0, 1, 2, 8}, 3), smallLitLenLengths(),
         smallDistanceLengths(), "Incomplete Huffman table"},
        {"code-length code of a lone 1-bit code", lengthsWith(19, {8}, 1), smallLitLenLengths(),
         smallDistanceLengths(), "Incomplete Huffman table"},
        {"over-full code-length code", lengthsWith(19, {0, 4, 8}, 1), smallLitLenLengths(),
         smallDistanceLengths(), "Oversubscribed Huffman table"},
        {"incomplete literal/length code", plain, lengthsWith(257, {'a', 256}, 2), smallDistanceLengths(),
         "Incomplete Huffman table"},
        {"over-full literal/length code", plain, lengthsWith(257, {'a', 'b', 256}, 1), smallDistanceLengths(),
         "Oversubscribed Huffman table"},
        {"incomplete distance code", plain, smallLitLenLengths(), lengthsWith(30, {0}, 2),
         "Incomplete Huffman table"},
        {"over-full distance code", plain, smallLitLenLengths(), lengthsWith(30, {0, 1, 2}, 1),
         "Oversubscribed Huffman table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lengths are sent one symbol each, without repeats, literal/length ones first and
        // distance ones after, as the format orders them.
        std::vector<DeflateBitWriter::CodeLengthSymbol> sequence;
        for (const auto length : c.litLenLengths) sequence.push_back({length});
        for (const auto length : c.distanceLengths) sequence.push_back({length});
        DeflateBitWriter w;
        w.storedBlock(false, "kept").blockHeader(true, 2);
        // Code-length codes other than the plain one can only send the lengths they have codes for.
        if (c.codeLengthLengths != plain) sequence.assign(1, {8});
        w.dynamicHeader(static_cast<unsigned>(c.litLenLengths.size()),
                        static_cast<unsigned>(c.distanceLengths.size()), c.codeLengthLengths, sequence);
        LimitedByteSink sink;
        try {
            Inflater().decode(w.finish(), sink);
            ADD_FAILURE() << "no failure";
        } catch (const DeflateFormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.failure);
        }
        EXPECT_EQ(sink.take(), "kept") << "output before the failure reaches the sink";
    }
}

TEST(Inflater, ExactlyTheLimitIsAcceptedAndOneByteMoreRefused) {
    struct Case {
        const char* name;
        std::size_t blocks;
    };
    // With 40 blocks each one stays far below the limit, so only a count that runs across blocks
    // can refuse the extra byte.
    for (const Case c : {Case{"one block", 1}, Case{"many blocks", 40}}) {
        SCOPED_TRACE(c.name);
        const std::string output = inflate(zerosStream(kMaxEntryBytes, c.blocks));
        EXPECT_EQ(output.size(), kMaxEntryBytes);
        EXPECT_EQ(output.find_first_not_of('\0'), std::string::npos);
        LimitedByteSink sink;
        EXPECT_THROW(Inflater().decode(zerosStream(kMaxEntryBytes + 1, c.blocks), sink), ExpansionLimitExceeded);
        EXPECT_LE(sink.size(), kMaxEntryBytes);
    }
}

TEST(Inflater, EveryKindOfOutputIsCountedAgainstTheLimit) {
    // A small sink limit: stored bytes, literals and back-references each reach it exactly.
    const std::string text(1000, 'x');
    DeflateBitWriter stored, literals, matches;
    stored.storedBlock(true, text);
    literals.blockHeader(true, 1).fixedLiterals(text).fixedSymbol(256);
    matches.blockHeader(true, 1).fixedLiterals("x");
    // One literal, 3 x 258 and 225 add up to 1 + 774 + 225 = 1000 bytes, the length of `text`.
    for (int i = 0; i < 3; ++i) matches.fixedMatch(258, 1);
    matches.fixedMatch(225, 1).fixedSymbol(256);
    for (const auto& [name, stream] : {std::pair{"stored", stored.finish()}, std::pair{"literals", literals.finish()},
                                       std::pair{"matches", matches.finish()}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(inflate(stream, 1000), text);
        EXPECT_THROW(inflate(stream, 999), ExpansionLimitExceeded);
    }
}

TEST(Inflater, LargeOutputReachesTheSinkInFewLargeChunks) {
    // 3 MiB over 24 blocks: handed over after the blocks that pass the threshold, and at the end.
    DeflateBitWriter w;
    std::string expected;
    for (int block = 0; block < 24; ++block) {
        // A different letter for each block, 'a' to 'x', makes lost, repeated or swapped chunks
        // visible in the comparison.
        const char letter = static_cast<char>('a' + block);
        w.blockHeader(block == 23, 1).fixedLiterals(std::string(1, letter));
        for (int match = 0; match < 508; ++match) w.fixedMatch(258, 1);
        w.fixedSymbol(256);
        expected.append(1 + 508 * 258, letter);
    }
    LimitedByteSink sink;
    Inflater().decode(w.finish(), sink);
    EXPECT_GE(sink.chunkCount(), 2u);
    EXPECT_LE(sink.chunkCount(), 3u);
    EXPECT_EQ(sink.take(), expected);
}

TEST(Inflater, OneLongBlockIsHandedOverAtItsEnd) {
    LimitedByteSink sink;
    // About as much output as in the test above, but in one block, arrives as one chunk: output is
    // handed over between blocks and not within one.
    Inflater().decode(zerosStream(3 * kMiB), sink);
    EXPECT_EQ(sink.chunkCount(), 1u);
    EXPECT_EQ(sink.take(), std::string(3 * kMiB, '\0'));
}

TEST(Inflater, EveryPrefixOfAGoodStreamGivesAPrefixOfItsOutput) {
    const std::string midsummer = readFileBytes(corpusPath("deflate/wuffs-midsummer.txt.deflate"));
    const std::string mixed = readFileBytes(corpusPath("deflate/here-stored-fixed-dynamic.deflate"));
    const std::string text = readFileBytes(corpusPath("deflate/wuffs-pi.txt.out")).substr(0, 10000);
    const std::string flushed = zlibDeflate(text, {.level = 6}, 3000, Z_SYNC_FLUSH);
    for (const std::string* stream : {&midsummer, &mixed, &flushed}) {
        const std::string full = inflate(*stream);
        for (std::size_t length = 0; length < stream->size(); ++length) {
            SCOPED_TRACE(length);
            try {
                const std::string part = inflate(std::string_view(*stream).substr(0, length));
                ASSERT_LE(part.size(), full.size());
                ASSERT_EQ(part, full.substr(0, part.size()));
            } catch (const DeflateFormatError&) {
                // A cut header may leave an unusable code table: a typed failure is fine.
            }
        }
    }
}

TEST(Inflater, DecodingAddsToWhatTheSinkAlreadyHolds) {
    LimitedByteSink sink(10);
    // The limit covers what the sink holds before decoding: 5 + 5 = 10 bytes fit, while 5 + 6 = 11
    // below do not.
    sink.append("12345");
    DeflateBitWriter w;
    w.storedBlock(true, "67890");
    Inflater().decode(w.finish(), sink);
    EXPECT_EQ(sink.take(), "1234567890");

    LimitedByteSink full(10);
    full.append("12345");
    DeflateBitWriter over;
    over.storedBlock(true, "678901");
    EXPECT_THROW(Inflater().decode(over.finish(), full), ExpansionLimitExceeded);
}
