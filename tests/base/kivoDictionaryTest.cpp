// kivoDictionary: the hash's worked values, interning (one stored copy per
// key), case-sensitive lookups, and a dictionary that grows its buckets
// under many keys while every lookup and stored key stays as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/kivoDictionary.h"

TEST(kivoDictionary, HashesKeysToTheirWorkedValues)
{
    struct Case {
        const char* key;
        uint32_t hash;
        uint32_t bucketOf101;
    };
    const Case cases[] = {
        {"0", 48, 48},
        {"ABC", 66561, 2},
        {"", 0, 0},
        {"\xE9", 4294967273u, 45},
        // high bytes at every shift up to 24 and past the wrap-around; a
        // signed left shift here would be reported by the sanitizer
        {"\xFF\x80" "a\xE9\x7F\x90Zz\xC3\xA9" "01\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7\xF6\xF5\xF4\xF3\xF2\xF1\xF0\xEF",
         68306055u, 68306055u % 101},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kivoDictionary::hash(c.key), c.hash) << c.key;
        EXPECT_EQ(kivoDictionary::hash(c.key) % 101, c.bucketOf101) << c.key;
    }
    EXPECT_EQ(kivoDictionary::hash("ABC") % 17989, 12594u);
}

TEST(kivoDictionary, InsertingAKnownKeyReplacesTheValueAndKeepsTheStoredKey)
{
    kivoDictionary dictionary(101);
    int first = 1, second = 2;
    char key[] = "WALLS";
    const char* stored = nullptr;
    EXPECT_TRUE(dictionary.insert(key, &first, &stored));
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, key); // a copy of its own
    key[0] = 'X';
    EXPECT_STREQ(stored, "WALLS");

    const char* again = nullptr;
    EXPECT_FALSE(dictionary.insert("WALLS", &second, &again));
    EXPECT_EQ(again, stored);
    EXPECT_EQ(dictionary.entryCount(), 1);
    void* value = nullptr;
    EXPECT_TRUE(dictionary.find("WALLS", &value));
    EXPECT_EQ(value, &second);
    EXPECT_EQ(dictionary.findKey("WALLS"), stored);
}

TEST(kivoDictionary, KeysThatDifferOnlyInCaseAreDifferentKeys)
{
    kivoDictionary dictionary(101);
    int upper = 1, lower = 2;
    const char* storedUpper = nullptr;
    const char* storedLower = nullptr;
    EXPECT_TRUE(dictionary.insert("Layer", &upper, &storedUpper));
    EXPECT_TRUE(dictionary.insert("layer", &lower, &storedLower));
    EXPECT_NE(storedUpper, storedLower);
    void* value = nullptr;
    EXPECT_TRUE(dictionary.find("layer", &value));
    EXPECT_EQ(value, &lower);
    EXPECT_FALSE(dictionary.find("LAYER", &value));
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(dictionary.findKey("LAYER"), nullptr);
    // a prefix and an extension are other keys too
    EXPECT_EQ(dictionary.findKey("Laye"), nullptr);
    EXPECT_EQ(dictionary.findKey("Layers"), nullptr);
}

TEST(kivoDictionary, KeysSharingABucketAreAllFound)
{
    // one bucket: every key lands in the same chain
    kivoDictionary dictionary(1);
    const char* names[] = {"A", "B", "C", "", "\xE9"};
    int values[5];
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(dictionary.insert(names[i], &values[i], nullptr));
    for (int i = 0; i < 5; ++i) {
        void* value = nullptr;
        EXPECT_TRUE(dictionary.find(names[i], &value)) << i;
        EXPECT_EQ(value, &values[i]);
    }
}

TEST(kivoDictionary, ManyKeysGrowTheBucketsWithTheSameLookupsAndStoredKeys)
{
    const int keyCount = 100000;
    kivoDictionary dictionary(101);
    EXPECT_EQ(dictionary.buckets(), 101u);
    std::vector<const char*> stored(keyCount);
    std::vector<int> values(keyCount);
    char name[32];
    for (int i = 0; i < keyCount; ++i) {
        std::snprintf(name, sizeof name, "LAYER-%d", i);
        values[i] = i;
        ASSERT_TRUE(dictionary.insert(name, &values[i], &stored[i]));
    }
    EXPECT_EQ(dictionary.entryCount(), keyCount);
    // chains of a few entries on average, not a thousand
    EXPECT_GE(dictionary.buckets(), static_cast<uint32_t>(keyCount / 4));

    for (int i = 0; i < keyCount; ++i) {
        std::snprintf(name, sizeof name, "LAYER-%d", i);
        void* value = nullptr;
        ASSERT_TRUE(dictionary.find(name, &value)) << name;
        ASSERT_EQ(value, &values[i]);
        ASSERT_EQ(dictionary.findKey(name), stored[i]);
        const char* again = nullptr;
        ASSERT_FALSE(dictionary.insert(name, &values[i], &again));
        ASSERT_EQ(again, stored[i]);
    }
    EXPECT_FALSE(dictionary.find("LAYER-100000", nullptr));
}
