// kivoDashPattern: dashes, gaps and dots laid along the pieces of a chain,
// the pattern running on from piece to piece and starting anew on request,
// and the patterns too fine to draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "convert/geometry/kivoDashPattern.h"
#include "convert/scene/kivoColorBucket.h"

namespace {

// The bucket's segments as "x0-x1" along x, and its dots as "(x)".
std::string laid(kivoColorBucket& bucket)
{
    std::string text;
    kivoVertexTree& vertices = bucket.lineVertices();
    const kivoList<int>& indices = bucket.lineIndices();
    for (int i = 0; i + 1 < indices.count(); ++i) {
        if (indices[i] < 0 || indices[i + 1] < 0)
            continue;
        char piece[64];
        std::snprintf(piece, sizeof piece, "%s%g-%g", text.empty() ? "" : " ", vertices.vertex(indices[i]).x,
                      vertices.vertex(indices[i + 1]).x);
        text += piece;
    }
    for (int i = 0; i < bucket.points.count(); ++i) {
        char dot[32];
        std::snprintf(dot, sizeof dot, " (%g)", bucket.points[i].x);
        text += dot;
    }
    return text;
}

} // namespace

TEST(kivoDashPattern, LaysDashesGapsAndDotsAlongTheChain)
{
    const struct {
        std::vector<double> elements;
        std::vector<float> chain; // the x of each point along the x axis
        bool restartAtJoints;
        const char* expected;
    } cases[] = {
        // a dash of 1, a gap of 0.5, repeated; the last dash cut at the end
        {{1, -0.5}, {0, 4}, false, "0-1 1.5-2.5 3-4"},
        // the pattern runs on across the pieces: the gap over x = 1.2, the
        // dash over x = 2 in two parts
        {{1, -0.5}, {0, 1.2, 2, 4}, false, "0-1 1.5-2 2-2.5 3-4"},
        // and starts anew at each joint when asked
        {{1, -0.5}, {0, 1.2, 2, 4}, true, "0-1 1.2-2 2-3 3.5-4"},
        // a dot (0) every 0.5, at the start too
        {{0, -0.5}, {0, 1.2}, false, " (0) (0.5) (1)"},
        // an element too short to move the position still ends
        {{1, -1e-30}, {0, 2.5}, false, "0-1 1-2 2-2.5"},
    };
    for (const auto& c : cases) {
        kivoColorBucket bucket(1);
        kivoDashPattern pattern(c.elements.data(), static_cast<int>(c.elements.size()), &bucket);
        for (size_t i = 0; i + 1 < c.chain.size(); ++i) {
            if (c.restartAtJoints)
                pattern.restart();
            pattern.advance(kivoVec3(c.chain[i], 0, 0), kivoVec3(c.chain[i + 1], 0, 0));
        }
        EXPECT_EQ(laid(bucket), c.expected) << c.expected;
    }
}

TEST(kivoDashPattern, DrawsTooFinePatternsSolid)
{
    kivoColorBucket bucket(1);
    const double elements[2] = {1, -1};
    kivoDashPattern pattern(elements, 2, &bucket);
    EXPECT_TRUE(pattern.dashes(1000));
    EXPECT_FALSE(pattern.dashes(2.0 * kivoDashPattern::MAX_DASHES));
    const double none[2] = {0, 0};
    EXPECT_FALSE(kivoDashPattern(none, 2, &bucket).dashes(1));
    EXPECT_FALSE(kivoDashPattern(elements, 0, &bucket).dashes(1));
}
