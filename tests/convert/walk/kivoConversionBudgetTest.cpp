// The conversion budget: entities visited and vertices a POLYLINE's
// conversion walks count against the expansion limit, vertex indices,
// single points and points left out as non-finite against the geometry
// limit; past either the callback prints one line naming it and refuses
// every later entity, so that convert fails. Drawings under the limits
// convert as without them. The tests set small limits through the setters.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "convert/geometry/kivoTessellation.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/walk/kivoConversion.h"
#include "io/kivoReader.h"
#include "kivoDrawingReading.h"
#include "kivoTestSupport.h"
#include "model/kivoDrawing.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// n LINEs apart from each other: 1 visit and 3 indices each (-1, then the
// two ends; the first strip has no -1 before it), 4n - 1 in all.
std::string separateLines(int n)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < n; ++i)
        text += "0\nLINE\n10\n0\n20\n" + std::to_string(2 * i) + "\n11\n1\n21\n" + std::to_string(2 * i) + "\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

bool readText(kivoDrawing& drawing, const std::string& text)
{
    return kivotest::readDrawingText(drawing, text).ok;
}

struct Outcome {
    bool converted;
    std::string err;
    long long indices; // in the bucket of colour 7
};

// Converts with the given limits (0: the default rule).
Outcome convertWithin(kivoConversion& converter, kivoDrawing& drawing, long long expansion, long long geometry)
{
    converter.budget.setExpansionLimit(expansion);
    converter.budget.setGeometryLimit(geometry);
    CaptureStderr();
    bool converted = converter.convert(drawing);
    Outcome outcome{converted, GetCapturedStderr(), 0};
    if (converter.scene.group(7))
        outcome.indices = converter.scene.group(7)->indexCount();
    return outcome;
}

const long long MB = 1LL << 20;
const long long ITEM = kivoWorkBudget::GEOMETRY_ITEM_BYTES;

std::string expansionStop(long long limit)
{
    return "Conversion stopped: block references expand to more than " + std::to_string(limit) + " entities\n";
}

std::string geometryStop(long long megabytes)
{
    return "Conversion stopped: the geometry needs more than " + std::to_string(megabytes) + " MB of memory\n";
}

TEST(ConversionBudget, DefaultLimitsGrowWithTheInputUpToHalfTheMemory)
{
    kivoConversion converter;
    long long ceiling = sysconf(_SC_PHYS_PAGES) / 2 * sysconf(_SC_PAGESIZE);
    ASSERT_GT(ceiling, 2 * kivoWorkBudget::GEOMETRY_FLOOR);
    EXPECT_EQ(converter.budget.expansionLimit(), 1LL << 24);
    EXPECT_EQ(converter.budget.geometryLimit(), 256 * MB);
    converter.budget.setInputSize(1000000);
    EXPECT_EQ(converter.budget.expansionLimit(), (1LL << 24) + 1000000);
    EXPECT_EQ(converter.budget.geometryLimit(), std::min(ceiling, 256 * MB + 512LL * 1000000));
    converter.budget.setInputSize(1LL << 40);
    EXPECT_EQ(converter.budget.geometryLimit(), ceiling);
    // an explicit limit replaces the rule, however large or small
    converter.budget.setGeometryLimit(5 * MB);
    EXPECT_EQ(converter.budget.geometryLimit(), 5 * MB);
    converter.budget.setGeometryLimit(4 * ceiling);
    EXPECT_EQ(converter.budget.geometryLimit(), 4 * ceiling);
    converter.budget.setGeometryLimit(0);
    converter.budget.setExpansionLimit(77);
    EXPECT_EQ(converter.budget.geometryLimit(), ceiling);
    EXPECT_EQ(converter.budget.expansionLimit(), 77);
}

TEST(ConversionBudget, StopsOnceVisitsPassTheExpansionLimit)
{
    kivoDrawing drawing(false);
    ASSERT_TRUE(readText(drawing, separateLines(10)));
    kivoConversion converter;
    struct Case {
        long long limit;
        bool converted;
        long long indices; // collected before the walk stopped
    } cases[] = {
        {10, true, 29}, // exactly at the limit: ten lines, 29 indices
        {9, false, 29}, // the tenth line passes it, after its geometry was collected
        {5, false, 17},
        {1, false, 5},
    };
    for (const Case& c : cases) {
        Outcome outcome = convertWithin(converter, drawing, c.limit, 0);
        EXPECT_EQ(outcome.converted, c.converted) << c.limit;
        EXPECT_EQ(outcome.indices, c.indices) << c.limit;
        EXPECT_EQ(outcome.err, c.converted ? "" : expansionStop(c.limit)) << c.limit;
    }
    // every conversion starts from nothing
    Outcome again = convertWithin(converter, drawing, 10, 0);
    EXPECT_TRUE(again.converted);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.indices, 29);
    EXPECT_EQ(converter.expansionUsed(), 10);
    EXPECT_EQ(converter.geometryUsed(), 29 * ITEM);
}

TEST(ConversionBudget, StopsOnceTheGeometryPassesItsLimit)
{
    // one CIRCLE of 100000 segments: 100001 indices, about 3 MB; then a LINE
    std::string text = "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n40\n10\n0\nLINE\n11\n1\n0\nENDSEC\n0\nEOF\n";
    kivoDrawing drawing(false);
    ASSERT_TRUE(readText(drawing, text));
    kivoConversion converter;
    converter.numSubdivisions = 100000;
    Outcome whole = convertWithin(converter, drawing, 0, 0);
    ASSERT_TRUE(whole.converted) << whole.err;
    long long used = converter.geometryUsed();
    EXPECT_EQ(used, (100001 + 3) * ITEM);

    Outcome exact = convertWithin(converter, drawing, 0, used);
    EXPECT_TRUE(exact.converted);
    Outcome stopped = convertWithin(converter, drawing, 0, 3 * MB);
    EXPECT_FALSE(stopped.converted);
    EXPECT_EQ(stopped.err, geometryStop(3));
    EXPECT_EQ(stopped.indices, 100001); // the circle passed it; the LINE was refused
    // the limit is named in whole megabytes, rounded down
    stopped = convertWithin(converter, drawing, 0, used - 1);
    EXPECT_EQ(stopped.err, geometryStop(3));
}

// A refused BLOCK still hands over its ENDBLK, and an array INSERT goes on
// to its next cell: the refusal holds until the walk has ended.
TEST(ConversionBudget, RefusalEndsTheWalkThroughBlocksAndArrays)
{
    std::string text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nCELL\n0\nLINE\n11\n1\n0\nENDBLK\n0\nENDSEC\n"
                       "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nCELL\n70\n1000\n71\n1000\n44\n2\n45\n2\n"
                       "0\nENDSEC\n0\nEOF\n";
    kivoDrawing drawing(false);
    ASSERT_TRUE(readText(drawing, text));
    kivoConversion converter;
    Outcome outcome = convertWithin(converter, drawing, 1000, 0);
    EXPECT_FALSE(outcome.converted);
    EXPECT_EQ(outcome.err, expansionStop(1000));
    // cell k ends with 3k visits and 3k - 1 indices: the LINE of cell 334 passes 1000
    EXPECT_EQ(outcome.indices, 334 * 3 - 1);
}

// Geometry that goes to other buckets (polyface faces of their own colour)
// is found by the recount of every bucket after 4096 visits.
TEST(ConversionBudget, GeometryInOtherBucketsIsCountedToo)
{
    // a polyface of 10000 faces in colours 1 to 200, then 5000 TEXTs
    std::string text = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n66\n1\n70\n64\n71\n4\n72\n10000\n";
    const char* corners[] = {"10\n0\n20\n0\n", "10\n1\n20\n0\n", "10\n1\n20\n1\n", "10\n0\n20\n1\n"};
    for (const char* corner : corners)
        text += std::string("0\nVERTEX\n") + corner + "70\n192\n";
    for (int i = 0; i < 10000; ++i)
        text += "0\nVERTEX\n62\n" + std::to_string(1 + i % 200) + "\n70\n128\n71\n1\n72\n2\n73\n3\n74\n4\n";
    text += "0\nSEQEND\n";
    for (int i = 0; i < 5000; ++i)
        text += "0\nTEXT\n1\nx\n";
    text += "0\nENDSEC\n0\nEOF\n";
    kivoDrawing drawing(false);
    ASSERT_TRUE(readText(drawing, text));
    kivoConversion converter;

    // 5001 visits and 10004 vertices walked; 50000 indices (four corners
    // and -1 per face), 1.5 MB
    Outcome whole = convertWithin(converter, drawing, 15005, 50000 * ITEM);
    ASSERT_TRUE(whole.converted) << whole.err;
    long long indices = 0;
    for (int n = 1; n <= kivoScene::COLORS; ++n)
        if (const kivoColorBucket* bucket = converter.scene.group(n))
            indices += bucket->indexCount();
    EXPECT_EQ(indices, 10000 * 5);
    EXPECT_EQ(converter.expansionUsed(), 15005);

    // the faces pass 1 MB once recounted
    Outcome stopped = convertWithin(converter, drawing, 0, MB);
    EXPECT_FALSE(stopped.converted);
    EXPECT_EQ(stopped.err, geometryStop(1));
    EXPECT_FALSE(convertWithin(converter, drawing, 0, 50000 * ITEM - 1).converted);
    EXPECT_FALSE(convertWithin(converter, drawing, 15004, 0).converted);
}

// Work that keeps nothing is charged too, or a small drawing could spend
// minutes under a budget it never reaches: circles whose every point
// overflows to infinity (a block inserted at scale 1e38) as geometry, and a
// polyface whose faces all name no vertex, walked once per array cell, as
// expansion.
TEST(ConversionBudget, WorkThatKeepsNothingCountsToo)
{
    std::string circles = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nHUGE\n0\nCIRCLE\n40\n10\n0\nENDBLK\n0\nENDSEC\n"
                          "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 10; ++i)
        circles += "0\nINSERT\n2\nHUGE\n41\n1e38\n42\n1e38\n43\n1e38\n";
    circles += "0\nENDSEC\n0\nEOF\n";
    kivoDrawing drawing(false);
    ASSERT_TRUE(readText(drawing, circles));
    kivoConversion converter;
    converter.numSubdivisions = 100000;
    // each circle's 100000 segments leave out 200000 points, 6.1 MB
    Outcome whole = convertWithin(converter, drawing, 0, 0);
    EXPECT_TRUE(whole.converted) << whole.err;
    EXPECT_EQ(whole.indices, 0);
    EXPECT_EQ(converter.scene.group(7)->droppedPoints, 10 * 200000);
    EXPECT_EQ(converter.geometryUsed(), 10 * 200000 * ITEM);
    Outcome stopped = convertWithin(converter, drawing, 0, 20 * MB);
    EXPECT_FALSE(stopped.converted);
    EXPECT_EQ(stopped.err, geometryStop(20));

    std::string faces = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nMESH\n0\nPOLYLINE\n66\n1\n70\n64\n";
    for (int i = 0; i < 4; ++i)
        faces += "0\nVERTEX\n10\n" + std::to_string(i) + "\n70\n192\n";
    for (int i = 0; i < 1000; ++i)
        faces += "0\nVERTEX\n70\n128\n71\n9\n72\n9\n73\n9\n";
    faces += "0\nSEQEND\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
             "0\nINSERT\n2\nMESH\n70\n100\n71\n100\n0\nENDSEC\n0\nEOF\n";
    kivoDrawing mesh(false);
    ASSERT_TRUE(readText(mesh, faces));
    kivoConversion meshes;
    // per cell: BLOCK, POLYLINE, ENDBLK and 1004 vertices walked, no face
    // drawn; the second cell's BLOCK passes 1007
    Outcome cell = convertWithin(meshes, mesh, 1007, 0);
    EXPECT_FALSE(cell.converted);
    EXPECT_EQ(cell.err, expansionStop(1007));
    EXPECT_EQ(meshes.expansionUsed(), 4 + 1004);
    EXPECT_EQ(meshes.geometryUsed(), 0);
}

} // namespace

// Evaluating a SPLINE is charged by the square of its degree as it is done,
// so that splines of degree 31 cut to the segment cap (a microsecond a
// point) stop once their evaluations pass the steps that are left.
TEST(ConversionBudget, SplineEvaluationIsChargedAsItIsDone)
{
    kivoDrawing drawing(false);
    ASSERT_TRUE(readText(drawing, kivotest::readFile(kivotest::dataPath("regress/bounds_spline_degree31.dxf"))));
    kivoConversion converter;
    converter.drawShown = true;
    const long long terms = 31 * 32 / 2 + kivoSpanRefiner::EVALUATION_TERMS;
    const long long stepTerms = kivoSpanRefiner::STEP_TERMS;

    // with 8 segments a span: 33 spans of 9 evaluations each, and a visit, per spline
    converter.numSubdivisions = 8;
    Outcome fixed = convertWithin(converter, drawing, 0, 0);
    EXPECT_TRUE(fixed.converted) << fixed.err;
    EXPECT_EQ(converter.expansionUsed(), 2 * (1 + (33 * 9 * terms + stepTerms - 1) / stepTerms));

    // refined to 0.1, 10000 steps run out inside the first spline: the
    // conversion stops with the work's message, having charged one step
    // more than the limit and the spline's visit, and drawn a part of the
    // curve
    converter.numSubdivisions = -1;
    Outcome whole = convertWithin(converter, drawing, 0, 0);
    EXPECT_TRUE(whole.converted) << whole.err;
    EXPECT_GT(converter.expansionUsed(), 20000);
    Outcome stopped = convertWithin(converter, drawing, 10000, 0);
    EXPECT_FALSE(stopped.converted);
    EXPECT_EQ(stopped.err, "Conversion stopped: the drawing takes more than 10000 steps of work\n");
    EXPECT_EQ(converter.expansionUsed(), 10002);
    EXPECT_GT(stopped.indices, 0);
    EXPECT_LT(stopped.indices, whole.indices / 2);
}

// A HATCH pattern's families each measure and sort the region's edges,
// whatever they draw: 200 families of one line over 200 edges are charged
// the 40000 edges they look at, and stop with the hatch's message past the
// steps left, not with the geometry's.
TEST(ConversionBudget, PatternFamiliesAreChargedTheEdgesTheyMeasure)
{
    kivoDrawing drawing(false);
    ASSERT_TRUE(readText(drawing, kivotest::readFile(kivotest::dataPath("regress/bounds_pattern_families.dxf"))));
    kivoConversion converter;
    converter.drawShown = true;
    Outcome whole = convertWithin(converter, drawing, 0, 0);
    EXPECT_TRUE(whole.converted) << whole.err;
    EXPECT_GT(converter.expansionUsed(), 200 * 200);
    EXPECT_LT(converter.expansionUsed(), 2 * 200 * 200);
    Outcome stopped = convertWithin(converter, drawing, 20000, 20000 * ITEM);
    EXPECT_FALSE(stopped.converted);
    EXPECT_EQ(stopped.err, "Conversion stopped: the drawing expands to more than 20000 entities and hatch steps\n");
}
