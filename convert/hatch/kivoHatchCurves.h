// kivoHatchCurves: the curved pieces of a HATCH boundary (circular and
// elliptic arcs, bulged polyline segments, spline edges) as chains of plane
// points, as fine as the converter's maxError or numSubdivisions ask.
#ifndef KIVO_HATCH_CURVES_H
#define KIVO_HATCH_CURVES_H

#include "base/kivoList.h"
#include "base/kivoTriangulator.h"
#include "convert/geometry/kivoTessellation.h"

// How finely curves are cut, and how many points all of them together may
// still give: every appended point takes one from allowance, and a curve
// that would take more than is left appends nothing and returns false.
struct kivoCurveSettings {
    float maxError;      // -e, as kivoTessellation reads it
    int numSubdivisions; // -s, as kivoTessellation reads it
    long long allowance; // points still allowed
    int minTurnSegments = 0; // as kivoTessellation reads it

    // The counts and tolerances of these settings.
    kivoTessellation tessellation() const { return kivoTessellation(maxError, numSubdivisions, minTurnSegments); }
};

// Each append function appends the curve's points from its start to its end
// (both included) to points; false when the allowance ran out.

// The arc of centre and radius from startAngle through sweep (radians;
// negative sweeps run clockwise), in boundaryArcSegments chords.
bool appendArc(kivoList<kivoVec2d>& points, const kivoVec2d& center, double radius, double startAngle, double sweep,
               kivoCurveSettings& settings);
// The elliptic arc of centre, major axis (vector from the centre) and
// ratio of minor to major axis, from startParam through sweep (radians),
// in the boundaryArcSegments chords of an arc of the major axis.
bool appendEllipse(kivoList<kivoVec2d>& points, const kivoVec2d& center, const kivoVec2d& majorAxis, double ratio,
                   double startParam, double sweep, kivoCurveSettings& settings);
// The segment from p to q with a bulge: the tangent of a quarter of the
// included angle, positive counterclockwise; 0 is the straight segment.
bool appendBulge(kivoList<kivoVec2d>& points, const kivoVec2d& p, const kivoVec2d& q, double bulge,
                 kivoCurveSettings& settings);
// The NURBS curve over its whole domain, each knot span refined to
// boundarySplineTolerance by the boundary rule, or cut into
// boundarySplineSteps equal steps.
bool appendCurve(kivoList<kivoVec2d>& points, const kivoNurbsCurve& curve, kivoCurveSettings& settings);

#endif
