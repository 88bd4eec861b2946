// kivoVertexTree: exact-match vertex merging through an open-addressing
// hash table of vertex indices. Equal points (also -0 and +0) hash alike, so
// one probe sequence finds a held point or the free slot a new one takes;
// an addition costs one hash and, mostly, one or two slot reads, whatever
// the order in which points arrive.
#include "base/kivoVertexTree.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/kivoMemory.h"

namespace {

inline bool hasNaN(const kivoVec3& p)
{
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

// A hash of the point in which -0 and +0 agree, as they are equal points.
inline unsigned pointHash(const kivoVec3& p)
{
    float c[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f}; // -0 + 0 is +0
    uint32_t bits[3];
    std::memcpy(bits, c, sizeof bits);
    uint64_t h = bits[0] * 0x9E3779B97F4A7C15ull ^ bits[1] * 0xC2B2AE3D27D4EB4Full ^ bits[2] * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    return static_cast<unsigned>(h ^ (h >> 32));
}

// Slots the table starts with.
const int FIRST_TABLE_SIZE = 16;

} // namespace

kivoVertexTree::kivoVertexTree(int maxPerLeaf, int initialCapacity)
    : vertexArray(initialCapacity), userData(0), slots(nullptr), slotMask(0), orderedCount(0)
{
    assert(maxPerLeaf > 0);
    (void)maxPerLeaf;
}

kivoVertexTree::~kivoVertexTree()
{
    kivoFree(slots);
}

void kivoVertexTree::keepUserData(int index, void* data)
{
    // the list stops at the last vertex that was given user data
    if (data == nullptr)
        return;
    while (userData.count() < index)
        userData.append(nullptr);
    userData.append(data);
}

namespace {

// A slot holds index + 1 in its low 30 bits (0 is an empty slot) and, in
// its top two, two bits of the hash, which turn most points away that only
// share the slot's neighbourhood without reading their vertex.
const unsigned SLOT_INDEX_BITS = 30;
const uint32_t SLOT_INDEX_MASK = (uint32_t(1) << SLOT_INDEX_BITS) - 1;

inline uint32_t slotTag(unsigned hash)
{
    return static_cast<uint32_t>(hash >> SLOT_INDEX_BITS) << SLOT_INDEX_BITS;
}

} // namespace

// findOrdered and enterOrdered run once per added point: inline in addVertex.
inline int kivoVertexTree::findOrdered(const kivoVec3& point, unsigned hash, unsigned& freeSlot) const
{
    if (slots == nullptr)
        return -1;
    uint32_t tag = slotTag(hash);
    for (unsigned i = hash & static_cast<unsigned>(slotMask);; i = (i + 1) & static_cast<unsigned>(slotMask)) {
        uint32_t slot = slots[i];
        if (slot == 0) {
            freeSlot = i;
            return -1;
        }
        if ((slot & ~SLOT_INDEX_MASK) == tag) {
            int index = static_cast<int>(slot & SLOT_INDEX_MASK) - 1;
            if (vertexArray[index] == point)
                return index;
        }
    }
}

bool kivoVertexTree::growTable(long long entries)
{
    // at most seven tenths full: the table doubles until it holds entries
    size_t size = slots == nullptr ? 0 : static_cast<size_t>(slotMask) + 1;
    if (10 * static_cast<unsigned long long>(entries) <= 7 * size)
        return false;
    size = size == 0 ? FIRST_TABLE_SIZE : 2 * size;
    while (10 * static_cast<unsigned long long>(entries) > 7 * size)
        size *= 2;
    kivoFree(slots);
    slots = static_cast<uint32_t*>(kivoMalloc(size * sizeof(uint32_t)));
    std::memset(slots, 0, size * sizeof(uint32_t));
    slotMask = static_cast<int>(size - 1);
    for (int i = 0; i < vertexArray.count(); ++i) {
        if (!hasNaN(vertexArray[i]))
            place(slots, slotMask, i, pointHash(vertexArray[i]));
    }
    return true;
}

void kivoVertexTree::expectVertices(int count)
{
    if (count > MAX_EXPECTED_VERTICES)
        count = MAX_EXPECTED_VERTICES;
    if (count > 0) {
        growTable(static_cast<long long>(orderedCount) + count);
        vertexArray.reserve(vertexArray.count() + count);
    }
}

inline void kivoVertexTree::enterOrdered(int index, unsigned hash, unsigned freeSlot)
{
    ++orderedCount;
    size_t size = slots == nullptr ? 0 : static_cast<size_t>(slotMask) + 1;
    // a grown table holds every vertex up to this one already
    if (10 * static_cast<size_t>(orderedCount) > 7 * size)
        growTable(orderedCount);
    else
        slots[freeSlot] = slotTag(hash) | (static_cast<uint32_t>(index) + 1);
}

void kivoVertexTree::place(uint32_t* table, int mask, int index, unsigned hash)
{
    unsigned i = hash & static_cast<unsigned>(mask);
    while (table[i] != 0)
        i = (i + 1) & static_cast<unsigned>(mask);
    table[i] = slotTag(hash) | (static_cast<uint32_t>(index) + 1);
}

void kivoVertexTree::prefetchSlot(const kivoVec3& point) const
{
#if defined(__GNUC__)
    __builtin_prefetch(slots + (pointHash(point) & static_cast<unsigned>(slotMask)));
#else
    (void)point;
#endif
}

int kivoVertexTree::addVertex(const kivoVec3& point, void* data)
{
    // a NaN coordinate equals nothing: always a new vertex, kept out of the
    // table, where it could never be found
    if (hasNaN(point)) {
        int index = vertexArray.count();
        vertexArray.append(point);
        keepUserData(index, data);
        return index;
    }

    unsigned hash = pointHash(point);
    unsigned freeSlot = 0;
    int found = findOrdered(point, hash, freeSlot);
    if (found >= 0)
        return found;
    int index = vertexArray.count();
    vertexArray.append(point);
    if (data != nullptr)
        keepUserData(index, data);
    enterOrdered(index, hash, freeSlot);
    return index;
}
