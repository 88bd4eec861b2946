// kivoVertexTree: exact-match vertex merging through a binary partition of
// space. A full leaf splits at the middle of its longest extent; leaves that
// this rule cannot divide (infinite coordinates) divide on another value, so
// every leaf stays at most maxPerLeaf long and every addition stays one
// descent plus one short search.
#include "base/kivoVertexTree.h"

#include <cassert>
#include <cmath>
#include <new>

#include "base/kivoBounds.h"

namespace {

inline float coordinate(const kivoVec3& p, int axis)
{
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

inline bool hasNaN(const kivoVec3& p)
{
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

// Nodes come from the library's heap helpers, which end the process with
// "Out of memory\n" like every other allocation of the library.
kivoVertexTreeNode* newNode(kivoVertexTree* owner)
{
    return new (kivoMalloc(sizeof(kivoVertexTreeNode))) kivoVertexTreeNode(owner);
}

void deleteNode(kivoVertexTreeNode* node)
{
    node->~kivoVertexTreeNode();
    kivoFree(node);
}

} // namespace

kivoVertexTreeNode::kivoVertexTreeNode(kivoVertexTree* owner)
    : lower(nullptr), upper(nullptr), splitAxis(3), splitValue(0), leafIndices(4), tree(owner)
{
}

kivoVertexTree::kivoVertexTree(int maxPerLeaf_, int initialCapacity)
    : vertexArray(initialCapacity), userData(initialCapacity), root(nullptr), maxPerLeaf(maxPerLeaf_)
{
    assert(maxPerLeaf > 0);
    root = newNode(this);
}

kivoVertexTree::~kivoVertexTree()
{
    // children before their parent, without recursion
    kivoList<kivoVertexTreeNode*> pending(16);
    pending.append(root);
    while (pending.count() > 0) {
        kivoVertexTreeNode* node = pending.last();
        if (node->lower != nullptr) {
            pending.append(node->lower);
            pending.append(node->upper);
            node->lower = nullptr;
            node->upper = nullptr;
            continue;
        }
        pending.removeLast();
        deleteNode(node);
    }
}

int kivoVertexTree::addVertex(const kivoVec3& point, void* data)
{
    // a NaN coordinate equals nothing: always a new vertex, kept out of the
    // leaves so that no leaf fills with points that no split can separate
    if (hasNaN(point)) {
        int index = vertexArray.count();
        vertexArray.append(point);
        userData.append(data);
        return index;
    }

    // descend; a full leaf splits and the descent goes on below it
    kivoVertexTreeNode* node = root;
    for (;;) {
        while (!node->isLeaf()) {
            double c = coordinate(point, node->splitAxis);
            node = node->splitValue > c ? node->lower : node->upper;
        }
        if (node->leafIndices.count() < maxPerLeaf || node->splitAxis == -1 || !split(node))
            break;
    }

    // search the leaf in order
    const int* indices = node->leafIndices.items();
    int count = node->leafIndices.count();
    for (int i = 0; i < count; ++i) {
        if (vertexArray[indices[i]] == point)
            return indices[i];
    }

    int index = vertexArray.count();
    vertexArray.append(point);
    node->leafIndices.append(index);
    userData.append(data);
    return index;
}

namespace {

// A value v with some coordinate below it and some at or above it, for
// leaves whose middle-of-extent rule fails: only possible with infinite
// coordinates (a middle of -inf and +inf is NaN, of -inf and x is -inf).
// Prefers the middle of the finite coordinates so that the halves stay even.
bool fallbackSplitValue(const kivoList<int>& indices, const kivoList<kivoVec3>& vertices, int axis, double& value)
{
    float low = INFINITY, high = -INFINITY;           // over all coordinates
    float finiteLow = INFINITY, finiteHigh = -INFINITY; // over the finite ones
    for (int i = 0; i < indices.count(); ++i) {
        float c = coordinate(vertices[indices[i]], axis);
        if (c < low) low = c;
        if (c > high) high = c;
        if (std::isfinite(c)) {
            if (c < finiteLow) finiteLow = c;
            if (c > finiteHigh) finiteHigh = c;
        }
    }
    if (!(low < high))
        return false;
    if (finiteLow < finiteHigh)
        value = (static_cast<double>(finiteLow) + static_cast<double>(finiteHigh)) / 2;
    else
        value = high; // everything below the top value goes lower
    return true;
}

} // namespace

bool kivoVertexTree::split(kivoVertexTreeNode* leaf)
{
    const kivoList<int>& indices = leaf->leafIndices;

    // longest extent of the leaf's box; ties go to the later axis
    kivoBounds box;
    for (int i = 0; i < indices.count(); ++i)
        box.extendBy(vertexArray[indices[i]]);
    float dx = box.max.x - box.min.x;
    float dy = box.max.y - box.min.y;
    float dz = box.max.z - box.min.z;
    int axis;
    if (dx > dy)
        axis = dx > dz ? 0 : 2;
    else
        axis = dy > dz ? 1 : 2;
    double value = (static_cast<double>(coordinate(box.min, axis)) + static_cast<double>(coordinate(box.max, axis))) / 2;

    // the middle divides any distinct finite points; with infinite
    // coordinates it may not (NaN or infinite middle, NaN extents choosing a
    // flat axis): then take the first axis that a fallback value divides
    bool lowerUsed = false, upperUsed = false;
    for (int i = 0; i < indices.count(); ++i) {
        if (value > static_cast<double>(coordinate(vertexArray[indices[i]], axis)))
            lowerUsed = true;
        else
            upperUsed = true;
    }
    if (!lowerUsed || !upperUsed) {
        int tries[4] = {axis, 0, 1, 2};
        bool found = false;
        for (int t = 0; t < 4 && !found; ++t) {
            if (fallbackSplitValue(indices, vertexArray, tries[t], value)) {
                axis = tries[t];
                found = true;
            }
        }
        if (!found) {
            // distinct ordered points always differ on some axis; guard anyway
            leaf->splitAxis = -1;
            return false;
        }
    }

    // move the indices, in order, to the two new leaves
    kivoVertexTreeNode* lower = newNode(this);
    kivoVertexTreeNode* upper = newNode(this);
    for (int i = 0; i < indices.count(); ++i) {
        int index = indices[i];
        if (value > static_cast<double>(coordinate(vertexArray[index], axis)))
            lower->leafIndices.append(index);
        else
            upper->leafIndices.append(index);
    }
    leaf->leafIndices.reserveEmpty(0);
    leaf->splitAxis = axis;
    leaf->splitValue = value;
    leaf->lower = lower;
    leaf->upper = upper;
    return true;
}
