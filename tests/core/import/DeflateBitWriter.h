// Builds DEFLATE streams field by field for decoder tests. Header fields and extra bits go least
// significant bit first; Huffman codes go most significant bit first, as RFC 1951 packs them.
// Codes are computed here from code lengths, independently of the decoder's tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HuffmanCode {
    std::uint32_t bits = 0;  // most significant bit first
    unsigned length = 0;     // 0: the symbol has no code
};

// The canonical code of RFC 1951: shorter codes first, by symbol within one length.
inline std::vector<HuffmanCode> canonicalCodes(const std::vector<std::uint8_t>& lengths) {
    unsigned countOfLength[16] = {};
    for (const auto length : lengths) ++countOfLength[length];
    countOfLength[0] = 0;
    std::uint32_t next[17] = {};
    for (unsigned length = 1; length <= 16; ++length)
        next[length] = (next[length - 1] + countOfLength[length - 1]) << 1;
    std::vector<HuffmanCode> codes(lengths.size());
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0) codes[symbol] = {next[lengths[symbol]]++, lengths[symbol]};
    return codes;
}

class DeflateBitWriter {
public:
    // A field of `count` bits, least significant bit first.
    DeflateBitWriter& bits(std::uint32_t value, unsigned count) {
        pending_ |= std::uint64_t{value & ((std::uint64_t{1} << count) - 1)} << pendingCount_;
        pendingCount_ += count;
        bitCount_ += count;
        for (; pendingCount_ >= 8; pendingCount_ -= 8, pending_ >>= 8) bytes_.push_back(static_cast<char>(pending_));
        return *this;
    }
    // A Huffman code, most significant bit first.
    DeflateBitWriter& code(HuffmanCode code) {
        std::uint32_t reversed = 0;
        for (unsigned i = 0; i < code.length; ++i) reversed |= ((code.bits >> i) & 1) << (code.length - 1 - i);
        return bits(reversed, code.length);
    }
    DeflateBitWriter& blockHeader(bool isFinal, unsigned type) { return bits(isFinal, 1).bits(type, 2); }

    // A whole stored block: header, padding to the byte, LEN, NLEN and the bytes.
    DeflateBitWriter& storedBlock(bool isFinal, std::string_view data) {
        blockHeader(isFinal, 0).alignToByte();
        const auto length = static_cast<std::uint32_t>(data.size());
        bits(length, 16).bits(~length & 0xFFFF, 16);
        for (const char c : data) bits(static_cast<std::uint8_t>(c), 8);
        return *this;
    }

    // Symbols of the fixed literal/length and distance codes.
    DeflateBitWriter& fixedSymbol(unsigned symbol) {
        if (symbol < 144) return code({0x30 + symbol, 8});
        if (symbol < 256) return code({0x190 + symbol - 144, 9});
        if (symbol < 280) return code({symbol - 256, 7});
        return code({0xC0 + symbol - 280, 8});
    }
    DeflateBitWriter& fixedDistanceSymbol(unsigned symbol) { return code({symbol, 5}); }
    DeflateBitWriter& fixedLiterals(std::string_view text) {
        for (const char c : text) fixedSymbol(static_cast<std::uint8_t>(c));
        return *this;
    }
    // A back-reference in the fixed code.
    DeflateBitWriter& fixedMatch(unsigned length, unsigned distance) {
        const auto [lengthSymbol, lengthExtra, lengthExtraBits] = lengthCodeOf(length);
        fixedSymbol(lengthSymbol).bits(lengthExtra, lengthExtraBits);
        const auto [distanceSymbol, distanceExtra, distanceExtraBits] = distanceCodeOf(distance);
        return fixedDistanceSymbol(distanceSymbol).bits(distanceExtra, distanceExtraBits);
    }
    // A back-reference in a dynamic code.
    DeflateBitWriter& match(const std::vector<HuffmanCode>& litLen,
                            const std::vector<HuffmanCode>& distance, unsigned length,
                            unsigned distanceBytes) {
        const auto [lengthSymbol, lengthExtra, lengthExtraBits] = lengthCodeOf(length);
        code(litLen[lengthSymbol]).bits(lengthExtra, lengthExtraBits);
        const auto [distanceSymbol, distanceExtra, distanceExtraBits] = distanceCodeOf(distanceBytes);
        return code(distance[distanceSymbol]).bits(distanceExtra, distanceExtraBits);
    }

    // A dynamic block's header: the three counts, all 19 code-length code lengths (given by symbol,
    // sent in the format's order), then the code-length symbols with their extra bits.
    struct CodeLengthSymbol {
        unsigned symbol;
        std::uint32_t extra = 0;
    };
    DeflateBitWriter& dynamicHeader(unsigned litLenCount, unsigned distanceCount,
                                    const std::vector<std::uint8_t>& codeLengthLengths,
                                    const std::vector<CodeLengthSymbol>& sequence) {
        static const unsigned order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        bits(litLenCount - 257, 5).bits(distanceCount - 1, 5).bits(19 - 4, 4);
        for (const unsigned symbol : order) bits(codeLengthLengths[symbol], 3);
        const auto codes = canonicalCodes(codeLengthLengths);
        for (const auto& [symbol, extra] : sequence) {
            code(codes[symbol]);
            if (symbol == 16) bits(extra, 2);
            if (symbol == 17) bits(extra, 3);
            if (symbol == 18) bits(extra, 7);
        }
        return *this;
    }
    // A complete code-length code over all 19 symbols: 3 to 15 get 4 bits, the rest 5.
    static std::vector<std::uint8_t> plainCodeLengthLengths() {
        std::vector<std::uint8_t> lengths(19, 4);
        for (const unsigned symbol : {0, 1, 2, 16, 17, 18}) lengths[symbol] = 5;
        return lengths;
    }
    // A well-formed header that sends every length as itself.
    DeflateBitWriter& dynamicHeader(const std::vector<std::uint8_t>& litLenLengths,
                                    const std::vector<std::uint8_t>& distanceLengths) {
        std::vector<CodeLengthSymbol> sequence;
        for (const auto length : litLenLengths) sequence.push_back({length});
        for (const auto length : distanceLengths) sequence.push_back({length});
        return dynamicHeader(static_cast<unsigned>(litLenLengths.size()),
                             static_cast<unsigned>(distanceLengths.size()), plainCodeLengthLengths(),
                             sequence);
    }

    DeflateBitWriter& alignToByte() { return bits(0, (8 - bitCount_ % 8) % 8); }
    std::size_t bitCount() const { return bitCount_; }
    // The stream so far, its last byte padded with zero bits.
    std::string finish() const {
        std::string out = bytes_;
        if (pendingCount_ != 0) out.push_back(static_cast<char>(pending_));
        return out;
    }

    struct SymbolAndExtra {
        unsigned symbol;
        std::uint32_t extra;
        unsigned extraBits;
    };
    static SymbolAndExtra lengthCodeOf(unsigned length) {
        static const unsigned base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const unsigned extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        unsigned i = 28;
        while (base[i] > length) --i;
        return {257 + i, length - base[i], extra[i]};
    }
    static SymbolAndExtra distanceCodeOf(unsigned distance) {
        static const unsigned base[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                        33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        unsigned i = 29;
        while (base[i] > distance) --i;
        return {i, distance - base[i], i < 4 ? 0 : i / 2 - 1};
    }

private:
    std::string bytes_;
    std::uint64_t pending_ = 0;  // bits not yet in a whole byte
    unsigned pendingCount_ = 0;
    std::size_t bitCount_ = 0;
};
