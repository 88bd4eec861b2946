// kivoDictionary: a string-keyed chained hash table that keeps its own copy of
// every key. The stored key is the single shared copy of a name (interning):
// everything that names the same block or layer points at the same characters.
#ifndef KIVO_DICTIONARY_H
#define KIVO_DICTIONARY_H

#include <cstdint>

class kivoDictionary {
public:
    // bucketCount buckets, all empty (17989 for block names, 101 for layers).
    explicit kivoDictionary(uint32_t bucketCount);
    // Releases every entry and key copy, then the buckets; values are left alone.
    ~kivoDictionary();
    kivoDictionary(const kivoDictionary&) = delete;
    kivoDictionary& operator=(const kivoDictionary&) = delete;

    // New key: appends an entry with a copy of the key at the end of its
    // bucket's chain, hands the copy back in storedKey and returns true.
    // Known key: replaces its value, hands the stored key back, returns false.
    bool insert(const char* key, void* value, const char** storedKey);
    // True and the value when the key is present; false and null otherwise.
    bool find(const char* key, void** value) const;
    // The stored copy of the key, or null.
    const char* findKey(const char* key) const;

    int entryCount() const { return static_cast<int>(entries); }
    uint32_t buckets() const { return bucketCount; }

    // The 32-bit hash of a key (bucket = hash % bucketCount).
    static uint32_t hash(const char* key);

private:
    struct Entry {
        Entry* next; // next entry of the same bucket
        char* key;   // the dictionary's own copy
        void* value; // not owned
        uint32_t hashValue;
    };
    Entry* findEntry(const char* key, uint32_t h) const;
    void growIfCrowded();

    uint32_t bucketCount;
    Entry** table;
    uint32_t entries;
};

#endif
