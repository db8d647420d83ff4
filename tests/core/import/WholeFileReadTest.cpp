/*
 * Checks that reading a source piece by piece through a callback gives its exact bytes, whatever
 * size the caller expected. The sources are an in-memory string handed out in pieces, a callback
 * that throws, and a real file that is cut and rewritten around the read. A read call that gives 0
 * bytes marks the end of the input.
 */
#include "core/import/WholeFileRead.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Gives `bytes` at most `piece` bytes a call, as a pipe does.
ReadSome piecesOf(const std::string& bytes, std::size_t piece) {
    // The position sits behind a shared pointer so that copies of the returned function go on from
    // the same place; it also lets the lambda advance it without being mutable.
    auto at = std::make_shared<std::size_t>(0);
    return [bytes, piece, at](char* buffer, std::size_t count) {
        // 10000 bytes in pieces of 3000 come as 3000, 3000, 3000 and 1000, then 0 for the end.
        const std::size_t n = std::min({count, piece, bytes.size() - *at});
        bytes.copy(buffer, n, *at);
        *at += n;
        return n;
    };
}

std::string text(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

}  // namespace

TEST(WholeFileRead, ReadsWhateverTheExpectedSizeSaid) {
    const std::string bytes = text(300000);
    const struct {
        const char* name;
        std::size_t expected;
        std::size_t piece;
    } cases[] = {
        {"the size the file system gave", 300000, 1 << 20},
        {"no size, as for a pipe", 0, 4096},
        {"a file that grew", 1000, 65536},
        {"a file that shrank", 5000000, 777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readWholeFile(piecesOf(bytes, c.piece), c.expected, 1 << 20).view(), bytes);
    }
}

TEST(WholeFileRead, StopsOneBytePastTheLimit) {
    const std::string bytes = text(10000);
    // One byte more than the limit of 4096 is kept, so a caller can tell input that is too long
    // from input that ends right on the limit, as in the last case.
    EXPECT_EQ(readWholeFile(piecesOf(bytes, 3000), 0, 4096).view(), bytes.substr(0, 4097));
    EXPECT_EQ(readWholeFile(piecesOf(bytes, 3000), 10000, 4096).view(), bytes.substr(0, 4097));
    EXPECT_EQ(readWholeFile(piecesOf(bytes, 3000), 4096, 4096).view(), bytes.substr(0, 4097));
    EXPECT_EQ(readWholeFile(piecesOf(bytes.substr(0, 4096), 3000), 4096, 4096).view(), bytes.substr(0, 4096));
}

TEST(WholeFileRead, AFailedReadIsPassedOn) {
    const ReadSome failing = [](char*, std::size_t) -> std::size_t { throw std::runtime_error("disk gone"); };
    EXPECT_THROW(readWholeFile(failing, 100, 4096), std::runtime_error);
}

// A file cut short after its size was taken gives the bytes it still had; the bytes read stay
// whole when the file is cut again or rewritten afterwards.
TEST(WholeFileRead, AFileCutShortGivesWhatWasReadAndKeepsIt) {
    const fs::path path = fs::temp_directory_path() / ("ledgerlint-whole-file-" + std::to_string(::getpid()));
    const std::string bytes = text(3 << 20);
    std::ofstream(path, std::ios::binary) << bytes;
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.is_open());
    // The expected size passed below is still 3 MiB, but only 1 MiB is left to read.
    fs::resize_file(path, 1 << 20);
    const SharedBytes read = readWholeFile(
        [&file](char* buffer, std::size_t count) {
            file.read(buffer, static_cast<std::streamsize>(count));
            return static_cast<std::size_t>(file.gcount());
        },
        bytes.size(), 20 << 20);
    file.close();
    // Had the result only referred to the file, these two writes would change or shorten it.
    fs::resize_file(path, 0);
    std::ofstream(path, std::ios::binary) << "other";
    EXPECT_EQ(read.view(), bytes.substr(0, 1 << 20));
    fs::remove(path);
}
