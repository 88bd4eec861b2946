// The vertex tree stays shallow whatever the order of arrival: points in
// sorted order (a circle's points, a polyline along a road, the cells of an
// array row by row) would otherwise grow a spine one level per half leaf,
// and every addition would walk it.
#include <gtest/gtest.h>

#include <cmath>

#include "base/kivoVertexTree.h"

namespace {

struct Shape {
    int depth = 0;
    int largestLeaf = 0;
    int indices = 0;
    bool countsAgree = true; // every node's count is the indices below it
};

int measure(const kivoVertexTreeNode* node, int depth, Shape& shape)
{
    if (depth > shape.depth)
        shape.depth = depth;
    int below;
    if (node->isLeaf()) {
        below = node->leafIndices.count();
        if (below > shape.largestLeaf)
            shape.largestLeaf = below;
        shape.indices += below;
    } else {
        below = measure(node->lower, depth + 1, shape) + measure(node->upper, depth + 1, shape);
    }
    if (node->count != below)
        shape.countsAgree = false;
    return below;
}

Shape shapeOf(const kivoVertexTree& tree)
{
    Shape shape;
    measure(tree.rootNode(), 0, shape);
    return shape;
}

typedef kivoVec3 (*PointAt)(int i);

kivoVec3 ascendingX(int i) { return kivoVec3(static_cast<float>(i), 0, 0); }
kivoVec3 descendingY(int i) { return kivoVec3(0, -0.25f * static_cast<float>(i), 1); }
kivoVec3 gridRows(int i) { return kivoVec3(static_cast<float>(i % 300), static_cast<float>(i / 300), 0); }
kivoVec3 circle(int i) { return kivoVec3(std::cos(i * 1e-5f), std::sin(i * 1e-5f), 0); }
// two sorted runs growing apart, taken in turn
kivoVec3 twoRuns(int i) { return kivoVec3(i % 2 ? static_cast<float>(i) : -static_cast<float>(i), 3, 0); }

TEST(kivoVertexTreeBalance, SortedArrivalsKeepTheTreeShallow)
{
    const int count = 200000;
    struct Case {
        const char* what;
        PointAt at;
    } cases[] = {
        {"ascending x", ascendingX}, {"descending y", descendingY}, {"grid rows", gridRows},
        {"circle", circle},          {"two runs", twoRuns},
    };
    for (const Case& c : cases) {
        kivoVertexTree tree(64, 4);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(tree.addVertex(c.at(i), nullptr), i) << c.what << " " << i;
        Shape shape = shapeOf(tree);
        EXPECT_EQ(shape.indices, count) << c.what;
        EXPECT_LE(shape.largestLeaf, 64) << c.what;
        EXPECT_TRUE(shape.countsAgree) << c.what;
        // four times log2 of 200000 / 32 and a little, where the spine would be 6000 deep
        EXPECT_LE(shape.depth, 60) << c.what;
        // every point is found again, with its first index
        for (int i = 0; i < count; i += 101)
            ASSERT_EQ(tree.addVertex(c.at(i), nullptr), i) << c.what << " " << i;
        EXPECT_EQ(tree.vertexCount(), count) << c.what;
    }
}

TEST(kivoVertexTreeBalance, RebuiltLeavesKeepTheirIndicesInOrder)
{
    kivoVertexTree tree(64, 4);
    for (int i = 0; i < 20000; ++i)
        tree.addVertex(ascendingX(i), nullptr);
    ASSERT_FALSE(tree.rootNode()->isLeaf());
    // the leftmost leaf holds the first points, in order of arrival
    const kivoVertexTreeNode* node = tree.rootNode();
    while (!node->isLeaf())
        node = node->lower;
    ASSERT_GT(node->leafIndices.count(), 0);
    for (int i = 0; i < node->leafIndices.count(); ++i)
        EXPECT_EQ(node->leafIndices[i], i);
}

TEST(kivoVertexTreeBalance, InfiniteCoordinatesAreRebuiltToo)
{
    // many points on the far sides of an infinite extent, in sorted order
    kivoVertexTree tree(64, 4);
    const int count = 30000;
    for (int i = 0; i < count; ++i) {
        float x = i % 3 == 0 ? -INFINITY : (i % 3 == 1 ? INFINITY : static_cast<float>(i));
        ASSERT_EQ(tree.addVertex(kivoVec3(x, static_cast<float>(i), 0), nullptr), i);
    }
    Shape shape = shapeOf(tree);
    EXPECT_EQ(shape.indices, count);
    EXPECT_LE(shape.largestLeaf, 64);
    EXPECT_LE(shape.depth, 60);
}

} // namespace
