// kivoVertexTree: exact merging with stable indices (-0 equal to +0, NaN
// equal to nothing, infinities equal to themselves), the first user data
// kept, and the same indices whatever the order and number of arrivals.
#include <gtest/gtest.h>

#include <cmath>

#include "base/kivoVertexTree.h"

namespace {

const int MAX_PER_LEAF = 64;

typedef kivoVec3 (*PointAt)(int i);

} // namespace

TEST(kivoVertexTree, MergesExactlyEqualPointsAndNumbersOthersInOrder)
{
    kivoVertexTree tree(MAX_PER_LEAF, 4);
    int a = 1, b = 2;
    EXPECT_EQ(tree.addVertex(kivoVec3(0, 0, 0), &a), 0);
    EXPECT_EQ(tree.addVertex(kivoVec3(1, 0, 0), &b), 1);
    EXPECT_EQ(tree.addVertex(kivoVec3(0, 0, 0), &b), 0);
    EXPECT_EQ(tree.addVertex(kivoVec3(0, 0, -0.0f), &b), 0);
    EXPECT_EQ(tree.addVertex(kivoVec3(-0.0f, -0.0f, 0), &b), 0);
    EXPECT_EQ(tree.vertexCount(), 2);
    // the first user data stays
    EXPECT_EQ(tree.vertexUserData(0), &a);
    EXPECT_EQ(tree.vertexUserData(1), &b);
    kivoVec3 out;
    tree.getVertex(1, out);
    EXPECT_EQ(out, kivoVec3(1, 0, 0));
    // the first spelling of an equal point is the one kept
    EXPECT_EQ(std::signbit(tree.vertex(0).z), false);
    EXPECT_EQ(tree.addVertexAgain(1), 1);
    EXPECT_EQ(tree.vertexCount(), 2);
}

TEST(kivoVertexTree, TheSamePointAThousandTimesIsOneVertex)
{
    kivoVertexTree tree(MAX_PER_LEAF, 4);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(tree.addVertex(kivoVec3(2.5f, -1, 7), nullptr), 0);
    EXPECT_EQ(tree.vertexCount(), 1);
}

TEST(kivoVertexTree, NaNPointsAreNewVerticesEveryTime)
{
    kivoVertexTree tree(MAX_PER_LEAF, 4);
    EXPECT_EQ(tree.addVertex(kivoVec3(1, 2, 3), nullptr), 0);
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(tree.addVertex(kivoVec3(NAN, static_cast<float>(i % 3), 0), nullptr), i);
    EXPECT_EQ(tree.addVertex(kivoVec3(0, 0, NAN), nullptr), 1001);
    EXPECT_EQ(tree.vertexCount(), 1002);
    EXPECT_TRUE(std::isnan(tree.vertex(500).x));
    // the ordinary point still merges
    EXPECT_EQ(tree.addVertex(kivoVec3(1, 2, 3), nullptr), 0);
}

TEST(kivoVertexTree, EveryOrderOfArrivalKeepsIndicesAndFindsEachPointAgain)
{
    // sorted runs (a circle's points, a polyline along a road, an array row
    // by row), grids, infinite coordinates and points that differ in the
    // last bit, each added and then added again
    struct Case {
        const char* what;
        PointAt at;
        int count;
    } cases[] = {
        {"ascending x", [](int i) { return kivoVec3(static_cast<float>(i), 0, 0); }, 200000},
        {"descending y", [](int i) { return kivoVec3(0, -0.25f * static_cast<float>(i), 1); }, 100000},
        {"grid rows", [](int i) { return kivoVec3(static_cast<float>(i % 300), static_cast<float>(i / 300), 0); },
         90000},
        {"circle", [](int i) { return kivoVec3(std::cos(i * 1e-5f), std::sin(i * 1e-5f), 0); }, 100000},
        {"3D grid", [](int i) { return kivoVec3((i / 400) * 0.5f, ((i / 10) % 40) * -3.0f, (i % 10) * 1e-3f); },
         16000},
        {"last bit", [](int i) { return kivoVec3(std::nextafter(1.0f, 2.0f) + static_cast<float>(i) * 1.2e-7f, 1, 1); },
         5000},
        {"infinities", [](int i) {
             return kivoVec3(i % 3 == 0 ? -INFINITY : (i % 3 == 1 ? INFINITY : static_cast<float>(i)),
                             static_cast<float>(i / 3), i % 7 == 0 ? INFINITY : 0.0f);
         }, 30000},
    };
    for (const Case& c : cases) {
        for (bool sized : {false, true}) {
            kivoVertexTree tree(MAX_PER_LEAF, 4);
            if (sized)
                tree.expectVertices(c.count);
            for (int i = 0; i < c.count; ++i) {
                if (i + 16 < c.count)
                    tree.prefetch(c.at(i + 16));
                ASSERT_EQ(tree.addVertex(c.at(i), nullptr), i) << c.what << " " << i;
            }
            for (int i = c.count - 1; i >= 0; i -= 7)
                ASSERT_EQ(tree.addVertex(c.at(i), nullptr), i) << c.what << " " << i;
            EXPECT_EQ(tree.vertexCount(), c.count) << c.what;
        }
    }
}

TEST(kivoVertexTree, PointsOfOnlyInfiniteCoordinatesMerge)
{
    kivoVertexTree tree(4, 4);
    const float v[3] = {-INFINITY, 0, INFINITY};
    for (int pass = 0; pass < 2; ++pass) {
        int count = 0;
        for (float x : v)
            for (float y : v)
                for (float z : v)
                    ASSERT_EQ(tree.addVertex(kivoVec3(x, y, z), nullptr), count++);
    }
    EXPECT_EQ(tree.vertexCount(), 27);
}
