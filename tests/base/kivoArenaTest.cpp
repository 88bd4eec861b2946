// kivoArena: where requests are served (current block, a fresh block, a
// block of their own), alignment padding, string copies, and the requests
// it must refuse. Every byte handed out is written, so that the sanitizer
// sees any block that is shorter than promised.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/kivoArena.h"

namespace {

char* bytes(void* p) { return static_cast<char*>(p); }

} // namespace

TEST(kivoArena, PadsToTheAlignmentWithinTheBlock)
{
    kivoArena arena;
    char* first = bytes(arena.allocate(3, 1));
    char* aligned = bytes(arena.allocate(8, 4));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(aligned, first + 4);
    char* unaligned = bytes(arena.allocate(1, 1));
    EXPECT_EQ(unaligned, aligned + 8);
    char* eight = bytes(arena.allocate(16, 8));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(eight) % 8, 0u);
    EXPECT_EQ(eight, first + 16);
    // 0 and 1 both mean no alignment
    EXPECT_EQ(bytes(arena.allocate(1, 0)), eight + 16);
    std::memset(eight, 0x5A, 16);
}

TEST(kivoArena, RequestsUpTo32KiBComeFromTheCurrentBlock)
{
    kivoArena arena;
    char* half = bytes(arena.allocate(32768, 4));
    char* next = bytes(arena.allocate(100, 1));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(next, half + 32768);
    std::memset(half, 1, 32768);
    std::memset(next, 2, 100);
}

TEST(kivoArena, LargerRequestsGetABlockOfTheirOwnAndLeaveTheCurrentOne)
{
    kivoArena arena;
    char* small = bytes(arena.allocate(10, 1));
    char* large = bytes(arena.allocate(40000, 4));
    char* after = bytes(arena.allocate(100, 1));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(after, small + 10);
    char* exact = bytes(arena.allocate(32769, 4));
    ASSERT_NE(exact, nullptr);
    std::memset(large, 3, 40000);
    std::memset(exact, 4, 32769);
    EXPECT_EQ(bytes(arena.allocate(1, 1)), after + 100);
}

TEST(kivoArena, ARequestThatDoesNotFitStartsANewBlock)
{
    kivoArena arena;
    char* a = bytes(arena.allocate(30000, 4));
    char* b = bytes(arena.allocate(30000, 4));
    char* c = bytes(arena.allocate(30000, 4)); // 90000 bytes: a second block
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(b, a + 30000);
    EXPECT_NE(c, b + 30000);
    std::memset(a, 5, 30000);
    std::memset(b, 6, 30000);
    std::memset(c, 7, 30000);
    // the new block is current: the next request follows c
    EXPECT_EQ(bytes(arena.allocate(8, 4)), c + 30000);
    // many blocks are all released by the destructor (the sanitizer checks)
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(arena.allocate(20000, 8), nullptr);
}

TEST(kivoArena, RejectsNegativeSizes)
{
    kivoArena arena;
    EXPECT_EQ(arena.allocate(-1, 4), nullptr);
    EXPECT_EQ(arena.allocate(INT_MIN, 1), nullptr);
    // the arena still serves ordinary requests afterwards
    EXPECT_NE(arena.allocate(16, 8), nullptr);
}

TEST(kivoArena, ANearlyFullBlockRefusesARequestThatWouldCrossItsEnd)
{
    kivoArena arena;
    char* a = bytes(arena.allocate(32768, 1));
    char* b = bytes(arena.allocate(32767, 1)); // one byte left
    ASSERT_EQ(b, a + 32768);
    // padding plus size pass the end: served from a new block instead
    char* c = bytes(arena.allocate(4, 8));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, b + 32767);
    std::memset(c, 8, 4);
    char* d = bytes(arena.allocate(0, 1));
    EXPECT_NE(d, nullptr);
}

TEST(kivoArena, CopiesStringsWithTheirTerminator)
{
    kivoArena arena;
    char* copy = arena.copyString("LAYER1");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "LAYER1");
    // strings are not aligned: the next copy follows the terminator
    char* next = arena.copyString("");
    EXPECT_EQ(next, copy + 7);
    EXPECT_STREQ(next, "");
    EXPECT_EQ(arena.copyString(nullptr), nullptr);

    std::string longText(40000, 'x');
    char* longCopy = arena.copyString(longText.c_str());
    ASSERT_NE(longCopy, nullptr);
    EXPECT_EQ(longText, longCopy);
    EXPECT_EQ(arena.copyString("a"), next + 1);
}

TEST(kivoArena, HoldsWhatItHandedOutOnly)
{
    kivoArena arena, other;
    char* small = static_cast<char*>(arena.allocate(16, 8));
    char* large = static_cast<char*>(arena.allocate(40000, 8));
    // past the first block: a later 64 KiB block holds it too
    char* later = nullptr;
    for (int i = 0; i < 5; ++i)
        later = static_cast<char*>(arena.allocate(30000, 8));
    char* foreign = static_cast<char*>(other.allocate(16, 8));
    int onStack = 0;
    EXPECT_TRUE(arena.holds(small));
    EXPECT_TRUE(arena.holds(small + 15));
    EXPECT_TRUE(arena.holds(large + 39999));
    EXPECT_TRUE(arena.holds(later));
    EXPECT_FALSE(arena.holds(foreign));
    EXPECT_FALSE(arena.holds(&onStack));
    EXPECT_FALSE(arena.holds(nullptr));
}
