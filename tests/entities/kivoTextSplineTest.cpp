// TEXT and SPLINE: the width arithmetic, the array filling rule, what is
// written back and in which order, and copies with and without an arena.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/kivoArena.h"
#include "entities/kivoEntityTestSupport.h"
#include "entities/kivoSpline.h"
#include "entities/kivoText.h"
#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"

namespace {

using entitytest::int16;
using entitytest::real;
using entitytest::text;
using entitytest::written;

// Needles spell a group code as it stands in the file, padded to three columns and ended by its
// newline, so " 41\n" matches neither 141 nor 410. An integer value of 41 would match too, so the
// tests below must not use such values.
bool contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

} // namespace

TEST(kivoText, WidthFollowsLengthHeightAndFactor)
{
    kivoText t;
    t.takeRecord(40, real(2.5f), nullptr);
    t.takeRecord(1, text("ABCD"), nullptr);
    // 4 characters * height 2.5 * 0.82 = 8.2. A later group 41 then scales the width already
    // there.
    EXPECT_FLOAT_EQ(t.width, 8.2f);
    t.takeRecord(41, real(0.5f), nullptr);
    EXPECT_FLOAT_EQ(t.width, 4.1f);
    // A second factor multiplies again.
    t.takeRecord(41, real(0.5f), nullptr);
    EXPECT_FLOAT_EQ(t.width, 2.05f);
}

TEST(kivoText, HeightAfterTextRecomputesWidth)
{
    kivoText t;
    t.takeRecord(41, real(2), nullptr); // no width yet: nothing to scale
    EXPECT_EQ(t.width, 0);
    t.takeRecord(1, text("AB"), nullptr);
    EXPECT_FLOAT_EQ(t.width, 0); // height still 0
    t.takeRecord(40, real(1), nullptr);
    // 2 characters * height 1 * 0.82 = 1.64, doubled to 3.28 by the factor that came when there
    // was no width to scale. The factor therefore has to be remembered, not just applied on
    // arrival.
    EXPECT_FLOAT_EQ(t.width, static_cast<float>(2 * 1 * 0.82) * 2);
}

// An absent 41 is reported as absent here, unlike the weights of a spline, where findRecord
// answers 1 without any being held.
TEST(kivoText, WithoutWidthFactorFindsNoGroup41AndWritesNone)
{
    kivoText t;
    t.takeRecord(1, text("X"), nullptr);
    kivoValue out;
    EXPECT_FALSE(t.findRecord(41, out, 0));
    EXPECT_FALSE(contains(written(t), " 41\n"));
}

TEST(kivoText, ConsumesBothSubclassMarkersAndWritesThemBack)
{
    kivoText t;
    EXPECT_TRUE(t.takeRecord(100, text("AcDbText"), nullptr));
    EXPECT_TRUE(t.takeRecord(100, text("AcDbText"), nullptr));
    t.takeRecord(1, text("Hi"), nullptr);
    t.takeRecord(73, int16(2), nullptr);
    // Markers the entity recognises must not also land among the stored records, or they would be
    // written twice.
    EXPECT_EQ(t.storedCount, 0);
    // The order is the entity's own, not that of arrival: the text goes before the point and
    // height, and 73 follows the second marker. Layer 0 is written although no group 8 was read.
    EXPECT_EQ(written(t),
              "  0\nTEXT\n  8\n0\n100\nAcDbText\n  1\nHi\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 40\n0.0\n"
              "100\nAcDbText\n 73\n     2\n");
}

TEST(kivoText, WritesSecondPointOnlyWhenOneWasRead)
{
    kivoText t;
    t.takeRecord(1, text("A"), nullptr);
    EXPECT_FALSE(contains(written(t), " 11\n"));
    // One coordinate is enough to make the second point exist; the two that never came are written
    // as 0.0.
    t.takeRecord(21, real(4), nullptr);
    std::string out = written(t);
    EXPECT_TRUE(contains(out, " 11\n0.0\n 21\n4.0\n 31\n0.0\n"));
}

TEST(kivoText, WithoutGroup1WritesAndPrintsTheEmptyText)
{
    kivoText t;
    bool result = false;
    std::string out = written(t, &result);
    EXPECT_TRUE(result);
    EXPECT_TRUE(contains(out, "  1\n\n"));
    // print() writes to stderr, so the capture has to start before the call.
    testing::internal::CaptureStderr();
    t.print();
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(contains(printed, " text: \n"));
    EXPECT_FALSE(contains(printed, " second:"));
}

TEST(kivoText, CollectsItsUnrotatedBox)
{
    kivoText t;
    t.origin = kivoVec3d(1, 2, 3);
    t.width = 4;
    t.height = 1;
    kivoList<kivoVec3> vertices;
    kivoList<int> indices;
    kivoVec3 extrusion;
    float thickness = -1;
    // Width and height are set directly, so no text is needed. A line strip does not close itself,
    // hence five vertices for four corners, the first repeated at the end. The thickness starts at
    // -1 to show that the call sets it.
    EXPECT_EQ(t.collectGeometry(vertices, indices, extrusion, thickness), kivoEntity::GEOMETRY_LINE_STRIP);
    ASSERT_EQ(vertices.count(), 5);
    EXPECT_EQ(vertices[0], kivoVec3(1, 2, 3));
    EXPECT_EQ(vertices[1], kivoVec3(5, 2, 0));
    EXPECT_EQ(vertices[2], kivoVec3(5, 3, 0));
    EXPECT_EQ(vertices[3], kivoVec3(1, 3, 0));
    EXPECT_EQ(vertices[4], kivoVec3(1, 2, 3));
    EXPECT_EQ(thickness, 0);
}

TEST(kivoText, ClonesIntoDrawingsWithAndWithoutArena)
{
    for (bool useArena : {false, true}) {
        kivoDrawing source(false);
        kivoText t;
        t.takeRecord(40, real(2), nullptr);
        t.takeRecord(1, text("copy me"), nullptr);
        kivoDrawing target(useArena);
        kivoEntity* copy = t.clone(&target);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(written(*copy), written(t));
        kivoText* textCopy = static_cast<kivoText*>(copy);
        // The copy needs its own characters: with a shared pointer it would be left dangling once
        // the source is destroyed.
        EXPECT_NE(textCopy->text, t.text);
        EXPECT_FLOAT_EQ(textCopy->width, t.width);
        // Only a heap copy is deleted here; with an arena the copy's memory belongs to the target
        // drawing.
        if (!useArena)
            delete copy;
    }
}

TEST(kivoText, TextReadIntoAnArenaLivesThere)
{
    kivoArena arena;
    kivoText* t = new (&arena) kivoText();
    // The arena that holds the entity must also be passed to takeRecord. Text placed on the heap
    // instead would leak, since nothing would free it.
    t->takeRecord(1, text("arena text"), &arena);
    EXPECT_STREQ(t->text, "arena text");
    // No destructor runs for arena entities; the arena releases the text.
}

TEST(kivoSpline, NewSplineHasItsDefaultsAndWritesThem)
{
    kivoSpline s;
    EXPECT_EQ(written(s), "  0\nSPLINE\n  8\n0\n 70\n     8\n 71\n     3\n 72\n     0\n 73\n     0\n"
                          " 74\n     0\n 42\n1e-07\n 43\n1e-07\n");
    // The nine pairs are 0, 8, 70 to 74, 42 and 43. The fit tolerance, group 44, is not among them
    // while there are no fit points.
    EXPECT_EQ(s.recordCount(), 9);
    // with fit points and no 44 read, DXF's default fit tolerance is written
    EXPECT_EQ(s.fitTolerance, 1e-10);
}

TEST(kivoSpline, FillsControlPointsUpToTheirCount)
{
    kivoSpline s;
    s.takeRecord(73, int16(2), nullptr);
    // Group 73 announced two points, so the third, (3, 12, 102), is dropped. Index 2 in findRecord
    // below is that third point, counted from 0.
    for (int point = 0; point < 3; ++point) {
        s.takeRecord(10, real(point + 1.0f), nullptr);
        s.takeRecord(20, real(point + 10.0f), nullptr);
        s.takeRecord(30, real(point + 100.0f), nullptr);
    }
    ASSERT_NE(s.controlPoints, nullptr);
    EXPECT_EQ(s.controlPoints[0], kivoVec3d(1, 10, 100));
    EXPECT_EQ(s.controlPoints[1], kivoVec3d(2, 11, 101));
    kivoValue out;
    EXPECT_FALSE(s.findRecord(10, out, 2));
    EXPECT_EQ(s.controlPointsHeld(), 2);
}

TEST(kivoSpline, PointEndsWithItsZWhateverTheOrderOfXAndY)
{
    kivoSpline s;
    s.takeRecord(74, int16(2), nullptr);
    // The z is what moves on to the next point: 21, 11 and 31 fill point 0 in any order of x and
    // y, and the 11 after the 31 starts point 1.
    s.takeRecord(21, real(5), nullptr);
    s.takeRecord(11, real(4), nullptr);
    s.takeRecord(31, real(6), nullptr);
    s.takeRecord(11, real(7), nullptr);
    ASSERT_NE(s.fitPoints, nullptr);
    EXPECT_EQ(s.fitPoints[0], kivoVec3d(4, 5, 6));
    EXPECT_EQ(s.fitPoints[1].x, 7);
}

TEST(kivoSpline, DropsValuesThatArriveBeforeTheirCount)
{
    kivoSpline s;
    s.takeRecord(10, real(1), nullptr);
    s.takeRecord(20, real(2), nullptr);
    s.takeRecord(30, real(3), nullptr);
    // The count must come first, as it sizes the array. Coming late, it does not bring back the
    // values already dropped.
    s.takeRecord(73, int16(1), nullptr);
    EXPECT_EQ(s.controlPoints, nullptr);
}

TEST(kivoSpline, NegativeOrZeroCountsHoldNoValues)
{
    for (bool useArena : {false, true}) {
        kivoArena arena;
        kivoArena* where = useArena ? &arena : nullptr;
        // A null arena makes this an ordinary heap allocation, which the delete at the end of the
        // loop matches. The arena is declared first so that it outlives the spline.
        kivoSpline* s = new (where) kivoSpline();
        s->takeRecord(72, int16(-3), where);
        s->takeRecord(73, int16(-32768), where);
        s->takeRecord(74, int16(0), where);
        for (int i = 0; i < 5; ++i) {
            s->takeRecord(40, real(1), where);
            s->takeRecord(41, real(2), where);
            s->takeRecord(10, real(1), where);
            s->takeRecord(30, real(1), where);
            s->takeRecord(11, real(1), where);
            s->takeRecord(31, real(1), where);
        }
        EXPECT_EQ(s->knots, nullptr);
        EXPECT_EQ(s->weights, nullptr);
        EXPECT_EQ(s->controlPoints, nullptr);
        EXPECT_EQ(s->fitPoints, nullptr);
        std::string out = written(*s);
        // The counts are written back as read, even negative ones; only the arrays treat them as
        // zero.
        EXPECT_TRUE(contains(out, " 72\n    -3\n 73\n-32768\n"));
        EXPECT_FALSE(contains(out, " 40\n"));
        if (!useArena)
            delete s;
    }
}

TEST(kivoSpline, ACountRaisedAfterItsArrayExistsDoesNotOverrunIt)
{
    kivoSpline s;
    s.takeRecord(72, int16(1), nullptr);
    s.takeRecord(40, real(0.5f), nullptr);
    s.takeRecord(72, int16(30000), nullptr);
    // The array was made for one knot when the first 40 arrived. The limit has to be that size and
    // not the current count, or these ten values would be written past its end.
    for (int i = 0; i < 10; ++i)
        s.takeRecord(40, real(9), nullptr);
    EXPECT_EQ(s.knots[0], 0.5f);
    EXPECT_EQ(s.knotsHeld(), 1);
    std::string out = written(s);
    // The first and the last position agree only if the group is not repeated.
    EXPECT_EQ(out.find(" 40\n"), out.rfind(" 40\n")); // one knot written
}

TEST(kivoSpline, WritesWeightsOnlyWhenOneDiffersFromOne)
{
    kivoSpline s;
    s.takeRecord(73, int16(2), nullptr);
    s.takeRecord(41, real(1), nullptr);
    s.takeRecord(41, real(1), nullptr);
    EXPECT_FALSE(contains(written(s), " 41\n"));
    int before = s.recordCount();
    // Weights go by position, so one that differs from 1 brings out all of them, the 1.0 included.
    // That adds two pairs, which recordCount must follow.
    s.weights[1] = 0.5f;
    std::string out = written(s);
    EXPECT_TRUE(contains(out, " 41\n1.0\n 41\n0.5\n"));
    EXPECT_EQ(s.recordCount(), before + 2);
}

TEST(kivoSpline, WithoutWeightsEveryControlPointWeighsOne)
{
    kivoSpline s;
    kivoValue out;
    // A reader asking for a weight gets the value that DXF implies, although no group 41 would be
    // written.
    ASSERT_TRUE(s.findRecord(41, out, 0));
    EXPECT_EQ(out.doubleValue, 1);
}

TEST(kivoSpline, WritesStoredNormalBeforeItsOwnGroups)
{
    const char input[] = "100\nAcDbEntity\n100\nAcDbSpline\n210\n0.0\n220\n0.0\n230\n-1.0\n"
                         " 70\n11\n  0\nEOF\n";
    // The size leaves out the terminating null character, which is not part of the DXF text. The
    // buffer is opened for reading only, so the const_cast leads to no write.
    FILE* stream = fmemopen(const_cast<char*>(input), sizeof input - 1, "rb");
    kivoReader reader;
    ASSERT_TRUE(reader.openStream(stream));
    kivoSpline s;
    ASSERT_TRUE(s.read(reader));
    std::fclose(stream);
    EXPECT_EQ(s.flags, 11);
    // The normal has no field of its own here and comes back from the stored records, right after
    // the AcDbSpline marker it was read under. Layer 0, which the input lacks, is put in ahead of
    // that marker.
    EXPECT_EQ(written(s), "  0\nSPLINE\n100\nAcDbEntity\n  8\n0\n100\nAcDbSpline\n"
                          "210\n0.0\n220\n0.0\n230\n-1.0\n"
                          " 70\n    11\n 71\n     3\n 72\n     0\n 73\n     0\n 74\n     0\n"
                          " 42\n1e-07\n 43\n1e-07\n");
}

TEST(kivoSpline, ClonesItsArrays)
{
    for (bool useArena : {false, true}) {
        kivoSpline s;
        s.takeRecord(72, int16(2), nullptr);
        s.takeRecord(40, real(0), nullptr);
        s.takeRecord(40, real(1), nullptr);
        s.takeRecord(73, int16(1), nullptr);
        s.takeRecord(10, real(3), nullptr);
        // The 30 completes the control point, though no 20 was given.
        s.takeRecord(30, real(4), nullptr);
        kivoDrawing target(useArena);
        kivoEntity* copy = s.clone(&target);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(written(*copy), written(s));
        // Shared arrays would be freed twice, once with the heap copy and once with s.
        EXPECT_NE(static_cast<kivoSpline*>(copy)->knots, s.knots);
        if (!useArena)
            delete copy;
    }
}
