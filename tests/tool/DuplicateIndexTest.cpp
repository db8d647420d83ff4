#include "tool/DuplicateIndex.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every key collides, so only the comparison of the keys themselves can tell them apart.
struct CollidingHash {
    std::size_t operator()(std::string_view) const { return 0x1234567890ABCDEFull; }
};

}  // namespace

TEST(DuplicateIndex, ACollisionIsNeverADuplicate) {
    using Index = DuplicateIndex<CollidingHash>;
    const std::vector<std::string> keys{"a|5|rent", "b|5|rent", "a|5|rent", "a|-5|rent", "a|5|rent"};
    const auto sameKey = [&](std::uint32_t a, std::uint32_t b) { return keys[a] == keys[b]; };
    Index index(keys.size());
    std::vector<std::optional<std::uint32_t>> earlier;
    for (std::uint32_t row = 0; row < keys.size(); ++row)
        earlier.push_back(index.replace(Index::hashOf(keys[row]), row, sameKey));
    EXPECT_EQ(earlier, (std::vector<std::optional<std::uint32_t>>{std::nullopt, std::nullopt, 0u, std::nullopt, 2u}));
}
