// The heap and "arena or heap" helpers and kivoBase: string and array
// copies in either place, the out-of-memory exit, the class-id test and
// the two allocation forms of model objects.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "base/kivoArena.h"
#include "base/kivoBase.h"
#include "base/kivoMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define KIVO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIVO_TEST_ASAN 1
#endif
#endif

namespace {

class Sample : public kivoBase {
public:
    int classId() const override { return 77; }
    double payload[3] = {1, 2, 3};
};

} // namespace

TEST(kivoMemory, CopiesStringsOnTheHeapOrInTheArena)
{
    char* heap = kivoCopyString("WALLS", nullptr);
    ASSERT_NE(heap, nullptr);
    EXPECT_STREQ(heap, "WALLS");
    kivoFreeString(heap, nullptr);
    EXPECT_EQ(kivoCopyString(nullptr, nullptr), nullptr);

    kivoArena arena;
    char* first = kivoCopyString("AB", &arena);
    char* second = kivoCopyString("C", &arena);
    EXPECT_STREQ(first, "AB");
    EXPECT_EQ(second, first + 3);
    kivoFreeString(first, &arena); // nothing happens to arena memory
    EXPECT_STREQ(first, "AB");
}

TEST(kivoMemory, ArraysFromTheArenaAreAlignedForPointers)
{
    kivoArena arena;
    kivoCopyString("odd", &arena);
    void* array = kivoAllocArray(3 * sizeof(void*), &arena);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array) % KIVO_OBJECT_ALIGN, 0u);
    kivoFreeArray(array, &arena);

    // the arena measures requests in int: larger ones are refused, not cut
    EXPECT_EQ(kivoAllocArray(static_cast<size_t>(INT_MAX) + 1, &arena), nullptr);
    EXPECT_EQ(kivoAllocArray(SIZE_MAX, &arena), nullptr);

    void* heap = kivoAllocArray(0, nullptr); // a valid pointer even for 0 bytes
    EXPECT_NE(heap, nullptr);
    kivoFreeArray(heap, nullptr);
    void* grown = kivoRealloc(kivoMalloc(4), 1024);
    std::memset(grown, 0, 1024);
    kivoFree(grown);
}

#ifndef KIVO_TEST_ASAN
// (the address sanitizer reports such a request itself instead of failing it)
TEST(kivoMemoryDeathTest, EndsTheProcessWhenTheHeapRunsOut)
{
    EXPECT_EXIT(kivoMalloc(SIZE_MAX / 2), ::testing::ExitedWithCode(255), "^Out of memory\n$");
    EXPECT_EXIT(kivoRealloc(nullptr, SIZE_MAX / 2), ::testing::ExitedWithCode(255), "^Out of memory\n$");
}
#endif

TEST(kivoBase, IsKindOfItsOwnClassAndOfTheBase)
{
    Sample sample;
    EXPECT_TRUE(sample.isKindOf(77));
    EXPECT_TRUE(sample.isKindOf(KIVO_BASE_ID));
    EXPECT_FALSE(sample.isKindOf(78));
    EXPECT_FALSE(sample.isKindOf(0));
}

TEST(kivoBase, ObjectsComeFromTheArenaWhenOneIsGiven)
{
    kivoArena arena;
    char* before = static_cast<char*>(arena.allocate(1, 1));
    Sample* inArena = new (&arena) Sample();
    ASSERT_NE(inArena, nullptr);
    EXPECT_EQ(reinterpret_cast<char*>(inArena), before + KIVO_OBJECT_ALIGN);
    EXPECT_EQ(inArena->payload[2], 3.0);
    // arena objects are never deleted; their memory goes with the arena
    EXPECT_EQ(kivoBase::operator new(SIZE_MAX, &arena, KIVO_OBJECT_ALIGN), nullptr);

    Sample* onHeap = new (static_cast<kivoArena*>(nullptr)) Sample();
    ASSERT_NE(onHeap, nullptr);
    EXPECT_EQ(onHeap->classId(), 77);
    delete onHeap;
    Sample* plain = new Sample();
    delete plain;
}
