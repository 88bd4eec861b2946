// kivoList: doubling growth through append and at, a list made with no
// capacity, trimming and clearing, and the process-ending rejections of a
// negative index and of growth past what a 32-bit capacity can hold.
#include <gtest/gtest.h>

#include <climits>

#include "base/kivoList.h"

TEST(kivoList, AtPastTheEndDoublesUntilTheIndexFitsAndRaisesTheCount)
{
    kivoList<int> list(4);
    list.at(9) = 7;
    EXPECT_EQ(list.capacity(), 16);
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list[9], 7);
    // an index below the count changes neither
    list.at(3) = 1;
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.capacity(), 16);
}

TEST(kivoList, AppendingToAFullListDoublesItAndKeepsTheElements)
{
    kivoList<int> list(4);
    for (int i = 0; i < 5; ++i)
        list.append(i * 10);
    EXPECT_EQ(list.capacity(), 8);
    ASSERT_EQ(list.count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list[i], i * 10);
    EXPECT_EQ(list.last(), 40);
}

TEST(kivoList, ListMadeWithoutCapacityStillGrows)
{
    kivoList<double> appended(0);
    EXPECT_EQ(appended.capacity(), 0);
    EXPECT_EQ(appended.items(), nullptr);
    for (int i = 0; i < 3; ++i)
        appended.append(i);
    EXPECT_EQ(appended.count(), 3);
    EXPECT_EQ(appended.capacity(), 4); // 1, 2, 4
    EXPECT_EQ(appended[2], 2.0);

    kivoList<int> indexed(0);
    indexed.at(0) = 5;
    EXPECT_EQ(indexed.capacity(), 1);
    EXPECT_EQ(indexed.count(), 1);
    EXPECT_EQ(indexed[0], 5);
}

TEST(kivoList, ClearKeepsTheStorageAndTrimShrinksItToTheCount)
{
    kivoList<int> list(4);
    for (int i = 0; i < 6; ++i)
        list.append(i);
    list.trim();
    EXPECT_EQ(list.capacity(), 6);
    EXPECT_EQ(list[5], 5);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.capacity(), 6);
    list.trim();
    EXPECT_EQ(list.capacity(), 0);
    EXPECT_EQ(list.items(), nullptr);
    list.append(9); // grows again from nothing
    EXPECT_EQ(list[0], 9);

    list.reserveEmpty(32);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.capacity(), 32);
}

using kivoListDeathTest = ::testing::Test;

// A negative index is a caller's mistake, caught by the assert of builds
// with asserts (the sanitizer and debug presets).
TEST_F(kivoListDeathTest, NegativeIndexIsAnAssertedMistake)
{
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out";
#else
    kivoList<int> list(4);
    EXPECT_DEATH(list.at(-1), "index >= 0");
    EXPECT_DEATH(list.at(INT_MIN), "index >= 0");
#endif
}

TEST_F(kivoListDeathTest, RejectsGrowthToACapacityWithBit30Set)
{
    // fails before any storage is requested, so the test needs no memory
    kivoList<char> list(0);
    EXPECT_EXIT(list.at(1 << 29), ::testing::ExitedWithCode(255), "^List too large\n$");
    EXPECT_EXIT(list.at(INT_MAX), ::testing::ExitedWithCode(255), "^List too large\n$");
    EXPECT_EXIT(list.reserveEmpty(1 << 30), ::testing::ExitedWithCode(255), "^List too large\n$");
}
