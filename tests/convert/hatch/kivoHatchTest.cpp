// The pieces of HATCH conversion: reading boundary paths and pattern lines
// from the stored records (edge directions, gaps, reversed edges, the
// fit-point count that may be the path's source count), the fill region
// by island style, and pattern lines clipped to it within their allowance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "convert/hatch/kivoHatchData.h"
#include "convert/hatch/kivoHatchPattern.h"
#include "convert/hatch/kivoHatchRegion.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"
#include "entities/kivoEntity.h"
#include "model/kivoEntitiesSection.h"

namespace {

// A drawing whose ENTITIES section holds one HATCH of the given groups
// (after its AcDbHatch marker), read from a temporary file.
class hatchDrawing {
public:
    explicit hatchDrawing(const std::string& groups)
    {
        std::string text = "0\nSECTION\n2\nENTITIES\n0\nHATCH\n100\nAcDbEntity\n8\n0\n100\nAcDbHatch\n" + groups +
                           "0\nENDSEC\n0\nEOF\n";
        file = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
        read = reader.openStream(file) && drawing.read(reader);
    }
    ~hatchDrawing() { std::fclose(file); }

    const kivoHatch& hatch() const
    {
        const kivoEntity* entity = static_cast<const kivoEntitiesSection*>(drawing.findSection("ENTITIES"))->entityAt(0);
        EXPECT_EQ(entity->classId(), KIVO_HATCH_ID);
        return *static_cast<const kivoHatch*>(entity);
    }

    bool read;

private:
    FILE* file;
    kivoReader reader;
    kivoDrawing drawing;
};

kivoCurveSettings fixedSettings(int segments)
{
    return kivoCurveSettings{0.1f, segments, 1LL << 30};
}

// The loop's points as "x y" pairs, rounded to 1e-9.
std::string loopText(const kivoHatchData& data, int loop)
{
    std::string text;
    for (int i = data.loopStarts[loop]; i < data.loopStarts[loop + 1]; ++i) {
        char pair[64];
        std::snprintf(pair, sizeof pair, "%s%.9g %.9g", text.empty() ? "" : ", ", std::round(data.points[i].x * 1e9) / 1e9 + 0,
                      std::round(data.points[i].y * 1e9) / 1e9 + 0);
        text += pair;
    }
    return text;
}

const char* SQUARE_PATH = "92\n3\n72\n0\n73\n1\n93\n4\n10\n0\n20\n0\n10\n4\n20\n0\n10\n4\n20\n4\n10\n0\n20\n4\n97\n0\n";

} // namespace

TEST(kivoHatchData, ReadsEdgesWithTheirDirections)
{
    const struct {
        const char* name;
        const char* edges; // one edge path's edges, after its edge count
        const char* loop;
    } cases[] = {
        {"lines", "72\n1\n10\n0\n20\n0\n11\n2\n21\n0\n72\n1\n10\n2\n20\n0\n11\n0\n21\n2\n", "0 0, 2 0, 0 2"},
        // counterclockwise from 0 to 90 degrees, then back to the centre
        {"counterclockwise arc", "72\n2\n10\n0\n20\n0\n40\n2\n50\n0\n51\n90\n73\n1\n72\n1\n10\n0\n20\n2\n11\n0\n21\n0\n",
         "2 0, 1.41421356 1.41421356, 0 2, 0 0"},
        // stored mirrored: clockwise from -270 (90) to -360 (0) degrees
        {"clockwise arc", "72\n2\n10\n0\n20\n0\n40\n2\n50\n270\n51\n360\n73\n0\n72\n1\n10\n2\n20\n0\n11\n0\n21\n0\n",
         "0 2, 1.41421356 1.41421356, 2 0, 0 0"},
        // angles seen from the centre: 90 degrees is the end of the minor axis
        {"elliptic arc", "72\n3\n10\n0\n20\n0\n11\n2\n21\n0\n40\n0.5\n50\n0\n51\n90\n73\n1\n72\n1\n10\n0\n20\n1\n11\n0\n21\n0\n",
         "2 0, 1.41421356 0.707106781, 0 1, 0 0"},
        // an edge that runs the wrong way is turned, a gap within a
        // thousandth of the loop's extent closed, whatever -e says
        {"turned edge and gap", "72\n1\n10\n0\n20\n0\n11\n2\n21\n0\n72\n1\n10\n0\n20\n2\n11\n2.0015\n21\n0\n", "0 0, 2 0, 0 2"},
        // an arrowhead a hundredth long keeps its corners
        {"small loop", "72\n1\n10\n0\n20\n0\n11\n0.01\n21\n0.0025\n72\n1\n10\n0.01\n20\n0.0025\n11\n0\n21\n0.005\n",
         "0 0, 0.01 0.0025, 0 0.005"},
        // a clamped quadratic spline: its ends and its middle
        {"spline", "72\n4\n94\n2\n73\n0\n74\n0\n95\n6\n96\n3\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n"
                   "10\n0\n20\n0\n10\n1\n20\n2\n10\n2\n20\n0\n97\n0\n",
         "0 0, 1 1, 2 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hatchDrawing drawing(std::string("70\n1\n91\n1\n92\n0\n93\n2\n") + c.edges + "97\n0\n75\n0\n98\n0\n");
        ASSERT_TRUE(drawing.read);
        kivoHatchData data;
        kivoCurveSettings settings = fixedSettings(8);
        ASSERT_TRUE(data.read(drawing.hatch(), settings));
        ASSERT_EQ(data.loopCount(), 1);
        EXPECT_EQ(loopText(data, 0), c.loop);
    }
}

TEST(kivoHatchData, ReadsPolylineBulgesFillStyleElevationAndPattern)
{
    hatchDrawing drawing(std::string("10\n0\n20\n0\n30\n2.5\n210\n0\n220\n0\n230\n-1\n2\nUSER\n70\n0\n91\n2\n") +
                         SQUARE_PATH +
                         // a half circle of bulge 1 from (1, 1) to (3, 1), closed by a straight segment
                         "92\n2\n72\n1\n73\n0\n93\n2\n10\n1\n20\n1\n42\n1\n10\n3\n20\n1\n42\n0\n97\n0\n"
                         "75\n1\n76\n1\n52\n0\n41\n1\n77\n0\n78\n2\n"
                         "53\n45\n43\n0\n44\n1\n45\n-1\n46\n1\n79\n0\n"
                         "53\n0\n43\n0\n44\n0\n45\n0\n46\n2\n79\n2\n49\n1\n49\n-0.5\n"
                         "98\n1\n10\n7\n20\n7\n");
    ASSERT_TRUE(drawing.read);
    kivoHatchData data;
    kivoCurveSettings settings = fixedSettings(4);
    ASSERT_TRUE(data.read(drawing.hatch(), settings));
    EXPECT_FALSE(data.solidFill);
    EXPECT_EQ(data.islandStyle, 1);
    EXPECT_EQ(data.elevation, 2.5f);
    EXPECT_EQ(data.extrusion, kivoVec3(0, 0, -1));
    ASSERT_EQ(data.loopCount(), 2);
    EXPECT_EQ(loopText(data, 0), "0 0, 4 0, 4 4, 0 4");
    EXPECT_EQ(loopText(data, 1), "1 1, 2 0, 3 1");
    ASSERT_EQ(data.patternLines.count(), 2);
    EXPECT_EQ(data.patternLines[0].angle, 45);
    EXPECT_EQ(data.patternLines[0].base.y, 1);
    EXPECT_EQ(data.patternLines[0].offset.x, -1);
    EXPECT_EQ(data.patternLines[0].dashCount, 0);
    EXPECT_EQ(data.patternLines[1].dashCount, 2);
    EXPECT_EQ(data.dashes[data.patternLines[1].firstDash + 1], -0.5);
}

TEST(kivoHatchData, TellsAFitPointCountFromThePathsSourceCount)
{
    // a spline edge last in its path: the 97 after its control points is
    // the fit count where fit points or the path's own 97 follow, and the
    // path's source count where a handle follows
    const char* spline = "72\n4\n94\n1\n73\n0\n74\n0\n95\n4\n96\n2\n40\n0\n40\n0\n40\n1\n40\n1\n"
                         "10\n4\n20\n4\n10\n0\n20\n4\n";
    const struct {
        const char* tail;
        const char* loop;
    } cases[] = {
        {"97\n0\n97\n0\n", "0 0, 4 0, 4 4, 0 4"},
        {"97\n2\n11\n4\n21\n4\n11\n0\n21\n4\n97\n0\n", "0 0, 4 0, 4 4, 0 4"},
        {"97\n1\n330\n1F\n", "0 0, 4 0, 4 4, 0 4"},
    };
    for (const auto& c : cases) {
        hatchDrawing drawing(std::string("70\n1\n91\n1\n92\n0\n93\n2\n72\n1\n10\n0\n20\n0\n11\n4\n21\n0\n"
                                         "72\n1\n10\n4\n20\n0\n11\n4\n21\n4\n") +
                             spline + c.tail + "75\n2\n98\n0\n");
        ASSERT_TRUE(drawing.read);
        kivoHatchData data;
        kivoCurveSettings settings = fixedSettings(4);
        ASSERT_TRUE(data.read(drawing.hatch(), settings));
        ASSERT_EQ(data.loopCount(), 1) << c.tail;
        EXPECT_EQ(loopText(data, 0), c.loop) << c.tail;
        EXPECT_EQ(data.islandStyle, 2) << c.tail;
    }
}

TEST(kivoHatchData, ReadsTheEdgesAfterASplineEdge)
{
    // writers from R2010 on give every spline edge its fit count (97), 0
    // here, so that the next edge's type follows it: the edges after the
    // spline belong to the loop, wherever the spline stands in its path
    const char* spline = "72\n4\n94\n1\n73\n0\n74\n0\n95\n4\n96\n2\n40\n0\n40\n0\n40\n1\n40\n1\n"
                         "10\n4\n20\n0\n10\n4\n20\n4\n97\n0\n";
    const char* bottom = "72\n1\n10\n0\n20\n0\n11\n4\n21\n0\n";
    const char* top = "72\n1\n10\n4\n20\n4\n11\n0\n21\n4\n";
    const char* left = "72\n1\n10\n0\n20\n4\n11\n0\n21\n0\n";
    const struct {
        std::string edges;
        const char* loop;
    } cases[] = {
        {std::string(bottom) + spline + top + left, "0 0, 4 0, 4 4, 0 4"},
        {std::string(spline) + top + left + bottom, "4 0, 4 4, 0 4, 0 0"},
        {std::string(top) + left + bottom + spline, "4 4, 0 4, 0 0, 4 0"},
    };
    for (const auto& c : cases) {
        hatchDrawing drawing("70\n1\n91\n1\n92\n0\n93\n4\n" + c.edges + "97\n0\n75\n1\n98\n0\n");
        ASSERT_TRUE(drawing.read);
        kivoHatchData data;
        kivoCurveSettings settings = fixedSettings(4);
        ASSERT_TRUE(data.read(drawing.hatch(), settings));
        ASSERT_EQ(data.loopCount(), 1) << c.loop;
        EXPECT_EQ(loopText(data, 0), c.loop);
        EXPECT_EQ(data.islandStyle, 1) << c.loop;
    }
}

TEST(kivoHatchData, SplitsAnEdgePathThatHoldsSeveralLoops)
{
    // two triangles in one edge path, as some writers give the arrows of a
    // symbol: the second starts where the first has come round
    hatchDrawing drawing("70\n1\n91\n1\n92\n0\n93\n6\n"
                         "72\n1\n10\n0\n20\n0\n11\n1\n21\n0\n72\n1\n10\n1\n20\n0\n11\n0\n21\n1\n"
                         "72\n1\n10\n0\n20\n1\n11\n0\n21\n0\n"
                         "72\n1\n10\n5\n20\n0\n11\n6\n21\n0\n72\n1\n10\n6\n20\n0\n11\n5\n21\n1\n"
                         "72\n1\n10\n5\n20\n1\n11\n5\n21\n0\n97\n0\n");
    ASSERT_TRUE(drawing.read);
    kivoHatchData data;
    kivoCurveSettings settings = fixedSettings(8);
    ASSERT_TRUE(data.read(drawing.hatch(), settings));
    ASSERT_EQ(data.loopCount(), 2);
    EXPECT_EQ(loopText(data, 0), "0 0, 1 0, 0 1");
    EXPECT_EQ(loopText(data, 1), "5 0, 6 0, 5 1");
}

TEST(kivoHatchData, ReadsPathsWithoutTheirCount)
{
    hatchDrawing drawing(std::string("70\n1\n") + SQUARE_PATH + "75\n0\n98\n0\n");
    ASSERT_TRUE(drawing.read);
    kivoHatchData data;
    kivoCurveSettings settings = fixedSettings(8);
    ASSERT_TRUE(data.read(drawing.hatch(), settings));
    ASSERT_EQ(data.loopCount(), 1);
    EXPECT_EQ(loopText(data, 0), "0 0, 4 0, 4 4, 0 4");
}

TEST(kivoHatchData, StopsWhenTheCurvesPassTheAllowance)
{
    hatchDrawing drawing("70\n1\n91\n1\n92\n0\n93\n1\n72\n2\n10\n0\n20\n0\n40\n1\n50\n0\n51\n360\n73\n1\n97\n0\n");
    ASSERT_TRUE(drawing.read);
    kivoHatchData data;
    kivoCurveSettings settings = {0.1f, 1000000, 1000};
    EXPECT_FALSE(data.read(drawing.hatch(), settings));
    EXPECT_EQ(data.points.count(), 0);
}

namespace {

// Loops as a kivoHatchData: squares of the given half sizes around
// centres, each counterclockwise.
struct squares {
    kivoHatchData data;

    squares(std::initializer_list<std::initializer_list<double>> list)
    {
        data.loopStarts.append(0);
        for (const auto& s : list) {
            const double* v = s.begin();
            double x = v[0], y = v[1], h = v[2];
            data.points.append(kivoVec2d{x - h, y - h});
            data.points.append(kivoVec2d{x + h, y - h});
            data.points.append(kivoVec2d{x + h, y + h});
            data.points.append(kivoVec2d{x - h, y + h});
            data.loopStarts.append(data.points.count());
        }
    }
};

std::string facesText(const kivoHatchRegion& region)
{
    std::string text;
    for (int i = 0; i < region.faces.count(); ++i)
        text += region.faces[i] < 0 ? std::string(";") : std::to_string(region.faces[i]);
    return text;
}

} // namespace

TEST(kivoHatchRegion, SortsLoopsIntoFacesByIslandStyle)
{
    // four nested squares, a fifth beside them, a sixth between the first
    // two touching both, and a seventh equal to the fifth (a hole of it)
    squares nested({{0, 0, 10}, {0, 0, 8}, {0, 0, 6}, {0, 0, 4}, {30, 0, 5}, {-9, 0, 1}, {30, 0, 5}});
    const struct {
        int style;
        const char* faces;
    } cases[] = {
        {kivoHatchRegion::NORMAL, "015;23;46;"},
        {kivoHatchRegion::OUTER, "015;46;"},
        {kivoHatchRegion::IGNORE, "0;4;"},
        {9, "015;23;46;"},
    };
    for (const auto& c : cases) {
        kivoHatchRegion region;
        ASSERT_TRUE(region.build(nested.data, c.style, 1LL << 30));
        EXPECT_EQ(facesText(region), c.faces) << c.style;
    }
}

TEST(kivoHatchRegion, NestsAPlateOfManyHolesInWorkInProportionToItsLoops)
{
    // a plate of 100 x 100 square holes: each hole is tested against the
    // loops whose boxes hold it, the plate, not against every other hole
    // (which would be 10^8 pairs)
    squares plate({{100, 100, 101}});
    for (int k = 0; k < 10000; ++k) {
        double x = 1.5 + 2 * (k % 100), y = 1.5 + 2 * (k / 100);
        plate.data.points.append(kivoVec2d{x - 0.5, y - 0.5});
        plate.data.points.append(kivoVec2d{x + 0.5, y - 0.5});
        plate.data.points.append(kivoVec2d{x + 0.5, y + 0.5});
        plate.data.points.append(kivoVec2d{x - 0.5, y + 0.5});
        plate.data.loopStarts.append(plate.data.points.count());
    }
    kivoHatchRegion region;
    ASSERT_TRUE(region.build(plate.data, kivoHatchRegion::NORMAL, 1LL << 40));
    // one face: the plate and its 10000 holes
    ASSERT_EQ(region.faces.count(), 10002);
    EXPECT_EQ(region.faces[0], 0);
    EXPECT_EQ(region.faces[10001], -1);
    EXPECT_LT(region.work(), 50LL * 10001);
}

TEST(kivoHatchRegion, GivesUpPastItsWorkLimit)
{
    squares many({{0, 0, 10}, {0, 0, 8}, {0, 0, 6}, {0, 0, 4}});
    kivoHatchRegion region;
    EXPECT_FALSE(region.build(many.data, kivoHatchRegion::NORMAL, 10));
    EXPECT_EQ(region.faces.count(), 0);
}

namespace {

double totalLength(const kivoList<kivoVec2d>& segments)
{
    double length = 0;
    for (int i = 0; i + 1 < segments.count(); i += 2)
        length += std::hypot(segments[i + 1].x - segments[i].x, segments[i + 1].y - segments[i].y);
    return length;
}

} // namespace

TEST(kivoHatchPattern, ClipsLinesAndDashesToTheRegion)
{
    // a square of 20 with a square hole of 10
    squares holed({{10, 10, 10}, {10, 10, 5}});
    kivoHatchRegion region;
    ASSERT_TRUE(region.build(holed.data, kivoHatchRegion::NORMAL, 1LL << 30));
    kivoHatchPattern pattern;
    pattern.setRegion(holed.data, region.faces);
    holed.data.dashes.append(2);
    holed.data.dashes.append(-1);
    holed.data.dashes.append(0);
    holed.data.dashes.append(-1);
    const struct {
        const char* name;
        kivoHatchPatternLine line;
        int segments;
        double length;
    } cases[] = {
        // horizontal lines 2 apart from y = 0: the one through the bottom
        // edge counts, the one through the top does not; five of the ten
        // cross the hole
        {"plain", {0, {0, 0, 0}, {0, 2, 0}, 0, 0}, 15, 150},
        {"offset both ways", {0, {0, 0, 0}, {7, -2, 0}, 0, 0}, 15, 150},
        // the same turned upright: cos 90 degrees is 6e-17, not 0, which
        // must not make the line along the left edge cross the region
        {"upright", {90, {0, 0, 0}, {-2, 0, 0}, 0, 0}, 15, 150},
        {"dashed", {0, {0, 1, 0}, {0, 2, 0}, 0, 2}, 5 * 7 + 5 * 4, 5 * 14 + 5 * 8},
        // dots a unit apart: segments of no length, where they fall inside
        {"dotted", {0, {0, 1, 0}, {0, 2, 0}, 2, 2}, 5 * 20 + 5 * 10, 0},
        {"no spacing: one line", {90, {2, 0, 0}, {0, 3, 0}, 0, 0}, 1, 20},
        {"outside", {0, {0, 30, 0}, {0, 0, 0}, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kivoList<kivoVec2d> segments;
        long long allowance = 1000;
        ASSERT_TRUE(pattern.clip(holed.data, c.line, segments, allowance));
        EXPECT_EQ(segments.count() / 2, c.segments);
        EXPECT_NEAR(totalLength(segments), c.length, 1e-9);
    }
}

TEST(kivoHatchPattern, CutsLinesThroughCornersOfTheLoops)
{
    // diagonals through corners of a square and of its hole, which rounding
    // puts a hair to either side of lines at 45 and 135 degrees
    squares holed({{0, 0, 10}, {0, 0, 5}});
    kivoHatchRegion region;
    ASSERT_TRUE(region.build(holed.data, kivoHatchRegion::NORMAL, 1LL << 30));
    kivoHatchPattern pattern;
    pattern.setRegion(holed.data, region.faces);
    for (double angle : {45.0, 135.0}) {
        kivoHatchPatternLine line = {angle, {0, 0, 0}, {0, 0, 0}, 0, 0};
        kivoList<kivoVec2d> segments;
        long long allowance = 1000;
        ASSERT_TRUE(pattern.clip(holed.data, line, segments, allowance));
        EXPECT_EQ(segments.count() / 2, 2) << angle;
        EXPECT_NEAR(totalLength(segments), std::sqrt(800.0) - std::sqrt(200.0), 1e-9) << angle;
    }
}

TEST(kivoHatchPattern, StopsPastItsAllowanceWithoutWalkingTheLines)
{
    squares big({{0, 0, 1e6}});
    kivoHatchRegion region;
    ASSERT_TRUE(region.build(big.data, kivoHatchRegion::NORMAL, 1LL << 30));
    kivoHatchPattern pattern;
    pattern.setRegion(big.data, region.faces);
    big.data.dashes.append(1e-6);
    big.data.dashes.append(-1e-6);
    const kivoHatchPatternLine lines[] = {
        {30, {0, 0, 0}, {0, 1e-6, 0}, 0, 0}, // 2e12 lines
        {0, {0, 0, 0}, {0, 1e5, 0}, 0, 2},   // 21 lines of 1e12 dashes
    };
    for (const kivoHatchPatternLine& line : lines) {
        kivoList<kivoVec2d> segments;
        long long allowance = 1000000;
        EXPECT_FALSE(pattern.clip(big.data, line, segments, allowance));
        EXPECT_LE(segments.count(), 1000000);
    }
}
