// kivoDictionary: chained hashing with interned keys. Chains keep insertion
// order; when entries outnumber the buckets four to one the bucket array
// grows about fourfold, so lookups stay short however many names a
// drawing declares.
#include "base/kivoDictionary.h"

#include <cassert>
#include <cstring>

#include "base/kivoMemory.h"

namespace {

// Chains longer than this on average trigger a rehash.
const uint32_t MAX_LOAD = 4;
// Bucket arrays stop growing here (chains then simply lengthen).
const uint32_t MAX_BUCKETS = 1u << 28;

} // namespace

kivoDictionary::kivoDictionary(uint32_t bucketCount_)
    : bucketCount(bucketCount_ > 0 ? bucketCount_ : 1), table(nullptr), entries(0)
{
    table = static_cast<Entry**>(kivoMalloc(sizeof(Entry*) * bucketCount));
    for (uint32_t i = 0; i < bucketCount; ++i)
        table[i] = nullptr;
}

kivoDictionary::~kivoDictionary()
{
    for (uint32_t i = 0; i < bucketCount; ++i) {
        Entry* entry = table[i];
        while (entry != nullptr) {
            Entry* next = entry->next;
            kivoFree(entry->key);
            kivoFree(entry);
            entry = next;
        }
    }
    kivoFree(table);
}

uint32_t kivoDictionary::hash(const char* key)
{
    uint32_t h = 0;
    uint32_t shift = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p != 0; ++p) {
        // a byte of 0x80 or above counts as negative: all high bits set
        uint32_t value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
        h ^= value << shift;
        shift = shift + 5 <= 24 ? shift + 5 : shift - 19;
    }
    return h;
}

kivoDictionary::Entry* kivoDictionary::findEntry(const char* key, uint32_t h) const
{
    for (Entry* entry = table[h % bucketCount]; entry != nullptr; entry = entry->next) {
        if (entry->hashValue == h && std::strcmp(entry->key, key) == 0)
            return entry;
    }
    return nullptr;
}

bool kivoDictionary::insert(const char* key, void* value, const char** storedKey)
{
    assert(key != nullptr);
    uint32_t h = hash(key);
    Entry* entry = findEntry(key, h);
    if (entry != nullptr) {
        entry->value = value;
        if (storedKey != nullptr)
            *storedKey = entry->key;
        return false;
    }

    entry = static_cast<Entry*>(kivoMalloc(sizeof(Entry)));
    entry->next = nullptr;
    entry->key = kivoCopyString(key, nullptr);
    entry->value = value;
    entry->hashValue = h;
    Entry** link = &table[h % bucketCount];
    while (*link != nullptr)
        link = &(*link)->next;
    *link = entry;
    ++entries;
    if (storedKey != nullptr)
        *storedKey = entry->key;
    growIfCrowded();
    return true;
}

bool kivoDictionary::find(const char* key, void** value) const
{
    Entry* entry = findEntry(key, hash(key));
    if (value != nullptr)
        *value = entry != nullptr ? entry->value : nullptr;
    return entry != nullptr;
}

const char* kivoDictionary::findKey(const char* key) const
{
    Entry* entry = findEntry(key, hash(key));
    return entry != nullptr ? entry->key : nullptr;
}

// Rehashes into about four times as many buckets once the average chain
// passes MAX_LOAD. Entries move with their stored hash and their key copy;
// old buckets are walked in order and entries appended at the new chains'
// ends, so entries of one chain keep their relative order.
void kivoDictionary::growIfCrowded()
{
    if (entries <= MAX_LOAD * bucketCount || bucketCount >= MAX_BUCKETS)
        return;
    uint32_t newCount = bucketCount * 4 + 1;
    Entry** newTable = static_cast<Entry**>(kivoMalloc(sizeof(Entry*) * newCount));
    Entry** tails = static_cast<Entry**>(kivoMalloc(sizeof(Entry*) * newCount));
    for (uint32_t i = 0; i < newCount; ++i) {
        newTable[i] = nullptr;
        tails[i] = nullptr;
    }
    for (uint32_t i = 0; i < bucketCount; ++i) {
        Entry* entry = table[i];
        while (entry != nullptr) {
            Entry* next = entry->next;
            uint32_t bucket = entry->hashValue % newCount;
            entry->next = nullptr;
            if (tails[bucket] == nullptr)
                newTable[bucket] = entry;
            else
                tails[bucket]->next = entry;
            tails[bucket] = entry;
            entry = next;
        }
    }
    kivoFree(tails);
    kivoFree(table);
    table = newTable;
    bucketCount = newCount;
}
