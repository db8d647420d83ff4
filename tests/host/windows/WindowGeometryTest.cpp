#include "host/windows/WindowGeometry.h"

#include <gtest/gtest.h>

namespace {

struct ScaleCase {
    const char* name;
    unsigned dpi;
    WindowRect expected;
};
constexpr ScaleCase kScaleCases[] = {
    {"100 % keeps the logical pixels", 96, {10, 10, 1280, 720}},
    {"125 % truncates 12.5 to 12", 120, {12, 12, 1600, 900}},
    {"150 %", 144, {15, 15, 1920, 1080}},
    {"175 % truncates 17.5 and 1260", 168, {17, 17, 2240, 1260}},
    {"200 %", 192, {20, 20, 2560, 1440}},
};

}  // namespace

TEST(WindowGeometry, ScalesEachValueByTheMonitorDpiAndTruncates) {
    for (const auto& c : kScaleCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scaledToDpi(kLogicalWindowRect, c.dpi), c.expected);
    }
}

TEST(WindowGeometry, TruncatesTowardZeroForNegativeOrigins) {
    EXPECT_EQ(scaledToDpi({-10, -3, 3, 1}, 120), (WindowRect{-12, -3, 3, 1}));
}
