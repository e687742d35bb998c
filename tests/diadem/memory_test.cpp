/*
 * Tests the counting allocator. Each block from GetMemory_Base, StringDuplicate_Base, memdup_base,
 * ReallocateMemory_Base, CheckMemory_Base or CatMemory_Base adds to current and peak counts of
 * blocks and usable bytes. FreeMemory_Base subtracts from those counts and nulls the caller's
 * pointer. New memory and grown tails come back zero-filled. Fixture tests require the counts to
 * return to their starting values; death tests require a failed allocation to print a report with
 * the statistics, run the registered callback and exit with status 1.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "counters.h"
#include "diadem/diadem_memory.h"

namespace {

using Allocator = BalancedCounters;

TEST_F(Allocator, EmptyRequestsTakeNothing) {
    // A zero size or a zero count gives null and takes no block, as does duplicating null or zero
    // bytes; the fixture's teardown confirms that nothing was counted.
    EXPECT_EQ(GetMemory_Base(0, 10, nullptr, 0), nullptr);
    EXPECT_EQ(GetMemory_Base(8, 0, nullptr, 0), nullptr);
    EXPECT_EQ(StringDuplicate_Base(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(memdup_base(nullptr, 4, nullptr, 0), nullptr);
    EXPECT_EQ(memdup_base("abc", 0, nullptr, 0), nullptr);
    void *none = nullptr;
    FreeMemory_Base(&none, nullptr, 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Allocator, CountsUsableSizeAndRaisesPeaks) {
    const unsigned long bytes = ActMemUsage();
    const unsigned long blocks = ActPtrUsage();
    char *one = static_cast<char *>(GetMemory_Base(1, 1, nullptr, 0));
    ASSERT_NE(one, nullptr);
    // The block comes back zero-filled, and the byte count grows by malloc_usable_size, the
    // block's real size, not by the 1 byte asked for.
    EXPECT_EQ(*one, 0);
    EXPECT_EQ(ActPtrUsage(), blocks + 1);
    EXPECT_EQ(ActMemUsage(), bytes + malloc_usable_size(one));
    EXPECT_GE(ActMemUsage(), bytes + 1);

    char *copy = StringDuplicate_Base("text", nullptr, 0);
    void *bytesCopy = memdup_base("\1\2\3", 3, nullptr, 0);
    EXPECT_STREQ(copy, "text");
    EXPECT_EQ(std::memcmp(bytesCopy, "\1\2\3", 3), 0);
    EXPECT_EQ(ActPtrUsage(), blocks + 3);
    // Peaks never fall below the current counts, so after three live blocks the peak block count
    // is at least three above the start.
    EXPECT_GE(MaxPtrUsage(), blocks + 3);
    EXPECT_GE(MaxMemUsage(), ActMemUsage());

    // The file and line arguments only name the caller in diagnostics; they may be null and 0.
    FreeMemory_Base(&one, "f.cpp", 1);
    FreeMemory_Base(&copy, nullptr, 0);
    FreeMemory_Base(&bytesCopy, nullptr, 0);
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(ActPtrUsage(), blocks);
    EXPECT_EQ(ActMemUsage(), bytes);
}

TEST_F(Allocator, ReallocateZeroFillsTheNewTail) {
    int32_t *block = static_cast<int32_t *>(GetMemory_Base(sizeof(int32_t), 10, nullptr, 0));
    for (int i = 0; i < 10; ++i) block[i] = i + 1;
    // The arguments are the block, the item size, the new count and the old count; items from the
    // old count up to the new one come back zeroed.
    block = static_cast<int32_t *>(ReallocateMemory_Base(block, sizeof(int32_t), 20, 10, nullptr, 0));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(block[i], i + 1);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(block[i], 0) << i;
    // A count of 0 releases the block.
    EXPECT_EQ(ReallocateMemory_Base(block, sizeof(int32_t), 0, 20, nullptr, 0), nullptr);

    // A null block is a fresh, zeroed allocation.
    double *fresh = static_cast<double *>(ReallocateMemory_Base(nullptr, sizeof(double), 4, 0, nullptr, 0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fresh[i], 0.0);
    FreeMemory_Base(&fresh, nullptr, 0);
}

TEST_F(Allocator, CheckMemoryGrowsOnlyWhenNeeded) {
    size_t capacity = 0;
    // With a null block, CheckMemory_Base allocates exactly the 8 items requested and records 8 as
    // the capacity.
    int32_t *block = static_cast<int32_t *>(CheckMemory_Base(nullptr, sizeof(int32_t), 8, &capacity, nullptr, 0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(capacity, 8u);
    for (int i = 0; i < 8; ++i) block[i] = 7;

    // 5 fits in the capacity of 8, so the same block comes back and the capacity stays unchanged.
    EXPECT_EQ(CheckMemory_Base(block, sizeof(int32_t), 5, &capacity, nullptr, 0), block);
    EXPECT_EQ(capacity, 8u);

    // 12 exceeds 8, so the block grows to exactly 12 items, keeping the 8 sevens and zeroing the 4
    // new items.
    block = static_cast<int32_t *>(CheckMemory_Base(block, sizeof(int32_t), 12, &capacity, nullptr, 0));
    EXPECT_EQ(capacity, 12u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], 7);
    for (int i = 8; i < 12; ++i) EXPECT_EQ(block[i], 0);
    FreeMemory_Base(&block, nullptr, 0);
}

TEST_F(Allocator, CatMemoryAppendsElements) {
    char *block = nullptr;
    // CatMemory_Base appends the items at the given position and returns the new total. 3 bytes,
    // then 4 more that include the string's null, give a total of 7 and the text abcdef.
    size_t count = CatMemory_Base(&block, 0, 1, 3, "abc", nullptr, 0);
    count = CatMemory_Base(&block, count, 1, 4, "def", nullptr, 0);
    EXPECT_EQ(count, 7u);
    EXPECT_STREQ(block, "abcdef");
    // A total of 0 releases the block and nulls it, so the counts stay balanced.
    EXPECT_EQ(CatMemory_Base(&block, 0, 1, 0, "x", nullptr, 0), 0u);
    EXPECT_EQ(block, nullptr);
}

TEST(AllocatorMemshift, MovesInsideTheBufferOnly) {
    struct Case {
        size_t first, last;
        long shift;
        int moved;
        const char *result;
    };
    // Worked examples, where first and last are inclusive byte indexes: {1, 3, 2} copies bcd to
    // positions 3 to 5, giving abcbcd, and {2, 5, -2} copies cdef to positions 0 to 3, giving
    // cdefef. Nothing moves and the result is 0 when first comes after last, when last reaches the
    // length of 6, or when the destination starts before 0 or ends past 5.
    const Case cases[] = {
        {1, 3, 2, 1, "abcbcd"}, {1, 3, -1, 1, "bcddef"}, {0, 5, 0, 1, "abcdef"}, {3, 1, 1, 0, "abcdef"},
        {1, 3, 3, 0, "abcdef"}, {0, 2, -1, 0, "abcdef"}, {4, 6, 0, 0, "abcdef"}, {2, 5, -2, 1, "cdefef"},
    };
    for (const Case &c : cases) {
        char text[] = "abcdef";
        EXPECT_EQ(memshift(text, 6, c.first, c.last, c.shift), c.moved) << c.first << " " << c.last << " " << c.shift;
        EXPECT_STREQ(text, c.result) << c.first << " " << c.last << " " << c.shift;
    }
    EXPECT_EQ(memshift(nullptr, 6, 0, 1, 1), 0);
}

// NullifyMemory_Base zeroes size x count bytes from the block's start and
// nothing behind them; a null block, an empty product and a product that
// overflows zero nothing.
TEST(AllocatorNullify, ZeroesSizeTimesCountBytes) {
    // Worked example: size 2 times count 3 zeroes the first 6 bytes. SIZE_MAX / 2 + 1 times 2
    // wraps to 0 in size_t, so, like SIZE_MAX times 2, it leaves the block intact.
    const struct {
        size_t size, count;
        const char *left;  // the 8 bytes "abcdefgh" afterwards, a zeroed byte shown as '.'
    } cases[] = {
        {1, 3, "...defgh"}, {3, 1, "...defgh"}, {4, 2, "........"}, {2, 3, "......gh"},
        {1, 0, "abcdefgh"}, {0, 5, "abcdefgh"}, {SIZE_MAX, 2, "abcdefgh"}, {SIZE_MAX / 2 + 1, 2, "abcdefgh"},
    };
    for (const auto &c : cases) {
        char block[] = "abcdefgh";
        NullifyMemory_Base(block, c.size, c.count);
        std::string left(block, 8);
        for (char &byte : left)
            if (byte == '\0') byte = '.';
        EXPECT_EQ(left, c.left) << c.size << " x " << c.count;
        // The terminator behind the 8 bytes stays in place, so no case writes past size times
        // count.
        EXPECT_EQ(block[8], '\0');
    }
    NullifyMemory_Base(nullptr, 4, 2);
}

TEST_F(Allocator, MemStatReportsTheCounters) {
    void *block = GetMemory_Base(100, 1, nullptr, 0);
    FreeMemory_Base(&block, nullptr, 0);
    char expected[400];
    // The report prints the four counters right-aligned in 21-character fields, read back through
    // the same accessors.
    std::snprintf(expected, sizeof expected,
                  "Memory statistics: \n - Current Memory Usage  : %21lu Bytes\n - Peak    Memory Usage  : %21lu Bytes\n"
                  " - Current Pointer Count : %21lu\n - Peak    Pointer Count : %21lu",
                  ActMemUsage(), MaxMemUsage(), ActPtrUsage(), MaxPtrUsage());
    EXPECT_STREQ(MemStat(), expected);
    EXPECT_GE(MaxMemUsage(), 100u);
    EXPECT_GE(MaxPtrUsage(), 1u);
}

// Four threads allocate, grow and release blocks at once. The fixture then requires the counts to
// return exactly to their starting values, which fails if any concurrent update was lost.
TEST_F(Allocator, CountersStayExactUnderThreads) {
    const unsigned long peakBefore = MaxPtrUsage();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 20000; ++i) {
                void *block = GetMemory_Base(1 + i % 64, 1, nullptr, 0);
                block = ReallocateMemory_Base(block, 1, 100, 1 + i % 64, nullptr, 0);
                FreeMemory_Base(&block, nullptr, 0);
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    EXPECT_GE(MaxPtrUsage(), peakBefore);
}

void ReportFromCallback(void *data) { std::fprintf(stderr, "callback: %s\n", static_cast<const char *>(data)); }

// SIZE_MAX prints as 18446744073709551615 where size_t is 64 bits wide, so these expectations
// assume that width. Given a file and line, the report names them; without them, an empty line
// follows.
TEST(AllocatorDeathTest, ExhaustionReportsAndExitsWithOne) {
    // calloc cannot satisfy SIZE_MAX bytes.
    EXPECT_EXIT(GetMemory_Base(1, SIZE_MAX, "reader.cpp", 42), ::testing::ExitedWithCode(1),
                "Error: GetMemory - Insufficient memory, size requested 18446744073709551615 !!\n"
                "       Requested from file reader.cpp at line 42\n"
                "Memory statistics: \n - Current Memory Usage  : ");
    // A product that overflows takes the same path instead of wrapping.
    EXPECT_EXIT(GetMemory_Base(16, SIZE_MAX / 8, nullptr, 0), ::testing::ExitedWithCode(1),
                "Error: GetMemory - Insufficient memory, size requested 18446744073709551615 !!\n\n"
                "Memory statistics: ");
    // A negative element count converts to a huge one.
    EXPECT_EXIT(GetMemory_Base(sizeof(double), static_cast<size_t>(-3), nullptr, 0), ::testing::ExitedWithCode(1),
                "Error: GetMemory - Insufficient memory");
    // SIZE_MAX - 4096 prints as 18446744073709547519; the $ requires the output to end right after
    // the line naming the caller.
    EXPECT_EXIT(
        {
            void *block = GetMemory_Base(1, 8, nullptr, 0);
            ReallocateMemory_Base(block, 1, SIZE_MAX - 4096, 8, "grow.cpp", 7);
        },
        ::testing::ExitedWithCode(1),
        "Error: ReallocateMemory - Insufficient memory, size requested 18446744073709547519 !!\n"
        "       Requested from file grow.cpp at line 7\n$");
    // Appending 2 items at a position of SIZE_MAX makes the new total overflow, and the failure is
    // reported by the reallocation path.
    EXPECT_EXIT(
        {
            char *block = nullptr;
            CatMemory_Base(&block, SIZE_MAX, 1, 2, "x", nullptr, 0);
        },
        ::testing::ExitedWithCode(1), "Error: ReallocateMemory - Insufficient memory");
}

// The callback's line comes after the pointer-count line and nothing follows it, so the callback
// runs last, just before the exit; the data is static so the registered pointer stays valid.
TEST(AllocatorDeathTest, ErrorCallbackRunsBeforeTheExit) {
    EXPECT_EXIT(
        {
            static char data[] = "cleanup";
            SetMemoryErrorCB(ReportFromCallback, data);
            GetMemory_Base(1, SIZE_MAX, nullptr, 0);
        },
        ::testing::ExitedWithCode(1), "Pointer Count : +[0-9]+\ncallback: cleanup\n$");
}

// A 16 MiB block from plain malloc was never counted, so releasing it subtracts more than the
// counters hold. FreeMemory_Base prints the errfree line and still returns and nulls the pointer,
// which the exit status of 0 confirms.
TEST(AllocatorDeathTest, ReleasingMoreThanCountedLeavesADiagnostic) {
    EXPECT_EXIT(
        {
            // A block the allocator never counted.
            void *foreign = std::malloc(size_t{1} << 24);
            FreeMemory_Base(&foreign, nullptr, 0);
            std::exit(foreign == nullptr ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "errfree: 0x[0-9A-F]+, size = [0-9]+, act_use = [0-9]+\n$");
}

}  // namespace
