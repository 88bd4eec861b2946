// kivoHatchCurves: arcs, elliptic arcs, bulges and NURBS curves cut into
// chords in double precision.
#include "convert/hatch/kivoHatchCurves.h"

#include <cmath>

#include "base/kivoMath.h"
#include "convert/geometry/kivoNurbsCurve.h"

namespace {

using kivoMath::PI;
using kivoMath::TWO_PI;

// The most segments one curve is cut into, as for ARC and CIRCLE.
const int MAX_SEGMENTS = 1 << 18;

// A spline span is halved at most this often (1024 chords per span).
const int MAX_SPAN_DEPTH = 10;

bool take(kivoCurveSettings& settings, long long points)
{
    if (points > settings.allowance)
        return false;
    settings.allowance -= points;
    return true;
}

double distanceToChord(const kivoVec2d& p, const kivoVec2d& a, const kivoVec2d& b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

// Appends the points after a on the span's piece from t0 (at a) to t1 (at
// b), halving it until the curve keeps within tolerance of each chord.
kivoVec2d curvePoint(const kivoNurbsCurve& curve, int span, double t)
{
    kivoNurbsCurve::Point p = curve.evaluate(span, t);
    return kivoVec2d{p.x, p.y};
}

bool appendSpan(kivoList<kivoVec2d>& points, const kivoNurbsCurve& curve, int span, double t0, const kivoVec2d& a,
                double t1, const kivoVec2d& b, double tolerance, int depth, kivoCurveSettings& settings)
{
    double tm = (t0 + t1) / 2;
    kivoVec2d m = curvePoint(curve, span, tm);
    bool split = depth < 1;
    if (!split && depth < MAX_SPAN_DEPTH) {
        kivoVec2d q1 = curvePoint(curve, span, (t0 + tm) / 2);
        kivoVec2d q3 = curvePoint(curve, span, (tm + t1) / 2);
        split = distanceToChord(m, a, b) > tolerance || distanceToChord(q1, a, b) > tolerance ||
                distanceToChord(q3, a, b) > tolerance;
    }
    if (split)
        return appendSpan(points, curve, span, t0, a, tm, m, tolerance, depth + 1, settings) &&
               appendSpan(points, curve, span, tm, m, t1, b, tolerance, depth + 1, settings);
    if (!take(settings, 1))
        return false;
    points.append(b);
    return true;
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

int arcSegments(double radius, double sweep, const kivoCurveSettings& settings)
{
    int full;
    if (settings.numSubdivisions > 0) {
        full = settings.numSubdivisions < MAX_SEGMENTS ? settings.numSubdivisions : MAX_SEGMENTS;
    } else {
        float r = static_cast<float>(std::fabs(radius));
        float h = settings.maxError;
        if (h >= r || h <= 0)
            h = r / 40;
        float d = r - h;
        double theta = std::atan(std::sqrt(static_cast<double>(r * r - d * d)) / d);
        double quotient = PI / theta;
        if (!std::isfinite(quotient) || quotient >= MAX_SEGMENTS)
            full = std::isnan(quotient) ? 1 : MAX_SEGMENTS;
        else
            full = 1 + static_cast<int>(quotient);
    }
    double share = std::ceil(full * std::fabs(sweep) / TWO_PI);
    if (!(share >= 1))
        return 1;
    return share < MAX_SEGMENTS ? static_cast<int>(share) : MAX_SEGMENTS;
}

bool appendArc(kivoList<kivoVec2d>& points, const kivoVec2d& center, double radius, double startAngle, double sweep,
               kivoCurveSettings& settings)
{
    int n = arcSegments(radius, sweep, settings);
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
    int n = arcSegments(major, sweep, settings);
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
    // the centre lies on the chord's perpendicular, to its left for a
    // counterclockwise arc of less than half a turn
    double included = 4 * std::atan(bulge);
    double distance = chord * (1 - bulge * bulge) / (4 * bulge);
    kivoVec2d center = {(p.x + q.x) / 2 - dy / chord * distance, (p.y + q.y) / 2 + dx / chord * distance};
    double radius = std::hypot(p.x - center.x, p.y - center.y);
    double start = std::atan2(p.y - center.y, p.x - center.x);
    if (!appendArc(points, center, radius, start, included, settings))
        return false;
    points.last() = q; // the end exactly where the next segment starts
    return true;
}

bool appendCurve(kivoList<kivoVec2d>& points, const kivoNurbsCurve& curve, kivoCurveSettings& settings)
{
    int degree = curve.curveDegree();
    int count = curve.controlCount();
    kivoVec2d a = curvePoint(curve, degree, curve.knot(degree));
    if (!take(settings, 1))
        return false;
    points.append(a);
    for (int span = degree; span < count; ++span) {
        double t0 = curve.knot(span), t1 = curve.knot(span + 1);
        if (t1 <= t0)
            continue;
        // the span's end from its own span's formula, so that the last
        // point is the curve's end
        kivoVec2d b = curvePoint(curve, span, t1);
        if (settings.numSubdivisions > 0) {
            int steps = settings.numSubdivisions / 4 > 1 ? settings.numSubdivisions / 4 : 1;
            if (steps > MAX_SEGMENTS)
                steps = MAX_SEGMENTS;
            if (!take(settings, steps))
                return false;
            for (int k = 1; k < steps; ++k)
                points.append(curvePoint(curve, span, t0 + (t1 - t0) * k / steps));
            points.append(b);
        } else {
            double tolerance = settings.maxError > 0 ? settings.maxError : std::hypot(b.x - a.x, b.y - a.y) / 40;
            if (!appendSpan(points, curve, span, t0, a, t1, b, tolerance, 0, settings))
                return false;
        }
        a = b;
    }
    return true;
}
