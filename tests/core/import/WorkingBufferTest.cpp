/*
 * Checks how decoded bytes gather in a growable buffer and move on to a size-limited sink. Bytes
 * are written past the current size, flushIfLarge passes the older ones on while a window stays
 * behind, and handOverRest delivers what remains. The sink's remaining allowance caps growth, so a
 * too large expansion is refused before memory for it is taken.
 */
#include "core/import/WorkingBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/import/LimitedByteSink.h"

namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kThreshold = 1048576;

// Writes `count` bytes of `value` at the end, as the decoder does.
void put(WorkingBuffer& buffer, std::size_t count, char value) {
    // Room comes first because growing may replace the storage; data() must be asked for
    // afterwards, and setSize then counts the written bytes.
    buffer.requireRoom(count);
    std::memset(buffer.data() + buffer.size(), value, count);
    buffer.setSize(buffer.size() + count);
}

}  // namespace

TEST(WorkingBuffer, NeverGrowsPastWhatTheSinkCanStillTake) {
    LimitedByteSink sink(100000);
    WorkingBuffer buffer(sink);
    EXPECT_EQ(buffer.capacity(), 32768u);
    put(buffer, 60000, 'a');
    EXPECT_EQ(buffer.capacity(), 65536u) << "doubles when full";
    // 60000 + 40000 needs 100000 bytes; doubling 65536 would give 131072, so the limit caps it.
    EXPECT_TRUE(buffer.makeRoom(40000));
    EXPECT_EQ(buffer.capacity(), 100000u) << "doubling stops at the limit";
    EXPECT_FALSE(buffer.makeRoom(40001));
    EXPECT_THROW(buffer.requireRoom(40001), ExpansionLimitExceeded);
    EXPECT_EQ(buffer.capacity(), 100000u);
    put(buffer, 40000, 'b');
    buffer.handOverRest();
    EXPECT_EQ(sink.size(), 100000u) << "exactly the limit";
}

TEST(WorkingBuffer, HandsOverAllButTheWindowOnceTheThresholdIsPassed) {
    LimitedByteSink sink;
    WorkingBuffer buffer(sink);
    put(buffer, kWindow + kThreshold - 1, 'a');
    buffer.flushIfLarge();
    EXPECT_EQ(sink.size(), 0u) << "one byte short of the threshold";

    // The size is now 1114111, so the flush passes on 1081343 bytes of 'a' and keeps the 32768 of
    // 'w'.
    put(buffer, kWindow, 'w');
    buffer.flushIfLarge();
    EXPECT_EQ(sink.size(), kThreshold + kWindow - 1);
    EXPECT_EQ(buffer.size(), kWindow);
    EXPECT_EQ(buffer.capacity(), 2097152u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), kWindow), std::string(kWindow, 'w'))
        << "the fresh buffer starts with the window";

    put(buffer, 10, 'z');
    buffer.handOverRest();
    EXPECT_EQ(sink.chunkCount(), 2u);
    EXPECT_EQ(sink.take(), std::string(kThreshold + kWindow - 1, 'a') + std::string(kWindow, 'w') + std::string(10, 'z'))
        << "the window is handed over once, at the end";
}

TEST(WorkingBuffer, TheLimitCountsBytesAlreadyHandedOver) {
    const std::size_t limit = 2 * kThreshold;
    LimitedByteSink sink(limit);
    WorkingBuffer buffer(sink);
    put(buffer, kWindow + kThreshold, 'a');
    buffer.flushIfLarge();
    // The sink holds everything but the window; the buffer may only add what the sink can take.
    const std::size_t left = limit - (kWindow + kThreshold);
    // left is 2097152 - 1081344 = 1015808, so window plus left is 1048576, just what the sink
    // still accepts.
    EXPECT_LE(buffer.capacity(), kWindow + left);
    EXPECT_TRUE(buffer.makeRoom(left));
    EXPECT_THROW(buffer.requireRoom(left + 1), ExpansionLimitExceeded);
    put(buffer, left, 'b');
    buffer.handOverRest();
    EXPECT_EQ(sink.size(), limit);
}
