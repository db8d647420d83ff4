// Every DEFLATE stream of the corpus (public test vectors and a few made by script) against its
// expected outcome: the whole output, a quiet stop with the output so far, or a failure.
#include "core/import/Inflater.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "TestFiles.h"
#include "core/import/LimitedByteSink.h"
#include "core/text/Sha256.h"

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
