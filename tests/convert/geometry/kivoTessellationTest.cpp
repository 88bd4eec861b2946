// The tessellation rules side by side: the segments each curve kind is cut
// into under -e (maxError, 0 included) and -s (numSubdivisions), up to the
// one cap; the bulge arcs; the spline refiner's rules and its counts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/kivoMath.h"
#include "convert/geometry/kivoTessellation.h"
#include "convert/hatch/kivoHatchCurves.h"

namespace {

using kivoMath::PI;
const int CAP = kivoTessellation::MAX_SEGMENTS;

enum Kind { CIRCLE, ARC, ELLIPSE, BULGE, SPLINE, HATCH_ARC, HATCH_ELLIPSE, HATCH_SPLINE };

const char* kindName(Kind kind)
{
    static const char* const names[] = {"circle",    "arc",           "ellipse",     "bulge",
                                        "spline",    "hatch arc",     "hatch ellipse", "hatch spline"};
    return names[kind];
}

// Counts the chords handed to it.
class CountingSink : public kivoChordSink {
public:
    bool addChord(const kivoNurbsCurve::Point&, const kivoNurbsCurve::Point&) override
    {
        ++count;
        return true;
    }
    int count = 0;
};

// The quarter of the unit circle as a rational quadratic: one knot span,
// its control points' box sqrt(2) across.
void makeQuarterCircle(kivoNurbsCurve& curve)
{
    const kivoVec3 points[3] = {kivoVec3(1, 0, 0), kivoVec3(1, 1, 0), kivoVec3(0, 1, 0)};
    const float weights[3] = {1, static_cast<float>(std::sqrt(0.5)), 1};
    const float knots[6] = {0, 0, 0, 1, 1, 1};
    ASSERT_TRUE(curve.setControlPoints(2, points, weights, 3, knots, 6, false));
}

// The segments one curve of the kind is cut into. size is the radius (the
// first semi-axis of an ellipse, the major axis of a hatch ellipse), other
// the sweep in radians (the second semi-axis of an ellipse; unused for the
// splines, which are the quarter circle). floor: the fewest segments of a
// full turn (-a without -e and -s).
int segments(Kind kind, float maxError, int numSubdivisions, double size, double other, int floor = 0)
{
    kivoTessellation tessellation(maxError, numSubdivisions, floor);
    kivoCurveSettings settings = {maxError, numSubdivisions, 1LL << 30, floor};
    kivoList<kivoVec2d> points(16);
    kivoNurbsCurve curve;
    double step;
    switch (kind) {
    case CIRCLE: return tessellation.circleSegments(static_cast<float>(size));
    case ARC: return tessellation.arcSegments(static_cast<float>(size), other, step);
    case ELLIPSE: return tessellation.ellipseSegments(static_cast<float>(size), static_cast<float>(other));
    case BULGE: return tessellation.bulgeSegments(size, other);
    case SPLINE: {
        makeQuarterCircle(curve);
        kivoSpanRefiner refiner(curve, kivoSpanRefiner::SPLINE_RULE, tessellation.splineTolerance(curve));
        CountingSink sink;
        tessellation.splineSpan(refiner, curve.curveDegree(), sink);
        EXPECT_EQ(refiner.chords(), sink.count);
        return sink.count;
    }
    case HATCH_ARC:
        EXPECT_TRUE(appendArc(points, kivoVec2d{0, 0}, size, 0, other, settings));
        return points.count() - 1;
    case HATCH_ELLIPSE:
        EXPECT_TRUE(appendEllipse(points, kivoVec2d{0, 0}, kivoVec2d{size, 0}, 0.5, 0, other, settings));
        return points.count() - 1;
    case HATCH_SPLINE:
        makeQuarterCircle(curve);
        EXPECT_TRUE(appendCurve(points, curve, settings));
        return points.count() - 1;
    }
    return -1;
}

// One curve and the segments it must get.
struct SegmentCase {
    Kind kind;
    float maxError;      // -e
    int numSubdivisions; // -s; -1 when not given
    double size, other;  // as segments() reads them
    int segments;
};

// Checks every case of the table under the floor.
template <size_t N>
void expectSegments(const SegmentCase (&cases)[N], int floor)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kindName(c.kind)) + " -e " + std::to_string(c.maxError) + " -s " +
                     std::to_string(c.numSubdivisions) + ", " + std::to_string(c.size) + ", " +
                     std::to_string(c.other));
        EXPECT_EQ(segments(c.kind, c.maxError, c.numSubdivisions, c.size, c.other, floor), c.segments);
    }
}

} // namespace

TEST(kivoTessellation, SegmentCountsOfEveryKindUnderMaxErrorAndSubdivisions)
{
    const double FULL = 2 * PI, HALF = PI, QUARTER = PI / 2;
    const SegmentCase cases[] = {
        // a chord maxError from the arc; a radius not above maxError, and
        // any radius under -e 0, take a fortieth of the radius instead
        {CIRCLE, 0.1f, -1, 1, 0, 7},
        {CIRCLE, 0.1f, -1, 10, 0, 23},
        {CIRCLE, 0.1f, -1, 100, 0, 71},
        {CIRCLE, 0.1f, -1, 0.05, 0, 15},
        {CIRCLE, 0, -1, 1, 0, 15},
        {CIRCLE, 0, -1, 1000, 0, 15},
        {CIRCLE, 0.1f, 12, 1, 0, 12},
        {CIRCLE, 0.1f, 1, 1, 0, 1},
        // the cap: a huge -s, and a maxError below what a float resolves
        {CIRCLE, 0.1f, 1 << 20, 1, 0, CAP},
        {CIRCLE, 1e-30f, -1, 1, 0, CAP},
        {CIRCLE, 0, -1, 0, 0, 1},

        // the circle's count cut down to the share of the turn, plus one
        {ARC, 0.1f, -1, 1, QUARTER, 2},
        {ARC, 0.1f, -1, 1, HALF, 4},
        {ARC, 0.1f, -1, 1, FULL, 7},
        {ARC, 0.1f, -1, 1, 0.5, 1},
        {ARC, 0.1f, -1, -1, HALF, 4},
        {ARC, 0, -1, 1, HALF, 8},
        {ARC, 0.1f, 16, 1, QUARTER, 5},
        {ARC, 0.1f, 16, 1, FULL, 16},
        // beyond a turn: the circle and the part past it at its density
        {ARC, 0.1f, -1, 1, 3 * PI, 11},
        {ARC, 0.1f, 1 << 20, 1, FULL, CAP},
        {ARC, 0.1f, 1 << 20, 1, 3 * PI, CAP},

        // semi-axes a, b
        {ELLIPSE, 0.1f, -1, 2, 1, 20},
        {ELLIPSE, 0.1f, -1, 1, 1, 7},
        {ELLIPSE, 0.1f, -1, 1, 2, 20},
        {ELLIPSE, 0, -1, 2, 1, 40},
        {ELLIPSE, 0.1f, -1, 2, 0, 0}, // no count: drawn start to end
        {ELLIPSE, 0.1f, 12, 2, 1, 12},
        {ELLIPSE, 1e-30f, -1, 2, 1, CAP},
        {ELLIPSE, 0.1f, 1 << 20, 2, 1, CAP},

        // radius, sweep (negative: clockwise)
        {BULGE, 0.1f, -1, 1, HALF, 4},
        {BULGE, 0.1f, -1, 1, -HALF, 4},
        {BULGE, 0.1f, -1, 1, QUARTER, 2},
        {BULGE, 0, -1, 1, HALF, 8},
        {BULGE, 0.1f, 16, 1, HALF, 8},
        {BULGE, 0.1f, 16, 1, 0.1, 1},
        {BULGE, 1e-30f, -1, 1, HALF, CAP},
        {BULGE, 0.1f, 1 << 20, 1, FULL, CAP},

        // the quarter circle, one knot span: four pieces refined, or -s
        // pieces; under -e 0 the tolerance is a thousandth of the control
        // points' extent
        {SPLINE, 0.1f, -1, 0, 0, 4},
        {SPLINE, 0.001f, -1, 0, 0, 32},
        {SPLINE, 0, -1, 0, 0, 16},
        {SPLINE, 0.1f, 8, 0, 0, 8},
        {SPLINE, 0.1f, 1, 0, 0, 1},
        {SPLINE, 0.1f, 1 << 20, 0, 0, CAP},

        // a HATCH boundary arc: the share of the turn's count, rounded up
        {HATCH_ARC, 0.1f, -1, 1, FULL, 7},
        {HATCH_ARC, 0.1f, -1, 1, HALF, 4},
        {HATCH_ARC, 0.1f, -1, 1, QUARTER, 2},
        {HATCH_ARC, 0.1f, -1, 1, -QUARTER, 2},
        {HATCH_ARC, 0, -1, 1, FULL, 15},
        {HATCH_ARC, 0.1f, 16, 1, QUARTER, 4},
        {HATCH_ARC, 0.1f, 1 << 20, 1, FULL, CAP},
        {HATCH_ARC, 1e-30f, -1, 1, FULL, CAP},

        // a HATCH boundary ellipse of ratio 0.5: the arc count of its major axis
        {HATCH_ELLIPSE, 0.1f, -1, 2, FULL, 10},
        {HATCH_ELLIPSE, 0, -1, 2, FULL, 15},
        {HATCH_ELLIPSE, 0.1f, 16, 2, HALF, 8},
        {HATCH_ELLIPSE, 0.1f, 1 << 20, 2, FULL, CAP},

        // a HATCH boundary spline, the quarter circle: each span halved at
        // least once; under -e 0 the tolerance is a fortieth of the span's
        // chord; -s gives a quarter of its count per span
        {HATCH_SPLINE, 0.1f, -1, 0, 0, 2},
        {HATCH_SPLINE, 0.001f, -1, 0, 0, 32},
        {HATCH_SPLINE, 0, -1, 0, 0, 4},
        {HATCH_SPLINE, 0.1f, 8, 0, 0, 2},
        {HATCH_SPLINE, 0.1f, 3, 0, 0, 1},
        {HATCH_SPLINE, 0.1f, 1 << 21, 0, 0, CAP},
    };
    expectSegments(cases, 0);
}

TEST(kivoTessellation, ArcStepSpansItsSweep)
{
    const struct {
        int numSubdivisions;
        double sweep;
    } cases[] = {{-1, PI / 2}, {-1, 2 * PI}, {16, PI / 2}, {-1, 3 * PI}, {-1, 0.5}};
    for (const auto& c : cases) {
        double step = 0;
        int u = kivoTessellation(0.1f, c.numSubdivisions).arcSegments(1, c.sweep, step);
        EXPECT_NEAR(u * step, c.sweep, 1e-12) << c.sweep;
    }
}

TEST(kivoTessellation, BulgeArcsRunThroughBothEnds)
{
    // counterclockwise from (0, 0) to (2, 0): bulge 1 is the half circle
    // below the chord, -1 the one above it; tan(pi / 8) a quarter turn
    // about a centre to the chord's left, -tan(pi / 8) to its right
    const struct {
        double bulge;
        double cx, cy, radius, sweep;
    } cases[] = {
        {1, 1, 0, 1, PI},
        {-1, 1, 0, 1, -PI},
        {std::tan(PI / 8), 1, 1, std::sqrt(2.0), PI / 2},
        {-std::tan(PI / 8), 1, -1, std::sqrt(2.0), -PI / 2},
    };
    kivoVec2d p = {0, 0}, q = {2, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bulge);
        kivoTessellation::BulgeArc arc = kivoTessellation::bulgeArc(p, q, 2, c.bulge);
        EXPECT_NEAR(arc.center.x, c.cx, 1e-12);
        EXPECT_NEAR(arc.center.y, c.cy, 1e-12);
        EXPECT_NEAR(arc.radius, c.radius, 1e-12);
        EXPECT_NEAR(arc.sweep, c.sweep, 1e-12);
        double end = arc.startAngle + arc.sweep;
        EXPECT_NEAR(arc.center.x + arc.radius * std::cos(end), q.x, 1e-12);
        EXPECT_NEAR(arc.center.y + arc.radius * std::sin(end), q.y, 1e-12);

        // the POLYLINE's float arc has the same centre and size
        kivoTessellation::PolylineBulgeArc f = kivoTessellation::polylineBulgeArc(
            kivoVec3(0, 0, 0), kivoVec3(2, 0, 0), static_cast<float>(c.bulge));
        EXPECT_NEAR(f.center.x, c.cx, 1e-6);
        EXPECT_NEAR(f.center.y, c.cy, 1e-6);
        EXPECT_NEAR(std::fabs(f.radius), c.radius, 1e-6);
        EXPECT_FLOAT_EQ(f.length, 2);
        EXPECT_NEAR(f.theta, c.sweep, 1e-6);
    }
}

TEST(kivoTessellation, RefinerCountsItsEvaluations)
{
    kivoNurbsCurve curve;
    makeQuarterCircle(curve);
    kivoTessellation tessellation(0.1f, -1);
    kivoSpanRefiner refiner(curve, kivoSpanRefiner::SPLINE_RULE, tessellation.splineTolerance(curve));
    CountingSink sink;
    tessellation.splineSpan(refiner, curve.curveDegree(), sink);
    // the span's start and the four piece ends, and for each piece straight
    // at once its middle and quarter points
    EXPECT_EQ(sink.count, 4);
    EXPECT_EQ(refiner.evaluations(), 5 + 4 * 3);

    // under -s no piece is refined
    kivoTessellation fixed(0.1f, 6);
    kivoSpanRefiner plain(curve, kivoSpanRefiner::SPLINE_RULE, fixed.splineTolerance(curve));
    CountingSink fixedSink;
    fixed.splineSpan(plain, curve.curveDegree(), fixedSink);
    EXPECT_EQ(fixedSink.count, 6);
    EXPECT_EQ(plain.evaluations(), 7);
}

TEST(kivoTessellation, RefinerHoldsItsEvaluationsToTheStepLimit)
{
    // the quarter circle is of degree 2: 3 + EVALUATION_TERMS terms an
    // evaluation; refined to 0.1 its span takes 17 evaluations, 4 chords
    kivoNurbsCurve curve;
    makeQuarterCircle(curve);
    kivoTessellation tessellation(0.1f, -1);
    const long long terms = 3 + kivoSpanRefiner::EVALUATION_TERMS;
    const long long whole = (17 * terms + kivoSpanRefiner::STEP_TERMS - 1) / kivoSpanRefiner::STEP_TERMS;
    const struct {
        long long limit; // steps; -1: none set
        bool finished;
        long long evaluations, chords;
    } cases[] = {
        {-1, true, 17, 4},
        {whole, true, 17, 4},
        // room for 14: the fourth piece's end is evaluated, its refinement refused
        {14 * terms / kivoSpanRefiner::STEP_TERMS + 1, false, 14, 3},
        {0, false, 0, 0},
    };
    for (const auto& c : cases) {
        kivoSpanRefiner refiner(curve, kivoSpanRefiner::SPLINE_RULE, tessellation.splineTolerance(curve));
        if (c.limit >= 0)
            refiner.setStepLimit(c.limit);
        CountingSink sink;
        EXPECT_EQ(tessellation.splineSpan(refiner, curve.curveDegree(), sink), c.finished) << c.limit;
        EXPECT_EQ(refiner.wasCut(), !c.finished) << c.limit;
        EXPECT_EQ(refiner.mayAddChords(), c.finished) << c.limit;
        EXPECT_EQ(refiner.evaluations(), c.evaluations) << c.limit;
        EXPECT_EQ(refiner.chords(), c.chords) << c.limit;
        EXPECT_EQ(sink.count, c.chords) << c.limit;
        EXPECT_EQ(refiner.steps(), (c.evaluations * terms + kivoSpanRefiner::STEP_TERMS - 1) /
                                       kivoSpanRefiner::STEP_TERMS)
            << c.limit;
    }
    EXPECT_EQ(whole, 5);

    // an evaluation's work grows with the square of the degree: at degree
    // 31, 496 terms of de Boor's loop and the setup's
    kivoVec3 points[32];
    for (int i = 0; i < 32; ++i)
        points[i] = kivoVec3(static_cast<float>(i), static_cast<float>(i % 2), 0);
    kivoNurbsCurve high;
    ASSERT_TRUE(high.setControlPoints(31, points, nullptr, 32, nullptr, 0, false));
    kivoSpanRefiner refiner(high, kivoSpanRefiner::SPLINE_RULE, 1);
    for (int i = 0; i < 48; ++i)
        refiner.evaluate(31, 0.5);
    EXPECT_EQ(refiner.steps(), 496 + kivoSpanRefiner::EVALUATION_TERMS);
}

TEST(kivoTessellation, HatchSplineEdgesTakeTheirEvaluationsFromTheAllowance)
{
    // a boundary spline of degree 31: each point costs over ten steps of
    // evaluation besides the point itself
    kivoVec3 points[64];
    for (int i = 0; i < 64; ++i)
        points[i] = kivoVec3(static_cast<float>(i), static_cast<float>(i % 2), 0);
    kivoNurbsCurve curve;
    ASSERT_TRUE(curve.setControlPoints(31, points, nullptr, 64, nullptr, 0, false));
    for (int subdivisions : {-1, 32}) {
        const long long plenty = 1LL << 30;
        kivoCurveSettings settings = {0.001f, subdivisions, plenty};
        kivoList<kivoVec2d> drawn(16);
        ASSERT_TRUE(appendCurve(drawn, curve, settings));
        long long spent = plenty - settings.allowance;
        EXPECT_GT(spent, 10 * drawn.count()) << subdivisions;
        // a step short of it, the curve is refused
        kivoCurveSettings tight = {0.001f, subdivisions, spent - 1};
        kivoList<kivoVec2d> cut(16);
        EXPECT_FALSE(appendCurve(cut, curve, tight)) << subdivisions;
        EXPECT_GE(tight.allowance, 0) << subdivisions;
        kivoCurveSettings exact = {0.001f, subdivisions, spent};
        kivoList<kivoVec2d> again(16);
        EXPECT_TRUE(appendCurve(again, curve, exact)) << subdivisions;
        EXPECT_EQ(again.count(), drawn.count()) << subdivisions;
    }
}

TEST(kivoTessellation, RefinerStopsWhenTheSinkRefuses)
{
    // a sink that takes three chords: the refinement ends there, as a
    // HATCH boundary's allowance ends it
    class ThreeChords : public kivoChordSink {
    public:
        bool addChord(const kivoNurbsCurve::Point&, const kivoNurbsCurve::Point&) override { return ++count <= 3; }
        int count = 0;
    };
    kivoNurbsCurve curve;
    makeQuarterCircle(curve);
    kivoSpanRefiner refiner(curve, kivoSpanRefiner::BOUNDARY_RULE, 1e-6);
    ThreeChords sink;
    kivoNurbsCurve::Point a = refiner.evaluate(2, 0), b = refiner.evaluate(2, 1);
    EXPECT_FALSE(refiner.refine(2, 0, a, 1, b, sink));
    EXPECT_EQ(sink.count, 4);
}

TEST(kivoTessellation, FloorKeepsEveryTurnRound)
{
    // -a without -e and -s: at least 16 segments a full turn, an arc its
    // share rounded up; finer where maxError asks more; -s as it is; a
    // spline's tolerance also at most its relative rule
    const double FULL = 2 * PI, HALF = PI, QUARTER = PI / 2;
    const int FLOOR = kivoTessellation::SHOWN_MIN_TURN_SEGMENTS;
    const SegmentCase cases[] = {
        {CIRCLE, 0.1f, -1, 1, 0, 16},
        {CIRCLE, 0.1f, -1, 0.05, 0, 16},
        {CIRCLE, 0, -1, 1000, 0, 16},
        {CIRCLE, 0.1f, -1, 100, 0, 71},
        {CIRCLE, 0.1f, 12, 1, 0, 12},
        {CIRCLE, 0.1f, -1, 0, 0, 1},
        {ARC, 0.1f, -1, 1, QUARTER, 5},
        {ARC, 0.1f, -1, 1, FULL, 16},
        {ARC, 0.1f, -1, 1, 0.5, 2},
        {ELLIPSE, 0.1f, -1, 1, 1, 16},
        {ELLIPSE, 0.1f, -1, 2, 1, 20},
        {ELLIPSE, 0.1f, -1, 2, 0, 0},
        {BULGE, 0.1f, -1, 1, HALF, 8},
        {BULGE, 0.1f, -1, 1, -QUARTER, 4},
        {BULGE, 0.1f, 16, 1, 0.1, 1},
        {SPLINE, 0.1f, -1, 0, 0, 16},
        {SPLINE, 0.1f, 8, 0, 0, 8},
        {HATCH_ARC, 0.1f, -1, 1, FULL, 16},
        {HATCH_ARC, 0.1f, -1, 1, QUARTER, 4},
        {HATCH_ELLIPSE, 0.1f, -1, 2, HALF, 8},
        {HATCH_SPLINE, 0.1f, -1, 0, 0, 4},
    };
    expectSegments(cases, FLOOR);
}
