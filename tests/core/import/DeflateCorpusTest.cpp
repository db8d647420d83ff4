// Every DEFLATE stream of the corpus (public test vectors and a few made by script) against its
// expected outcome: the whole output, a quiet stop with the output so far, or a failure.
#include "core/import/Inflater.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "TestFiles.h"
#include "core/import/LimitedByteSink.h"
#include "core/import/Sha256.h"

TEST(Sha256, MatchesKnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(DeflateCorpus, EveryStreamDecodesAsExpected) {
    const auto manifest = nlohmann::json::parse(readFileBytes(corpusPath("deflate/expected.json")));
    ASSERT_GE(manifest.size(), 31u);
    for (const auto& vector : manifest) {
        const std::string file = vector["file"];
        SCOPED_TRACE(file);
        const auto& expected = vector["spec"];
        const std::string status = expected["status"];
        const std::string stream = readFileBytes(corpusPath("deflate/" + file));
        LimitedByteSink sink;

        if (status == "failed") {
            const std::string failure = expected["failure"];
            try {
                Inflater().decode(stream, sink);
                ADD_FAILURE() << "decoded without failure";
            } catch (const ExpansionLimitExceeded&) {
                EXPECT_EQ(failure, "ExpansionLimitExceeded");
            } catch (const DeflateFormatError& error) {
                EXPECT_EQ(error.what(), failure);
            }
            continue;
        }
        // A quiet stop returns like a whole stream; only the output tells them apart.
        ASSERT_TRUE(status == "ok" || status == "stopped") << status;
        Inflater().decode(stream, sink);
        const std::string output = sink.take();
        EXPECT_EQ(output.size(), expected["length"].get<std::size_t>());
        EXPECT_EQ(sha256Hex(output), expected["sha256"].get<std::string>());
        if (vector["out"].is_string()) {
            EXPECT_EQ(output, readFileBytes(corpusPath("deflate/" + vector["out"].get<std::string>())));
        }
    }
}
