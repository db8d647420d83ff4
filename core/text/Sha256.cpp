// The message is compressed block by block straight from the caller's bytes; only a block split
// between two pieces, and the last one or two, which carry the padding and the bit length, are
// copied.
#include "core/text/Sha256.h"

#include <algorithm>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define LEDGERLINT_SHA_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t kLengthBytes = 8;  // the message length in bits, big-endian, ends the padding

using State = Sha256Stream::State;
using Compress = Sha256Stream::Compress;
constexpr std::size_t kBlockBytes = Sha256Stream::kBlockBytes;

constexpr State kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

alignas(16) constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

std::uint32_t bigEndianWord(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void compressPortable(State& state, const unsigned char* blocks, std::size_t blockCount) {
    for (std::size_t block = 0; block < blockCount; ++block, blocks += kBlockBytes) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) w[i] = bigEndianWord(blocks + 4 * i);
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        auto [a, b, c, d, e, f, g, h] = state;
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 =
                h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#ifdef LEDGERLINT_SHA_X86

bool processorHasShaInstructions() {
    constexpr unsigned kSsse3Bit = 1u << 9;    // leaf 1, ECX
    constexpr unsigned kSse41Bit = 1u << 19;   // leaf 1, ECX
    constexpr unsigned kShaBit = 1u << 29;     // leaf 7, EBX
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || (c & (kSsse3Bit | kSse41Bit)) != (kSsse3Bit | kSse41Bit)) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & kShaBit) != 0;
}

// The instructions keep the state as the word pairs ABEF and CDGH and do two rounds a step; the
// message schedule runs four words ahead of the rounds in four registers used in turn.
__attribute__((target("sha,sse4.1,ssse3"))) void compressWithShaInstructions(State& state, const unsigned char* blocks,
                                                                             std::size_t blockCount) {
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
    __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);

    for (std::size_t block = 0; block < blockCount; ++block, blocks += kBlockBytes) {
        const __m128i savedAbef = state0;
        const __m128i savedCdgh = state1;
        __m128i message[4];
        // Unrolled, the four message registers stay registers and the conditions fold away.
#pragma GCC unroll 16
        for (int group = 0; group < 16; ++group) {
            __m128i& words = message[group % 4];
            if (group < 4)
                words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * group)),
                                         byteSwap);
            __m128i sum = _mm_add_epi32(
                words, _mm_load_si128(reinterpret_cast<const __m128i*>(&kRoundConstants[4 * group])));
            state1 = _mm_sha256rnds2_epu32(state1, state0, sum);
            if (group >= 3 && group < 15) {
                __m128i& next = message[(group + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(words, message[(group + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, words);
            }
            sum = _mm_shuffle_epi32(sum, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, sum);
            if (group >= 1 && group < 13) {
                __m128i& previous = message[(group + 3) % 4];
                previous = _mm_sha256msg1_epu32(previous, words);
            }
        }
        state0 = _mm_add_epi32(state0, savedAbef);
        state1 = _mm_add_epi32(state1, savedCdgh);
    }

    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);
    state1 = _mm_alignr_epi8(state1, tmp, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), state1);
}

#endif

Compress compressFor(Sha256Path path) {
#ifdef LEDGERLINT_SHA_X86
    if (path == Sha256Path::fastest && hasSha256Instructions()) return compressWithShaInstructions;
#else
    (void)path;
#endif
    return compressPortable;
}

}  // namespace

bool hasSha256Instructions() {
#ifdef LEDGERLINT_SHA_X86
    static const bool present = processorHasShaInstructions();
    return present;
#else
    return false;
#endif
}

Sha256Stream::Sha256Stream(Sha256Path path) : compress_(compressFor(path)), state_(kInitialState) {}

void Sha256Stream::update(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    length_ += size;
    if (pending_ > 0) {
        const std::size_t taken = std::min(size, kBlockBytes - pending_);
        std::memcpy(block_.data() + pending_, data, taken);
        pending_ += taken;
        data += taken;
        size -= taken;
        if (pending_ < kBlockBytes) return;
        compress_(state_, block_.data(), 1);
        pending_ = 0;
    }
    const std::size_t wholeBlocks = size / kBlockBytes;
    compress_(state_, data, wholeBlocks);
    pending_ = size - wholeBlocks * kBlockBytes;
    std::memcpy(block_.data(), data + wholeBlocks * kBlockBytes, pending_);
}

Sha256Digest Sha256Stream::finish() {
    // The rest, the 0x80 that ends the message, zeros, and the length: one block, or two when
    // the rest leaves no room for the length.
    unsigned char tail[2 * kBlockBytes] = {};
    std::memcpy(tail, block_.data(), pending_);
    tail[pending_] = 0x80;
    const std::size_t tailBytes = pending_ + 1 + kLengthBytes <= kBlockBytes ? kBlockBytes : 2 * kBlockBytes;
    const std::uint64_t bitLength = length_ * 8;
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        tail[tailBytes - 1 - i] = static_cast<unsigned char>(bitLength >> (8 * i));
    compress_(state_, tail, tailBytes / kBlockBytes);

    Sha256Digest digest{};
    for (std::size_t i = 0; i < state_.size(); ++i)
        for (std::size_t j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
    return digest;
}

Sha256Digest sha256(std::string_view bytes, Sha256Path path) {
    Sha256Stream stream(path);
    stream.update(bytes);
    return stream.finish();
}

std::string hexOf(const Sha256Digest& digest) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        hex.push_back(kHexDigits[byte >> 4]);
        hex.push_back(kHexDigits[byte & 0xF]);
    }
    return hex;
}

std::string sha256Hex(std::string_view bytes, Sha256Path path) { return hexOf(sha256(bytes, path)); }
