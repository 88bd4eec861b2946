// The -a conversion of SPLINE: the NURBS curve of its control points, knots
// and weights, or the curve through its fit points when it has no control
// points, tessellated so that no chord strays farther than maxError from the
// curve (or with numSubdivisions segments per knot span). A HELIX is the
// spline it holds.
#include "convert/walk/kivoConversion.h"

#include <algorithm>
#include <cmath>

#include "convert/scene/kivoColorBucket.h"
#include "convert/geometry/kivoNurbsCurve.h"
#include "convert/geometry/kivoTessellation.h"
#include "entities/kivoHelix.h"
#include "entities/kivoSpline.h"
#include "io/kivoValue.h"

namespace {

kivoVec3 toVec(const kivoNurbsCurve::Point& p)
{
    return kivoVec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// The chords of one SPLINE into a bucket.
class SplineChords : public kivoChordSink {
public:
    SplineChords(kivoColorBucket* bucket, const kivoMatrix4* matrix) : bucket(bucket), matrix(matrix) {}

    bool addChord(const kivoNurbsCurve::Point& a, const kivoNurbsCurve::Point& b) override
    {
        bucket->addLine(toVec(a), toVec(b), matrix);
        return true;
    }

private:
    kivoColorBucket* bucket;
    const kivoMatrix4* matrix;
};

// The first count entries of a SPLINE array that were read.
int filled(int held, int read)
{
    return held < read ? held : read;
}

// A tangent of the SPLINE (start 12, end 13) as a unit vector; false when absent or null.
bool readTangent(const kivoSpline* spline, int groupCode, kivoVec3& tangent)
{
    kivoValue x, y, z;
    if (!spline->findRecord(groupCode, x, 0) || !spline->findRecord(groupCode + 10, y, 0))
        return false;
    tangent = kivoVec3(kivoToFloat(x.doubleValue), kivoToFloat(y.doubleValue),
                       spline->findRecord(groupCode + 20, z, 0) ? kivoToFloat(z.doubleValue) : 0);
    return tangent.normalize() > 0;
}

// The direction in which a curve through a, b and c leaves a: the chord
// steps q1 = b - a and q2 = c - b extrapolated back to a, (3 q1 - q2) / 2;
// reversed, for the end of a curve given from its last point.
bool estimateTangent(const kivoVec3& a, const kivoVec3& b, const kivoVec3& c, kivoVec3& tangent, bool reversed = false)
{
    kivoVec3 q1 = b - a, q2 = c - b;
    tangent = q1 * 1.5f - q2 * 0.5f;
    if (reversed)
        tangent = tangent * -1.0f;
    return tangent.normalize() > 0;
}

} // namespace

bool kivoConversion::convertShownSpline(const kivoSpline* spline, const kivoTraversalState& state,
                                           kivoColorBucket* bucket)
{
    kivoNurbsCurve curve;
    bool closed = (spline->flags & 3) != 0;
    int controls = filled(spline->controlPointsHeld(), spline->controlIndex);
    bool made = false;
    if (controls >= 2) {
        // the curve is computed in float: the members narrowed
        int knotCount = filled(spline->knotsHeld(), spline->knotIndex);
        bool weighted = spline->weights && spline->weightIndex >= controls;
        kivoList<kivoVec3> points(controls);
        kivoList<float> weights(weighted ? controls : 1), knots(knotCount > 0 ? knotCount : 1);
        for (int i = 0; i < controls; ++i) {
            points.append(spline->controlPoints[i].toFloat());
            if (weighted)
                weights.append(kivoToFloat(spline->weights[i]));
        }
        for (int i = 0; i < knotCount && spline->knots; ++i)
            knots.append(kivoToFloat(spline->knots[i]));
        made = curve.setControlPoints(spline->degree, points.items(), weighted ? weights.items() : nullptr, controls,
                                      spline->knots ? knots.items() : nullptr, knotCount, closed);
    } else {
        // a spline of fit points alone passes through them, closed back to
        // the first one when it is closed, and leaves its ends along its
        // tangents where it has them (a closed one along the chord that
        // spans its first point)
        int count = filled(spline->fitPointsHeld(), spline->fitIndex);
        if (count < 2)
            return true;
        kivoList<kivoVec3> points(count + 1);
        for (int i = 0; i < count; ++i)
            points.append(spline->fitPoints[i].toFloat());
        kivoVec3 start, end;
        bool hasStart = readTangent(spline, 12, start), hasEnd = readTangent(spline, 13, end);
        if (closed && count > 2 && !(points[0] == points[count - 1])) {
            kivoVec3 first = points[0]; // a copy: appending may move the storage
            points.append(first);
            if (!hasStart && !hasEnd) {
                start = points[1] - points[count - 1];
                hasStart = hasEnd = start.normalize() > 0;
                end = start;
            }
        }
        // the tangents CAD programs estimate where the file has none
        int n = points.count();
        if (!hasStart)
            hasStart = estimateTangent(points[0], points[1], n > 2 ? points[2] : points[1], start);
        if (!hasEnd)
            hasEnd = estimateTangent(points[n - 1], points[n - 2], n > 2 ? points[n - 3] : points[n - 2], end, true);
        // a spline of fit points is a cubic whatever degree it names
        made = curve.interpolate(3, points.items(), n, hasStart ? &start : nullptr, hasEnd ? &end : nullptr);
    }
    if (!made)
        return true;

    // the spans between distinct knots, each in pieces refined to the
    // tolerance, evaluated within the steps the budget has left: a curve
    // of high degree costs as much per point as hundreds of entities
    kivoTessellation tessellation = tessellationAt(state);
    kivoSpanRefiner refiner(curve, kivoSpanRefiner::SPLINE_RULE, tessellation.splineTolerance(curve));
    long long stepsLeft = budget.stepsLeft();
    refiner.setStepLimit(stepsLeft);
    SplineChords out(bucket, &state.matrix);
    bool whole = true;
    for (int span = curve.curveDegree(); whole && span < curve.controlCount() && refiner.mayAddChords(); ++span)
        whole = tessellation.splineSpan(refiner, span, out);
    // cut short: more than was left, so that the conversion stops with the
    // limit's message
    budget.chargeCurves(whole ? refiner.steps() : std::max(0LL, stepsLeft) + 1);
    return true;
}

bool kivoConversion::convertShownHelix(const kivoHelix* helix, const kivoTraversalState& state,
                                       kivoColorBucket* bucket)
{
    kivoSpline spline;
    helix->fillSpline(spline);
    return convertShownSpline(&spline, state, bucket);
}
