// kivoVertexTree: turns a stream of points into distinct vertices with stable
// indices. Lookup descends a binary space-partitioning tree whose leaves hold
// up to maxPerLeaf vertex indices and split at the middle of their longest
// extent when full. The colour buckets keep one tree for faces, one for lines.
// A point with a NaN coordinate equals nothing, so it becomes a new vertex
// without entering any leaf; leaves hold only points that can be ordered.
// Beside the tree, a hash table of the ordered vertices answers whether the
// leaf a point reaches already holds it, so that no leaf is searched point
// by point; and as nothing but that answer is needed while points arrive,
// the partition itself is built when it is first inspected (rootNode), by
// entering the vertices in the order they arrived, exactly as it would have
// grown (a repeated point that reached a full leaf splits it there too). A subtree that grows far deeper than its size needs (points
// arriving in sorted order make a spine one level per half leaf) is rebuilt
// balanced, so that every descent stays logarithmic.
#ifndef KIVO_VERTEX_TREE_H
#define KIVO_VERTEX_TREE_H

#include <cstdint>

#include "base/kivoList.h"
#include "base/kivoVec3.h"

class kivoVertexTree;

struct kivoVertexTreeNode {
    kivoVertexTreeNode* lower;   // coordinates below splitValue; null in a leaf
    kivoVertexTreeNode* upper;   // coordinates at or above splitValue (and NaN)
    int splitAxis;               // 0 x, 1 y, 2 z; 3 in a leaf never split;
                                 // -1 in a leaf no split can separate
    double splitValue;           // the dividing coordinate (never NaN)
    kivoList<int> leafIndices;   // vertex indices of a leaf (capacity 4)
    kivoVertexTree* tree;        // owner, for access to its vertices
    int count;                   // vertex indices in this subtree
    int fullSince;               // vertex count when this leaf filled up; -1 until then

    explicit kivoVertexTreeNode(kivoVertexTree* owner);
    bool isLeaf() const { return lower == nullptr; }
};

class kivoVertexTree {
public:
    // An empty tree: a root leaf and vertex lists of initialCapacity.
    kivoVertexTree(int maxPerLeaf, int initialCapacity);
    ~kivoVertexTree();
    kivoVertexTree(const kivoVertexTree&) = delete;
    kivoVertexTree& operator=(const kivoVertexTree&) = delete;

    // The index of the vertex exactly equal to point (NaN equals nothing),
    // appending point (with userData) as a new vertex when none is.
    int addVertex(const kivoVec3& point, void* userData);
    // addVertex of a point the caller knows to be equal to vertex index
    // (below vertexCount()), without the lookup; returns index.
    int addVertexAgain(int index)
    {
        noteRepeat(index);
        return index;
    }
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
    // The root node, for inspecting the partition (read only): the
    // partition is brought up to date with every vertex first.
    const kivoVertexTreeNode* rootNode() const;

private:
    friend struct kivoVertexTreeNode;
    // Turns a full leaf into an inner node with two non-empty leaves; false
    // (and the leaf marked unsplittable) when no axis separates its points.
    bool split(kivoVertexTreeNode* leaf) const;
    // Enters the vertices that arrived since the last call into the
    // partition, then splits the full leaves a repeated point reached.
    void buildPartition() const;
    // Enters vertex index (no NaN): one descent, splitting full leaves on
    // the way, and the rebuild of a subtree the addition made too deep.
    void enterPartition(int index) const;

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
    // Repeat times: a new vertex was never repeated; vertex index is added
    // again now; the vertex count at its last repeat, 0 for never.
    void noteNewVertex()
    {
        if (repeatedAt.count() == 0 && vertexArray.count() <= UINT16_MAX)
            shortRepeatedAt.append(0);
        else
            noteNewVertexWide();
    }
    void noteNewVertexWide();
    void noteRepeat(int index)
    {
        if (repeatedAt.count() == 0)
            shortRepeatedAt[index] = static_cast<uint16_t>(vertexArray.count());
        else
            repeatedAt[index] = vertexArray.count();
    }
    int lastRepeat(int index) const { return repeatedAt.count() == 0 ? shortRepeatedAt[index] : repeatedAt[index]; }
    // After an addition that reached path's last node: rebuilds the lowest
    // node of the path whose subtree is too deep for its count; now is the
    // vertex count after the addition.
    void rebalance(int now) const;
    // Replaces the subtree below node by a balanced one over the same indices.
    void rebuild(kivoVertexTreeNode* node, int now) const;

    kivoList<kivoVec3> vertexArray; // the distinct vertices, by index
    kivoList<void*> userData;       // one pointer per vertex, up to the last
                                    // vertex given one (the rest are null)
    kivoVertexTreeNode* root;
    int maxPerLeaf;
    uint32_t* slots;   // hash table of vertex indices (with hash bits); null until the first
    int slotMask;      // table size minus 1 (the size is a power of two)
    int orderedCount;  // vertices in the table
    // Per vertex: the vertex count when it was last added again, 0 for
    // never; in 16 bits while the count fits them, in repeatedAt after.
    kivoList<uint16_t> shortRepeatedAt;
    kivoList<int> repeatedAt;
    mutable int builtCount;   // vertices [0, builtCount) are in the partition
    mutable kivoList<kivoVertexTreeNode*> path; // the nodes of the last descent, root first
};

#endif
