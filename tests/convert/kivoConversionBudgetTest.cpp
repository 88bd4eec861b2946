// The conversion budget: every visited entity and every collected vertex
// index or point counts against it, and so does work that leaves nothing
// behind (points of geometry left out as non-finite, vertices a POLYLINE's
// conversion walks); past it the callback prints one line and refuses every
// later entity, so that convert fails. Drawings under the budget convert as
// without it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "convert/kivoColorBucket.h"
#include "convert/kivoVrmlConverter.h"
#include "io/kivoReader.h"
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

bool readText(kivoDrawing& drawing, std::string text)
{
    FILE* stream = fmemopen(&text[0], text.size(), "rb");
    kivoReader reader;
    bool ok = stream && reader.openStream(stream) && drawing.read(reader);
    if (stream)
        std::fclose(stream);
    return ok;
}

struct Outcome {
    bool converted;
    std::string err;
    long long indices; // in the bucket of colour 7
};

Outcome convertWithBudget(kivoVrmlConverter& converter, kivoDrawing& drawing, long long budget)
{
    converter.geometryBudget = budget;
    CaptureStderr();
    bool converted = converter.convert(drawing);
    Outcome outcome{converted, GetCapturedStderr(), 0};
    if (converter.buckets[6])
        outcome.indices = converter.buckets[6]->indexCount();
    return outcome;
}

TEST(ConversionBudget, DefaultIsFarAboveRealDrawings)
{
    kivoVrmlConverter converter;
    EXPECT_EQ(converter.geometryBudget, 1LL << 24);
    EXPECT_EQ(kivoVrmlConverter::DEFAULT_GEOMETRY_BUDGET, 1LL << 24);
}

TEST(ConversionBudget, StopsOnceVisitsAndIndicesPassTheBudget)
{
    kivoDrawing drawing(false);
    ASSERT_TRUE(readText(drawing, separateLines(10)));
    kivoVrmlConverter converter;
    struct Case {
        long long budget;
        bool converted;
        long long indices; // collected before the walk stopped
    } cases[] = {
        {39, true, 29}, // exactly at the budget: ten lines, 10 visits and 29 indices
        {38, false, 29}, // the tenth line passes it, after its geometry was collected
        {20, false, 17}, // the sixth line gives 23
        {0, false, 2},
    };
    for (const Case& c : cases) {
        Outcome outcome = convertWithBudget(converter, drawing, c.budget);
        EXPECT_EQ(outcome.converted, c.converted) << c.budget;
        EXPECT_EQ(outcome.indices, c.indices) << c.budget;
        std::string expected = c.converted ? "" : "Conversion stopped: the drawing expands beyond " +
                                                      std::to_string(c.budget) + " entities and vertex indices\n";
        EXPECT_EQ(outcome.err, expected) << c.budget;
    }
    // every conversion starts from nothing
    Outcome again = convertWithBudget(converter, drawing, 39);
    EXPECT_TRUE(again.converted);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.indices, 29);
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
    kivoVrmlConverter converter;
    Outcome outcome = convertWithBudget(converter, drawing, 1000);
    EXPECT_FALSE(outcome.converted);
    EXPECT_EQ(outcome.err, "Conversion stopped: the drawing expands beyond 1000 entities and vertex indices\n");
    // cell k ends with 3k visits and 3k - 1 indices: the ENDBLK of cell 167 passes 1000
    EXPECT_EQ(outcome.indices, 167 * 3 - 1);
}

// Geometry that goes to other buckets (polyface faces of their own colour)
// is found by the recount of every bucket after 4096 visits.
TEST(ConversionBudget, GeometryInOtherBucketsIsCountedToo)
{
    // a polyface of 5000 faces in colours 1 to 200, then 5000 TEXTs
    std::string text = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n66\n1\n70\n64\n71\n4\n72\n5000\n";
    const char* corners[] = {"10\n0\n20\n0\n", "10\n1\n20\n0\n", "10\n1\n20\n1\n", "10\n0\n20\n1\n"};
    for (const char* corner : corners)
        text += std::string("0\nVERTEX\n") + corner + "70\n192\n";
    for (int i = 0; i < 5000; ++i)
        text += "0\nVERTEX\n62\n" + std::to_string(1 + i % 200) + "\n70\n128\n71\n1\n72\n2\n73\n3\n74\n4\n";
    text += "0\nSEQEND\n";
    for (int i = 0; i < 5000; ++i)
        text += "0\nTEXT\n1\nx\n";
    text += "0\nENDSEC\n0\nEOF\n";
    kivoDrawing drawing(false);
    ASSERT_TRUE(readText(drawing, text));
    kivoVrmlConverter converter;

    // 5001 visits, 5004 vertices walked and 25000 indices (four corners and
    // -1 per face)
    Outcome whole = convertWithBudget(converter, drawing, 35005);
    ASSERT_TRUE(whole.converted) << whole.err;
    long long indices = 0;
    for (const kivoColorBucket* bucket : converter.buckets)
        if (bucket)
            indices += bucket->indexCount();
    EXPECT_EQ(indices, 5000 * 5);

    // the faces alone pass 20000 once recounted
    Outcome stopped = convertWithBudget(converter, drawing, 20000);
    EXPECT_FALSE(stopped.converted);
    EXPECT_EQ(stopped.err, "Conversion stopped: the drawing expands beyond 20000 entities and vertex indices\n");
    EXPECT_FALSE(convertWithBudget(converter, drawing, 35004).converted);
}

// Work that keeps nothing is charged too, or a small drawing could spend
// minutes under a budget it never reaches: circles whose every point
// overflows to infinity (a block inserted at scale 1e38), and a polyface
// whose faces all name no vertex, walked once per array cell.
TEST(ConversionBudget, WorkThatKeepsNothingCountsToo)
{
    std::string circles = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nHUGE\n0\nCIRCLE\n40\n10\n0\nENDBLK\n0\nENDSEC\n"
                          "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 10; ++i)
        circles += "0\nINSERT\n2\nHUGE\n41\n1e38\n42\n1e38\n43\n1e38\n";
    circles += "0\nENDSEC\n0\nEOF\n";
    kivoDrawing drawing(false);
    ASSERT_TRUE(readText(drawing, circles));
    kivoVrmlConverter converter;
    converter.numSubdivisions = 100;
    // 30 visits; each circle's 100 segments leave out 200 points
    Outcome whole = convertWithBudget(converter, drawing, 30 + 10 * 200);
    EXPECT_TRUE(whole.converted) << whole.err;
    EXPECT_EQ(whole.indices, 0);
    EXPECT_EQ(converter.buckets[6]->droppedPoints, 10 * 200);
    Outcome stopped = convertWithBudget(converter, drawing, 1000);
    EXPECT_FALSE(stopped.converted);
    EXPECT_EQ(stopped.err, "Conversion stopped: the drawing expands beyond 1000 entities and vertex indices\n");

    std::string faces = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nMESH\n0\nPOLYLINE\n66\n1\n70\n64\n";
    for (int i = 0; i < 4; ++i)
        faces += "0\nVERTEX\n10\n" + std::to_string(i) + "\n70\n192\n";
    for (int i = 0; i < 1000; ++i)
        faces += "0\nVERTEX\n70\n128\n71\n9\n72\n9\n73\n9\n";
    faces += "0\nSEQEND\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
             "0\nINSERT\n2\nMESH\n70\n100\n71\n100\n0\nENDSEC\n0\nEOF\n";
    kivoDrawing mesh(false);
    ASSERT_TRUE(readText(mesh, faces));
    kivoVrmlConverter meshes;
    // per cell: BLOCK, POLYLINE, ENDBLK and 1004 vertices walked, no face
    // drawn; the second cell's BLOCK passes 1007
    Outcome cell = convertWithBudget(meshes, mesh, 1007);
    EXPECT_FALSE(cell.converted);
    EXPECT_EQ(cell.err, "Conversion stopped: the drawing expands beyond 1007 entities and vertex indices\n");
    EXPECT_EQ(meshes.visited, 4);
    EXPECT_EQ(meshes.walked, 1004);
}

} // namespace
