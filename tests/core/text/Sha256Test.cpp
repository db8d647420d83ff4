#include "core/text/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DigestCase {
    const char* name;
    std::string message;
    const char* digest;
};

// The FIPS 180-4 examples and the long message of the NIST test vectors.
const DigestCase kDigestCases[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"448 bits: the length needs a block of its own", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"896 bits",
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

}  // namespace

TEST(Sha256, BothPathsGiveTheStandardDigests) {
    for (const auto& c : kDigestCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sha256Hex(c.message, Sha256Path::portable), c.digest);
        EXPECT_EQ(sha256Hex(c.message, Sha256Path::fastest), c.digest);
    }
}

// Every length around the padding's edges, through both paths: the instructions' schedule and the
// tail's one-or-two-block choice are where a fault would hide.
TEST(Sha256, PathsAgreeOnEveryLengthAroundTheBlockEdges) {
    std::string message;
    for (std::size_t length = 0; length <= 200; ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(sha256(message, Sha256Path::fastest), sha256(message, Sha256Path::portable));
        message.push_back(static_cast<char>(length * 37 + 11));
    }
}

// Pieces of every size up to two blocks, cut at every offset of a block: a piece that fills a
// block begun earlier, one that ends inside it, and empty ones.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    std::string message;
    for (std::size_t i = 0; i < 300; ++i) message.push_back(static_cast<char>(i * 41 + 7));
    for (const auto& c : kDigestCases) {
        Sha256Stream stream;
        constexpr std::size_t kPiece = 100000;
        for (std::size_t at = 0; at < c.message.size(); at += kPiece)
            stream.update(std::string_view(c.message).substr(at, kPiece));
        EXPECT_EQ(hexOf(stream.finish()), c.digest) << c.name;
    }
    for (std::size_t piece = 0; piece <= 128; ++piece) {
        SCOPED_TRACE(piece);
        Sha256Stream stream;
        std::size_t at = 0;
        for (std::size_t n = 0; at < message.size(); ++n) {
            const std::size_t size = piece == 0 ? n % 3 : piece;  // 0, 1, 2, 0, ... when no size is given
            stream.update(std::string_view(message).substr(at, size));
            at += size;
        }
        EXPECT_EQ(stream.finish(), sha256(message));
    }
}
