// The count agrees with the standard algorithm where the fast path could slip: texts shorter than
// a step, lanes that pass 255 hits before they are summed, starts off alignment, high bytes.
#include <algorithm>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/text/ByteCount.h"

TEST(ByteCount, AgreesWithTheStandardCount) {
    std::mt19937 random(7);
    std::vector<std::string> texts = {"", "\n", std::string(15, '\n'), std::string(16, '\n'),
                                      std::string(255 * 16, '\n'), std::string(255 * 16 + 17, '\n'),
                                      std::string(100000, '\n')};
    for (const std::size_t size : {31, 4081, 70001}) {
        std::string text(size, 'a');
        for (char& c : text) c = "\n\"a\xE9"[random() % 4];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        for (std::size_t start = 0; start < std::min<std::size_t>(text.size(), 3); ++start) {
            const std::string_view view = std::string_view(text).substr(start);
            SCOPED_TRACE(testing::Message() << view.size() << " bytes from " << start);
            for (const char byte : {'\n', '"', '\xE9', 'z'})
                EXPECT_EQ(countByte(view, byte), static_cast<std::size_t>(std::count(view.begin(), view.end(), byte)));
        }
    }
}
