// Colour buckets: the palette, the joining of line strips, faces and their
// outlines, and the byte-exact VRML group of both versions.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "base/kivoMatrix4.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/scene/kivoScene.h"
#include "convert/vrml/kivoVrmlText.h"
#include "convert/vrml/kivoVrmlWriter.h"
#include "convert/kivoStreamText.h"

namespace {

// The bucket's group as the VRML writer writes it in a classic scene.
bool writeGroup(FILE* stream, kivoColorBucket& bucket, bool vrml1, bool flatten2d)
{
    kivoScene scene;
    kivoVrmlText text(stream);
    kivoVrmlWriter(stream, vrml1, flatten2d).writeGroup(text, bucket, scene);
    // The only result handed back is that of the flush, so a failed write has to show up there for
    // ReportsAFailedWrite to see it.
    return text.flush();
}

// Writes the group to a temporary file and reads it back whole; streamText rewinds first, so no
// rewind is needed here. The text covers this one group only, with no file header around it.
std::string groupText(kivoColorBucket& bucket, bool vrml1, bool flatten2d = false)
{
    FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    EXPECT_TRUE(writeGroup(stream, bucket, vrml1, flatten2d));
    std::string text = streamText(stream);
    std::fclose(stream);
    return text;
}

// %g keeps six significant digits, enough to show a four-decimal palette value as it was meant:
// the float nearest 0.65 prints as 0.65 here.
std::string paletteText(int number)
{
    float r, g, b;
    kivoColorBucket::paletteColor(number, r, g, b);
    char text[64];
    std::snprintf(text, sizeof text, "%g %g %g", r, g, b);
    return text;
}

// Copies the list into a vector so that EXPECT_EQ can compare it with a braced list and print both
// on a mismatch.
std::vector<int> indices(const kivoList<int>& list)
{
    return std::vector<int>(list.items(), list.items() + list.count());
}

// The corners of a unit square, counterclockwise. A bucket numbers them by first use, not by
// letter: adding B-C and then A-B makes B 0, C 1 and A 2.
const kivoVec3 A(0, 0, 0), B(1, 0, 0), C(1, 1, 0), D(0, 1, 0);

} // namespace

TEST(kivoColorBucket, PaletteMatchesItsCheckRows)
{
    const struct {
        int entry;
        const char* rgb;
    } rows[] = {
        {1, "1 0 0"}, {2, "1 1 0"}, {5, "0 0 1"}, {7, "1 1 1"}, {8, "0.5 0.5 0.5"}, {9, "0.75 0.75 0.75"},
        {10, "1 0 0"}, {11, "1 0.5 0.5"}, {13, "0.65 0.325 0.325"}, {21, "1 0.625 0.5"},
        {23, "0.65 0.4063 0.325"}, {29, "0.15 0.0938 0.075"}, {40, "1 0.75 0"}, {43, "0.65 0.5688 0.325"},
        {130, "0 1 1"}, {249, "0.15 0.075 0.0938"}, {250, "0.33 0.33 0.33"}, {252, "0.598 0.598 0.598"},
        {255, "1 1 1"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(paletteText(row.entry), row.rgb) << "entry " << row.entry;
}

// 0 and 256 lie directly beside the valid range of 1 to 255, so a bound that is off by one shows
// here.
TEST(kivoColorBucket, PaletteGivesWhiteOutsideItsRange)
{
    for (int number : {0, 256, -1, 1000})
        EXPECT_EQ(paletteText(number), "1 1 1") << number;
}

TEST(kivoColorBucket, PaletteComponentsHaveAtMostFourDecimals)
{
    for (int entry = 1; entry <= 255; ++entry) {
        float rgb[3];
        kivoColorBucket::paletteColor(entry, rgb[0], rgb[1], rgb[2]);
        for (float c : rgb) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LE(c, 1.0f);
            // A value of four decimals becomes a whole number when multiplied by 10000, apart from
            // float rounding: 0.65f gives about 6499.9998, which is 0.0002 from 6500. Near 1 that
            // error stays around 3e-4, so the tolerance of 1e-3 lets it through but not a fifth
            // decimal. Adding 0.5 and truncating rounds to the nearest only because no component
            // is negative.
            double scaled = static_cast<double>(c) * 10000.0;
            EXPECT_NEAR(scaled, static_cast<double>(static_cast<long>(scaled + 0.5)), 1e-3) << entry;
        }
    }
}

TEST(kivoColorBucket, JoinsSegmentsIntoStrips)
{
    const struct {
        kivoVec3 segments[2][2];
        // The list has -1 between strips but none after the last one; the writer adds that when it
        // writes the group. Face lists differ: there each face ends with its own -1.
        std::vector<int> expected;
    } cases[] = {
        {{{A, B}, {B, C}}, {0, 1, 2}},        // continues where the last ended
        {{{A, B}, {C, D}}, {0, 1, -1, 2, 3}}, // a separate strip
        {{{B, C}, {A, B}}, {0, 1, -1, 2, 0}}, // B keeps index 0
        {{{A, B}, {A, C}}, {0, 1, -1, 0, 2}}, // a shared start is no continuation
        {{{A, A}, {A, B}}, {0, 0, 1}},        // a point-to-itself segment keeps its index twice
    };
    for (const auto& c : cases) {
        kivoColorBucket bucket(1);
        bucket.addLine(c.segments[0][0], c.segments[0][1], nullptr);
        bucket.addLine(c.segments[1][0], c.segments[1][1], nullptr);
        EXPECT_EQ(indices(bucket.lineIndices()), c.expected);
    }
}

TEST(kivoColorBucket, LeavesOutGeometryThatVrmlCannotWrite)
{
    // NaN and infinity have no VRML text: a segment, face or point with such
    // a coordinate (as read, or after a transform that overflows) is left
    // out, and the rest of the bucket is kept as it would be without it
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    kivoColorBucket bucket(3);
    // The bad segment comes first on purpose: if its NaN end were kept as a vertex, it would take
    // index 1 and push B to 2 in the list expected below.
    bucket.addLine(A, kivoVec3(nan, 0, 0), nullptr);
    bucket.addLine(A, B, nullptr);
    bucket.addTriangle(A, B, kivoVec3(0, inf, 0), nullptr);
    bucket.addQuad(A, B, C, D, nullptr);
    bucket.addPoint(kivoVec3(0, 0, -inf), nullptr);
    kivoMatrix4 huge;
    // Only C overflows: B goes to x = 3e38, which a float still holds, while C goes to 3e38 +
    // 3e38, past the float limit of about 3.4e38. One bad end drops the whole segment.
    huge.m[0][0] = 3e38f;
    huge.m[0][1] = 3e38f;
    bucket.addLine(B, C, &huge); // x overflows to infinity
    EXPECT_EQ(indices(bucket.lineIndices()), (std::vector<int>{0, 1}));
    EXPECT_EQ(indices(bucket.faceIndices()), (std::vector<int>{0, 1, 2, 3, -1}));
    EXPECT_EQ(bucket.points.count(), 0);
    // The vertex counts show that the good corners of a dropped shape are not kept either: the
    // transformed B is finite, yet it adds no third line vertex.
    EXPECT_EQ(bucket.lineVertices().vertexCount(), 2);
    EXPECT_EQ(bucket.faceVertices().vertexCount(), 4);
}

TEST(kivoColorBucket, MergingInPartsGivesWhatMergingAtOnceGives)
{
    // points are merged when the lists are asked for; a strip continues
    // across that moment, -0 meets +0, and the counts include points not
    // merged yet
    const kivoVec3 negativeZero(-0.0f, 0, 0);
    // Both buckets get the same shapes, but only parts is asked for its line list halfway through,
    // which forces an early merge.
    kivoColorBucket whole(5), parts(5);
    for (kivoColorBucket* bucket : {&whole, &parts}) {
        bucket->addLine(A, B, nullptr);
        bucket->addQuad(A, B, C, D, nullptr);
        if (bucket == &parts) {
            // Counted before any list is asked for: 2 for the line, 5 for the quad's four corners
            // and its -1.
            EXPECT_EQ(parts.indexCount(), 2 + 5);
            EXPECT_EQ(indices(parts.lineIndices()), (std::vector<int>{0, 1}));
        }
        bucket->addLine(B, C, nullptr);          // continues the merged strip
        // Starts at the origin, not at C where the strip ended, so a -1 goes before it. Both ends
        // are vertex 0, as -0 equals +0; comparing bit patterns would make a fourth vertex and
        // break the count at the end.
        bucket->addLine(negativeZero, A, nullptr); // A is (0, 0, 0)
        bucket->addTriangle(D, C, B, nullptr);
    }
    // Must stay ahead of the list comparisons, because asking whole for its lists merges it. Here
    // its count still comes from unmerged points, and both sides give 6 line and 9 face indices.
    EXPECT_EQ(parts.indexCount(), whole.indexCount());
    EXPECT_EQ(indices(parts.lineIndices()), indices(whole.lineIndices()));
    EXPECT_EQ(indices(parts.faceIndices()), indices(whole.faceIndices()));
    EXPECT_EQ(indices(whole.lineIndices()), (std::vector<int>{0, 1, 2, -1, 0, 0}));
    EXPECT_EQ(indices(whole.faceIndices()), (std::vector<int>{0, 1, 2, 3, -1, 3, 2, 1, -1}));
    EXPECT_EQ(parts.lineVertices().vertexCount(), 3);
}

TEST(kivoColorBucket, UnfilledFacesBecomeClosedOutlines)
{
    kivoColorBucket bucket(3);
    bucket.setFilled(false);
    bucket.addTriangle(A, B, C, nullptr);
    bucket.addQuad(A, B, C, D, nullptr);
    // With filling off a face leaves nothing in the face list; its edges go to the lines and
    // return to the first corner.
    EXPECT_EQ(bucket.faceIndices().count(), 0);
    // the quad's first edge starts at A, where the triangle's outline ended
    EXPECT_EQ(indices(bucket.lineIndices()), (std::vector<int>{0, 1, 2, 0, 1, 2, 3, 0}));
}

TEST(kivoColorBucket, FilledFacesKeepTheirCornersAndDegenerateIndices)
{
    kivoColorBucket bucket(3);
    bucket.addQuad(A, B, C, D, nullptr);
    // The first and last corners are the same point. The face is still kept as 2, 1, 2, neither
    // dropped nor shortened, and adds no new vertex.
    bucket.addTriangle(C, B, C, nullptr);
    EXPECT_EQ(indices(bucket.faceIndices()), (std::vector<int>{0, 1, 2, 3, -1, 2, 1, 2, -1}));
    EXPECT_EQ(bucket.faceVertices().vertexCount(), 4);
}

TEST(kivoColorBucket, TransformsPointsByTheGivenMatrix)
{
    kivoMatrix4 m;
    m.setTranslation(kivoVec3(10, 20, 30));
    kivoColorBucket bucket(1);
    kivoVec3 p(1, 2, 3);
    bucket.addLine(p, B, &m);
    bucket.addPoint(p, &m);
    EXPECT_EQ(bucket.lineVertices().vertex(0), kivoVec3(11, 22, 33));
    EXPECT_EQ(bucket.lineVertices().vertex(1), kivoVec3(11, 20, 30));
    EXPECT_EQ(bucket.points[0], kivoVec3(11, 22, 33));
    // The transform must work on a copy: p is used for two calls, and a change made in place by
    // the first would move the point of the second.
    EXPECT_EQ(p, kivoVec3(1, 2, 3));
}

TEST(kivoColorBucket, EmptyBucketWritesNothing)
{
    kivoColorBucket bucket(4);
    EXPECT_EQ(groupText(bucket, true), "");
    EXPECT_EQ(groupText(bucket, false), "");
}

TEST(kivoColorBucket, PointsOnlyWriteAnEmptyGroup)
{
    kivoColorBucket bucket(4);
    // A point is enough to make the bucket count as not empty, so the group's frame is written,
    // but the point itself never appears in the text.
    bucket.addPoint(A, nullptr);
    EXPECT_EQ(groupText(bucket, true), "Separator {\n}\n");
    EXPECT_EQ(groupText(bucket, false), "Group {\n  children [\n  ]\n}\n");
}

TEST(kivoColorBucket, WritesTheVrml1Group)
{
    kivoColorBucket bucket(23);
    // Coordinates are written with eight significant digits, so 0.65f comes out as 0.64999998,
    // 0.1f as 0.1 and 1e8f as 1e+08. The colour is written with fewer, which is why the same 0.65
    // stays short in diffuseColor.
    bucket.addTriangle(A, B, kivoVec3(0.65f, 0.1f, 1e8f), nullptr);
    bucket.addLine(A, B, nullptr);
    bucket.addLine(B, C, nullptr);
    // The text is compared byte for byte, including closing brackets that stand deeper than their
    // openings, so tidying the indentation in the writer fails here. Faces and lines each get
    // their own Separator, material and coordinates; only the faces get ShapeHints.
    EXPECT_EQ(groupText(bucket, true),
              "Separator {\n"
              "  Separator {\n"
              "    Material {\n"
              "      diffuseColor 0.65 0.4063 0.325\n"
              "    }\n"
              "    ShapeHints {\n"
              "      creaseAngle 0.5\n"
              "      vertexOrdering COUNTERCLOCKWISE\n"
              "      shapeType UNKNOWN_SHAPE_TYPE\n"
              "      faceType UNKNOWN_FACE_TYPE\n"
              "    }\n"
              "    Coordinate3 {\n"
              "      point [\n"
              "            0 0 0,\n"
              "            1 0 0,\n"
              "            0.64999998 0.1 1e+08\n"
              "          ]\n"
              "        }\n"
              "    IndexedFaceSet {\n"
              "      coordIndex [\n"
              "          0,1,2,-1\n"
              "        ]\n"
              "      }\n"
              "    }\n"
              "  Separator {\n"
              "    Material {\n"
              "      diffuseColor 0.65 0.4063 0.325\n"
              "    }\n"
              "    Coordinate3 {\n"
              "      point [\n"
              "            0 0 0,\n"
              "            1 0 0,\n"
              "            1 1 0\n"
              "          ]\n"
              "        }\n"
              "    IndexedLineSet {\n"
              "      coordIndex [\n"
              "          0,1,2,-1\n"
              "        ]\n"
              "      }\n"
              "    }\n"
              "}\n");
}

TEST(kivoColorBucket, WritesTheVrml2Group)
{
    kivoColorBucket bucket(1);
    bucket.addTriangle(A, B, C, nullptr);
    bucket.addLine(A, B, nullptr);
    // Lines take emissiveColor where faces take diffuseColor, because VRML 2 does not light line
    // sets and a diffuse colour would not show on them.
    EXPECT_EQ(groupText(bucket, false),
              "Group {\n"
              "  children [\n"
              "    Shape {\n"
              "      appearance Appearance {\n"
              "        material Material {\n"
              "          diffuseColor 1 0 0\n"
              "        }\n"
              "      }\n"
              "      geometry IndexedFaceSet {\n"
              "        convex FALSE\n"
              "        solid FALSE\n"
              "        creaseAngle 0.5\n"
              "        coord Coordinate {\n"
              "          point [\n"
              "            0 0 0,\n"
              "            1 0 0,\n"
              "            1 1 0\n"
              "          ]\n"
              "        }\n"
              "        coordIndex [\n"
              "          0,1,2,-1\n"
              "        ]\n"
              "      }\n"
              "    }\n"
              "    Shape {\n"
              "      appearance Appearance {\n"
              "        material Material {\n"
              "          emissiveColor 1 0 0\n"
              "        }\n"
              "      }\n"
              "      geometry IndexedLineSet {\n"
              "        coord Coordinate {\n"
              "          point [\n"
              "            0 0 0,\n"
              "            1 0 0\n"
              "          ]\n"
              "        }\n"
              "        coordIndex [\n"
              "          0,1,-1\n"
              "        ]\n"
              "      }\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

TEST(kivoColorBucket, BreaksIndexLinesAfterEveryEighthEntry)
{
    // two quads: exactly ten entries, the eighth ends the first line
    kivoColorBucket quads(1);
    quads.addQuad(A, B, C, D, nullptr);
    quads.addQuad(D, C, B, A, nullptr);
    std::string text = groupText(quads, true);
    // The break counts every entry, -1 included, so it can fall inside a face: the second quad's
    // last corner moves to the next line.
    EXPECT_NE(text.find("      coordIndex [\n          0,1,2,3,-1,3,2,1,\n          0,-1\n        ]\n"),
              std::string::npos)
        << text;

    // exactly eight entries: one line, no break after the eighth
    kivoColorBucket triangles(1);
    triangles.addQuad(A, B, C, D, nullptr);
    triangles.addTriangle(A, B, C, nullptr);
    EXPECT_EQ(triangles.faceIndices().count(), 9);
    kivoColorBucket eight(1);
    eight.addTriangle(A, B, C, nullptr);
    eight.addTriangle(C, D, A, nullptr);
    eight.addLine(A, B, nullptr); // lines unaffected
    EXPECT_EQ(eight.faceIndices().count(), 8);
    // A comma follows an entry only if another comes after it, so a list of exactly eight ends
    // without a comma or an empty line. This group is VRML 2, which shows that the rule holds for
    // both versions.
    text = groupText(eight, false);
    EXPECT_NE(text.find("        coordIndex [\n          0,1,2,-1,2,3,0,-1\n        ]\n"), std::string::npos) << text;

    // nine entries: eight, then the ninth alone
    text = groupText(triangles, true);
    EXPECT_NE(text.find("          0,1,2,3,-1,0,1,2,\n          -1\n        ]\n"), std::string::npos) << text;
}

TEST(kivoColorBucket, WritesSeventeenStripEntriesOnThreeLines)
{
    kivoColorBucket bucket(1);
    kivoVec3 previous(0, 0, 0);
    // Fifteen segments laid end to end form one strip with indices 0 to 15. The closing -1 added
    // on writing is the seventeenth entry and stands alone on the third line, so the break counts
    // it too.
    for (int i = 1; i <= 15; ++i) {
        kivoVec3 next(static_cast<float>(i), 0, 0);
        bucket.addLine(previous, next, nullptr);
        previous = next;
    }
    std::string text = groupText(bucket, true);
    EXPECT_NE(text.find("          0,1,2,3,4,5,6,7,\n          8,9,10,11,12,13,14,15,\n          -1\n"),
              std::string::npos)
        << text;
}

TEST(kivoColorBucket, FlattenWritesZeroZAndKeepsVertices)
{
    kivoColorBucket bucket(1);
    // The ends differ only in z. Flattening changes the written text, not the stored vertices, so
    // both lines read 1 2 0 and the indices stay 0,1; merging after flattening would give a single
    // vertex.
    bucket.addLine(kivoVec3(1, 2, 3), kivoVec3(1, 2, 4), nullptr);
    std::string text = groupText(bucket, true, true);
    EXPECT_NE(text.find("      point [\n            1 2 0,\n            1 2 0\n          ]\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("          0,1,-1\n"), std::string::npos);
}

TEST(kivoColorBucket, SharesNoVerticesBetweenFacesAndLines)
{
    kivoColorBucket bucket(1);
    bucket.addTriangle(A, B, C, nullptr);
    bucket.addLine(C, A, nullptr);
    EXPECT_EQ(bucket.faceVertices().vertexCount(), 3);
    EXPECT_EQ(bucket.lineVertices().vertexCount(), 2);
    // With a vertex list shared with the triangle, C and A would be 2 and 0; the lines number
    // their own from 0.
    EXPECT_EQ(indices(bucket.lineIndices()), (std::vector<int>{0, 1}));
}

TEST(kivoColorBucket, ReportsAFailedWrite)
{
    // On Linux every write to this device fails as if the disk were full; where it does not exist
    // the test is skipped.
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    // Without a stdio buffer each write reaches the device at once. A text this short could
    // otherwise wait in the buffer and fail only at fclose, after the result was taken. The call
    // has to come before any output on the stream.
    std::setvbuf(full, nullptr, _IONBF, 0);
    kivoColorBucket bucket(1);
    bucket.addLine(A, B, nullptr);
    EXPECT_FALSE(writeGroup(full, bucket, true, false));
    std::fclose(full);
}
