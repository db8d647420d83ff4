#include "core/results/TextSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextSink, GathersSmallPiecesAndHandsOnLargeOnesAlone) {
    std::vector<std::string> delivered;
    std::vector<const char*> starts;
    TextSink sink(
        [&](std::string_view bytes) {
            delivered.emplace_back(bytes);
            starts.push_back(bytes.data());
        },
        4);
    const std::string large = "0123456789";
    sink.append("ab");
    sink.push_back('c');
    sink.append(large);
    sink.append("de");
    sink.push_back('f');
    sink.push_back('g');
    sink.push_back('h');
    sink.push_back('i');
    EXPECT_EQ(delivered, (std::vector<std::string>{"abc", "0123456789", "defg"}));
    EXPECT_EQ(starts[1], large.data());  // not copied
    sink.flush();
    sink.flush();
    EXPECT_EQ(delivered.back(), "hi");
    EXPECT_EQ(delivered.size(), 4u);
}
