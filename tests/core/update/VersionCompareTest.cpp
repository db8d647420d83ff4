#include "core/update/VersionCompare.h"

#include <gtest/gtest.h>

struct VersionCase {
    const char* remote;
    bool newer;
};
constexpr VersionCase kAgainst103[] = {
    {"1.0.4", true},
    {"1.1", true},          // 1, 1, 0 against 1, 0, 3
    {"2", true},
    {"1.0.10", true},       // numeric, not textual
    {"1.0.4+12", true},     // the build suffix is not compared
    {"1.0.3", false},
    {"1.0.3+7", false},     // the fourth part is dropped
    {"1.0.3.9", false},
    {"0.9.9", false},
    {"1.0.2", false},
    {"v1.0.9", false},      // a part with a letter reads as 0
    {"", false},
    {"1..4", true},         // an empty part reads as 0: 1, 0, 4
    {"1.0.99999999999999999999", false},  // a part too large to read counts as 0
};

TEST(IsNewerVersion, ComparesTheFirstThreeNumericPartsAgainst103) {
    for (const auto& c : kAgainst103) {
        SCOPED_TRACE(c.remote);
        EXPECT_EQ(isNewerVersion(c.remote, "1.0.3"), c.newer);
    }
}

TEST(IsNewerVersion, MissingPartsOfTheCurrentVersionCountAsZero) {
    EXPECT_TRUE(isNewerVersion("1.0.1", "1"));
    EXPECT_FALSE(isNewerVersion("1", "1.0.0"));
}
