/*
 * Checks that a byte sink accepts appends until their total reaches its limit, refuses with an
 * exception the one that would pass it, and is empty again after its bytes are taken.
 */
#include "core/import/LimitedByteSink.h"

#include <gtest/gtest.h>

TEST(LimitedByteSink, TakesExactlyItsLimitAndRefusesMore) {
    LimitedByteSink sink(8);
    sink.append("1234");
    sink.append("5678");
    EXPECT_EQ(sink.size(), 8u);
    EXPECT_THROW(sink.append("9"), ExpansionLimitExceeded);
    EXPECT_EQ(sink.take(), "12345678") << "a refused chunk adds nothing";
    EXPECT_EQ(sink.size(), 0u);
}

TEST(LimitedByteSink, RefusesAChunkLargerThanTheWholeLimit) {
    LimitedByteSink sink(4);
    EXPECT_THROW(sink.append("12345"), ExpansionLimitExceeded);
    EXPECT_EQ(sink.size(), 0u);
}

TEST(LimitedByteSink, DefaultsToThePerEntryLimit) {
    EXPECT_EQ(LimitedByteSink().limit(), 33554432u);
}
