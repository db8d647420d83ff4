// Raw DEFLATE decoder. Beyond the format it decides three things: which code tables are unusable
// (a typed failure), which damage only ends the output early (a plain return keeping what was
// decoded), and how output reaches the sink (large chunks, counted against its limit first).
// Huffman blocks run a fast loop that checks neither input end nor output room per symbol: it only
// runs while a bulk refill and the longest match fit; near either end one careful step at a time.
#include "core/import/Inflater.h"

#include "core/import/HuffmanTable.h"
#include "core/import/InputCursor.h"
#include "core/import/LimitedByteSink.h"
#include "core/import/WorkingBuffer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace {

constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kFirstLengthSymbol = 257;
constexpr unsigned kLastLengthSymbol = 285;
constexpr unsigned kLastDistanceSymbol = 29;
constexpr unsigned kMaxLitLenCodes = 286;    // a dynamic header may announce no more
constexpr unsigned kMaxDistanceCodes = 32;   // what the 5-bit count can announce
constexpr unsigned kFixedLitLenCodes = 288;
constexpr unsigned kFixedDistanceCodes = 32;
constexpr unsigned kCodeLengthCodes = 19;
constexpr unsigned kMaxMatchBytes = 258;
constexpr unsigned kMaxLengthExtraBits = 5;
constexpr unsigned kMaxDistanceExtraBits = 13;

// Dynamic header field widths.
constexpr unsigned kLitLenCountBits = 5;
constexpr unsigned kDistanceCountBits = 5;
constexpr unsigned kCodeLengthCountBits = 4;
constexpr unsigned kCodeLengthBits = 3;

// Code-length symbols that repeat.
constexpr unsigned kRepeatPrevious = 16;   // 3-6 copies of the previous length, 2 extra bits
constexpr unsigned kRepeatZero = 17;       // 3-10 zeros, 3 extra bits
constexpr unsigned kRepeatZeroLong = 18;   // 11-138 zeros, 7 extra bits

constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct CodeBase {
    std::uint16_t base;
    std::uint8_t extraBits;
};

// A length or distance base with the mask of its extra bits, for the fast loop.
struct FastCodeBase {
    std::uint16_t base;
    std::uint16_t extraMask;
};

template <std::size_t N>
constexpr std::array<FastCodeBase, N> withExtraMasks(const std::array<CodeBase, N>& codes) {
    std::array<FastCodeBase, N> fast{};
    for (std::size_t i = 0; i < N; ++i)
        fast[i] = {codes[i].base, static_cast<std::uint16_t>((1u << codes[i].extraBits) - 1)};
    return fast;
}

constexpr std::array<CodeBase, kLastLengthSymbol - kFirstLengthSymbol + 1> kLengthCodes = {{
    {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},
    {11, 1},  {13, 1},  {15, 1},  {17, 1},  {19, 2},  {23, 2},  {27, 2},  {31, 2},
    {35, 3},  {43, 3},  {51, 3},  {59, 3},  {67, 4},  {83, 4},  {99, 4},  {115, 4},
    {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0},
}};

constexpr std::array<CodeBase, kLastDistanceSymbol + 1> kDistanceCodes = {{
    {1, 0},     {2, 0},     {3, 0},      {4, 0},      {5, 1},      {7, 1},
    {9, 2},     {13, 2},    {17, 3},     {25, 3},     {33, 4},     {49, 4},
    {65, 5},    {97, 5},    {129, 6},    {193, 6},    {257, 7},    {385, 7},
    {513, 8},   {769, 8},   {1025, 9},   {1537, 9},   {2049, 10},  {3073, 10},
    {4097, 11}, {6145, 11}, {8193, 12},  {12289, 12}, {16385, 13}, {24577, 13},
}};

constexpr auto kFastLengthCodes = withExtraMasks(kLengthCodes);
constexpr auto kFastDistanceCodes = withExtraMasks(kDistanceCodes);

// Extra bits after each symbol's code, for tables that let the fast loop step over code and
// extra bits at once. Symbols without meaning (286, 287, 30, 31) have none.
constexpr std::array<std::uint8_t, kFixedLitLenCodes> kLitLenExtraBits = [] {
    std::array<std::uint8_t, kFixedLitLenCodes> bits{};
    for (unsigned symbol = kFirstLengthSymbol; symbol <= kLastLengthSymbol; ++symbol)
        bits[symbol] = kLengthCodes[symbol - kFirstLengthSymbol].extraBits;
    return bits;
}();
constexpr std::array<std::uint8_t, kFixedDistanceCodes> kDistanceExtraBits = [] {
    std::array<std::uint8_t, kFixedDistanceCodes> bits{};
    for (unsigned symbol = 0; symbol <= kLastDistanceSymbol; ++symbol)
        bits[symbol] = kDistanceCodes[symbol].extraBits;
    return bits;
}();

// Root bits of the two codes of a block: the literal/length root (8 KiB) and the distance root
// (1 KiB) stay in the first-level cache beside the output; longer codes are rare by their nature.
constexpr unsigned kLitLenRootBits = 11;
constexpr unsigned kDistanceRootBits = 8;
// The first entry value that is not a literal: literal entries hold symbols 0-255 and no link.
constexpr std::uint32_t kFirstNonLiteralEntry = kEndOfBlock << HuffmanTable::kSymbolShift;
// Entries of the length symbols with meaning, 257 to 285, as one span of entry values.
constexpr std::uint32_t kFirstLengthEntry = kFirstLengthSymbol << HuffmanTable::kSymbolShift;
constexpr std::uint32_t kLengthEntrySpan = (kLastLengthSymbol + 1 - kFirstLengthSymbol) << HuffmanTable::kSymbolShift;

// The fast loop starts each symbol with a full bit buffer and refills once per literal and twice
// per match, so it needs input for two bulk loads. Its output room covers the longest match plus
// what a chunked copy writes past its end: up to 15 bytes, or the 48 bytes copied before the length
// is even looked at.
constexpr std::size_t kFastInputBytes = 2 * InputCursor::kBulkLoadBytes;
// What one step takes from the input at most: two refills of up to 7 bytes each.
constexpr std::size_t kFastStepInputBytes = 2 * (InputCursor::kBulkLoadBytes - 1);
constexpr std::size_t kWordBytes = 8;
constexpr std::size_t kChunkBytes = 16;
constexpr std::size_t kFirstCopyBytes = 3 * kChunkBytes;
constexpr std::size_t kFastOutputRoom = kMaxMatchBytes + kChunkBytes;
static_assert(kFastOutputRoom >= kFirstCopyBytes);
// What a full buffer must cover before the next refill: a literal code and the next code looked
// up; a length code, its extra bits and the distance code looked up; and after the refill between
// them, the distance code, its extra bits and the next literal/length code looked up.
static_assert(InputCursor::kBitsAfterRefill >= 2 * HuffmanTable::kMaxCodeBits + kMaxLengthExtraBits);
static_assert(InputCursor::kBitsAfterRefill >= 2 * HuffmanTable::kMaxCodeBits + kMaxDistanceExtraBits);

enum class BlockEnd {
    complete,
    stopped,  // damage: decoding ends here and the output so far stands
};

enum class Step { more, complete, stopped };

// How many codes a dynamic header announces for each of its three codes.
struct DynamicCounts {
    unsigned litLenCodes = 0;
    unsigned distanceCodes = 0;
    unsigned codeLengthCodes = 0;
};

// The fixed literal/length code: 8 bits for 0-143, 9 for 144-255, 7 for 256-279, 8 for 280-287.
const HuffmanTable& fixedLitLenTable() {
    static const HuffmanTable table = [] {
        std::array<std::uint8_t, kFixedLitLenCodes> lengths{};
        std::fill(lengths.begin(), lengths.begin() + 144, 8);
        std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
        std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
        std::fill(lengths.begin() + 280, lengths.end(), 8);
        return HuffmanTable(lengths, HuffmanTable::IncompleteCode::refused, kLitLenExtraBits, kLitLenRootBits);
    }();
    return table;
}

const HuffmanTable& fixedDistanceTable() {
    static const HuffmanTable table = [] {
        std::array<std::uint8_t, kFixedDistanceCodes> lengths{};
        lengths.fill(5);
        return HuffmanTable(lengths, HuffmanTable::IncompleteCode::refused, kDistanceExtraBits, kDistanceRootBits);
    }();
    return table;
}

// Copies a match whose source may overlap its destination. Where the source trails by a whole
// chunk (or word), each chunk reads only bytes already written, so copying goes chunk by chunk;
// the usual short match is covered by the first 48 bytes without a loop. May write up to
// kFastOutputRoom - length bytes past the match; the caller has that room.
inline void copyMatchFast(std::uint8_t* out, std::size_t distance, std::size_t length) {
    const std::uint8_t* src = out - distance;
    std::uint8_t* const end = out + length;
    if (distance >= kChunkBytes) {
        std::memcpy(out, src, kChunkBytes);
        std::memcpy(out + kChunkBytes, src + kChunkBytes, kChunkBytes);
        std::memcpy(out + 2 * kChunkBytes, src + 2 * kChunkBytes, kChunkBytes);
        out += kFirstCopyBytes;
        src += kFirstCopyBytes;
        while (out < end) {
            std::memcpy(out, src, kChunkBytes);
            out += kChunkBytes;
            src += kChunkBytes;
        }
    } else if (distance >= kWordBytes) {
        do {
            std::memcpy(out, src, kWordBytes);
            out += kWordBytes;
            src += kWordBytes;
        } while (out < end);
    } else if (distance == 1) {
        const std::uint64_t run = 0x0101010101010101ull * *src;
        do {
            std::memcpy(out, &run, kWordBytes);
            out += kWordBytes;
        } while (out < end);
    } else {
        do {
            *out++ = *src++;
        } while (out < end);
    }
}

class StreamDecoder {
public:
    StreamDecoder(std::string_view compressed, LimitedByteSink& sink) : in_(compressed), out_(sink) {}

    void run();

private:
    BlockEnd storedBlock();
    // A dynamic block's header in the order it is sent, then the block itself. Each reader says
    // false where damage stops the stream; an unusable code raises DeflateFormatError.
    BlockEnd dynamicBlock();
    bool readDynamicCounts(DynamicCounts& counts);
    bool readCodeLengthCode(unsigned count);
    bool readCodeLengths(std::span<std::uint8_t> lengths);
    void buildBlockTables(std::span<const std::uint8_t> lengths, unsigned litLenCount);
    BlockEnd huffmanBlock(const HuffmanTable& litLen, const HuffmanTable& distance);
    Step carefulStep(const HuffmanTable& litLen, const HuffmanTable& distance);
    // The next symbol of `table`, or -1 when no code matches or the input ends inside the code.
    int decodeSymbol(const HuffmanTable& table);

    InputCursor in_;
    WorkingBuffer out_;
    HuffmanTable codeLengthTable_;
    HuffmanTable litLenTable_;
    HuffmanTable distanceTable_;
};

void StreamDecoder::run() {
    try {
        // Input that ends after a complete block, final or not, is a whole stream.
        while (in_.bytesLeft() > 0) {
            in_.refill();
            const bool isFinal = in_.take(1) != 0;
            const unsigned type = in_.take(2);
            BlockEnd end = BlockEnd::stopped;
            switch (type) {
            case 0:
                end = storedBlock();
                break;
            case 1:
                end = huffmanBlock(fixedLitLenTable(), fixedDistanceTable());
                break;
            case 2:
                end = dynamicBlock();
                break;
            default:
                // Block type 3 is reserved: nothing after it can be read.
                end = BlockEnd::stopped;
                break;
            }
            if (end == BlockEnd::stopped || isFinal) {
                break;
            }
            in_.returnWholeBytes();
            out_.flushIfLarge();
        }
    } catch (...) {
        // What was decoded before a failure still goes to the sink; the caller discards it.
        out_.handOverRest();
        throw;
    }
    out_.handOverRest();
}

BlockEnd StreamDecoder::storedBlock() {
    in_.alignToByte();
    // The input ends inside the length fields.
    if (in_.bytesLeft() < 4) {
        return BlockEnd::stopped;
    }
    const std::uint8_t* const header = in_.position();
    const unsigned length = header[0] | (header[1] << 8);
    const unsigned lengthComplement = header[2] | (header[3] << 8);
    // LEN and NLEN disagree: the block boundary itself is damaged.
    if (length != (~lengthComplement & 0xFFFFu)) {
        return BlockEnd::stopped;
    }
    in_.skipBytes(4);
    // Fewer bytes than announced: a cut-off stored block adds nothing.
    if (in_.bytesLeft() < length) {
        return BlockEnd::stopped;
    }
    out_.requireRoom(length);
    std::memcpy(out_.data() + out_.size(), in_.position(), length);
    out_.setSize(out_.size() + length);
    in_.skipBytes(length);
    return BlockEnd::complete;
}

int StreamDecoder::decodeSymbol(const HuffmanTable& table) {
    in_.refill();
    const std::uint32_t entry = table.lookup(in_.bits());
    const unsigned length = HuffmanTable::codeLength(entry);
    if (HuffmanTable::isNoCode(entry) || !in_.hasBits(length)) {
        return -1;
    }
    in_.consume(length);
    return static_cast<int>(HuffmanTable::symbol(entry));
}

BlockEnd StreamDecoder::dynamicBlock() {
    DynamicCounts counts;
    std::array<std::uint8_t, kMaxLitLenCodes + kMaxDistanceCodes> lengths{};
    if (!readDynamicCounts(counts) || !readCodeLengthCode(counts.codeLengthCodes)) {
        return BlockEnd::stopped;
    }
    const std::span<std::uint8_t> blockLengths(lengths.data(), counts.litLenCodes + counts.distanceCodes);
    if (!readCodeLengths(blockLengths)) {
        return BlockEnd::stopped;
    }
    buildBlockTables(blockLengths, counts.litLenCodes);
    return huffmanBlock(litLenTable_, distanceTable_);
}

bool StreamDecoder::readDynamicCounts(DynamicCounts& counts) {
    in_.refill();
    // The input ends inside the header.
    if (!in_.hasBits(kLitLenCountBits + kDistanceCountBits + kCodeLengthCountBits)) {
        return false;
    }
    counts.litLenCodes = in_.take(kLitLenCountBits) + 257;
    counts.distanceCodes = in_.take(kDistanceCountBits) + 1;
    counts.codeLengthCodes = in_.take(kCodeLengthCountBits) + 4;
    // Symbols 286 and 287 never occur in data, so a header announcing codes for them is damage.
    return counts.litLenCodes <= kMaxLitLenCodes;
}

bool StreamDecoder::readCodeLengthCode(unsigned count) {
    std::array<std::uint8_t, kCodeLengthCodes> codeLengthLengths{};
    for (unsigned i = 0; i < count; ++i) {
        in_.refill();
        // The input ends inside the code-length code.
        if (!in_.hasBits(kCodeLengthBits)) {
            return false;
        }
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(in_.take(kCodeLengthBits));
    }
    codeLengthTable_.rebuild(codeLengthLengths, HuffmanTable::IncompleteCode::refused);
    return true;
}

bool StreamDecoder::readCodeLengths(std::span<std::uint8_t> lengths) {
    const std::size_t lengthCount = lengths.size();
    std::size_t filled = 0;
    while (filled < lengthCount) {
        const int symbol = decodeSymbol(codeLengthTable_);
        // No code matches, or the input ends inside one.
        if (symbol < 0) {
            return false;
        }
        if (symbol < static_cast<int>(kRepeatPrevious)) {
            lengths[filled++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        unsigned extraBits = 7;
        unsigned minimum = 11;
        std::uint8_t value = 0;
        if (symbol == static_cast<int>(kRepeatPrevious)) {
            // Nothing to repeat before the first length.
            if (filled == 0) {
                return false;
            }
            extraBits = 2;
            minimum = 3;
            value = lengths[filled - 1];
        } else if (symbol == static_cast<int>(kRepeatZero)) {
            extraBits = 3;
            minimum = 3;
        }
        static_assert(kRepeatZeroLong == kCodeLengthCodes - 1, "the last code-length symbol");
        in_.refill();
        // The input ends inside the repeat count.
        if (!in_.hasBits(extraBits)) {
            return false;
        }
        const unsigned repeat = minimum + in_.take(extraBits);
        // A repeat may cross from literal/length into distance lengths, but not past the last one.
        if (repeat > lengthCount - filled) {
            return false;
        }
        std::fill_n(lengths.begin() + static_cast<std::ptrdiff_t>(filled), repeat, value);
        filled += repeat;
    }
    return true;
}

void StreamDecoder::buildBlockTables(std::span<const std::uint8_t> lengths, unsigned litLenCount) {
    litLenTable_.rebuild(lengths.first(litLenCount), HuffmanTable::IncompleteCode::acceptedWhenOneBit,
                         kLitLenExtraBits, kLitLenRootBits);
    distanceTable_.rebuild(lengths.subspan(litLenCount), HuffmanTable::IncompleteCode::acceptedWhenOneBit,
                           kDistanceExtraBits, kDistanceRootBits);
}

BlockEnd StreamDecoder::huffmanBlock(const HuffmanTable& litLen, const HuffmanTable& distance) {
    const std::uint32_t* const litLenEntries = litLen.entries();
    const std::uint32_t litLenMask = litLen.rootMask();
    const std::uint32_t* const distanceEntries = distance.entries();
    const std::uint32_t distanceMask = distance.rootMask();
    // Links exist only in tables built with these root bits, so the shifts can be constants.
    const auto litLenEntry = [&](std::uint64_t bits) {
        const std::uint32_t entry = litLenEntries[bits & litLenMask];
        return HuffmanTable::isLink(entry)
                   ? HuffmanTable::followLink(litLenEntries, entry, bits, kLitLenRootBits)
                   : entry;
    };
    const auto distanceEntry = [&](std::uint64_t bits) {
        const std::uint32_t entry = distanceEntries[bits & distanceMask];
        return HuffmanTable::isLink(entry)
                   ? HuffmanTable::followLink(distanceEntries, entry, bits, kDistanceRootBits)
                   : entry;
    };

    // The hot state lives in locals: stores through a byte pointer may alias any member, which
    // would force the compiler to reload members after every output byte.
    InputCursor in = in_;
    std::uint8_t* base = out_.data();
    std::uint8_t* out = base + out_.size();
    const auto stopAt = [&](BlockEnd end) {
        in_ = in;
        out_.setSize(static_cast<std::size_t>(out - base));
        return end;
    };

    for (;;) {
        const std::size_t capacity = out_.capacity();
        const bool bufferFitsFastRoom = capacity >= kFastOutputRoom;
        std::uint8_t* const fastLast = bufferFitsFastRoom ? base + (capacity - kFastOutputRoom) : base;
        // The first step needs a full bit buffer, and the input for its own refills after that one.
        if (bufferFitsFastRoom && out <= fastLast && in.bytesLeft() >= kFastInputBytes) {
            in.refillBulk();
        }
        if (bufferFitsFastRoom && out <= fastLast && in.bytesLeft() >= kFastInputBytes) {
            // Steps that surely fit the room and the input, counted instead of tested one by one.
            std::size_t steps = std::min(static_cast<std::size_t>(fastLast - out) / kMaxMatchBytes,
                                         (in.bytesLeft() - kFastInputBytes) / kFastStepInputBytes) +
                                1;
            // Each step starts with a full bit buffer and the entry of its symbol looked up. The
            // next entry is looked up from the bits left before a refill, which only adds bits above
            // them, so refills stay off the chain from one lookup to the next; and a match looks up
            // the next literal/length code before copying, so the table load overlaps the copy.
            std::uint32_t entry = litLenEntry(in.bits());
            do {
                if (entry < kFirstNonLiteralEntry) {
                    in.consume(HuffmanTable::lengthWithExtra(entry));
                    *out++ = static_cast<std::uint8_t>(HuffmanTable::symbol(entry));
                    entry = litLenEntry(in.bits());
                    in.refillBulk();
                } else {
                    // A length code is stepped over together with its extra bits.
                    const std::uint64_t lengthBits = in.bits();
                    in.consume(HuffmanTable::lengthWithExtra(entry));
                    if (entry - kFirstLengthEntry >= kLengthEntrySpan) {
                        // The end of the block; or symbols 286 and 287, which have codes in the
                        // fixed table but no meaning, or bits that match no code (above them).
                        return stopAt(HuffmanTable::symbol(entry) == kEndOfBlock ? BlockEnd::complete
                                                                                 : BlockEnd::stopped);
                    }
                    const FastCodeBase lengthCode = kFastLengthCodes[HuffmanTable::symbol(entry) - kFirstLengthSymbol];
                    const std::size_t length =
                        lengthCode.base + ((lengthBits >> HuffmanTable::codeLength(entry)) & lengthCode.extraMask);

                    entry = distanceEntry(in.bits());
                    in.refillBulk();
                    const std::uint64_t distanceBits = in.bits();
                    in.consume(HuffmanTable::lengthWithExtra(entry));
                    const unsigned symbol = HuffmanTable::symbol(entry);
                    // Distance symbols 30 and 31 can be coded but have no meaning; no code is above.
                    if (symbol > kLastDistanceSymbol) {
                        return stopAt(BlockEnd::stopped);
                    }
                    const FastCodeBase distanceCode = kFastDistanceCodes[symbol];
                    const std::size_t distanceBytes =
                        distanceCode.base + ((distanceBits >> HuffmanTable::codeLength(entry)) & distanceCode.extraMask);
                    // A reference to before the start of the output.
                    if (distanceBytes > static_cast<std::size_t>(out - base)) {
                        return stopAt(BlockEnd::stopped);
                    }
                    entry = litLenEntry(in.bits());
                    in.refillBulk();
                    copyMatchFast(out, distanceBytes, length);
                    out += length;
                }
            } while (--steps > 0);
            continue;
        }

        in_ = in;
        out_.setSize(static_cast<std::size_t>(out - base));
        const bool roomLow = !bufferFitsFastRoom || out > fastLast;
        if (roomLow && in.bytesLeft() >= kFastInputBytes && out_.makeRoom(kFastOutputRoom)) {
            base = out_.data();
            out = base + out_.size();
            continue;
        }
        const Step step = carefulStep(litLen, distance);
        if (step != Step::more) {
            return step == Step::complete ? BlockEnd::complete : BlockEnd::stopped;
        }
        in = in_;
        base = out_.data();
        out = base + out_.size();
    }
}

// One symbol with every check, for the last bytes of input and the last room before the limit.
Step StreamDecoder::carefulStep(const HuffmanTable& litLen, const HuffmanTable& distance) {
    const int symbol = decodeSymbol(litLen);
    // No code matches, or the input ends inside the code.
    if (symbol < 0) {
        return Step::stopped;
    }
    if (symbol < static_cast<int>(kEndOfBlock)) {
        out_.requireRoom(1);
        out_.data()[out_.size()] = static_cast<std::uint8_t>(symbol);
        out_.setSize(out_.size() + 1);
        return Step::more;
    }
    if (symbol == static_cast<int>(kEndOfBlock)) {
        return Step::complete;
    }
    // Symbols 286 and 287 have codes in the fixed table but no meaning.
    if (symbol > static_cast<int>(kLastLengthSymbol)) {
        return Step::stopped;
    }
    const CodeBase lengthCode = kLengthCodes[symbol - kFirstLengthSymbol];
    in_.refill();
    // The input ends inside the length's extra bits.
    if (!in_.hasBits(lengthCode.extraBits)) {
        return Step::stopped;
    }
    const std::size_t length = lengthCode.base + in_.take(lengthCode.extraBits);

    const int distanceSymbol = decodeSymbol(distance);
    // No code matches, the input ends inside the code, or symbol 30 or 31, which have no meaning.
    if (distanceSymbol < 0 || distanceSymbol > static_cast<int>(kLastDistanceSymbol)) {
        return Step::stopped;
    }
    const CodeBase distanceCode = kDistanceCodes[distanceSymbol];
    in_.refill();
    // The input ends inside the distance's extra bits.
    if (!in_.hasBits(distanceCode.extraBits)) {
        return Step::stopped;
    }
    const std::size_t distanceBytes = distanceCode.base + in_.take(distanceCode.extraBits);
    // A reference to before the start of the output.
    if (distanceBytes > out_.size()) {
        return Step::stopped;
    }
    out_.requireRoom(length);
    std::uint8_t* const out = out_.data() + out_.size();
    const std::uint8_t* const src = out - distanceBytes;
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = src[i];
    }
    out_.setSize(out_.size() + length);
    return Step::more;
}

}  // namespace

void Inflater::decode(std::string_view compressed, LimitedByteSink& sink) {
    StreamDecoder decoder(compressed, sink);
    decoder.run();
}
