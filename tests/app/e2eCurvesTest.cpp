// kivo2vrml on drawings of CIRCLE, ARC and ELLIPSE: the segment counts from
// maxError and -s, exact points of the worked examples, thickness bands and
// extrusions, and input that must finish promptly: arcs past a full turn,
// huge and non-finite angles and parameters, degenerate ellipses and
// astronomical counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kivoTestSupport.h"

namespace {

// Per line shape of the output (one per colour, in colour order), the number
// of segments in its coordIndex list: every index after the first of a strip.
std::vector<int> lineSegments(const std::string& vrml)
{
    std::vector<int> counts;
    const std::string opening = "IndexedLineSet {\n      coordIndex [\n";
    for (size_t at = vrml.find(opening); at != std::string::npos; at = vrml.find(opening, at)) {
        at += opening.size();
        size_t end = vrml.find(']', at);
        int segments = 0, inStrip = 0;
        const char* p = vrml.c_str() + at;
        const char* stop = vrml.c_str() + end;
        while (p < stop) {
            char* next = nullptr;
            long index = std::strtol(p, &next, 10);
            if (next == p) {
                ++p;
                continue;
            }
            p = next;
            if (index < 0) {
                inStrip = 0;
            } else {
                if (inStrip > 0)
                    ++segments;
                ++inStrip;
            }
        }
        counts.push_back(segments);
    }
    return counts;
}

// Runs kivo2vrml on a fixture with options; expects success without messages.
std::string convert(const std::string& fixture, std::vector<std::string> options = {})
{
    options.push_back(kivotest::dataPath(fixture));
    kivotest::RunResult run = kivotest::runKivo2vrml(options);
    EXPECT_EQ(run.status, 0) << fixture;
    EXPECT_EQ(run.err, "") << fixture;
    return run.out;
}

const int MAX_SEGMENTS = 1 << 18;

} // namespace

TEST(E2eCurves, ConvertsWorkedExamplesExactly)
{
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        // radius 1 at the default maxError: 7 segments, closed at (1, 0, 0)
        {"curves_circle_unit.dxf", "curves_circle_unit.wrl"},
        // 0 to 90 degrees: 2 segments, the last ending at the point of 90 degrees
        {"curves_arc_quarter.dxf", "curves_arc_quarter.wrl"},
        // major-axis vector (2, 0, 0), ratio 0.5: 20 segments through the axis ends
        {"curves_ellipse.dxf", "curves_ellipse.wrl"},
        // a circle with extrusion (0, 0, -1) centred at object (5, 0, 0) and
        // thickness 1, drawn around (-5, 0, 0) and down to z = -1; an arc of
        // radius 2 at elevation 3 with thickness -1; an ellipse band 2 high
        {"curves_extruded.dxf", "curves_extruded.wrl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert(c.input), kivotest::readFile(kivotest::dataPath(c.expected))) << c.input;
}

TEST(E2eCurves, CircleCountsFollowMaxErrorAndSubdivisions)
{
    // radii 1, 10, 100 and 0.05 in the colours 1 to 4
    EXPECT_EQ(lineSegments(convert("curves_circles.dxf")), (std::vector<int>{7, 23, 71, 15}));
    EXPECT_EQ(lineSegments(convert("curves_circles.dxf", {"-s", "12"})), (std::vector<int>{12, 12, 12, 12}));
    // no maxError: every radius gets 15
    EXPECT_EQ(lineSegments(convert("curves_circles.dxf", {"-e", "0"})), (std::vector<int>{15, 15, 15, 15}));
    // a count of 0 or less leaves the count to maxError
    EXPECT_EQ(lineSegments(convert("curves_circles.dxf", {"-s", "0"})), (std::vector<int>{7, 23, 71, 15}));
}

TEST(E2eCurves, ArcCountsArePartsOfTheFullCircle)
{
    // 0-90, 0-180, 10-10 (a full circle), 90-0 (270 degrees), 350-10 and 0-45
    EXPECT_EQ(lineSegments(convert("curves_arcs.dxf")), (std::vector<int>{2, 4, 7, 7, 1, 1}));
    EXPECT_EQ(lineSegments(convert("curves_arcs.dxf", {"-s", "12"})), (std::vector<int>{4, 7, 12, 12, 1, 2}));
}

TEST(E2eCurves, FullCircleArcStartsAndEndsAtItsAngle)
{
    std::string out = convert("curves_arcs.dxf");
    // colour 3 holds the arc from 10 to 10 degrees: one closed strip of 7,
    // starting and ending at the point of 10 degrees, (0.98480775, 0.17364818)
    size_t group = out.find("diffuseColor 0 1 0");
    ASSERT_NE(group, std::string::npos);
    size_t first = out.find("            0.98480773 0.17364818 0", group);
    size_t second = out.find("            0.98480773 0.17364818 0", first + 1);
    size_t nextGroup = out.find("diffuseColor", group + 1);
    EXPECT_LT(first, nextGroup);
    // the end point is the same vertex, not a second one
    EXPECT_GT(second, nextGroup);
    EXPECT_NE(out.find("0,1,2,3,4,5,6,0,\n          -1", group), std::string::npos);
}

TEST(E2eCurves, ArcPastAFullTurnFinishes)
{
    // 0 to 720 degrees: the sweep's share of a turn truncates to 0; the arc
    // is drawn as the circle it traces, with the full circle's count
    std::string out = convert("curves_arc_720.dxf");
    EXPECT_EQ(lineSegments(out), (std::vector<int>{7}));
    // and ends exactly at the point of 720 degrees
    EXPECT_NE(out.find("            1 -4.8985874e-16 0\n          ]"), std::string::npos) << out;
}

TEST(E2eCurves, ArcWithHugeAnglesFinishes)
{
    // 1e12 to 0 (the end brought past the start in one step), 0 to 1e12 and
    // 3.4e38 to -3.4e38 (where adding a turn changes nothing)
    EXPECT_EQ(lineSegments(convert("curves_arc_huge_angles.dxf")), (std::vector<int>{7, 10, 1}));
}

TEST(E2eCurves, DegenerateEllipsesAreOneSegment)
{
    // a zero major axis and a ratio of 0: the single segment from start to end
    std::string out = convert("curves_ellipse_degenerate.dxf");
    EXPECT_EQ(lineSegments(out), (std::vector<int>{1, 1}));
}

TEST(E2eCurves, EllipseWithHugeParametersFinishes)
{
    // 0 to -1e9, 1e9 to the next float, -1e9 to -1e9
    std::vector<int> counts = lineSegments(convert("curves_ellipse_huge_params.dxf"));
    ASSERT_EQ(counts.size(), 3u);
    for (int n : counts) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 21);
    }
}

TEST(E2eCurves, NonFiniteAnglesFinish)
{
    // binary DXF: NaN angles and parameters draw nothing; infinities arrive
    // as the largest float: two arcs over countless turns (the circle's 7
    // segments plus 5 for the part past the last turn) and an ellipse whose
    // step vanishes (2 segments), all in colour 7
    EXPECT_EQ(lineSegments(convert("curves_nonfinite_binary.dxf")), (std::vector<int>{26}));
}

TEST(E2eCurves, HugeSubdivisionCountIsBounded)
{
    EXPECT_EQ(lineSegments(convert("curves_circle_unit.dxf", {"-s", "2000000000"})), (std::vector<int>{MAX_SEGMENTS}));
}

TEST(E2eCurves, TheLargestSubdivisionCountIsBounded)
{
    // every point of a circle far from the origin rounds to its centre; the
    // largest count the command line takes is held to the bound
    EXPECT_EQ(lineSegments(convert("curves_circle_far.dxf", {"-s", "2147483647"})),
              (std::vector<int>{MAX_SEGMENTS}));
}

TEST(E2eCurves, MaxErrorBelowFloatResolutionIsTheFinestTessellation)
{
    // 1 - 1e-9 is 1 in float: the count would vanish; it is the bound instead
    EXPECT_EQ(lineSegments(convert("curves_circle_far.dxf", {"-e", "1e-9"})), (std::vector<int>{MAX_SEGMENTS}));
}
