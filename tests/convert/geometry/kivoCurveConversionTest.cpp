// CIRCLE, ARC and ELLIPSE tessellation: the segment counts from maxError
// and numSubdivisions, exact start and end points, thickness bands, the
// extrusion and elevation, and input that must neither fault nor hang.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "convert/scene/kivoColorBucket.h"
#include "convert/walk/kivoConversion.h"
#include "entities/kivoCircle.h"
#include "model/kivoDrawing.h"
#include "polylineTestHelpers.h"

using polylinetest::Shape;
using polylinetest::faces;
using polylinetest::strips;

namespace {

const double PI = 3.14159265358979323846;
const float INF = std::numeric_limits<float>::infinity();
const float NAN_VALUE = std::numeric_limits<float>::quiet_NaN();

// The bound on the segments of one curve.
const int MAX_SEGMENTS = 1 << 18;

// Runs one conversion into a fresh white bucket and keeps it for inspection.
struct Conversion {
    kivoConversion converter;
    kivoTraversalState state{false, true};
    kivoColorBucket bucket{7};
};

// The segments of a bucket holding one chain: its points in order.
Shape chain(kivoColorBucket& bucket)
{
    std::vector<Shape> all = strips(bucket);
    return all.size() == 1 ? all[0] : Shape();
}

// Number of line segments in a bucket (one per index after the first of each strip).
int segmentCount(kivoColorBucket& bucket)
{
    int count = 0;
    for (const Shape& s : strips(bucket))
        count += static_cast<int>(s.size()) - 1;
    return count;
}

// The point of a circle at a (radians), each coordinate in double.
kivoVec3 onCircle(const kivoVec3& c, float r, double a)
{
    return kivoVec3(static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a)), c.z);
}

double radians(double degrees) { return degrees * PI / 180; }

kivoCircle makeCircle(kivoVec3 center, float radius)
{
    kivoCircle circle;
    circle.center = kivoVec3d(center);
    circle.radius = radius;
    return circle;
}

kivoArc makeArc(float radius, float start, float end)
{
    kivoArc arc;
    arc.radius = radius;
    arc.start = start;
    arc.end = end;
    return arc;
}

kivoEllipse makeEllipse(kivoVec3 majorAxisEnd, float ratio, float startParam, float endParam)
{
    kivoEllipse ellipse;
    ellipse.majorAxisEnd = kivoVec3d(majorAxisEnd);
    ellipse.ratio = ratio;
    ellipse.startParam = startParam;
    ellipse.endParam = endParam;
    return ellipse;
}

// Distance of p from q.
double distance(const kivoVec3& p, const kivoVec3& q)
{
    double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

TEST(kivoCurveConversion, CircleSegmentCountFollowsMaxErrorAndSubdivisions)
{
    const struct {
        float radius;
        float maxError;
        int numSubdivisions;
        int segments;
    } cases[] = {
        {1, 0.1f, -1, 7},
        {10, 0.1f, -1, 23},
        {100, 0.1f, -1, 71},
        // a radius not above maxError, and any radius when maxError is 0 or less
        {0.05f, 0.1f, -1, 15},
        {0.1f, 0.1f, -1, 15},
        {1, 0, -1, 15},
        {1000, -2, -1, 15},
        // the sign of the radius enters the test against maxError
        {-1, 0.1f, -1, 15},
        {1, 0.1f, 12, 12},
        {1, 0.1f, 3, 3},
    };
    for (const auto& c : cases) {
        Conversion run;
        run.converter.maxError = c.maxError;
        run.converter.numSubdivisions = c.numSubdivisions;
        kivoCircle circle = makeCircle(kivoVec3(0, 0, 0), c.radius);
        run.converter.convertCircle(&circle, run.state, &run.bucket);
        Shape points = chain(run.bucket);
        SCOPED_TRACE("radius " + std::to_string(c.radius) + ", -s " + std::to_string(c.numSubdivisions));
        // one closed strip of n segments, starting and ending at (c.x + R, c.y, c.z)
        ASSERT_EQ(points.size(), static_cast<size_t>(c.segments + 1));
        EXPECT_EQ(points.front(), kivoVec3(c.radius, 0, 0));
        EXPECT_EQ(points.back(), points.front());
        EXPECT_EQ(run.bucket.faceIndices().count(), 0);
    }
}

TEST(kivoCurveConversion, CirclePointsAccumulateTheAngleInFloat)
{
    Conversion run;
    kivoCircle circle = makeCircle(kivoVec3(2, 3, 4), 1);
    run.converter.convertCircle(&circle, run.state, &run.bucket);
    Shape points = chain(run.bucket);
    ASSERT_EQ(points.size(), 8u);
    float delta = static_cast<float>(2 * PI / 7);
    float a = delta;
    for (int k = 1; k < 7; ++k, a += delta)
        EXPECT_EQ(points[k], onCircle(circle.center.toFloat(), 1, a)) << k;
}

TEST(kivoCurveConversion, OneSubdivisionIsASegmentFromTheFirstPointToItself)
{
    Conversion run;
    run.converter.numSubdivisions = 1;
    kivoCircle circle = makeCircle(kivoVec3(0, 0, 0), 2);
    run.converter.convertCircle(&circle, run.state, &run.bucket);
    EXPECT_EQ(strips(run.bucket), (std::vector<Shape>{{kivoVec3(2, 0, 0), kivoVec3(2, 0, 0)}}));
}

TEST(kivoCurveConversion, ThickCircleIsABandOfQuadrilaterals)
{
    Conversion run;
    kivoCircle circle = makeCircle(kivoVec3(0, 0, 0), 1);
    circle.thickness = 1;
    run.converter.convertCircle(&circle, run.state, &run.bucket);
    std::vector<Shape> band = faces(run.bucket);
    ASSERT_EQ(band.size(), 7u);
    EXPECT_EQ(run.bucket.lineIndices().count(), 0);
    for (size_t i = 0; i < band.size(); ++i) {
        const Shape& f = band[i];
        ASSERT_EQ(f.size(), 4u);
        EXPECT_EQ(f[2], f[1] + kivoVec3(0, 0, 1));
        EXPECT_EQ(f[3], f[0] + kivoVec3(0, 0, 1));
        // consecutive faces share their edge; the last closes back to the first
        EXPECT_EQ(f[1], band[(i + 1) % band.size()][0]);
    }
    EXPECT_EQ(band[0][0], kivoVec3(1, 0, 0));
}

TEST(kivoCurveConversion, CircleIsDrawnInItsObjectCoordinates)
{
    // extrusion (0, 0, -1) mirrors object x: centre (5, 0, 0) lies at (-5, 0, 0)
    Conversion run;
    kivoCircle circle = makeCircle(kivoVec3(5, 0, 0), 1);
    circle.extrusionDir = kivoVec3d(0, 0, -1);
    circle.thickness = 2;
    run.converter.convertCircle(&circle, run.state, &run.bucket);
    std::vector<Shape> band = faces(run.bucket);
    ASSERT_EQ(band.size(), 7u);
    EXPECT_EQ(band[0][0], kivoVec3(-6, 0, 0));
    for (const Shape& f : band) {
        EXPECT_NEAR(distance(f[0], kivoVec3(-5, 0, 0)), 1, 1e-6);
        // the thickness extrudes along the direction: down in the world
        EXPECT_EQ(f[3].z, -2);
    }
}

TEST(kivoCurveConversion, CircleTakesTheElevationAndTheBlockMatrix)
{
    kivoDrawing drawing;
    kivoCircle circle;
    ASSERT_TRUE(polylinetest::readEntityText(circle, "10\n1\n20\n0\n30\n9\n40\n1\n38\n3\n", drawing));
    Conversion run;
    kivoVec3 move(10, 20, 30);
    run.state.matrix.setTranslation(move);
    run.converter.convertCircle(&circle, run.state, &run.bucket);
    Shape points = chain(run.bucket);
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0], kivoVec3(12, 20, 33));
    for (const kivoVec3& p : points)
        EXPECT_EQ(p.z, 33);
}

TEST(kivoCurveConversion, ArcSegmentCountIsThePartOfTheFullCircle)
{
    const struct {
        float radius, start, end;
        int segments;
        float firstAngle, lastAngle; // degrees as drawn
    } cases[] = {
        {1, 0, 90, 2, 0, 90},
        {1, 0, 180, 4, 0, 180},
        {1, 0, 45, 1, 0, 45},
        {1, 30, 60, 1, 30, 60},
        // counter-clockwise from start: 90 to 0 sweeps 270 degrees
        {1, 90, 0, 7, 90, 360},
        {1, 350, 10, 1, 350, 370},
        {1, -30, -400, 7, -30, 320},
        // equal angles make a full circle
        {1, 10, 10, 7, 10, 370},
        {10, 0, 90, 6, 0, 90},
        {100, 0, 90, 18, 0, 90},
        // more than one turn past the start: n segments per turn
        {1, 0, 720, 7, 0, 720},
        {1, 0, 1000, 13, 0, 1000},
    };
    for (const auto& c : cases) {
        Conversion run;
        kivoArc arc = makeArc(c.radius, c.start, c.end);
        run.converter.convertArc(&arc, run.state, &run.bucket);
        SCOPED_TRACE("arc " + std::to_string(c.start) + " to " + std::to_string(c.end));
        EXPECT_EQ(segmentCount(run.bucket), c.segments);
        std::vector<Shape> all = strips(run.bucket);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front().front(), onCircle(arc.center.toFloat(), c.radius, radians(c.firstAngle)));
        // always exactly at the end angle, never an accumulated one
        EXPECT_EQ(all.back().back(), onCircle(arc.center.toFloat(), c.radius, radians(c.lastAngle)));
    }
}

TEST(kivoCurveConversion, ArcStepsAccumulateInDouble)
{
    Conversion run;
    kivoArc arc = makeArc(1, 0, 270);
    run.converter.convertArc(&arc, run.state, &run.bucket);
    Shape points = chain(run.bucket);
    // 270 degrees: 2 pi / sweep truncates to 1, so 7 segments
    ASSERT_EQ(points.size(), 8u);
    double delta = radians(270) / 7;
    double alpha = delta;
    for (int k = 1; k < 7; ++k, alpha += delta)
        EXPECT_EQ(points[k], onCircle(arc.center.toFloat(), 1, alpha)) << k;
    EXPECT_EQ(points[7], onCircle(arc.center.toFloat(), 1, radians(270)));
}

TEST(kivoCurveConversion, ArcWithNegativeRadiusIsTurnedHalfway)
{
    Conversion run;
    kivoArc arc = makeArc(-1, 0, 90);
    run.converter.convertArc(&arc, run.state, &run.bucket);
    Shape points = chain(run.bucket);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], kivoVec3(-1, 0, 0));
    EXPECT_EQ(points[2], onCircle(arc.center.toFloat(), -1, radians(90)));
    EXPECT_NEAR(points[2].y, -1, 1e-7);
}

TEST(kivoCurveConversion, ThickArcWithExtrusionAndElevation)
{
    kivoDrawing drawing;
    kivoArc arc;
    ASSERT_TRUE(polylinetest::readEntityText(
        arc, "10\n5\n20\n0\n30\n0\n40\n1\n50\n0\n51\n90\n39\n2\n38\n4\n210\n0\n220\n0\n230\n-1\n", drawing));
    Conversion run;
    run.converter.convertArc(&arc, run.state, &run.bucket);
    std::vector<Shape> band = faces(run.bucket);
    ASSERT_EQ(band.size(), 2u);
    // object (6, 0, 4) mirrors to (-6, 0, -4); the band reaches 2 further down
    EXPECT_EQ(band[0][0], kivoVec3(-6, 0, -4));
    EXPECT_EQ(band[0][3], kivoVec3(-6, 0, -6));
    EXPECT_EQ(band[1][2].z, -6);
}

TEST(kivoCurveConversion, ArcWithHugeAnglesFinishesWithFewSegments)
{
    const struct {
        float start, end;
        int segments;
    } cases[] = {
        // the end brought past the start in one step, 216 degrees past it
        {1e12f, 0, 7},
        // swept over billions of turns: the circle's 7 segments plus the part
        // past the last whole turn at the same density
        {0, 1e12f, 10},
        {-1e12f, 1e12f, 13},
        // a turn no longer changes such angles: start and end coincide
        {3.4e38f, -3.4e38f, 1},
        {-3.4e38f, 3.4e38f, 11},
    };
    for (const auto& c : cases) {
        Conversion run;
        kivoArc arc = makeArc(1, c.start, c.end);
        run.converter.convertArc(&arc, run.state, &run.bucket);
        SCOPED_TRACE("arc " + std::to_string(c.start) + " to " + std::to_string(c.end));
        EXPECT_EQ(segmentCount(run.bucket), c.segments);
    }
    // 1e12 as a float is 999999995904, 144 degrees past a whole turn: the end
    // lies at the next whole turn, as adding 360 one by one would give
    Conversion run;
    kivoArc arc = makeArc(1, 1e12f, 0);
    run.converter.convertArc(&arc, run.state, &run.bucket);
    EXPECT_EQ(strips(run.bucket).back().back(), onCircle(arc.center.toFloat(), 1, radians(999999996120.0)));
}

TEST(kivoCurveConversion, ArcWithoutFiniteAnglesDrawsNothing)
{
    const float angles[][2] = {{INF, 0}, {0, INF}, {-INF, 90}, {NAN_VALUE, 90}, {0, NAN_VALUE}};
    for (const auto& a : angles) {
        Conversion run;
        kivoArc arc = makeArc(1, a[0], a[1]);
        run.converter.convertArc(&arc, run.state, &run.bucket);
        EXPECT_EQ(run.bucket.indexCount(), 0) << a[0] << " to " << a[1];
    }
}

TEST(kivoCurveConversion, AstronomicalCountsAreBounded)
{
    // curves of radius 0 keep the vertex trees at one vertex: only the count shows
    Conversion circleRun;
    circleRun.converter.numSubdivisions = 2000000000;
    kivoCircle circle = makeCircle(kivoVec3(0, 0, 0), 0);
    circleRun.converter.convertCircle(&circle, circleRun.state, &circleRun.bucket);
    EXPECT_EQ(segmentCount(circleRun.bucket), MAX_SEGMENTS);

    Conversion arcRun;
    arcRun.converter.numSubdivisions = 2000000000;
    kivoArc arc = makeArc(0, 0, 180);
    arcRun.converter.convertArc(&arc, arcRun.state, &arcRun.bucket);
    EXPECT_EQ(segmentCount(arcRun.bucket), MAX_SEGMENTS / 2 + 1);

    // an ellipse swept over 1e30 radians stops at the bound
    Conversion ellipseRun;
    ellipseRun.converter.numSubdivisions = 20;
    kivoEllipse ellipse = makeEllipse(kivoVec3(0, 0, 0), 0.5f, 0, 1e30f);
    ellipseRun.converter.convertEllipse(&ellipse, ellipseRun.state, &ellipseRun.bucket);
    EXPECT_EQ(segmentCount(ellipseRun.bucket), MAX_SEGMENTS);
}

TEST(kivoCurveConversion, MaxErrorBelowFloatResolutionGivesTheFinestTessellation)
{
    // 1 - 1e-9 is 1 in float, so the chord angle comes out as 0; far from the
    // origin every point rounds to the centre, which keeps the trees small
    const kivoVec3 far(1e30f, 1e30f, 0);
    Conversion circleRun;
    circleRun.converter.maxError = 1e-9f;
    kivoCircle circle = makeCircle(far, 1);
    circleRun.converter.convertCircle(&circle, circleRun.state, &circleRun.bucket);
    EXPECT_EQ(segmentCount(circleRun.bucket), MAX_SEGMENTS);

    Conversion ellipseRun;
    ellipseRun.converter.maxError = 1e-9f;
    kivoEllipse ellipse = makeEllipse(kivoVec3(2, 0, 0), 0.5f, 0, 6.2831855f);
    ellipse.center = kivoVec3d(far);
    ellipseRun.converter.convertEllipse(&ellipse, ellipseRun.state, &ellipseRun.bucket);
    EXPECT_GE(segmentCount(ellipseRun.bucket), MAX_SEGMENTS - 1);
}

TEST(kivoCurveConversion, RadiusWithoutCountIsOneSegment)
{
    // a radius of 0 or NaN gives no count: n is 1, one segment; its points
    // are not numbers for a NaN or infinite radius, and the bucket leaves
    // such a segment out of the scene
    const struct {
        float radius;
        int indices;
    } cases[] = {{0, 2}, {NAN_VALUE, 0}, {INF, 0}};
    for (const auto& c : cases) {
        Conversion run;
        kivoCircle circle = makeCircle(kivoVec3(1, 1, 0), c.radius);
        run.converter.convertCircle(&circle, run.state, &run.bucket);
        EXPECT_EQ(run.bucket.lineIndices().count(), c.indices) << c.radius;
    }
}

TEST(kivoCurveConversion, EllipsePassesThroughItsAxisEnds)
{
    Conversion run;
    kivoEllipse ellipse = makeEllipse(kivoVec3(2, 0, 0), 0.5f, 0, static_cast<float>(2 * PI));
    run.converter.convertEllipse(&ellipse, run.state, &run.bucket);
    Shape points = chain(run.bucket);
    ASSERT_EQ(points.size(), 21u);
    EXPECT_EQ(points[0], kivoVec3(2, 0, 0));
    const struct {
        int index;
        kivoVec3 expected;
    } ends[] = {{5, kivoVec3(0, 1, 0)}, {10, kivoVec3(-2, 0, 0)}, {15, kivoVec3(0, -1, 0)}, {20, kivoVec3(2, 0, 0)}};
    for (const auto& e : ends) {
        EXPECT_NEAR(points[e.index].x, e.expected.x, 1e-5) << e.index;
        EXPECT_NEAR(points[e.index].y, e.expected.y, 1e-5) << e.index;
        EXPECT_EQ(points[e.index].z, 0);
    }
}

TEST(kivoCurveConversion, EllipseSegmentCounts)
{
    const struct {
        kivoVec3 axis;
        float ratio;
        float start, end;
        int numSubdivisions;
        int segments;
    } cases[] = {
        {kivoVec3(2, 0, 0), 0.5f, 0, 6.2831855f, -1, 20},
        // a minor axis longer than the major one: the count from the other axis
        {kivoVec3(1, 0, 0), 2, 0, 6.2831855f, -1, 20},
        // shaped like the radius-1 circle: the float steps fall short of 2 pi,
        // adding a very short eighth segment
        {kivoVec3(1, 0, 0), 1, 0, 6.2831855f, -1, 8},
        // the same short extra segment with a fixed count
        {kivoVec3(2, 0, 0), 0.5f, 0, 6.2831855f, 12, 13},
        {kivoVec3(2, 0, 0), 0.5f, 0, static_cast<float>(PI / 2), -1, 5},
        // start past the end: to the end plus 2 pi, 0.92 of a turn
        {kivoVec3(2, 0, 0), 0.5f, 1, 0.5f, -1, 19},
        // equal parameters: one full turn
        {kivoVec3(2, 0, 0), 0.5f, 1, 1, -1, 20},
    };
    for (const auto& c : cases) {
        Conversion run;
        run.converter.numSubdivisions = c.numSubdivisions;
        kivoEllipse ellipse = makeEllipse(c.axis, c.ratio, c.start, c.end);
        run.converter.convertEllipse(&ellipse, run.state, &run.bucket);
        SCOPED_TRACE("axis " + std::to_string(c.axis.x) + " ratio " + std::to_string(c.ratio) + " from " +
                     std::to_string(c.start) + " to " + std::to_string(c.end));
        EXPECT_EQ(segmentCount(run.bucket), c.segments);
    }
}

TEST(kivoCurveConversion, EllipseEndsAtItsEndParameter)
{
    Conversion run;
    kivoEllipse ellipse = makeEllipse(kivoVec3(2, 0, 0), 0.5f, 1, 0.5f);
    run.converter.convertEllipse(&ellipse, run.state, &run.bucket);
    Shape points = chain(run.bucket);
    ASSERT_FALSE(points.empty());
    float s0 = 1, s1 = static_cast<float>(0.5f + 2 * PI);
    EXPECT_EQ(points.front(), kivoVec3(static_cast<float>(2 * std::cos(s0)), static_cast<float>(std::sin(s0)), 0));
    EXPECT_EQ(points.back(), kivoVec3(static_cast<float>(2 * std::cos(s1)), static_cast<float>(std::sin(s1)), 0));
}

TEST(kivoCurveConversion, ThickEllipseIsABandAlongItsExtrusion)
{
    const struct {
        kivoVec3 extrusion;
        kivoVec3 offset;
    } cases[] = {
        {kivoVec3(0, 0, 1), kivoVec3(0, 0, 2)},
        // not an object system: the curve stays put, the band follows the direction
        {kivoVec3(0, 0, -1), kivoVec3(0, 0, -2)},
        {kivoVec3(1, 0, 0), kivoVec3(2, 0, 0)},
    };
    for (const auto& c : cases) {
        Conversion run;
        kivoEllipse ellipse = makeEllipse(kivoVec3(2, 0, 0), 0.5f, 0, 6.2831855f);
        ellipse.thickness = 2;
        ellipse.extrusionDir = kivoVec3d(c.extrusion);
        run.converter.convertEllipse(&ellipse, run.state, &run.bucket);
        std::vector<Shape> band = faces(run.bucket);
        ASSERT_EQ(band.size(), 20u);
        EXPECT_EQ(band[0][0], kivoVec3(2, 0, 0));
        for (const Shape& f : band) {
            EXPECT_EQ(f[0].z, 0);
            EXPECT_EQ(f[3], f[0] + c.offset);
            EXPECT_EQ(f[2], f[1] + c.offset);
        }
    }
}

TEST(kivoCurveConversion, EllipseElevationSetsCentreAndAxis)
{
    kivoDrawing drawing;
    kivoEllipse ellipse;
    ASSERT_TRUE(polylinetest::readEntityText(ellipse, "10\n1\n20\n1\n30\n0\n11\n2\n21\n0\n31\n0\n40\n0.5\n38\n3\n",
                                             drawing));
    Conversion run;
    run.converter.convertEllipse(&ellipse, run.state, &run.bucket);
    Shape points = chain(run.bucket);
    // the axis tilted up to z = 3 at its end: the ellipse leaves its plane
    ASSERT_GE(points.size(), 21u);
    EXPECT_NEAR(distance(points.front(), kivoVec3(3, 1, 6)), 0, 1e-6);
    EXPECT_NEAR(distance(points.back(), kivoVec3(3, 1, 6)), 0, 1e-6);
}

TEST(kivoCurveConversion, EllipseWithoutCountIsOneSegmentFromStartToEnd)
{
    const struct {
        kivoVec3 axis;
        float ratio;
        Shape expected;
    } cases[] = {
        // ratio 0: the minor axis vanishes
        {kivoVec3(2, 0, 0), 0, {kivoVec3(2, 0, 0), kivoVec3(2, 0, 0)}},
        // no major axis at all
        {kivoVec3(0, 0, 0), 0.5f, {kivoVec3(0, 0, 0), kivoVec3(0, 0, 0)}},
    };
    for (const auto& c : cases) {
        Conversion run;
        kivoEllipse ellipse = makeEllipse(c.axis, c.ratio, 0, 6.2831855f);
        run.converter.convertEllipse(&ellipse, run.state, &run.bucket);
        EXPECT_EQ(strips(run.bucket), std::vector<Shape>{c.expected});
    }
    // half a turn with ratio 0: start and end of the flat ellipse
    Conversion run;
    kivoEllipse ellipse = makeEllipse(kivoVec3(2, 0, 0), 0, 0, static_cast<float>(PI));
    run.converter.convertEllipse(&ellipse, run.state, &run.bucket);
    EXPECT_EQ(strips(run.bucket), (std::vector<Shape>{{kivoVec3(2, 0, 0), kivoVec3(-2, 0, 0)}}));
}

TEST(kivoCurveConversion, EllipseAlongZIsALine)
{
    // the default major axis (0, 0, 1) has no minor direction
    Conversion run;
    kivoEllipse ellipse;
    run.converter.convertEllipse(&ellipse, run.state, &run.bucket);
    Shape points = chain(run.bucket);
    ASSERT_EQ(points.size(), 9u);
    for (const kivoVec3& p : points) {
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
    }
    EXPECT_EQ(points.front(), kivoVec3(0, 0, 1));
}

TEST(kivoCurveConversion, EllipseWithHugeParametersFinishes)
{
    const struct {
        float start, end;
        int most; // at most this many segments
    } cases[] = {
        // a turn no longer changes -1e9: brought past the start in one step
        {0, -1e9f, 21},
        {-1e9f, -1e9f, 20},
        // near 1e9 a step of a twentieth turn is lost in rounding
        {1e9f, 1e9f + 64, 2},
        {1e9f, 0, 2},
        {1e9f, 1e9f, 2},
        {3.4e38f, -3.4e38f, 2},
    };
    for (const auto& c : cases) {
        Conversion run;
        kivoEllipse ellipse = makeEllipse(kivoVec3(2, 0, 0), 0.5f, c.start, c.end);
        run.converter.convertEllipse(&ellipse, run.state, &run.bucket);
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        int segments = segmentCount(run.bucket);
        EXPECT_GE(segments, 1);
        EXPECT_LE(segments, c.most);
    }
}

TEST(kivoCurveConversion, EllipseWithoutFiniteParametersDrawsNothing)
{
    const float params[][2] = {{INF, 0}, {0, INF}, {-INF, 1}, {NAN_VALUE, 1}, {0, NAN_VALUE}};
    for (const auto& p : params) {
        Conversion run;
        kivoEllipse ellipse = makeEllipse(kivoVec3(2, 0, 0), 0.5f, p[0], p[1]);
        run.converter.convertEllipse(&ellipse, run.state, &run.bucket);
        EXPECT_EQ(run.bucket.indexCount(), 0) << p[0] << " to " << p[1];
    }
}
