// Ends kept in a few low bits read back whole, across one step of the higher bits or several.
#include <gtest/gtest.h>

#include "core/results/TextEnds.h"

TEST(TextEnds, EndsPastTheLowBitsReadBackWhole) {
    // 4 low bits: steps at 16, 32, 48...; 100 jumps five steps at once, 40 repeats an end.
    const std::vector<std::size_t> ends = {0, 3, 15, 16, 17, 31, 40, 40, 100, 111, 112, 4096};
    TextEnds<4> small;
    TextEnds<> wide;
    for (const std::size_t end : ends) {
        small.push_back(end);
        wide.push_back(end + (std::size_t{3} << 32));
    }
    ASSERT_EQ(small.size(), ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(small[i], ends[i]);
        EXPECT_EQ(wide[i], ends[i] + (std::size_t{3} << 32));
    }
}
