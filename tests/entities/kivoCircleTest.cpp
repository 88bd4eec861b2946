// CIRCLE, ARC and ELLIPSE: defaults, write orders, the arc's own subclass
// marker, record counts, printing, copies, and the outlines handed to
// collectGeometry (point counts, closing point, sweeps beyond one turn).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "entities/kivoCircle.h"
#include "entities/kivoEntityTestSupport.h"
#include "entities/kivoOutlineTestSupport.h"

using namespace entitytest;

namespace {

// Feeds curves one record at a time through takeRecord, in most tests without a drawing, and
// compares what comes out: the text collected by written(), the number from recordCount, the
// values from findRecord, the printed lines and the points held by an Outline. Text and count are
// checked side by side because they have to agree: a group left out of the one must be left out of
// the other. Points that come from a sine or cosine mostly go through the tolerance here, while
// points that must be reproduced exactly use EXPECT_EQ.
void expectNear(const kivoVec3& actual, double x, double y, double z)
{
    EXPECT_NEAR(actual.x, x, 1e-5);
    EXPECT_NEAR(actual.y, y, 1e-5);
    EXPECT_NEAR(actual.z, z, 1e-5);
}

// Gives the radius and both angles, in degrees, and leaves the centre alone, so it stays at the
// origin unless the caller sets it. Since 51 is taken, the arc has an end angle that was read.
void setArc(kivoArc& arc, float radius, float start, float end)
{
    arc.takeRecord(40, real(radius), nullptr);
    arc.takeRecord(50, real(start), nullptr);
    arc.takeRecord(51, real(end), nullptr);
}

} // namespace

TEST(kivoCircle, WritesCentreThenRadius)
{
    kivoCircle circle;
    circle.takeRecord(10, real(1), nullptr);
    circle.takeRecord(20, real(2), nullptr);
    // 0.75 has an exact binary form, so the text and the doubleValue below can both be compared
    // exactly. Group 30 is not given and is still written, as 0.0.
    circle.takeRecord(40, real(0.75f), nullptr);
    EXPECT_EQ(written(circle), dxf({"  0", "CIRCLE", "  8", "0", " 10", "1.0", " 20", "2.0", " 30", "0.0",
                                    " 40", "0.75"}));
    // Six pairs: 0, 8, 10, 20, 30 and 40.
    EXPECT_EQ(circle.recordCount(), 6);
    kivoValue out;
    // The last argument picks among repeated stored records. The radius is a single member, so it
    // is found even when 3 is asked for.
    ASSERT_TRUE(circle.findRecord(40, out, 3));
    EXPECT_EQ(out.doubleValue, 0.75f);
}

TEST(kivoCircle, OutlineHasSeventeenPointsClosingOnTheFirst)
{
    kivoCircle circle;
    circle.takeRecord(10, real(5), nullptr);
    circle.takeRecord(30, real(2), nullptr);
    circle.takeRecord(40, real(2), nullptr);
    Outline outline(circle);
    EXPECT_EQ(outline.kind, kivoEntity::GEOMETRY_LINE_STRIP);
    ASSERT_EQ(outline.vertices.count(), 17);
    // The closing point must equal the first, not just lie near it. The centre's y is 0, so the
    // tiny error of a sine taken at a full turn would not vanish in the sum.
    EXPECT_EQ(outline.vertices[16], outline.vertices[0]);
    EXPECT_EQ(outline.vertices[0], kivoVec3(7, 0, 2));
    // Sixteen steps of 22.5 degrees put index 4 at 90, index 8 at 180 and index 12 at 270 degrees,
    // here around the centre (5, 0, 2) with radius 2.
    expectNear(outline.vertices[4], 5, 2, 2);
    expectNear(outline.vertices[8], 3, 0, 2);
    expectNear(outline.vertices[12], 5, -2, 2);
    EXPECT_EQ(outline.indices.count(), 0);
    EXPECT_EQ(outline.extrusion, kivoVec3(0, 0, 1));
    EXPECT_EQ(outline.thickness, 0.0f);

    // with a thickness the outline stands for faces
    circle.takeRecord(39, real(1), nullptr);
    // A second Outline is needed, as the first was filled before group 39 arrived. The number of
    // points stays the same; the kind and the thickness change.
    Outline thick(circle);
    EXPECT_EQ(thick.kind, kivoEntity::GEOMETRY_FACES);
    EXPECT_EQ(thick.vertices.count(), 17);
    EXPECT_EQ(thick.thickness, 1.0f);
}

TEST(kivoCircle, PrintsCentreAndRadius)
{
    kivoCircle circle;
    circle.takeRecord(10, real(1.23456f), nullptr);
    circle.takeRecord(40, real(2), nullptr);
    // print writes to stderr, so the capture has to start before the call. The centre is rounded
    // to three decimals, 1.23456 to 1.235, while the radius shows six.
    testing::internal::CaptureStderr();
    circle.print();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CIRCLE:\n center: 1.235 0.000 0.000\n radius: 2.000000\n");
}

TEST(kivoArc, WithoutAnEndAngleWritesNone)
{
    kivoArc arc;
    EXPECT_EQ(arc.start, 0.0f);
    EXPECT_EQ(kivoToFloat(arc.end), 6.2831855f); // what the conversion draws
    // no 51 made up: read back, the arc is the one the conversion drew
    EXPECT_EQ(written(arc), dxf({"  0", "ARC", "  8", "0", " 10", "0.0", " 20", "0.0", " 30", "0.0",
                                 " 40", "0.0", "100", "AcDbArc", " 50", "0.0"}));
    // Eight pairs: 0, 8, the three centre groups, 40, 100 and 50.
    EXPECT_EQ(arc.recordCount(), 8);
    // an end angle set by the program is written
    arc.end = 90;
    EXPECT_NE(written(arc).find(" 51\n90.0\n"), std::string::npos);
    // an end angle that was read is written as read, the default's value included
    kivoArc read;
    // The number equals the default, so comparing values cannot decide whether 51 is written: the
    // untouched arc has 8 records, this one 9.
    read.takeRecord(51, real(6.2831855), nullptr);
    EXPECT_NE(written(read).find(" 51\n6.2831855\n"), std::string::npos);
    EXPECT_EQ(read.recordCount(), 9);
}

TEST(kivoArc, ConsumesOnlyItsOwnExactSubclassMarker)
{
    // Near misses: one letter more, one letter less, another letter case, and the marker of the
    // circle part. A refused marker is not lost in a read; it ends up among the stored records.
    const struct {
        const char* marker;
        bool taken;
    } cases[] = {{"AcDbArc", true}, {"AcDbArcX", false}, {"AcDbAr", false}, {"acdbarc", false},
                 {"AcDbCircle", false}};
    for (const auto& c : cases) {
        kivoArc arc;
        EXPECT_EQ(arc.takeRecord(100, text(c.marker), nullptr), c.taken) << c.marker;
    }
}

TEST(kivoArc, SubclassedFormWritesItsMarkersBackInPlace)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    ASSERT_TRUE(entities.read(dxf({"0", "ARC", "100", "AcDbEntity", "8", "A", "100", "AcDbCircle",
                                   "10", "1", "20", "2", "30", "0", "40", "3", "100", "AcDbArc",
                                   "50", "45", "51", "90"})));
    ASSERT_EQ(entities[0]->classId(), KIVO_ARC_ID);
    EXPECT_EQ(entities[0]->storedCount, 1); // the circle marker; AcDbEntity and AcDbArc are consumed
    // The unpadded input codes come back right-aligned to three places. The stored circle marker
    // has to return ahead of group 10 and AcDbArc ahead of 50, or the fields would fall under the
    // wrong subclass.
    EXPECT_EQ(written(*entities[0]), dxf({"  0", "ARC", "100", "AcDbEntity", "  8", "A", "100", "AcDbCircle",
                                          " 10", "1.0", " 20", "2.0", " 30", "0.0", " 40", "3.0",
                                          "100", "AcDbArc", " 50", "45.0", " 51", "90.0"}));
}

TEST(kivoArc, OutlinePointCountsFollowTheSweep)
{
    // Up to half a turn, the expected steps are the whole 18s in the sweep plus one: 90 / 18 = 5
    // gives 6 steps and 7 points, 45 gives 2 + 1 steps and 4 points. For 800 to 10 the end becomes
    // 1090, the first whole turn past the start, hence 290 degrees.
    const struct {
        float start, end;
        int points;
    } cases[] = {
        {350, 10, 3},   // 20 degrees across 0: 350, 360, 370
        {30, 30, 21},   // equal angles: a full circle
        {0, 270, 21},   // above half a turn: 20 steps
        {0, 180, 12},   // 11 steps
        {0, 90, 7},     // 6 steps
        {0, 45, 4},     // 3 steps
        {0, 10, 2},     // below 18 degrees: one step
        {0, 720, 21},   // beyond one turn counts as one turn
        {90, 0, 21},    // 270 degrees from 90 through 360
        {800, 10, 21},  // the end moves on by whole turns: 290 degrees
    };
    for (const auto& c : cases) {
        kivoArc arc;
        setArc(arc, 1, c.start, c.end);
        Outline outline(arc);
        EXPECT_EQ(outline.kind, kivoEntity::GEOMETRY_LINE_STRIP) << c.start << " " << c.end;
        EXPECT_EQ(outline.vertices.count(), c.points) << c.start << " " << c.end;
    }
}

TEST(kivoArc, OutlineEndsExactlyAtTheEndAngle)
{
    kivoArc arc;
    arc.takeRecord(10, real(10), nullptr);
    arc.takeRecord(30, real(1), nullptr);
    // The end lies below the start, so the sweep runs from 350 to 370. Its middle point falls on
    // 360 degrees, which is (10 + 2, 0, 1).
    setArc(arc, 2, 350, 10);
    Outline outline(arc);
    ASSERT_EQ(outline.vertices.count(), 3);
    expectNear(outline.vertices[0], 10 + 2 * std::cos(350 * M_PI / 180), 2 * std::sin(350 * M_PI / 180), 1);
    expectNear(outline.vertices[1], 12, 0, 1);
    // 370 rather than 10, because the computed cosines of the two can differ in their last bits.
    // The equality below also fixes the arithmetic: trigonometry, product and sum in double, then
    // one cast to float.
    const double end = 370 * M_PI / 180;
    EXPECT_EQ(outline.vertices[2], kivoVec3(static_cast<float>(10 + 2.0f * std::cos(end)),
                                            static_cast<float>(0 + 2.0f * std::sin(end)), 1));
}

TEST(kivoArc, OutlineEmptiesTheListsFirst)
{
    kivoArc arc;
    setArc(arc, 1, 0, 90);
    kivoList<kivoVec3> vertices;
    kivoList<int> indices;
    // Leftovers from an earlier use. If they were kept, there would be 8 vertices with (9, 9, 9)
    // in front, and one index.
    vertices.append(kivoVec3(9, 9, 9));
    indices.append(4);
    kivoVec3 extrusion;
    float thickness;
    arc.collectGeometry(vertices, indices, extrusion, thickness);
    EXPECT_EQ(vertices.count(), 7);
    EXPECT_EQ(indices.count(), 0);
    expectNear(vertices[0], 1, 0, 0);
}

TEST(kivoArc, HugeAndNonFiniteAnglesEndWithoutFault)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Adding 360 to 1e30f changes nothing, so a loop that raises the end turn by turn would never
    // finish. The difference of the two 3.4e38 values overflows to infinity, comparisons with NaN
    // are false, and near 1e9 floats are 64 apart, so even one turn is not added exactly.
    const float cases[][2] = {{1e30f, 0}, {0, -1e30f}, {3.4e38f, -3.4e38f}, {inf, 0}, {0, -inf},
                              {nan, 0}, {0, nan}, {1e9f, 1e9f}};
    for (const auto& c : cases) {
        kivoArc arc;
        setArc(arc, 1, c[0], c[1]);
        Outline outline(arc);
        EXPECT_EQ(outline.kind, kivoEntity::GEOMETRY_LINE_STRIP);
        // Only the limits are fixed, not the count: at least one step, and no more than the 20
        // steps of a full turn.
        EXPECT_GE(outline.vertices.count(), 2);
        EXPECT_LE(outline.vertices.count(), 21);
    }
}

TEST(kivoArc, PrintsItsFields)
{
    kivoArc arc;
    setArc(arc, 1.5f, 10, 20);
    arc.takeRecord(39, real(0.25f), nullptr);
    testing::internal::CaptureStderr();
    // Unlike the circle, the arc also prints its extrusion, here the default, and its thickness.
    arc.print();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ARC:\n center: 0.000 0.000 0.000\n radius: 1.500000\n start: 10.000000, end: 20.000000\n"
              " extrusionDir: 0.000000 0.000000 1.000000\n thickness: 0.250000\n");
}

TEST(kivoArc, ClonesItsAnglesAndExtrusion)
{
    for (bool useArena : {false, true}) {
        kivoDrawing target(useArena);
        kivoArc arc;
        arc.takeRecord(20, real(4), nullptr);
        setArc(arc, 3, 15, 75);
        // Turns the extrusion's z from its default 1 to -1. The other values differ from the
        // defaults too, so a copy that fell back to them would not match.
        arc.takeRecord(230, real(-1), nullptr);
        kivoEntity* copy = arc.clone(&target);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->classId(), KIVO_ARC_ID);
        EXPECT_EQ(written(*copy), written(arc));
        // The copy has to be released through the arena it was made in, which is the target's.
        destroyEntity(copy, target.arena());
    }
}

TEST(kivoEllipse, DefaultsAreKeptAndWritten)
{
    kivoEllipse ellipse;
    ellipse.takeRecord(10, real(1), nullptr);
    // Nothing but group 10 was given. Unlike the arc's 51, the default end parameter in 42 is
    // written.
    EXPECT_EQ(written(ellipse), dxf({"  0", "ELLIPSE", "  8", "0", " 10", "1.0", " 20", "0.0", " 30", "0.0",
                                     " 11", "0.0", " 21", "0.0", " 31", "1.0", " 40", "1.0", " 41", "0.0",
                                     " 42", "6.2831855"}));
    EXPECT_EQ(ellipse.recordCount(), 11);
    const struct {
        int code;
        double value;
    } cases[] = {{10, 1}, {31, 1}, {40, 1}, {41, 0}, {42, 6.2831855}};
    for (const auto& c : cases) {
        kivoValue out;
        ASSERT_TRUE(ellipse.findRecord(c.code, out, 0)) << c.code;
        // findRecord answers for members that were never read. The double 6.2831855 must come back
        // as such; the float of that name widened to double is about 6.28318548 and would fail.
        EXPECT_EQ(out.doubleValue, c.value) << c.code;
    }
}

TEST(kivoEllipse, TakesAxisRatioAndParameters)
{
    kivoEllipse ellipse;
    const int codes[] = {11, 21, 31, 40, 41, 42};
    // Group 11 gets 2, group 21 gets 3, and so on up to 7 for group 42. As the values are
    // distinct, two swapped members would show.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(ellipse.takeRecord(codes[i], real(static_cast<float>(i + 2)), nullptr));
    EXPECT_EQ(ellipse.majorAxisEnd, kivoVec3d(2, 3, 4));
    EXPECT_EQ(ellipse.ratio, 5.0f);
    EXPECT_EQ(ellipse.startParam, 6.0f);
    EXPECT_EQ(ellipse.endParam, 7.0f);
    // All six went into members, so none is left among the stored records.
    EXPECT_EQ(ellipse.storedCount, 0);
}

TEST(kivoEllipse, MajorAxisReadWithoutItsZLiesInThePlane)
{
    // 11 and 21 without 31: the axis is (4, 1, 0), not tilted by the
    // default's z of 1, and written back so
    kivoEllipse ellipse;
    // The axis starts as (0, 0, 1), so taking these groups has to clear the z as well as set x and
    // y.
    ellipse.takeRecord(11, real(4), nullptr);
    ellipse.takeRecord(21, real(1), nullptr);
    EXPECT_EQ(ellipse.majorAxisEnd, kivoVec3d(4, 1, 0));
    EXPECT_NE(written(ellipse).find(" 11\n4.0\n 21\n1.0\n 31\n0.0\n"), std::string::npos);
    // a z that is read stays
    ellipse.takeRecord(31, real(2), nullptr);
    EXPECT_EQ(ellipse.majorAxisEnd, kivoVec3d(4, 1, 2));
}

TEST(kivoEllipse, HandsOutNoGeometryAndPrintsItsName)
{
    kivoEllipse ellipse;
    // Thickness and extrusion are set, yet the outline must still report the neutral values, the
    // same ones the entity base gives.
    ellipse.takeRecord(39, real(2), nullptr);
    ellipse.takeRecord(210, real(1), nullptr);
    Outline outline(ellipse);
    EXPECT_EQ(outline.kind, kivoEntity::GEOMETRY_NONE);
    EXPECT_EQ(outline.vertices.count(), 0);
    EXPECT_EQ(outline.extrusion, kivoVec3(0, 0, 1));
    EXPECT_EQ(outline.thickness, 0.0f);
    testing::internal::CaptureStderr();
    ellipse.print();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ELLIPSE:\n");
}

TEST(kivoEllipse, ClonesEveryMember)
{
    kivoDrawing target;
    kivoEllipse ellipse;
    const int codes[] = {10, 20, 30, 11, 21, 31, 40, 41, 42, 39};
    // Values run from 0.5 to 9.5, distinct and exact in binary, so a member that was skipped or
    // mixed up changes the written text.
    for (int i = 0; i < 10; ++i)
        ellipse.takeRecord(codes[i], real(static_cast<float>(i) + 0.5f), nullptr);
    kivoEntity* copy = ellipse.clone(&target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(written(*copy), written(ellipse));
    destroyEntity(copy, nullptr);
}

TEST(kivoCurves, DeletedCurvesWriteAndCountNothing)
{
    kivoCircle circle;
    kivoArc arc;
    kivoEllipse ellipse;
    kivoEntity* curves[] = {&circle, &arc, &ellipse};
    for (kivoEntity* curve : curves) {
        curve->entityFlags |= kivoEntity::DELETED;
        bool ok = false;
        // An empty write still has to succeed: skipping a deleted curve is not an error.
        EXPECT_EQ(written(*curve, &ok), "") << curve->entityName();
        EXPECT_TRUE(ok);
        EXPECT_EQ(curve->recordCount(), 0);
    }
}
