// 3DFACE, SOLID and TRACE conversion: triangles and quadrilaterals, the
// crossed corner order of SOLID, prisms from a thickness, outlines when fill
// mode is off, coinciding corners, the extrusion and the elevation.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "convert/scene/kivoColorBucket.h"
#include "convert/walk/kivoConversion.h"
#include "entities/kivoFaceEntity.h"
#include "model/kivoDrawing.h"
#include "polylineTestHelpers.h"

using polylinetest::Shape;
using polylinetest::faces;
using polylinetest::strips;

namespace {

// One conversion into a fresh white bucket, filled as the callback leaves it.
struct Conversion {
    // The bucket gathers shapes from each conversion run into it, so a test makes a new Conversion
    // for every case; sharing one would leave the faces of an earlier case in the list being
    // compared.
    kivoConversion converter;
    kivoTraversalState state{false, true};
    kivoColorBucket bucket{7};
};

// Copies the four corners in storage order, without reordering them, so the caller decides whether
// they are crossed. Thickness, extrusion and elevation keep the entity's defaults until a test
// sets them.
template <class Face>
Face makeFace(const kivoVec3& c0, const kivoVec3& c1, const kivoVec3& c2, const kivoVec3& c3)
{
    Face face;
    face.coords[0] = kivoVec3d(c0);
    face.coords[1] = kivoVec3d(c1);
    face.coords[2] = kivoVec3d(c2);
    face.coords[3] = kivoVec3d(c3);
    return face;
}

// The unit square stored in SOLID order: its outline runs 0, 1, 3, 2.
kivoSolid unitSquareSolid()
{
    return makeFace<kivoSolid>(kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(0, 1, 0), kivoVec3(1, 1, 0));
}

// Named in SOLID storage order, so D lies diagonally opposite A and the outline of the square
// reads A, B, D, C. A test that wants the same square from a 3DFACE has to pass the corners as A,
// B, D, C.
const kivoVec3 A(0, 0, 0), B(1, 0, 0), C(0, 1, 0), D(1, 1, 0);

} // namespace

TEST(kivoFaceConversion, ThreeDFaceIsATriangleOnlyWhenItsLastCornersAreEqual)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        kivoVec3 c3;
        size_t corners;
    } cases[] = {
        {kivoVec3(0, 1, 0), 3},
        // differing only in z is a quadrilateral
        {kivoVec3(0, 1, 0.5f), 4},
        // a NaN equals nothing: a quadrilateral, which the bucket then leaves
        // out of the scene for its corner that is not a number
        {kivoVec3(0, 1, nan), 0},
    };
    for (const auto& c : cases) {
        Conversion run;
        kivo3DFace face = makeFace<kivo3DFace>(A, B, C, c.c3);
        run.converter.convert3DFace(&face, run.state, &run.bucket);
        std::vector<Shape> all = faces(run.bucket);
        // Zero corners stands for no face at all. The loop has to move on here, because the checks
        // below index the first face.
        if (c.corners == 0) {
            EXPECT_TRUE(all.empty());
            continue;
        }
        // The fatal form of the check stops the test before all[0] is read from an empty list.
        // Only the first three corners are compared further down, since the fourth is absent in
        // the triangle case.
        ASSERT_EQ(all.size(), 1u);
        ASSERT_EQ(all[0].size(), c.corners);
        // in storage order: a 3DFACE is not crossed
        EXPECT_EQ(all[0][0], A);
        EXPECT_EQ(all[0][1], B);
        EXPECT_EQ(all[0][2], C);
    }
}

TEST(kivoFaceConversion, ThreeDFaceStaysAFaceWithFillModeOff)
{
    Conversion run;
    run.converter.fillMode = false;
    // Already in outline order, because a 3DFACE is taken as stored. Passing A, B, C, D here would
    // describe a bow tie instead of the square.
    kivo3DFace face = makeFace<kivo3DFace>(A, B, D, C);
    run.converter.convert3DFace(&face, run.state, &run.bucket);
    EXPECT_EQ(faces(run.bucket), (std::vector<Shape>{{A, B, D, C}}));
    EXPECT_EQ(run.bucket.lineIndices().count(), 0);
}

TEST(kivoFaceConversion, ThreeDFaceIgnoresElevationAndTakesTheBlockMatrix)
{
    kivoDrawing drawing;
    kivo3DFace face;
    // Group codes and values alternate. The corners are (0, 0, 1), (1, 0, 1), (0, 1, 1) and (0, 1,
    // 1) again, so the last two coincide and a triangle results. The elevation of 5 in group 38
    // must not show: the expected z stays 1. The 15 in group 70 does not change the face either.
    ASSERT_TRUE(polylinetest::readEntityText(
        face, "10\n0\n20\n0\n30\n1\n11\n1\n21\n0\n31\n1\n12\n0\n22\n1\n32\n1\n13\n0\n23\n1\n33\n1\n38\n5\n70\n15\n",
        drawing));
    Conversion run;
    run.state.matrix.setTranslation(kivoVec3(10, 0, 0));
    run.converter.convert3DFace(&face, run.state, &run.bucket);
    EXPECT_EQ(faces(run.bucket), (std::vector<Shape>{{kivoVec3(10, 0, 1), kivoVec3(11, 0, 1), kivoVec3(10, 1, 1)}}));
}

TEST(kivoFaceConversion, SolidQuadrilateralFollowsItsCrossedOutline)
{
    Conversion run;
    kivoSolid solid = unitSquareSolid();
    // Stored as A, B, C, D, but expected as A, B, D, C: the last two corners swap places. Without
    // the swap the edges B-C and D-A would cross in the middle of the square.
    run.converter.convertSolid(&solid, run.state, &run.bucket);
    EXPECT_EQ(faces(run.bucket), (std::vector<Shape>{{A, B, D, C}}));
    EXPECT_EQ(run.bucket.lineIndices().count(), 0);
}

TEST(kivoFaceConversion, ThickSolidIsAClosedPrism)
{
    Conversion run;
    kivoSolid solid = unitSquareSolid();
    solid.thickness = 2;
    run.converter.convertSolid(&solid, run.state, &run.bucket);
    const kivoVec3 up(0, 0, 2);
    // The order counts, as the lists are compared element by element: the base, the same outline
    // shifted by the thickness, then one side for each outline edge. An edge from p to q gives p,
    // q, q + up, p + up, so B to D becomes B, D, D + up, B + up. The last side runs from C back to
    // A and closes the prism.
    EXPECT_EQ(faces(run.bucket), (std::vector<Shape>{
                                     {A, B, D, C},
                                     {A + up, B + up, D + up, C + up},
                                     {A, B, B + up, A + up},
                                     {B, D, D + up, B + up},
                                     {D, C, C + up, D + up},
                                     {C, A, A + up, C + up},
                                 }));
}

TEST(kivoFaceConversion, SolidWithFillModeOffIsItsOutline)
{
    Conversion run;
    run.converter.fillMode = false;
    kivoSolid solid = unitSquareSolid();
    run.converter.convertSolid(&solid, run.state, &run.bucket);
    EXPECT_EQ(run.bucket.faceIndices().count(), 0);
    // The strip names A twice, as a line strip has no implied closing edge; four corners therefore
    // give five points.
    EXPECT_EQ(strips(run.bucket), (std::vector<Shape>{{A, B, D, C, A}}));
}

TEST(kivoFaceConversion, SolidWithFillModeOnFillsAnUnfilledBucket)
{
    Conversion run;
    // Cleared beforehand so that the final check proves something: the conversion itself must turn
    // filling on, and the flag is still set when it returns.
    run.bucket.setFilled(false);
    kivoSolid solid = unitSquareSolid();
    run.converter.convertSolid(&solid, run.state, &run.bucket);
    EXPECT_EQ(faces(run.bucket).size(), 1u);
    EXPECT_TRUE(run.bucket.isFilled());
}

TEST(kivoFaceConversion, CoincidingCornersGiveFewerShapes)
{
    // Has to match the thickness of 3 used by the thick cases below, along the default extrusion.
    const kivoVec3 up(0, 0, 3);
    // What comes out depends on how many distinct corners remain: one gives a point, two a
    // segment, three a triangle. A thickness raises each by one dimension, so the point becomes
    // the segment A to A + up and is no longer counted among the points, and the segment becomes a
    // single upright face. The thick triangle has two caps and three sides, five faces in all.
    const struct {
        const char* name;
        kivoVec3 c0, c1, c2, c3;
        float thickness;
        size_t points;
        std::vector<Shape> strips;
        std::vector<Shape> faces;
    } cases[] = {
        {"one point", A, A, A, A, 0, 1, {}, {}},
        {"one point, thick", A, A, A, A, 3, 0, {{A, A + up}}, {}},
        {"two corners", A, B, A, B, 0, 0, {{A, B}}, {}},
        {"two corners, thick", A, A, B, B, 3, 0, {}, {{A, B, B + up, A + up}}},
        // corners 2 and 3 equal: the triangle (c0, c1, c2)
        {"triangle", A, B, C, C, 0, 0, {}, {{A, B, C}}},
        // any other pair: the distinct corners in storage order
        {"triangle of corners 0, 2, 3", A, A, C, D, 0, 0, {}, {{A, C, D}}},
        {"triangle of corners 0, 1, 3", A, B, B, D, 0, 0, {}, {{A, B, D}}},
        {"triangle, thick",
         A,
         B,
         C,
         C,
         3,
         0,
         {},
         {{A, B, C}, {A + up, B + up, C + up}, {A, B, B + up, A + up}, {B, C, C + up, B + up}, {C, A, A + up, C + up}}},
    };
    for (const auto& c : cases) {
        Conversion run;
        kivoSolid solid = makeFace<kivoSolid>(c.c0, c.c1, c.c2, c.c3);
        solid.thickness = c.thickness;
        run.converter.convertSolid(&solid, run.state, &run.bucket);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<size_t>(run.bucket.points.count()), c.points);
        EXPECT_EQ(strips(run.bucket), c.strips);
        EXPECT_EQ(faces(run.bucket), c.faces);
    }
}

TEST(kivoFaceConversion, SolidIsMirroredByItsExtrusion)
{
    // extrusion (0, 0, -1): object x mirrored, the thickness along world -z
    Conversion run;
    kivoSolid solid = unitSquareSolid();
    solid.extrusionDir = kivoVec3d(0, 0, -1);
    solid.thickness = 1;
    run.converter.convertSolid(&solid, run.state, &run.bucket);
    std::vector<Shape> all = faces(run.bucket);
    // Two caps and four sides. The check must be fatal, since the first two entries are read next.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0], (Shape{kivoVec3(0, 0, 0), kivoVec3(-1, 0, 0), kivoVec3(-1, 1, 0), kivoVec3(0, 1, 0)}));
    EXPECT_EQ(all[1], (Shape{kivoVec3(0, 0, -1), kivoVec3(-1, 0, -1), kivoVec3(-1, 1, -1), kivoVec3(0, 1, -1)}));
}

TEST(kivoFaceConversion, ElevationSetsEveryCornerOfASolidAndATrace)
{
    // The corners carry the z values 7, 8, 9 and 1, all different from the elevation of 3 in group
    // 38, so a corner that kept its own z would be noticed.
    const char* text = "10\n0\n20\n0\n30\n7\n11\n1\n21\n0\n31\n8\n12\n0\n22\n1\n32\n9\n13\n1\n23\n1\n33\n1\n38\n3\n";
    kivoDrawing drawing;
    kivoSolid solid;
    kivoTrace trace;
    ASSERT_TRUE(polylinetest::readEntityText(solid, text, drawing));
    ASSERT_TRUE(polylinetest::readEntityText(trace, text, drawing));
    const kivoVec3 z(0, 0, 3);
    // The casts give both entries the same pointer type, which a braced list in a range-based for
    // needs. Both entities then pass through the same convertSolid call.
    for (const kivoFaceEntity* face : {static_cast<const kivoFaceEntity*>(&solid), static_cast<const kivoFaceEntity*>(&trace)}) {
        Conversion run;
        run.converter.convertSolid(face, run.state, &run.bucket);
        EXPECT_EQ(faces(run.bucket), (std::vector<Shape>{{A + z, B + z, D + z, C + z}})) << face->entityName();
    }
}

TEST(kivoFaceConversion, TraceConvertsLikeASolid)
{
    kivoSolid solid = unitSquareSolid();
    kivoTrace trace;
    for (int i = 0; i < 4; ++i)
        trace.coords[i] = solid.coords[i];
    solid.thickness = trace.thickness = 0.5f;
    solid.extrusionDir = trace.extrusionDir = kivoVec3d(1, 0, 0);
    // Separate converters, states and buckets, so that the two results can be compared as wholes.
    Conversion solidRun, traceRun;
    solidRun.converter.convertSolid(&solid, solidRun.state, &solidRun.bucket);
    traceRun.converter.convertSolid(&trace, traceRun.state, &traceRun.bucket);
    ASSERT_EQ(faces(traceRun.bucket).size(), 6u);
    EXPECT_EQ(faces(traceRun.bucket), faces(solidRun.bucket));
    // extrusion (1, 0, 0): object x and y become world y and z, thickness world x
    EXPECT_EQ(faces(traceRun.bucket)[0], (Shape{kivoVec3(0, 0, 0), kivoVec3(0, 1, 0), kivoVec3(0, 1, 1), kivoVec3(0, 0, 1)}));
}

TEST(kivoFaceConversion, ExtrudedFaceTakesTheBlockMatrix)
{
    Conversion run;
    run.state.matrix.setTranslation(kivoVec3(0, 0, 10));
    const kivoVec3 corners[4] = {A, B, C, D};
    // Calls the shared step directly, with the corners in crossed storage order and no height,
    // hence a single face. The outline order and the block matrix are thus applied inside this
    // call and not by its callers alone.
    run.converter.addExtrudedFace(corners, kivoVec3(0, 0, 1), 0, run.state, &run.bucket);
    const kivoVec3 z(0, 0, 10);
    EXPECT_EQ(faces(run.bucket), (std::vector<Shape>{{A + z, B + z, D + z, C + z}}));
}
