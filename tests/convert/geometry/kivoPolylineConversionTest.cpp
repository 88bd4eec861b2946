// POLYLINE conversion: polygon mesh grids and their fitting, polyface faces
// with their own colours and the faces that are skipped, 3D polylines, and 2D
// polylines with widths, bulge arcs, elevation, fill mode and closing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "convert/scene/kivoColorBucket.h"
#include "convert/walk/kivoConversion.h"
#include "convert/geometry/kivoWideSegment.h"
#include "entities/kivoPolyline.h"
#include "io/kivoRecord.h"
#include "model/kivoDrawing.h"
#include "polylineTestHelpers.h"

using polylinetest::faces;
using polylinetest::pair;
using polylinetest::Shape;
using polylinetest::strips;
using polylinetest::vertex;

namespace {

// Tests compare the whole captured text with this one by equality, newline included, so any
// further output during the conversion fails them too.
const char* const meshMessage = "Error: Unable to find polymesh dimensions.\n";

// A polyline read from its DXF groups and converted the way the converter's
// callback does it: its own colour's bucket, filled, as the current POLYLINE.
struct Converted {
    // The tables below build a fresh Converted for each case, so shapes and messages of one case
    // cannot enter the counts of the next.
    kivoDrawing drawing;
    kivoPolyline polyline;
    kivoConversion converter;
    std::string err;

    // Has to succeed before convert() runs. It returns whether the text was read, which the tests
    // assert first. groups belong to the POLYLINE itself, and vertices is the joined text of its
    // VERTEX records.
    bool read(const std::string& groups, const std::string& vertices)
    {
        return polylinetest::readEntityText(polyline, polylinetest::polyline(groups, vertices), drawing);
    }
    void convert()
    {
        kivoTraversalState state(false, true);
        // The converter keeps a pointer into this object, so a Converted must stay where it is
        // once convert() has run; a copy would hold a converter that still points at the old
        // polyline.
        converter.currentPolyline = &polyline;
        kivoColorBucket* bucket = converter.bucketFor(&polyline);
        bucket->setFilled(true);
        // Capturing starts after the bucket is set up and ends right after the conversion, so err
        // holds only what convertPolyline wrote. Google Test allows one stderr capture at a time,
        // so each start needs its matching GetCapturedStderr.
        testing::internal::CaptureStderr();
        converter.convertPolyline(&polyline, state, bucket);
        err = testing::internal::GetCapturedStderr();
    }
    // The bucket of colour number (null when none was created).
    kivoColorBucket* bucket(int color) const { return converter.scene.group(color); }
    // A colour without a bucket gives an empty list, so a test can expect zero faces without
    // knowing whether the bucket exists. Entities without a 62 group are looked up under 7.
    std::vector<Shape> facesOf(int color) const
    {
        return bucket(color) ? faces(*bucket(color)) : std::vector<Shape>();
    }
    std::vector<Shape> stripsOf(int color) const
    {
        return bucket(color) ? strips(*bucket(color)) : std::vector<Shape>();
    }
};

// count vertices of a mesh grid, vertex k at (k mod 4, k div 4, 0)
std::string gridVertices(int count)
{
    // The layout has four vertices a row whatever grid the header declares: 12 make three rows,
    // and vertex 5 lies at (1, 1, 0). A 2 by 2 grid therefore takes its four vertices from one
    // line of equal y. The 64 in group 70 marks a polygon mesh vertex.
    std::string text;
    for (int k = 0; k < count; ++k)
        text += vertex(k % 4, k / 4, 0, pair(70, 64));
    return text;
}

// m counts the rows and n the vertices in a row. With the defaults sm, sn and surface are 0, so
// the header asks for no fitted surface grid.
std::string meshHeader(int flags, int m, int n, int sm = 0, int sn = 0, int surface = 0)
{
    return pair(70, flags) + pair(71, m) + pair(72, n) + pair(73, sm) + pair(74, sn) + pair(75, surface);
}

// Arc points are computed in float, so they are matched within 1e-5 on each axis. A NaN coordinate
// compares false and never matches.
bool near(const kivoVec3& a, const kivoVec3& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

// Looks at the strips' vertices only, not at the chords between them. A point halfway along an arc
// is found only if the arc is cut so that a vertex falls there.
bool passesThrough(const std::vector<Shape>& lines, const kivoVec3& point)
{
    for (const Shape& strip : lines)
        for (const kivoVec3& p : strip)
            if (near(p, point))
                return true;
    return false;
}

// Sets the value of the first stored record with groupCode of entity.
void setStoredValue(kivoEntity* entity, int groupCode, float value)
{
    // Only the first matching record changes. Without a match FAIL marks the test as failed, but
    // it returns from this helper alone and the caller carries on, so the entity's text must
    // already contain the group.
    for (int i = 0; i < entity->storedCount; ++i)
        if (entity->records[i]->groupCode == groupCode) {
            kivoValue v;
            v.doubleValue = value;
            entity->records[i]->setValue(v, nullptr);
            return;
        }
    FAIL() << "no record " << groupCode;
}

} // namespace

// An open 3 by 4 grid has 2 * 3 = 6 quadrilaterals. Bit 1 joins the last row to the first, 3 * 3 =
// 9; bit 32 joins the last column to the first, 2 * 4 = 8; both give 3 * 4 = 12.
TEST(PolygonMesh, GridSizeAndClosingBitsGiveQuadrilateralCounts)
{
    struct Case {
        int flags;
        size_t quads;
    } cases[] = {{16, 6}, {16 + 1, 9}, {16 + 32, 8}, {16 + 1 + 32, 12}};
    for (const Case& c : cases) {
        Converted mesh;
        ASSERT_TRUE(mesh.read(meshHeader(c.flags, 3, 4), gridVertices(12)));
        mesh.convert();
        EXPECT_EQ(mesh.err, "");
        EXPECT_EQ(mesh.facesOf(7).size(), c.quads) << "flags " << c.flags;
    }
}

TEST(PolygonMesh, QuadrilateralsFollowRowsAndCloseBackToRowZero)
{
    Converted mesh;
    ASSERT_TRUE(mesh.read(meshHeader(16 + 1, 3, 4), gridVertices(12)));
    mesh.convert();
    std::vector<Shape> quads = mesh.facesOf(7);
    ASSERT_EQ(quads.size(), 9u);
    // (i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j): vertex (i, j) is at (j, i)
    EXPECT_EQ(quads[0], (Shape{kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(1, 1, 0), kivoVec3(0, 1, 0)}));
    // With three quadrilaterals a row, index 8 is i = 2, j = 2. Its next row would be 3, which
    // wraps to 0, so the last two corners have y = 0. The order of the corners is checked as well
    // as their places.
    EXPECT_EQ(quads[8], (Shape{kivoVec3(2, 2, 0), kivoVec3(3, 2, 0), kivoVec3(3, 0, 0), kivoVec3(2, 0, 0)}));
}

// The header promises 12 vertices and 8 are there, exactly one row of four less. Two rows remain
// and give 1 * 3 quadrilaterals, without a message.
TEST(PolygonMesh, OneRowShortIsDrawnWithOneRowLess)
{
    Converted mesh;
    ASSERT_TRUE(mesh.read(meshHeader(16, 3, 4), gridVertices(8)));
    mesh.convert();
    EXPECT_EQ(mesh.err, "");
    EXPECT_EQ(mesh.facesOf(7).size(), 3u);
}

TEST(PolygonMesh, SurfaceGridIsDrawnAfterControlGridThatFollowsIt)
{
    // 2 by 2 control vertices after a 2 by 2 surface grid: one quadrilateral each
    Converted mesh;
    ASSERT_TRUE(mesh.read(meshHeader(16, 2, 2, 2, 2, 6), gridVertices(8)));
    mesh.convert();
    std::vector<Shape> quads = mesh.facesOf(7);
    ASSERT_EQ(quads.size(), 2u);
    // The control grid comes first in the output although its vertices are stored last. Vertices 4
    // to 7 lie at y = 1, and the corners run 4, 5, 7, 6 because the second row of the grid is
    // walked backwards.
    EXPECT_EQ(quads[0], (Shape{kivoVec3(0, 1, 0), kivoVec3(1, 1, 0), kivoVec3(3, 1, 0), kivoVec3(2, 1, 0)}));
    EXPECT_EQ(quads[1], (Shape{kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(3, 0, 0), kivoVec3(2, 0, 0)}));

    // the surface grid is dropped when the control grid alone fits
    Converted control;
    ASSERT_TRUE(control.read(meshHeader(16, 2, 2, 2, 2, 6), gridVertices(4)));
    control.convert();
    EXPECT_EQ(control.facesOf(7).size(), 1u);
}

// Each count has to be checked by itself, not just the total: -3 * -4 is 12 and would match the 12
// vertices. The most negative counts give 2^30 for each grid, and their sum of 2^31 no longer fits
// a 32-bit int. In the last case 0 * 2 + 2 * 3 = 6 vertices are wanted, and the 4 present look
// like one row of two missing.
TEST(PolygonMesh, SizesThatCannotFitGiveMessageAndNothing)
{
    struct Case {
        const char* what;
        int m, n, sm, sn, surface, vertices;
    } cases[] = {
        {"11 vertices for 3 by 4", 3, 4, 0, 0, 0, 11},
        {"negative counts whose product fits", -3, -4, 0, 0, 0, 12},
        {"negative surface counts", 2, 2, -2, -2, 6, 8},
        {"most negative counts", -32768, -32768, -32768, -32768, 1, 0},
        {"largest counts", 32767, 32767, 32767, 32767, 1, 4},
        // one row short of an empty control grid would need -1 rows
        {"no control rows to drop", 0, 2, 2, 3, 6, 4},
    };
    for (const Case& c : cases) {
        Converted mesh;
        ASSERT_TRUE(mesh.read(meshHeader(16 + 1 + 32, c.m, c.n, c.sm, c.sn, c.surface), gridVertices(c.vertices)));
        mesh.convert();
        EXPECT_EQ(mesh.err, meshMessage) << c.what;
        EXPECT_EQ(mesh.facesOf(7).size(), 0u) << c.what;
    }
}

namespace {

// Four polyface vertices at the corners of the unit square, then faces.
std::string polyfaceVertices(const std::string& faceRecords)
{
    // 192 is 64 + 128, the flags of a vertex that carries a position. Face indices count from 1,
    // so 1 is (0, 0), 2 is (1, 0), 3 is (1, 1) and 4 is (0, 1).
    return vertex(0, 0, 0, pair(70, 192)) + vertex(1, 0, 0, pair(70, 192)) + vertex(1, 1, 0, pair(70, 192)) +
           vertex(0, 1, 0, pair(70, 192)) + faceRecords;
}

// Flag 128 without 64 makes the record a face. The indices are written to 71, 72, 73 and 74 in
// turn, so no more than four may be passed; a fifth would land in 75. groups go in front of them,
// as for a colour.
std::string face(std::initializer_list<int> indices, const std::string& groups = "")
{
    std::string text = vertex(0, 0, 0, pair(70, 128) + groups);
    int code = 71;
    for (int index : indices)
        text += pair(code++, index);
    return text;
}

} // namespace

TEST(PolyfaceMesh, FacesAreTrianglesAndQuadrilateralsWithInvisibleEdgesIgnored)
{
    Converted mesh;
    // A negative index hides the edge that starts at it but still names the vertex by its absolute
    // value, so 1, -2, 3, -4 is the whole square. The tests below leave out the counts in 71 and
    // 72 and still expect their faces, so drawing must not depend on them.
    ASSERT_TRUE(mesh.read(pair(70, 64) + pair(71, 4) + pair(72, 2),
                          polyfaceVertices(face({1, 2, 3}) + face({1, -2, 3, -4}))));
    mesh.convert();
    std::vector<Shape> expected = {
        {kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(1, 1, 0)},
        {kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(1, 1, 0), kivoVec3(0, 1, 0)}};
    EXPECT_EQ(mesh.facesOf(7), expected);
}

TEST(PolyfaceMesh, FaceRecordsTakeTheirOwnColourOrThePolylines)
{
    Converted mesh;
    // The first face has its own 62 and goes to bucket 3, not to the bucket handed to
    // convertPolyline. The second has none and falls back to the polyline's 5.
    ASSERT_TRUE(mesh.read(pair(62, 5) + pair(70, 64),
                          polyfaceVertices(face({1, 2, 3}, pair(62, 3)) + face({1, 3, 4}))));
    mesh.convert();
    EXPECT_EQ(mesh.facesOf(3), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(1, 1, 0)}}));
    EXPECT_EQ(mesh.facesOf(5), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(1, 1, 0), kivoVec3(0, 1, 0)}}));
}

TEST(PolyfaceMesh, FacesWithTooFewOrMissingVerticesAreSkipped)
{
    // two indices; an index past the four vertices; -32768 (beyond any
    // list, also after taking its absolute value); a 0 ending the indices
    // after two; and between them one valid face that is still drawn
    Converted mesh;
    // A bad face drops out alone and silently, and the mesh goes on. In the last record the 0 ends
    // the list although a 4 follows; skipping over the 0 instead would draw a triangle of 1, 2 and
    // 4.
    ASSERT_TRUE(mesh.read(pair(70, 64), polyfaceVertices(face({1, 2}) + face({1, 2, 5}) + face({-32768, 1, 2}) +
                                                          face({2, 3, 4}) + face({1, 2, 0, 4}))));
    mesh.convert();
    EXPECT_EQ(mesh.err, "");
    EXPECT_EQ(mesh.facesOf(7), (std::vector<Shape>{{kivoVec3(1, 0, 0), kivoVec3(1, 1, 0), kivoVec3(0, 1, 0)}}));

    // faces without any coordinate vertex
    Converted bare;
    ASSERT_TRUE(bare.read(pair(70, 64), face({1, 2, 3})));
    bare.convert();
    EXPECT_EQ(bare.facesOf(7).size(), 0u);
}

TEST(PolyfaceMesh, IndexMinus32768NamesVertex32768)
{
    // the index is widened before its sign is dropped
    std::string vertices;
    // Only the last vertex lies at (5, 5); the others have y = 0 and x from 0 to 2, so an index
    // resolved to a wrong vertex shows in the result. In 16 bits the negation of -32768 is -32768
    // again, hence the need to widen first.
    for (int k = 1; k <= 32768; ++k)
        vertices += vertex(k == 32768 ? 5 : k % 3, k == 32768 ? 5 : 0, 0, pair(70, 192));
    Converted mesh;
    ASSERT_TRUE(mesh.read(pair(70, 64), vertices + face({1, 2, -32768})));
    // Were fewer vertices stored, the face would be skipped as out of range and the comparison
    // below would fail for a different reason.
    ASSERT_EQ(mesh.polyline.numCoordVertices, 32768);
    mesh.convert();
    EXPECT_EQ(mesh.facesOf(7), (std::vector<Shape>{{kivoVec3(1, 0, 0), kivoVec3(2, 0, 0), kivoVec3(5, 5, 0)}}));
}

TEST(Polyline3D, ClosedFourVerticesGiveOneClosedStrip)
{
    std::string vertices = vertex(0, 0, 0) + vertex(1, 0, 1) + vertex(1, 1, 2) + vertex(0, 1, 3);
    Converted closed;
    // Flag 8 makes the polyline 3D, so each vertex keeps its own z. Flag 1 repeats the first point
    // at the end, which gives five points for four vertices; the open polyline has the same strip
    // without that last point.
    ASSERT_TRUE(closed.read(pair(70, 8 + 1), vertices));
    closed.convert();
    std::vector<Shape> expected = {
        {kivoVec3(0, 0, 0), kivoVec3(1, 0, 1), kivoVec3(1, 1, 2), kivoVec3(0, 1, 3), kivoVec3(0, 0, 0)}};
    EXPECT_EQ(closed.stripsOf(7), expected);

    Converted open;
    ASSERT_TRUE(open.read(pair(70, 8), vertices));
    open.convert();
    expected[0].pop_back();
    EXPECT_EQ(open.stripsOf(7), expected);
}

TEST(Polyline3D, SegmentsTakeTheColourOfTheirStartVertex)
{
    Converted line;
    // The colour change at the second vertex cuts the chain into two strips in two buckets. The
    // vertex (1, 0, 0) stands in both, so no gap opens between the colours.
    ASSERT_TRUE(line.read(pair(62, 4) + pair(70, 8), vertex(0, 0, 0) + vertex(1, 0, 0, pair(62, 2)) + vertex(2, 0, 0)));
    line.convert();
    EXPECT_EQ(line.stripsOf(4), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(1, 0, 0)}}));
    EXPECT_EQ(line.stripsOf(2), (std::vector<Shape>{{kivoVec3(1, 0, 0), kivoVec3(2, 0, 0)}}));
}

// A bulge is the tangent of a quarter of the arc's angle, so 1 means 4 * atan(1) = pi, a half
// circle. A positive one runs counterclockwise, which from (0, 0) to (2, 0) leads below the chord
// through (1, -1).
TEST(Polyline2D, BulgeOneAndMinusOneGiveHalfCirclesOnEitherSide)
{
    struct Case {
        float bulge;
        kivoVec3 through;
    } cases[] = {{1, kivoVec3(1, -1, 0)}, {-1, kivoVec3(1, 1, 0)}};
    for (const Case& c : cases) {
        Converted arc;
        ASSERT_TRUE(arc.read(pair(70, 0), vertex(0, 0, 0, pair(42, c.bulge)) + vertex(2, 0, 0)));
        arc.convert();
        std::vector<Shape> lines = arc.stripsOf(7);
        ASSERT_EQ(lines.size(), 1u) << c.bulge;
        EXPECT_GT(lines[0].size(), 3u);
        EXPECT_TRUE(passesThrough(lines, c.through)) << c.bulge;
        EXPECT_TRUE(passesThrough(lines, kivoVec3(0, 0, 0)));
        EXPECT_TRUE(passesThrough(lines, kivoVec3(2, 0, 0)));
        for (const kivoVec3& p : lines[0]) {
            // on the circle of radius 1 about (1, 0), on the bulge's side
            EXPECT_NEAR(std::hypot(p.x - 1, p.y), 1, 1e-5);
            // Points of bulge 1 have y at or below 0 and those of bulge -1 at or above it, so the
            // product is never positive beyond rounding at the two ends.
            EXPECT_LE(p.y * c.bulge, 1e-5f);
        }
    }
}

TEST(Polyline2D, ArcsTakeTheStartVertexColour)
{
    Converted arc;
    ASSERT_TRUE(arc.read(pair(62, 5), vertex(0, 0, 0, pair(42, 1) + pair(62, 1)) + vertex(2, 0, 0)));
    arc.convert();
    EXPECT_EQ(arc.stripsOf(5).size(), 0u);
    EXPECT_EQ(arc.stripsOf(1).size(), 1u);
}

TEST(Polyline2D, ElevationOrNonFiniteBulgeDrawsStraight)
{
    Converted raised;
    // Any elevation other than zero is tested here by 5: the bulge of 1 would be a half circle at
    // height 0, yet the chord is expected, raised to z = 5.
    ASSERT_TRUE(raised.read(pair(30, 5), vertex(0, 0, 0, pair(42, 1)) + vertex(2, 0, 0)));
    raised.convert();
    EXPECT_EQ(raised.stripsOf(7), (std::vector<Shape>{{kivoVec3(0, 0, 5), kivoVec3(2, 0, 5)}}));

    float odd[] = {NAN, INFINITY, -INFINITY};
    for (float bulge : odd) {
        Converted straight;
        ASSERT_TRUE(straight.read("", vertex(0, 0, 0, pair(42, 1)) + vertex(2, 0, 0)));
        // The text gives an ordinary bulge of 1 so that a record with group 42 exists; its value
        // is then replaced in place, after reading and before the conversion.
        setStoredValue(straight.polyline.coordVertices[0], 42, bulge);
        straight.convert();
        EXPECT_EQ(straight.stripsOf(7), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(2, 0, 0)}})) << bulge;
    }
}

TEST(Polyline2D, BulgesBeyondFloatResolutionDrawStraight)
{
    // a bulge of 0.1 is still an arc (through its midpoint 0.1 below the
    // chord); bulges so small or so large that float cannot place the
    // circle's centre well enough to pass through the vertices draw the
    // chord instead of a far-off or full-turn arc
    Converted shallow;
    ASSERT_TRUE(shallow.read("", vertex(0, 0, 0, pair(42, 0.1)) + vertex(2, 0, 0)));
    shallow.convert();
    // The arc's height is the bulge times half the chord, 0.1 * 1. The radius is 2 * (1 + 0.01) /
    // (4 * 0.1) = 5.05, well within what float can place.
    EXPECT_TRUE(passesThrough(shallow.stripsOf(7), kivoVec3(1, -0.1f, 0)));

    // At 1e-5 the radius is already about 50000, where neighbouring floats lie about 0.004 apart;
    // at 1e8 it is about 5e7, where they lie 4 apart. The chord is compared exactly, so the end
    // points must come through unchanged.
    float extremes[] = {1e-8f, -1e-8f, 1e-5f, 1e-12f, 1e8f, -1e8f, 1e30f};
    for (float bulge : extremes) {
        Converted straight;
        ASSERT_TRUE(straight.read("", vertex(0, 0, 0, pair(42, bulge)) + vertex(2, 0, 0)));
        straight.convert();
        EXPECT_EQ(straight.stripsOf(7), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(2, 0, 0)}})) << bulge;
    }
}

TEST(Polyline2D, VertexZIsReplacedByElevation)
{
    Converted line;
    ASSERT_TRUE(line.read(pair(30, 2), vertex(0, 0, 9) + vertex(1, 0, -9)));
    line.convert();
    EXPECT_EQ(line.stripsOf(7), (std::vector<Shape>{{kivoVec3(0, 0, 2), kivoVec3(1, 0, 2)}}));
}

// With two vertices a closing segment would only retrace the first one, so the flag has no effect.
// A single vertex has no segment and draws nothing, closed or not.
TEST(Polyline2D, ClosedFlagNeedsThreeVertices)
{
    Converted triangle;
    ASSERT_TRUE(triangle.read(pair(70, 1), vertex(0, 0) + vertex(1, 0) + vertex(0, 1)));
    triangle.convert();
    EXPECT_EQ(triangle.stripsOf(7), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(0, 1, 0),
                                                          kivoVec3(0, 0, 0)}}));

    Converted two;
    ASSERT_TRUE(two.read(pair(70, 1), vertex(0, 0) + vertex(1, 0)));
    two.convert();
    EXPECT_EQ(two.stripsOf(7), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(1, 0, 0)}}));

    Converted one;
    ASSERT_TRUE(one.read(pair(70, 1), vertex(3, 3)));
    one.convert();
    EXPECT_EQ(one.stripsOf(7).size(), 0u);
    EXPECT_EQ(one.facesOf(7).size(), 0u);
}

TEST(Polyline2D, WidthsComeFromTheVertexOrThePolyline)
{
    // the polyline's 40 = 1 and 41 = 3 widen every segment from 1 to 3; the
    // second vertex's own 40 = 2 overrides the start width of its segment
    Converted wide;
    ASSERT_TRUE(wide.read(pair(40, 1) + pair(41, 3), vertex(0, 0) + vertex(10, 0, 0, pair(40, 2)) + vertex(20, 0)));
    wide.convert();
    std::vector<Shape> bands = wide.facesOf(7);
    // The corners of a band run left of the start, left of the end, right of the end, right of the
    // start. Half of each width goes to either side, so 1 and 3 put them at 0.5 and 1.5 from the
    // centre line.
    ASSERT_EQ(bands.size(), 2u);
    // the width changes at the joint, so both bands are cut through it:
    // the first ends 3 wide, the second starts 2 wide
    EXPECT_EQ(bands[0], (Shape{kivoVec3(0, 0.5f, 0), kivoVec3(10, 1.5f, 0), kivoVec3(10, -1.5f, 0),
                               kivoVec3(0, -0.5f, 0)}));
    EXPECT_EQ(bands[1], (Shape{kivoVec3(10, 1, 0), kivoVec3(20, 1.5f, 0), kivoVec3(20, -1.5f, 0),
                               kivoVec3(10, -1, 0)}));
    // Asks for the segment directly, to show the widths before they become corners: the start is
    // the vertex's own 2, the end the polyline's 3, since the vertex has no 41.
    kivoWideSegment second = wide.converter.vertexSegment(&wide.polyline, wide.polyline.coordVertices[1],
                                                          wide.polyline.coordVertices[2]);
    EXPECT_EQ(second.startWidth, 2);
    EXPECT_EQ(second.endWidth, 3);
    EXPECT_EQ(second.startPoint, kivoVec3(10, 0, 0));

    // no widths anywhere: thin lines
    Converted thin;
    ASSERT_TRUE(thin.read("", vertex(0, 0) + vertex(10, 0)));
    thin.convert();
    EXPECT_EQ(thin.facesOf(7).size(), 0u);
    EXPECT_EQ(thin.stripsOf(7).size(), 1u);
}

TEST(Polyline2D, ClosedWidePolylineJoinsFirstSegmentWithClosingOne)
{
    Converted square;
    ASSERT_TRUE(square.read(pair(70, 1) + pair(40, 2) + pair(41, 2),
                            vertex(0, 0) + vertex(10, 0) + vertex(10, 10) + vertex(0, 10)));
    square.convert();
    std::vector<Shape> bands = square.facesOf(7);
    ASSERT_EQ(bands.size(), 4u);
    // Both ends are mitred. At the origin the inner edges of the first and the closing segment
    // meet at (1, 1) and the outer ones at (-1, -1), so the first band must already know the last
    // segment's direction.
    EXPECT_EQ(bands[0], (Shape{kivoVec3(1, 1, 0), kivoVec3(9, 1, 0), kivoVec3(11, -1, 0), kivoVec3(-1, -1, 0)}));
    // the closing segment's end is left unjoined
    EXPECT_EQ(bands[3], (Shape{kivoVec3(1, 9, 0), kivoVec3(1, 0, 0), kivoVec3(-1, 0, 0), kivoVec3(-1, 11, 0)}));
}

TEST(Polyline2D, FillModeOffGivesBandOutlinesInThePolylinesColour)
{
    Converted outline;
    outline.converter.fillMode = false;
    ASSERT_TRUE(outline.read(pair(62, 2) + pair(40, 2) + pair(41, 2), vertex(0, 0) + vertex(10, 0)));
    outline.convert();
    EXPECT_EQ(outline.facesOf(2).size(), 0u);
    EXPECT_EQ(outline.stripsOf(2), (std::vector<Shape>{{kivoVec3(0, 1, 0), kivoVec3(10, 1, 0), kivoVec3(10, -1, 0),
                                                         kivoVec3(0, -1, 0), kivoVec3(0, 1, 0)}}));
    // convert() had set this bucket to filled beforehand, so the conversion itself must switch it
    // off when fillMode is false. The outline is one closed strip that repeats its first corner.
    EXPECT_FALSE(outline.bucket(2)->isFilled());
}

TEST(Polyline2D, ExtrusionDirectionMakesVerticesObjectCoordinates)
{
    Converted mirrored;
    // With 210 and 220 left out the direction is (0, 0, -1). The arbitrary axis rule then gives an
    // x axis of (-1, 0, 0) and keeps y, so (5, 1) becomes (-5, 1).
    ASSERT_TRUE(mirrored.read(pair(230, -1), vertex(5, 1) + vertex(6, 1)));
    mirrored.convert();
    EXPECT_EQ(mirrored.stripsOf(7), (std::vector<Shape>{{kivoVec3(-5, 1, 0), kivoVec3(-6, 1, 0)}}));
}

TEST(Polyline2D, ThousandsOfCollinearWideSegmentsLeaveNoGapAndNoMessage)
{
    const int count = 4000;
    std::string vertices;
    for (int i = 0; i <= count; ++i)
        vertices += vertex(0.5 * i, 0.25 * i);
    Converted chain;
    ASSERT_TRUE(chain.read(pair(40, 1) + pair(41, 1), vertices));
    chain.convert();
    EXPECT_EQ(chain.err, "");
    ASSERT_TRUE(chain.bucket(7));
    EXPECT_EQ(chain.facesOf(7).size(), static_cast<size_t>(count));
    // Neighbouring bands share the two corners at their joint: 4001 vertices with two corners each
    // make 8002. Bands that kept four corners of their own would need 16000, and could leave
    // cracks.
    EXPECT_EQ(chain.bucket(7)->faceVertices().vertexCount(), 2 * (count + 1));
}

TEST(Polyline2D, ThicknessBuildsBoxesAlongTheChain)
{
    Converted box;
    ASSERT_TRUE(box.read(pair(39, 1) + pair(40, 2) + pair(41, 2), vertex(0, 0) + vertex(10, 0) + vertex(10, 10)));
    box.convert();
    // Two segments give ten faces, five each, where two separate closed boxes would have six each.
    EXPECT_EQ(box.facesOf(7).size(), 5u + 5u);

    Converted wall;
    // Thickness without width raises the line itself along z, so the segment becomes one upright
    // quadrilateral from z = 0 to z = 2 and counts as a face, not a strip.
    ASSERT_TRUE(wall.read(pair(39, 2), vertex(0, 0) + vertex(10, 0)));
    wall.convert();
    EXPECT_EQ(wall.facesOf(7),
              (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(10, 0, 0), kivoVec3(10, 0, 2), kivoVec3(0, 0, 2)}}));
}
