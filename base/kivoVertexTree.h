// kivoVertexTree: turns a stream of points into distinct vertices with stable
// indices. Lookup descends a binary space-partitioning tree whose leaves hold
// up to maxPerLeaf vertex indices and split at the middle of their longest
// extent when full. The colour buckets keep one tree for faces, one for lines.
// A point with a NaN coordinate equals nothing, so it becomes a new vertex
// without entering any leaf; leaves hold only points that can be ordered.
#ifndef KIVO_VERTEX_TREE_H
#define KIVO_VERTEX_TREE_H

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
    int vertexCount() const { return vertexArray.count(); }
    // Copies vertex index (below vertexCount()) into out.
    void getVertex(int index, kivoVec3& out) const { out = vertexArray[index]; }
    const kivoVec3& vertex(int index) const { return vertexArray[index]; }
    // The user data given with the first addition of vertex index.
    void* vertexUserData(int index) const { return userData[index]; }
    // The root node, for inspecting the partition (read only).
    const kivoVertexTreeNode* rootNode() const { return root; }

private:
    friend struct kivoVertexTreeNode;
    // Turns a full leaf into an inner node with two non-empty leaves; false
    // (and the leaf marked unsplittable) when no axis separates its points.
    bool split(kivoVertexTreeNode* leaf);

    kivoList<kivoVec3> vertexArray; // the distinct vertices, by index
    kivoList<void*> userData;       // one pointer per vertex
    kivoVertexTreeNode* root;
    int maxPerLeaf;
};

#endif
