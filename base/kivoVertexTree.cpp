// kivoVertexTree: exact-match vertex merging through a binary partition of
// space. A full leaf splits at the middle of its longest extent; leaves that
// this rule cannot divide (infinite coordinates) divide on another value, so
// every leaf stays at most maxPerLeaf long. Equal points always descend to
// the same leaf, so whether that leaf holds a point is whether the tree does:
// a hash table of the ordered vertices answers it in place of a search of
// the leaf, and every addition costs one descent and one table probe. A
// subtree grown too deep for its count is rebuilt balanced, so that the
// descent stays logarithmic for points arriving in sorted order.
#include "base/kivoVertexTree.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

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

int floorLog2(int value)
{
    int bits = 0;
    while (value > 1) {
        value >>= 1;
        ++bits;
    }
    return bits;
}

// How deep a subtree of count indices may grow before it is rebuilt: four
// times the balanced depth of its count in half leaves, so that only a
// subtree whose larger side holds most of it is rebuilt, and a rebuild pays
// for itself over the many additions that unbalanced it.
int allowedHeight(int count, int maxPerLeaf)
{
    int halfLeaf = maxPerLeaf > 1 ? maxPerLeaf / 2 : 1;
    return 4 * floorLog2(count / halfLeaf + 1) + 4;
}

} // namespace

kivoVertexTreeNode::kivoVertexTreeNode(kivoVertexTree* owner)
    : lower(nullptr), upper(nullptr), splitAxis(3), splitValue(0), leafIndices(4), tree(owner), count(0),
      fullSince(-1)
{
}

kivoVertexTree::kivoVertexTree(int maxPerLeaf_, int initialCapacity)
    : vertexArray(initialCapacity), userData(0), root(nullptr), maxPerLeaf(maxPerLeaf_), slots(nullptr),
      slotMask(0), orderedCount(0), shortRepeatedAt(initialCapacity), repeatedAt(0), builtCount(0), path(16)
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
    kivoFree(slots);
}

void kivoVertexTree::noteNewVertexWide()
{
    // appended after the vertex: the count is its index + 1
    if (repeatedAt.count() > 0) {
        repeatedAt.append(0);
        return;
    }
    // the counts outgrow 16 bits: every time moves to the wide list
    repeatedAt.reserveEmpty(2 * vertexArray.count());
    for (int i = 0; i < shortRepeatedAt.count(); ++i)
        repeatedAt.append(shortRepeatedAt[i]);
    repeatedAt.append(0);
    shortRepeatedAt.reserveEmpty(0);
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
    // leaves so that no leaf fills with points that no split can separate
    if (hasNaN(point)) {
        int index = vertexArray.count();
        vertexArray.append(point);
        noteNewVertex();
        keepUserData(index, data);
        return index;
    }

    // equal points reach the same leaf, so the leaf holds the point exactly
    // when the table does; the partition waits until it is inspected
    unsigned hash = pointHash(point);
    unsigned freeSlot = 0;
    int found = findOrdered(point, hash, freeSlot);
    if (found >= 0) {
        noteRepeat(found);
        return found;
    }
    int index = vertexArray.count();
    vertexArray.append(point);
    noteNewVertex();
    if (data != nullptr)
        keepUserData(index, data);
    enterOrdered(index, hash, freeSlot);
    return index;
}

const kivoVertexTreeNode* kivoVertexTree::rootNode() const
{
    buildPartition();
    return root;
}

void kivoVertexTree::buildPartition() const
{
    for (; builtCount < vertexArray.count(); ++builtCount) {
        if (!hasNaN(vertexArray[builtCount]))
            enterPartition(builtCount);
    }

    // A repeated point descends like a new one and splits the full leaf it
    // reaches. A split needs nothing but the leaf's own points, so in the
    // partition built here a leaf waits for the next new point to split:
    // only full leaves that a repeated point reached after they filled up,
    // and no new point since, are still to split now.
    kivoList<kivoVertexTreeNode*> pending(16);
    pending.append(root);
    while (pending.count() > 0) {
        kivoVertexTreeNode* node = pending.last();
        pending.removeLast();
        if (!node->isLeaf()) {
            pending.append(node->lower);
            pending.append(node->upper);
            continue;
        }
        if (node->leafIndices.count() < maxPerLeaf || node->splitAxis == -1 || node->fullSince < 0)
            continue;
        for (int i = 0; i < node->leafIndices.count(); ++i) {
            if (lastRepeat(node->leafIndices[i]) >= node->fullSince) {
                split(node);
                break;
            }
        }
    }
}

void kivoVertexTree::enterPartition(int index) const
{
    const kivoVec3& point = vertexArray[index];
    // descend; a full leaf splits and the descent goes on below it
    kivoVertexTreeNode* node = root;
    path.clear();
    path.append(node);
    for (;;) {
        while (!node->isLeaf()) {
            double c = coordinate(point, node->splitAxis);
            node = node->splitValue > c ? node->lower : node->upper;
            path.append(node);
        }
        if (node->leafIndices.count() < maxPerLeaf || node->splitAxis == -1 || !split(node))
            break;
    }
    node->leafIndices.append(index);
    if (node->leafIndices.count() == maxPerLeaf)
        node->fullSince = index + 1;
    for (int i = 0; i < path.count(); ++i)
        ++path[i]->count;
    if (path.count() - 1 > allowedHeight(root->count, maxPerLeaf))
        rebalance(index + 1);
}

void kivoVertexTree::rebalance(int now) const
{
    // the lowest node too deep for its count: its child on the path is
    // not, so that child holds most of it (the scapegoat of the addition)
    int leaf = path.count() - 1;
    for (int i = leaf - 1; i >= 0; --i) {
        if (leaf - i > allowedHeight(path[i]->count, maxPerLeaf)) {
            rebuild(path[i], now);
            return;
        }
    }
}

namespace {

// Builds a balanced subtree over indices[0, n) at node: median splits on
// the longest extent, leaves of at most maxPerLeaf indices in ascending order.
void buildBalanced(kivoVertexTreeNode* node, int* indices, int n, const kivoList<kivoVec3>& vertices,
                   int maxPerLeaf, kivoVertexTree* owner, int now)
{
    node->count = n;
    if (n > maxPerLeaf) {
        // the longest extent first, then the other axes: distinct points
        // differ on one of them
        kivoBounds box;
        for (int i = 0; i < n; ++i)
            box.extendBy(vertices[indices[i]]);
        float dx = box.max.x - box.min.x, dy = box.max.y - box.min.y, dz = box.max.z - box.min.z;
        int longest = dx > dy ? (dx > dz ? 0 : 2) : (dy > dz ? 1 : 2);
        int tries[4] = {longest, 0, 1, 2};
        for (int axis : tries) {
            auto below = [&](int a, int b) { return coordinate(vertices[a], axis) < coordinate(vertices[b], axis); };
            std::nth_element(indices, indices + n / 2, indices + n, below);
            float value = coordinate(vertices[indices[n / 2]], axis);
            int* middle = std::partition(indices, indices + n, [&](int i) { return coordinate(vertices[i], axis) < value; });
            if (middle == indices) {
                // the median is the least value: split at the next one above it
                float next = INFINITY;
                bool found = false;
                for (int i = 0; i < n; ++i) {
                    float c = coordinate(vertices[indices[i]], axis);
                    if (c > value && (!found || c < next)) {
                        next = c;
                        found = true;
                    }
                }
                if (!found)
                    continue; // one value on this axis
                value = next;
                middle = std::partition(indices, indices + n, [&](int i) { return coordinate(vertices[i], axis) < value; });
            }
            node->splitAxis = axis;
            node->splitValue = value;
            node->lower = newNode(owner);
            node->upper = newNode(owner);
            int lowerCount = static_cast<int>(middle - indices);
            buildBalanced(node->lower, indices, lowerCount, vertices, maxPerLeaf, owner, now);
            buildBalanced(node->upper, middle, n - lowerCount, vertices, maxPerLeaf, owner, now);
            return;
        }
    }
    // a leaf, in the order of arrival; one that no axis divides may hold more
    std::sort(indices, indices + n);
    node->splitAxis = n > maxPerLeaf ? -1 : 3;
    for (int i = 0; i < n; ++i)
        node->leafIndices.append(indices[i]);
    node->fullSince = n >= maxPerLeaf ? now : -1;
}

} // namespace

void kivoVertexTree::rebuild(kivoVertexTreeNode* node, int now) const
{
    // gather the indices and free every node below node
    std::vector<int> indices;
    indices.reserve(static_cast<size_t>(node->count));
    kivoList<kivoVertexTreeNode*> pending(16);
    pending.append(node);
    while (pending.count() > 0) {
        kivoVertexTreeNode* n = pending.last();
        pending.removeLast();
        if (n->isLeaf()) {
            for (int i = 0; i < n->leafIndices.count(); ++i)
                indices.push_back(n->leafIndices[i]);
        } else {
            pending.append(n->lower);
            pending.append(n->upper);
        }
        if (n != node)
            deleteNode(n);
    }
    node->lower = nullptr;
    node->upper = nullptr;
    node->leafIndices.reserveEmpty(0);
    buildBalanced(node, indices.data(), static_cast<int>(indices.size()), vertexArray, maxPerLeaf,
                  const_cast<kivoVertexTree*>(this), now);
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

bool kivoVertexTree::split(kivoVertexTreeNode* leaf) const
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
    kivoVertexTree* owner = const_cast<kivoVertexTree*>(this); // nodes name their tree
    kivoVertexTreeNode* lower = newNode(owner);
    kivoVertexTreeNode* upper = newNode(owner);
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
    lower->count = lower->leafIndices.count();
    upper->count = upper->leafIndices.count();
    return true;
}
