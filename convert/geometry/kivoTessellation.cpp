// kivoTessellation: the segment counts of every curve kind, the bulge arcs
// and the refinement of spline spans. Each kind keeps its own order of
// float and double operations: the counts are part of the output.
#include "convert/geometry/kivoTessellation.h"

#include <climits>
#include <cmath>

#include "base/kivoMath.h"

using kivoMath::PI;
using kivoMath::TWO_PI;

namespace {

const int MAX_SEGMENTS = kivoTessellation::MAX_SEGMENTS;

// Pieces of a SPLINE knot span before refinement.
const int PIECES_PER_SPAN = 4;

// A maxError below what a float resolves at the curve's size makes the
// chord's half angle come out as exactly 0: that asks for the finest
// tessellation, so the counts of circles and ellipses give MAX_SEGMENTS
// there rather than no count.

// Segments of a full turn for the half angle theta of one chord:
// 1 + trunc(pi / |theta|), bounded by MAX_SEGMENTS. A theta of 0 or NaN
// gives no count, reported as 0.
int segmentsForHalfAngle(float theta)
{
    double quotient = PI / std::fabs(static_cast<double>(theta));
    // the test in double first: inf and NaN have no integer
    if (!std::isfinite(quotient))
        return 0;
    if (quotient >= MAX_SEGMENTS)
        return MAX_SEGMENTS;
    int n = 1 + static_cast<int>(quotient);
    return n < MAX_SEGMENTS ? n : MAX_SEGMENTS;
}

// At least floor segments (0: any count), for the part turns of a full turn.
int atLeast(int n, int floor, double turns = 1)
{
    if (floor <= 0)
        return n;
    // a share of a float sweep lands a hair above a whole count
    double share = std::ceil(floor * turns - 1e-9);
    int least = share < MAX_SEGMENTS ? static_cast<int>(share) : MAX_SEGMENTS;
    return n > least ? n : least;
}

// numSubdivisions, bounded by MAX_SEGMENTS.
int fixedSegments(int numSubdivisions)
{
    return numSubdivisions < MAX_SEGMENTS ? numSubdivisions : MAX_SEGMENTS;
}

// Distance of p from the chord from a to b in space (from the nearer end
// where p lies beyond it).
double distanceToSegment(const kivoNurbsCurve::Point& p, const kivoNurbsCurve::Point& a,
                         const kivoNurbsCurve::Point& b)
{
    double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    double px = p.x - a.x, py = p.y - a.y, pz = p.z - a.z;
    double length2 = dx * dx + dy * dy + dz * dz;
    double s = length2 > 0 ? (px * dx + py * dy + pz * dz) / length2 : 0;
    s = s < 0 ? 0 : (s > 1 ? 1 : s);
    double ex = px - s * dx, ey = py - s * dy, ez = pz - s * dz;
    return std::sqrt(ex * ex + ey * ey + ez * ez);
}

// Distance of p from the line through a and b in x and y (from a where
// they coincide).
double distanceToLine(const kivoNurbsCurve::Point& p, const kivoNurbsCurve::Point& a,
                      const kivoNurbsCurve::Point& b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

} // namespace

// ---- CIRCLE, ARC, ELLIPSE

int kivoTessellation::circleSegments(float r) const
{
    if (numSubdivisions > 0)
        return fixedSegments(numSubdivisions);
    float h = maxError;
    if (h >= r || h <= 0)
        h = r / 40;
    float d = r - h;
    float s = static_cast<float>(std::sqrt(static_cast<double>(r * r - d * d)));
    float theta = static_cast<float>(std::atan(static_cast<double>(s / d)));
    if (theta == 0 && h == maxError)
        return MAX_SEGMENTS;
    int n = segmentsForHalfAngle(theta);
    // no count (a radius of 0, values that are not numbers) stays 1
    return n > 0 ? atLeast(n, minTurnSegments) : 1;
}

int kivoTessellation::arcSegments(float radius, double sweep, double& step) const
{
    // the full circle's count, cut down to the part of a turn swept; a
    // vanishing sweep gives 1 segment
    int n = circleSegments(std::fabs(radius));
    double turns = std::fabs(TWO_PI / sweep);
    int q = !(turns < n + 1) ? n + 1 : static_cast<int>(turns);
    if (q == 0) {
        double rest = std::fmod(sweep, TWO_PI);
        int extra = rest > 1e-9 ? static_cast<int>(std::ceil(rest / TWO_PI * n)) : 0;
        int u = n + extra < MAX_SEGMENTS ? n + extra : MAX_SEGMENTS;
        step = (TWO_PI + (extra > 0 ? rest : 0)) / u;
        return u;
    }
    int u = n / q + 1 < n ? n / q + 1 : n;
    step = sweep / u;
    return u;
}

int kivoTessellation::ellipseSegments(float a, float b) const
{
    if (numSubdivisions > 0)
        return fixedSegments(numSubdivisions);
    float m = a < b ? a : b;
    float h = maxError;
    if (h >= m || h <= 0)
        h = m / 40;
    float x;
    double y2;
    if (a >= b) {
        x = a - h;
        float q = x * x / (a * a);
        y2 = (1 - static_cast<double>(q)) * b * b;
    } else {
        x = b - h;
        float q = x * x / (b * b);
        y2 = (1 - static_cast<double>(q)) * a * a;
    }
    float y = static_cast<float>(std::sqrt(y2));
    float theta = static_cast<float>(std::atan(static_cast<double>(y / x)));
    if (theta == 0 && h == maxError)
        return MAX_SEGMENTS;
    int n = segmentsForHalfAngle(theta);
    return n > 0 ? atLeast(n, minTurnSegments) : 0;
}

// ---- bulges and HATCH boundary curves

int kivoTessellation::bulgeSegments(double r, double sweep) const
{
    // bulges are held as floats: a quarter turn from tan(pi / 8) comes out
    // a few parts in ten million above a quarter, and takes a quarter's steps
    const double SLACK = 1e-5;
    double turns = std::fabs(sweep) / (2 * PI);
    double steps;
    if (numSubdivisions > 0) {
        steps = std::ceil(numSubdivisions * turns - SLACK);
    } else {
        double h = maxError;
        if (!(h > 0) || h >= r)
            h = r / 40;
        double half = std::acos(1 - h / r);
        steps = half > 0 ? std::ceil(std::fabs(sweep) / (2 * half) - SLACK) : MAX_SEGMENTS;
    }
    if (!(steps >= 1))
        return 1;
    int n = steps < MAX_SEGMENTS ? static_cast<int>(steps) : MAX_SEGMENTS;
    return numSubdivisions > 0 ? n : atLeast(n, minTurnSegments, turns - SLACK);
}

int kivoTessellation::boundaryArcSegments(double radius, double sweep) const
{
    int full;
    if (numSubdivisions > 0) {
        full = fixedSegments(numSubdivisions);
    } else {
        float r = static_cast<float>(std::fabs(radius));
        float h = maxError;
        if (h >= r || h <= 0)
            h = r / 40;
        float d = r - h;
        double theta = std::atan(std::sqrt(static_cast<double>(r * r - d * d)) / d);
        double quotient = PI / theta;
        if (!std::isfinite(quotient) || quotient >= MAX_SEGMENTS)
            full = std::isnan(quotient) ? 1 : MAX_SEGMENTS;
        else
            full = 1 + static_cast<int>(quotient);
        full = atLeast(full, minTurnSegments);
    }
    double share = std::ceil(full * std::fabs(sweep) / TWO_PI);
    if (!(share >= 1))
        return 1;
    return share < MAX_SEGMENTS ? static_cast<int>(share) : MAX_SEGMENTS;
}

kivoTessellation::BulgeArc kivoTessellation::bulgeArc(const kivoVec2d& p, const kivoVec2d& q, double chord,
                                                      double bulge)
{
    // the centre lies on the chord's perpendicular through its midpoint, to
    // its left for a counterclockwise arc of less than half a turn
    double dx = q.x - p.x, dy = q.y - p.y;
    double distance = chord * (1 - bulge * bulge) / (4 * bulge);
    BulgeArc arc;
    arc.center = kivoVec2d{(p.x + q.x) / 2 - dy / chord * distance, (p.y + q.y) / 2 + dx / chord * distance};
    arc.radius = std::hypot(p.x - arc.center.x, p.y - arc.center.y);
    arc.startAngle = std::atan2(p.y - arc.center.y, p.x - arc.center.x);
    arc.sweep = 4 * std::atan(bulge);
    return arc;
}

kivoTessellation::PolylineBulgeArc kivoTessellation::polylineBulgeArc(const kivoVec3& r, const kivoVec3& t,
                                                                      float b)
{
    PolylineBulgeArc arc;
    arc.theta = static_cast<float>(4 * std::atan(static_cast<double>(b)));
    kivoVec3 chord = t - r;
    arc.length = static_cast<float>(std::sqrt(static_cast<double>(chord.dot(chord))));
    kivoVec3 u = chord;
    u.normalize();
    arc.sagitta = static_cast<float>(static_cast<double>(arc.length * b) * 0.5);
    arc.radius = static_cast<float>(arc.length / (2 * std::sin(static_cast<double>(arc.theta) * 0.5)));

    // the centre lies from the chord's midpoint across it, on the side away
    // from the arc, by the radius less the sagitta
    kivoVec3 e = b > 0 ? kivoVec3(u.y - 0 * u.z, 0 * u.z - u.x, 0 * u.x - 0 * u.y)
                       : kivoVec3(-u.y - 0 * u.z, 0 * u.z + u.x, 0 * u.x - 0 * u.y);
    e.normalize();
    float distance = static_cast<float>(std::fabs(static_cast<double>(arc.radius)) -
                                        std::fabs(static_cast<double>(arc.sagitta)));
    arc.center = r + u * (arc.length * 0.5f) - e * distance;
    return arc;
}

// ---- splines

int kivoTessellation::splinePieces() const
{
    return numSubdivisions > 0 ? numSubdivisions : PIECES_PER_SPAN;
}

bool kivoTessellation::splineSpan(kivoSpanRefiner& refiner, int span, kivoChordSink& sink) const
{
    const kivoNurbsCurve& curve = refiner.refinedCurve();
    double a = curve.knot(span), b = curve.knot(span + 1);
    if (!(a < b))
        return true;
    if (!refiner.mayEvaluate())
        return false;
    int pieces = splinePieces();
    kivoNurbsCurve::Point p = refiner.evaluate(span, a);
    for (int k = 1; k <= pieces && refiner.mayAddChords(); ++k) {
        if (!refiner.mayEvaluate())
            return false;
        double s = a + (b - a) * (k - 1) / pieces;
        double t = k == pieces ? b : a + (b - a) * k / pieces;
        kivoNurbsCurve::Point q = refiner.evaluate(span, t);
        if (numSubdivisions > 0)
            refiner.addChord(p, q, sink);
        else
            refiner.refine(span, s, p, t, q, sink);
        p = q;
    }
    return !refiner.wasCut();
}

double kivoTessellation::splineTolerance(const kivoNurbsCurve& curve) const
{
    double relative = curve.controlExtent() / 1000;
    if (!(maxError > 0))
        return relative;
    return minTurnSegments > 0 && relative < maxError ? relative : maxError;
}

int kivoTessellation::boundarySplineSteps() const
{
    if (numSubdivisions <= 0)
        return 0;
    int steps = numSubdivisions / 4 > 1 ? numSubdivisions / 4 : 1;
    return steps < MAX_SEGMENTS ? steps : MAX_SEGMENTS;
}

double kivoTessellation::boundarySplineTolerance(double chord) const
{
    double relative = chord / 40;
    if (!(maxError > 0))
        return relative;
    return minTurnSegments > 0 && relative < maxError ? relative : maxError;
}

// ---- kivoSpanRefiner

kivoSpanRefiner::kivoSpanRefiner(const kivoNurbsCurve& curve, Rule rule, double tolerance)
    : curve(curve), rule(rule), tolerance(tolerance), minDepth(rule == BOUNDARY_RULE ? 1 : 0),
      maxDepth(rule == BOUNDARY_RULE ? 10 : 24), evaluated(0), handed(0),
      evaluationTerms(curve.curveDegree() * (curve.curveDegree() + 1) / 2 + EVALUATION_TERMS),
      evaluationLimit(LLONG_MAX), cut(false)
{
}

void kivoSpanRefiner::setStepLimit(long long steps)
{
    if (steps <= 0)
        evaluationLimit = 0;
    else if (steps >= LLONG_MAX / STEP_TERMS)
        evaluationLimit = LLONG_MAX;
    else
        evaluationLimit = steps * STEP_TERMS / evaluationTerms;
}

bool kivoSpanRefiner::mayEvaluate()
{
    if (evaluated < evaluationLimit)
        return true;
    cut = true;
    return false;
}

long long kivoSpanRefiner::steps() const
{
    return (evaluated * evaluationTerms + STEP_TERMS - 1) / STEP_TERMS;
}

bool kivoSpanRefiner::addChord(const kivoNurbsCurve::Point& a, const kivoNurbsCurve::Point& b, kivoChordSink& sink)
{
    ++handed;
    return sink.addChord(a, b);
}

bool kivoSpanRefiner::mayAddChords() const
{
    return !cut && (rule != SPLINE_RULE || handed < kivoTessellation::MAX_SEGMENTS);
}

kivoNurbsCurve::Point kivoSpanRefiner::evaluate(int span, double t)
{
    ++evaluated;
    return curve.evaluate(span, t);
}

bool kivoSpanRefiner::strays(const kivoNurbsCurve::Point& p, const kivoNurbsCurve::Point& a,
                             const kivoNurbsCurve::Point& b) const
{
    if (rule == BOUNDARY_RULE)
        return distanceToLine(p, a, b) > tolerance;
    return !(distanceToSegment(p, a, b) <= tolerance);
}

bool kivoSpanRefiner::refine(int span, double s, const kivoNurbsCurve::Point& a, double t,
                             const kivoNurbsCurve::Point& b, kivoChordSink& sink, int depth)
{
    if (!mayEvaluate())
        return false;
    double m = (s + t) / 2;
    kivoNurbsCurve::Point middle = evaluate(span, m);
    bool split;
    if (depth < minDepth) {
        split = true;
    } else if (depth >= maxDepth || (rule == SPLINE_RULE && handed >= kivoTessellation::MAX_SEGMENTS - 1)) {
        split = false;
    } else {
        kivoNurbsCurve::Point first = evaluate(span, (s + m) / 2);
        kivoNurbsCurve::Point third = evaluate(span, (m + t) / 2);
        split = strays(middle, a, b) || strays(first, a, b) || strays(third, a, b);
    }
    if (!split)
        return addChord(a, b, sink);
    return refine(span, s, a, m, middle, sink, depth + 1) && refine(span, m, middle, t, b, sink, depth + 1);
}
