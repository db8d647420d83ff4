// Differential check: generated inputs compressed by zlib with every level and strategy (and
// flushes that add empty stored and fixed blocks) must come back byte for byte.
#include "core/import/Inflater.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/import/LimitedByteSink.h"
#include "core/import/ZlibReference.h"

namespace {

struct Input {
    std::string name;
    std::string bytes;
};

// Words are appended until the text is at least `size` long, then the last one is cut, so the
// result is exactly `size` bytes. The small word list repeats constantly, which gives the
// compressor matches at many distances.
std::string ledgerText(std::mt19937& random, std::size_t size) {
    static const char* const words[] = {"invoice", "payment", "2024-03-31", "ACME Ltd", "accrual", "1,250.00",
                                        "reversal", "J. Smith", "4000", "VAT",  "\n",    ";", "0.99"};
    std::string text;
    while (text.size() < size) {
        text += words[random() % std::size(words)];
        text += random() % 7 == 0 ? ',' : ' ';
    }
    text.resize(size);
    return text;
}

std::string randomBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    // The cast keeps the low eight bits of each 32-bit number, so all 256 byte values can turn up
    // and matches find little to work on.
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Runs of one byte, from very short to longer than the longest match.
std::string longRuns(std::mt19937& random, std::size_t size) {
    std::string bytes;
    while (bytes.size() < size) bytes.append(1 + random() % 1200, static_cast<char>(random() % 4));
    // The last run usually overshoots and is cut here. Neighbouring runs can draw the same value
    // out of 0 to 3 and merge, so a stretch may exceed 1200 bytes.
    bytes.resize(size);
    return bytes;
}

// Text with random patches: matches that reach far back across incompressible stretches.
std::string mixed(std::mt19937& random, std::size_t size) {
    std::string bytes;
    while (bytes.size() < size)
        bytes += random() % 2 ? ledgerText(random, 3000) : randomBytes(random, 700);
    bytes.resize(size);
    return bytes;
}

std::vector<Input> inputs() {
    // A fixed seed gives the same inputs on every run, since the standard fixes the sequence of
    // mt19937. The generators below share this one engine, so adding or reordering an input
    // changes the bytes of those after it.
    std::mt19937 random(1951);
    std::vector<Input> all = {{"empty", ""}, {"one byte", "x"}, {"three bytes", "aaa"}};
    // 70000 and 200000 bytes exceed both the 32 KiB window and the 65535 bytes one stored block
    // can hold; 1000 exceeds neither.
    for (const std::size_t size : {1000u, 70000u, 200000u}) {
        const std::string bytes = std::to_string(size) + " bytes of ";
        all.push_back({bytes + "text", ledgerText(random, size)});
        all.push_back({bytes + "random bytes", randomBytes(random, size)});
        all.push_back({bytes + "runs", longRuns(random, size)});
        all.push_back({bytes + "text and random bytes", mixed(random, size)});
    }
    return all;
}

struct Setting {
    std::string name;
    ZlibSettings zlib;
    std::size_t flushEvery = 0;
    int flush = Z_NO_FLUSH;
};

std::vector<Setting> settings() {
    std::vector<Setting> all;
    for (int level = 0; level <= 9; ++level) all.push_back({"level " + std::to_string(level), {.level = level}});
    all.push_back({"filtered", {.strategy = Z_FILTERED}});
    all.push_back({"Huffman only", {.strategy = Z_HUFFMAN_ONLY}});
    all.push_back({"run-length", {.strategy = Z_RLE}});
    all.push_back({"fixed blocks", {.strategy = Z_FIXED}});
    all.push_back({"fixed blocks level 9", {.level = 9, .strategy = Z_FIXED}});
    all.push_back({"small blocks", {.level = 9, .memLevel = 1}});
    // In zlib a negative windowBits asks for raw deflate without header or checksum, and its
    // magnitude is the base-two logarithm of the window: 2^9 = 512.
    all.push_back({"512-byte window", {.windowBits = -9}});
    all.push_back({"sync flushes (empty stored blocks)", {}, 10000, Z_SYNC_FLUSH});
    all.push_back({"partial flushes (empty fixed blocks)", {}, 10000, Z_PARTIAL_FLUSH});
    all.push_back({"full flushes", {.level = 1}, 25000, Z_FULL_FLUSH});
    return all;
}

}  // namespace

TEST(InflaterDifferential, ZlibStreamsOfEveryKindComeBackUnchanged) {
    const auto allInputs = inputs();
    for (const auto& setting : settings()) {
        for (const auto& input : allInputs) {
            SCOPED_TRACE(setting.name + ", " + input.name);
            const std::string stream = zlibDeflate(input.bytes, setting.zlib, setting.flushEvery, setting.flush);
            LimitedByteSink sink;
            Inflater().decode(stream, sink);
            const std::string output = sink.take();
            ASSERT_EQ(output.size(), input.bytes.size());
            // Comparing inside ASSERT_TRUE keeps a mismatch from printing both strings, up to
            // 200000 bytes each. The size check has to come first for this message to be true.
            ASSERT_TRUE(output == input.bytes) << "same length, different bytes";
        }
    }
}
