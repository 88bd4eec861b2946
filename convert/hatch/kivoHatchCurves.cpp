// kivoHatchCurves: arcs, elliptic arcs, bulges and NURBS curves cut into
// chords in double precision, as many as kivoTessellation's boundary rules
// give.
#include "convert/hatch/kivoHatchCurves.h"

#include <cmath>

#include "convert/geometry/kivoNurbsCurve.h"

namespace {

bool take(kivoCurveSettings& settings, long long points)
{
    if (points > settings.allowance)
        return false;
    settings.allowance -= points;
    return true;
}

// The points of one span's chords after its first, each taken from the allowance.
class BoundaryChords : public kivoChordSink {
public:
    BoundaryChords(kivoList<kivoVec2d>& points, kivoCurveSettings& settings) : points(points), settings(settings) {}

    bool addChord(const kivoNurbsCurve::Point&, const kivoNurbsCurve::Point& b) override
    {
        if (!take(settings, 1))
            return false;
        points.append(kivoVec2d{b.x, b.y});
        return true;
    }

private:
    kivoList<kivoVec2d>& points;
    kivoCurveSettings& settings;
};

kivoVec2d planePoint(const kivoNurbsCurve::Point& p)
{
    return kivoVec2d{p.x, p.y};
}

bool appendPolygon(kivoList<kivoVec2d>& points, const kivoVec2d* corners, int count, kivoCurveSettings& settings)
{
    if (!take(settings, count))
        return false;
    for (int i = 0; i < count; ++i)
        points.append(corners[i]);
    return true;
}

} // namespace

bool appendArc(kivoList<kivoVec2d>& points, const kivoVec2d& center, double radius, double startAngle, double sweep,
               kivoCurveSettings& settings)
{
    int n = settings.tessellation().boundaryArcSegments(radius, sweep);
    if (!take(settings, n + 1))
        return false;
    for (int k = 0; k <= n; ++k) {
        double a = startAngle + sweep * k / n;
        points.append(kivoVec2d{center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    }
    return true;
}

bool appendEllipse(kivoList<kivoVec2d>& points, const kivoVec2d& center, const kivoVec2d& majorAxis, double ratio,
                   double startParam, double sweep, kivoCurveSettings& settings)
{
    double major = std::hypot(majorAxis.x, majorAxis.y);
    // the minor axis a quarter turn counterclockwise from the major one
    kivoVec2d minorAxis = {-majorAxis.y * ratio, majorAxis.x * ratio};
    int n = settings.tessellation().boundaryArcSegments(major, sweep);
    if (!take(settings, n + 1))
        return false;
    for (int k = 0; k <= n; ++k) {
        double t = startParam + sweep * k / n;
        double c = std::cos(t), s = std::sin(t);
        points.append(kivoVec2d{center.x + majorAxis.x * c + minorAxis.x * s, center.y + majorAxis.y * c + minorAxis.y * s});
    }
    return true;
}

bool appendBulge(kivoList<kivoVec2d>& points, const kivoVec2d& p, const kivoVec2d& q, double bulge,
                 kivoCurveSettings& settings)
{
    double dx = q.x - p.x, dy = q.y - p.y;
    double chord = std::sqrt(dx * dx + dy * dy);
    if (bulge == 0 || chord == 0 || !std::isfinite(bulge)) {
        kivoVec2d both[2] = {p, q};
        return appendPolygon(points, both, 2, settings);
    }
    kivoTessellation::BulgeArc arc = kivoTessellation::bulgeArc(p, q, chord, bulge);
    if (!appendArc(points, arc.center, arc.radius, arc.startAngle, arc.sweep, settings))
        return false;
    points.last() = q; // the end exactly where the next segment starts
    return true;
}

bool appendCurve(kivoList<kivoVec2d>& points, const kivoNurbsCurve& curve, kivoCurveSettings& settings)
{
    kivoTessellation tessellation = settings.tessellation();
    kivoSpanRefiner refiner(curve, kivoSpanRefiner::BOUNDARY_RULE, 0);
    BoundaryChords chords(points, settings);
    int steps = tessellation.boundarySplineSteps();
    int degree = curve.curveDegree();
    int count = curve.controlCount();
    // the evaluations take their steps from the allowance too, a span at a
    // time: a curve of high degree costs many steps per point
    long long charged = 0;
    kivoNurbsCurve::Point a = refiner.evaluate(degree, curve.knot(degree));
    if (!take(settings, 1))
        return false;
    points.append(planePoint(a));
    for (int span = degree; span < count; ++span) {
        long long evaluationSteps = refiner.steps();
        if (!take(settings, evaluationSteps - charged))
            return false;
        charged = evaluationSteps;
        refiner.setStepLimit(charged + settings.allowance);
        double t0 = curve.knot(span), t1 = curve.knot(span + 1);
        if (t1 <= t0)
            continue;
        if (!refiner.mayEvaluate())
            return false;
        // the span's end from its own span's formula, so that the last
        // point is the curve's end
        kivoNurbsCurve::Point b = refiner.evaluate(span, t1);
        if (steps > 0) {
            if (!take(settings, steps))
                return false;
            for (int k = 1; k < steps; ++k)
                points.append(planePoint(refiner.evaluate(span, t0 + (t1 - t0) * k / steps)));
            points.append(planePoint(b));
        } else {
            refiner.setTolerance(tessellation.boundarySplineTolerance(std::hypot(b.x - a.x, b.y - a.y)));
            if (!refiner.refine(span, t0, a, t1, b, chords))
                return false;
        }
        a = b;
    }
    return take(settings, refiner.steps() - charged);
}
