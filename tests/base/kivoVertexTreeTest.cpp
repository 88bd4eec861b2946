// kivoVertexTree: exact merging with stable indices, the split rule (when,
// on which axis, at which value, which indices go where), and the leaves
// that NaN and infinite coordinates would otherwise keep from splitting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/kivoVertexTree.h"

namespace {

const int MAX_PER_LEAF = 64;

std::vector<int> leafIndices(const kivoVertexTreeNode* node)
{
    return std::vector<int>(node->leafIndices.items(), node->leafIndices.items() + node->leafIndices.count());
}

std::vector<int> range(int first, int end)
{
    std::vector<int> out;
    for (int i = first; i < end; ++i)
        out.push_back(i);
    return out;
}

// The partition's shape: every leaf at most maxPerLeaf long and the number
// of indices the leaves hold in all.
struct Shape {
    int largestLeaf = 0;
    int indices = 0;
    int depth = 0;
};

void measure(const kivoVertexTreeNode* node, int depth, Shape& shape)
{
    if (depth > shape.depth)
        shape.depth = depth;
    if (node->isLeaf()) {
        if (node->leafIndices.count() > shape.largestLeaf)
            shape.largestLeaf = node->leafIndices.count();
        shape.indices += node->leafIndices.count();
        return;
    }
    EXPECT_FALSE(std::isnan(node->splitValue));
    measure(node->lower, depth + 1, shape);
    measure(node->upper, depth + 1, shape);
}

Shape shapeOf(const kivoVertexTree& tree)
{
    Shape shape;
    measure(tree.rootNode(), 0, shape);
    return shape;
}

} // namespace

TEST(kivoVertexTree, MergesExactlyEqualPointsAndNumbersOthersInOrder)
{
    kivoVertexTree tree(MAX_PER_LEAF, 4);
    int a = 1, b = 2;
    EXPECT_EQ(tree.addVertex(kivoVec3(0, 0, 0), &a), 0);
    EXPECT_EQ(tree.addVertex(kivoVec3(1, 0, 0), &b), 1);
    EXPECT_EQ(tree.addVertex(kivoVec3(0, 0, 0), &b), 0);
    EXPECT_EQ(tree.addVertex(kivoVec3(0, 0, -0.0f), &b), 0);
    EXPECT_EQ(tree.vertexCount(), 2);
    // the first user data stays
    EXPECT_EQ(tree.vertexUserData(0), &a);
    EXPECT_EQ(tree.vertexUserData(1), &b);
    kivoVec3 out;
    tree.getVertex(1, out);
    EXPECT_EQ(out, kivoVec3(1, 0, 0));
    // the first spelling of an equal point is the one kept
    EXPECT_EQ(std::signbit(tree.vertex(0).z), false);
}

TEST(kivoVertexTree, TheSamePointAThousandTimesIsOneVertex)
{
    kivoVertexTree tree(MAX_PER_LEAF, 4);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(tree.addVertex(kivoVec3(2.5f, -1, 7), nullptr), 0);
    EXPECT_EQ(tree.vertexCount(), 1);
    EXPECT_TRUE(tree.rootNode()->isLeaf());
}

TEST(kivoVertexTree, SixtyFifthPointSplitsTheRootAtTheMiddleOfTheHeldPoints)
{
    kivoVertexTree tree(MAX_PER_LEAF, 4);
    for (int x = 0; x < 64; ++x)
        ASSERT_EQ(tree.addVertex(kivoVec3(static_cast<float>(x), 0, 0), nullptr), x);
    EXPECT_TRUE(tree.rootNode()->isLeaf());
    EXPECT_EQ(tree.rootNode()->splitAxis, 3);

    ASSERT_EQ(tree.addVertex(kivoVec3(64, 0, 0), nullptr), 64);
    const kivoVertexTreeNode* root = tree.rootNode();
    ASSERT_FALSE(root->isLeaf());
    EXPECT_EQ(root->splitAxis, 0);
    EXPECT_EQ(root->splitValue, 31.5);
    EXPECT_EQ(root->leafIndices.count(), 0);
    ASSERT_TRUE(root->lower->isLeaf());
    ASSERT_TRUE(root->upper->isLeaf());
    EXPECT_EQ(leafIndices(root->lower), range(0, 32));
    EXPECT_EQ(leafIndices(root->upper), range(32, 65));

    for (int x = 0; x <= 64; ++x)
        EXPECT_EQ(tree.addVertex(kivoVec3(static_cast<float>(x), 0, 0), nullptr), x);
    EXPECT_EQ(tree.vertexCount(), 65);
}

TEST(kivoVertexTree, SplitAxisComesFromTheHeldPointsWithTiesToTheLaterAxis)
{
    struct Case {
        const char* what;
        kivoVec3 (*point)(int i);
        kivoVec3 arriving;
        int axis;
        double value;
    };
    const Case cases[] = {
        // only y varies among the 64; the arriving point is far out in x
        {"y only", [](int i) { return kivoVec3(0, static_cast<float>(i), 0); }, kivoVec3(1000, 0, 0), 1, 31.5},
        // an 8 x 8 grid in x and y: equal extents go to y
        {"x = y > z", [](int i) { return kivoVec3(static_cast<float>(i % 8), static_cast<float>(i / 8), 0); },
         kivoVec3(0, 0, 100), 1, 3.5},
        // an 8 x 8 grid in x and z: equal extents go to z
        {"x = z > y", [](int i) { return kivoVec3(static_cast<float>(i % 8), 0, static_cast<float>(i / 8)); },
         kivoVec3(0, 50, 0), 2, 3.5},
        // the middle is computed in double from the float corners
        {"double middle", [](int i) { return kivoVec3(i == 0 ? 16777216.0f : 16777218.0f + 2.0f * i, 0, 0); },
         kivoVec3(0, 0, 0), 0, (16777216.0 + 16777344.0) / 2},
    };
    for (const Case& c : cases) {
        kivoVertexTree tree(MAX_PER_LEAF, 4);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(tree.addVertex(c.point(i), nullptr), i) << c.what;
        tree.addVertex(c.arriving, nullptr);
        ASSERT_FALSE(tree.rootNode()->isLeaf()) << c.what;
        EXPECT_EQ(tree.rootNode()->splitAxis, c.axis) << c.what;
        EXPECT_EQ(tree.rootNode()->splitValue, c.value) << c.what;
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(tree.addVertex(c.point(i), nullptr), i) << c.what;
    }
}

TEST(kivoVertexTree, ManyPointsStayOneDescentAndOneShortLeafAway)
{
    kivoVertexTree tree(MAX_PER_LEAF, 4);
    int count = 0;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            for (int k = 0; k < 10; ++k)
                ASSERT_EQ(tree.addVertex(kivoVec3(i * 0.5f, j * -3.0f, k * 1e-3f), nullptr), count++);
    Shape shape = shapeOf(tree);
    EXPECT_LE(shape.largestLeaf, MAX_PER_LEAF);
    EXPECT_EQ(shape.indices, count);
    EXPECT_EQ(tree.addVertex(kivoVec3(39 * 0.5f, 39 * -3.0f, 9 * 1e-3f), nullptr), count - 1);
}

TEST(kivoVertexTree, NaNPointsAreNewVerticesThatNoLeafHolds)
{
    kivoVertexTree tree(MAX_PER_LEAF, 4);
    EXPECT_EQ(tree.addVertex(kivoVec3(1, 2, 3), nullptr), 0);
    // far more NaN points than a leaf holds: each is a vertex of its own
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(tree.addVertex(kivoVec3(NAN, static_cast<float>(i % 3), 0), nullptr), i);
    EXPECT_EQ(tree.addVertex(kivoVec3(0, 0, NAN), nullptr), 1001);
    EXPECT_EQ(tree.vertexCount(), 1002);
    EXPECT_TRUE(std::isnan(tree.vertex(500).x));
    // the ordinary point still merges and the leaf never filled
    EXPECT_EQ(tree.addVertex(kivoVec3(1, 2, 3), nullptr), 0);
    EXPECT_TRUE(tree.rootNode()->isLeaf());
    EXPECT_EQ(tree.rootNode()->leafIndices.count(), 1);
}

TEST(kivoVertexTree, InfiniteCoordinatesStillSplitIntoShortLeaves)
{
    struct Case {
        const char* what;
        kivoVec3 (*point)(int i);
    };
    const Case cases[] = {
        // the leaf spans -inf to +inf: the middle of its extent is NaN
        {"x at -inf and +inf", [](int i) { return kivoVec3(i % 2 ? INFINITY : -INFINITY, static_cast<float>(i), 0); }},
        // the middle of -inf and a finite value is -inf itself
        {"x at -inf and finite", [](int i) { return kivoVec3(i % 2 ? 5.0f : -INFINITY, static_cast<float>(i), 0); }},
        // a NaN extent in y hides the one axis that varies
        {"y at +inf, x varies", [](int i) { return kivoVec3(static_cast<float>(i), INFINITY, 0); }},
        // only three distinct values in x, the rest in z
        {"x in -inf, 0, +inf", [](int i) {
             return kivoVec3(i % 3 == 0 ? -INFINITY : (i % 3 == 1 ? 0.0f : INFINITY), INFINITY,
                             static_cast<float>(i / 3));
         }},
        // infinite extents in x and z, the distinguishing values in y
        {"mixed", [](int i) {
             return kivoVec3(i % 5 == 0 ? INFINITY : static_cast<float>(i % 17), static_cast<float>(i),
                             i % 11 == 0 ? INFINITY : (i % 7 == 0 ? -INFINITY : static_cast<float>(-i)));
         }},
    };
    const int count = 5000;
    for (const Case& c : cases) {
        kivoVertexTree tree(MAX_PER_LEAF, 4);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(tree.addVertex(c.point(i), nullptr), i) << c.what << " " << i;
        Shape shape = shapeOf(tree);
        EXPECT_LE(shape.largestLeaf, MAX_PER_LEAF) << c.what;
        EXPECT_EQ(shape.indices, count) << c.what;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(tree.addVertex(c.point(i), nullptr), i) << c.what << " " << i;
        EXPECT_EQ(tree.vertexCount(), count) << c.what;
    }
}

TEST(kivoVertexTree, PointsOfOnlyInfiniteCoordinatesMerge)
{
    kivoVertexTree tree(4, 4);
    const float v[3] = {-INFINITY, 0, INFINITY};
    int count = 0;
    for (float x : v)
        for (float y : v)
            for (float z : v)
                ASSERT_EQ(tree.addVertex(kivoVec3(x, y, z), nullptr), count++);
    count = 0;
    for (float x : v)
        for (float y : v)
            for (float z : v)
                ASSERT_EQ(tree.addVertex(kivoVec3(x, y, z), nullptr), count++);
    EXPECT_LE(shapeOf(tree).largestLeaf, 4);
}

TEST(kivoVertexTree, RepeatedPointReachingAFullLeafSplitsIt)
{
    for (bool inspectBefore : {false, true}) {
        kivoVertexTree tree(MAX_PER_LEAF, 4);
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(tree.addVertex(kivoVec3(static_cast<float>(x), 0, 0), nullptr), x);
        if (inspectBefore) {
            EXPECT_TRUE(tree.rootNode()->isLeaf());
        }
        // no new vertex, yet the full leaf the point reaches splits
        EXPECT_EQ(tree.addVertex(kivoVec3(5, 0, 0), nullptr), 5);
        const kivoVertexTreeNode* root = tree.rootNode();
        ASSERT_FALSE(root->isLeaf()) << inspectBefore;
        EXPECT_EQ(root->splitAxis, 0);
        EXPECT_EQ(root->splitValue, 31.5);
        EXPECT_EQ(leafIndices(root->lower), range(0, 32));
        EXPECT_EQ(leafIndices(root->upper), range(32, 64));
        EXPECT_EQ(tree.vertexCount(), 64);
    }
}

namespace {

// Whether two partitions have the same nodes, split values and leaves.
bool samePartition(const kivoVertexTreeNode* a, const kivoVertexTreeNode* b)
{
    if (a->isLeaf() != b->isLeaf() || a->splitAxis != b->splitAxis)
        return false;
    if (a->isLeaf())
        return leafIndices(a) == leafIndices(b);
    return a->splitValue == b->splitValue && samePartition(a->lower, b->lower) && samePartition(a->upper, b->upper);
}

} // namespace

TEST(kivoVertexTree, PartitionIsTheSameWhenInspectedAfterEveryPointOrOnlyAtTheEnd)
{
    // repeated points on a coarse grid, then a sorted run that deepens the
    // tree until a subtree is rebuilt, then repeats again
    std::vector<kivoVec3> points;
    uint32_t state = 7;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1664525u + 1013904223u;
        points.push_back(kivoVec3(static_cast<float>(state >> 26), static_cast<float>((state >> 20) & 31), 0));
    }
    for (int i = 0; i < 2000; ++i)
        points.push_back(kivoVec3(100.0f + i, 0, 0));
    for (int i = 0; i < 3000; ++i)
        points.push_back(points[static_cast<size_t>(i * 7 % 5000)]);

    for (int perLeaf : {MAX_PER_LEAF, 8}) {
        kivoVertexTree watched(perLeaf, 4), unwatched(perLeaf, 4);
        for (const kivoVec3& p : points) {
            ASSERT_EQ(watched.addVertex(p, nullptr), unwatched.addVertex(p, nullptr));
            watched.rootNode();
        }
        EXPECT_TRUE(samePartition(watched.rootNode(), unwatched.rootNode())) << perLeaf;
        EXPECT_LE(shapeOf(unwatched).largestLeaf, perLeaf);
        EXPECT_EQ(shapeOf(unwatched).indices, unwatched.vertexCount());
    }
}

TEST(kivoVertexTree, RepeatsBeforeSixtyFiveThousandVerticesStillSplitAfterThem)
{
    // the lower half of a split root fills up and a point in it is added
    // again; then more than 65535 vertices arrive, all in the upper half.
    // The repeated point split the lower leaf, also when the partition is
    // first inspected only after all of them.
    kivoVertexTree early(MAX_PER_LEAF, 4), late(MAX_PER_LEAF, 4);
    for (kivoVertexTree* tree : {&early, &late}) {
        for (int x = 0; x <= 64; ++x)
            tree->addVertex(kivoVec3(static_cast<float>(x), 0, 0), nullptr);
        for (int x = 1; x <= 32; ++x)
            tree->addVertex(kivoVec3(static_cast<float>(-x), 0, 0), nullptr);
        ASSERT_EQ(tree->addVertex(kivoVec3(5, 0, 0), nullptr), 5);
        if (tree == &early) {
            ASSERT_FALSE(tree->rootNode()->lower->isLeaf());
        }
        for (int i = 0; i < 70000; ++i)
            tree->addVertex(kivoVec3(100.0f + static_cast<float>(i % 300), static_cast<float>(i / 300), 0), nullptr);
    }
    EXPECT_EQ(late.vertexCount(), 97 + 70000);
    EXPECT_FALSE(late.rootNode()->lower->isLeaf());
    EXPECT_TRUE(samePartition(early.rootNode(), late.rootNode()));
    EXPECT_EQ(shapeOf(late).indices, late.vertexCount());
}
