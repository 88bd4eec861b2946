// NURBS curves of SPLINE data: exact points of known curves, the knot
// vectors made up for data that does not fit, interpolation through fit
// points, and the data that makes no curve.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "convert/geometry/kivoNurbsCurve.h"

namespace {

const kivoVec3 quarter[3] = {kivoVec3(1, 0, 0), kivoVec3(1, 1, 0), kivoVec3(0, 1, 0)};

} // namespace

TEST(kivoNurbsCurve, RationalQuadraticDrawsACircle)
{
    const float weights[3] = {1, static_cast<float>(std::sqrt(0.5)), 1};
    const float knots[6] = {0, 0, 0, 1, 1, 1};
    kivoNurbsCurve curve;
    ASSERT_TRUE(curve.setControlPoints(2, quarter, weights, 3, knots, 6, false));
    ASSERT_EQ(curve.spanCount(), 1);
    for (double t = 0; t <= 1; t += 0.125) {
        kivoNurbsCurve::Point p = curve.evaluate(2, t);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-7) << t;
    }
}

TEST(kivoNurbsCurve, KnotsThatDoNotFitAreMadeUniform)
{
    const float decreasing[6] = {0, 0, 1, 0, 1, 1};
    const struct {
        const float* knots;
        int count;
        bool closed;
        int controls; // after wrapping
    } cases[] = {
        {nullptr, 0, false, 3},
        {decreasing, 6, false, 3},
        {decreasing, 5, false, 3},
        {nullptr, 0, true, 5}, // closed: the first two points again at the end
    };
    for (const auto& c : cases) {
        kivoNurbsCurve curve;
        ASSERT_TRUE(curve.setControlPoints(2, quarter, nullptr, 3, c.knots, c.count, c.closed));
        EXPECT_EQ(curve.controlCount(), c.controls);
        if (!c.closed) {
            // clamped: the curve starts and ends at its end control points
            kivoNurbsCurve::Point a = curve.evaluate(2, curve.knot(2));
            kivoNurbsCurve::Point b = curve.evaluate(curve.controlCount() - 1, curve.knot(curve.controlCount()));
            EXPECT_EQ(a.x, 1);
            EXPECT_EQ(a.y, 0);
            EXPECT_EQ(b.x, 0);
            EXPECT_EQ(b.y, 1);
        }
    }
}

TEST(kivoNurbsCurve, RejectsDataThatMakesNoCurve)
{
    const float zero[3] = {1, 0, 1};
    const float nan[3] = {1, std::numeric_limits<float>::quiet_NaN(), 1};
    kivoNurbsCurve curve;
    EXPECT_FALSE(curve.setControlPoints(2, quarter, nullptr, 1, nullptr, 0, false));
    EXPECT_FALSE(curve.setControlPoints(0, quarter, nullptr, 3, nullptr, 0, false));
    EXPECT_FALSE(curve.setControlPoints(2, quarter, zero, 3, nullptr, 0, false));
    EXPECT_FALSE(curve.setControlPoints(2, quarter, nan, 3, nullptr, 0, false));
    // a degree beyond the points is lowered to what they carry
    EXPECT_TRUE(curve.setControlPoints(9, quarter, nullptr, 3, nullptr, 0, false));
    EXPECT_EQ(curve.curveDegree(), 2);

    const kivoVec3 same[3] = {kivoVec3(1, 1, 1), kivoVec3(1, 1, 1), kivoVec3(1, 1, 1)};
    EXPECT_FALSE(curve.interpolate(3, same, 3, nullptr, nullptr));
}

TEST(kivoNurbsCurve, InterpolationPassesThroughItsPointsAlongItsTangents)
{
    const kivoVec3 points[5] = {kivoVec3(0, 0, 0), kivoVec3(1, 2, 0), kivoVec3(1, 2, 0), kivoVec3(3, -1, 1),
                                kivoVec3(4, 0, 0)};
    const kivoVec3 start(0, 1, 0), end(1, 0, 0);
    for (bool tangents : {false, true}) {
        kivoNurbsCurve curve;
        ASSERT_TRUE(curve.interpolate(3, points, 5, tangents ? &start : nullptr, tangents ? &end : nullptr));
        // the repeated point counts once: four points, two more with the tangents
        EXPECT_EQ(curve.controlCount(), tangents ? 6 : 4);
        int last = curve.controlCount() - 1;
        kivoNurbsCurve::Point a = curve.evaluate(3, 0);
        kivoNurbsCurve::Point b = curve.evaluate(last, 1);
        EXPECT_NEAR(a.x, 0, 1e-12);
        EXPECT_NEAR(b.x, 4, 1e-12);
        if (tangents) {
            // leaving along +y: a step in t moves y far more than x
            kivoNurbsCurve::Point near = curve.evaluate(3, 1e-6);
            EXPECT_GT(near.y, 100 * std::fabs(near.x));
        }
    }
}
