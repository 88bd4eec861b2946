// kivoVertexTree: turns a stream of points into distinct vertices with stable
// indices: a point exactly equal to one already held gets its index, any
// other point the next one. A hash table of the vertices answers the lookup.
// The colour buckets keep one tree for faces, one for lines. A point with a
// NaN coordinate equals nothing, so it always becomes a new vertex.
#ifndef KIVO_VERTEX_TREE_H
#define KIVO_VERTEX_TREE_H

#include <cstdint>

#include "base/kivoList.h"
#include "base/kivoVec3.h"

class kivoVertexTree {
public:
    // An empty tree with room for initialCapacity vertices. maxPerLeaf must
    // be positive; the table has no leaves for it to bound.
    kivoVertexTree(int maxPerLeaf, int initialCapacity);
    ~kivoVertexTree();
    kivoVertexTree(const kivoVertexTree&) = delete;
    kivoVertexTree& operator=(const kivoVertexTree&) = delete;

    // The index of the vertex exactly equal to point (NaN equals nothing),
    // appending point (with userData) as a new vertex when none is.
    int addVertex(const kivoVec3& point, void* userData);
    // addVertex of a point the caller knows to be equal to vertex index
    // (below vertexCount()), without the lookup; returns index.
    int addVertexAgain(int index) const { return index; }
    // A hint that point (no NaN) is to be added soon: the table slot its
    // lookup starts at is fetched into the cache. Changes nothing.
    void prefetch(const kivoVec3& point) const
    {
        // a table that small stays in the cache anyway
        if (slotMask >= PREFETCH_MIN_SLOTS)
            prefetchSlot(point);
    }
    // Makes room in the lookup table for count more distinct vertices (up
    // to a few million), so that it does not regrow while they arrive.
    // Changes no result.
    void expectVertices(int count);
    int vertexCount() const { return vertexArray.count(); }
    // Copies vertex index (below vertexCount()) into out.
    void getVertex(int index, kivoVec3& out) const { out = vertexArray[index]; }
    const kivoVec3& vertex(int index) const { return vertexArray[index]; }
    // The user data given with the first addition of vertex index.
    void* vertexUserData(int index) const { return index < userData.count() ? userData[index] : nullptr; }

private:
    // The index of the vertex equal to point (no NaN) in the hash table, or
    // -1 with freeSlot set to the empty slot that ended the search.
    int findOrdered(const kivoVec3& point, unsigned hash, unsigned& freeSlot) const;
    // Enters vertex index (no NaN, the last one) in the table at freeSlot,
    // from findOrdered; the table grows to stay at most seven tenths full.
    void enterOrdered(int index, unsigned hash, unsigned freeSlot);
    static const int PREFETCH_MIN_SLOTS = 1 << 16;
    static const int MAX_EXPECTED_VERTICES = 1 << 21;
    // Grows the table until it holds entries ordered vertices at most seven
    // tenths full, entering every ordered vertex anew; false when it already did.
    bool growTable(long long entries);
    void prefetchSlot(const kivoVec3& point) const;
    // Puts index in the first free slot from hash on.
    static void place(uint32_t* table, int mask, int index, unsigned hash);
    // Records data for the new vertex index (nothing when it is null).
    void keepUserData(int index, void* data);

    kivoList<kivoVec3> vertexArray; // the distinct vertices, by index
    kivoList<void*> userData;       // one pointer per vertex, up to the last
                                    // vertex given one (the rest are null)
    uint32_t* slots;   // hash table of vertex indices (with hash bits); null until the first
    int slotMask;      // table size minus 1 (the size is a power of two)
    int orderedCount;  // vertices in the table
};

#endif
