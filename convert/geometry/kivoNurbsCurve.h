// kivoNurbsCurve: a NURBS curve of any degree in double precision, made from
// a SPLINE's control points, knots and weights, or interpolated through its
// fit points, and evaluated by de Boor's algorithm. The -a conversion of
// SPLINE tessellates it.
#ifndef KIVO_NURBS_CURVE_H
#define KIVO_NURBS_CURVE_H

#include "base/kivoList.h"
#include "base/kivoVec3.h"

class kivoNurbsCurve {
public:
    // A point of the curve as doubles.
    struct Point {
        double x, y, z;
    };

    kivoNurbsCurve() : degree(0), knots(0), controls(0) {}
    kivoNurbsCurve(const kivoNurbsCurve&) = delete;
    kivoNurbsCurve& operator=(const kivoNurbsCurve&) = delete;

    // The curve of count control points (weights null: all 1) and
    // knotCount knots. Knots that do not fit (not count + degree + 1 of
    // them, or decreasing) are replaced by uniform ones, clamped, or
    // periodic when closed; a closed curve with count + 1 knots wraps its
    // first degree control points around. A degree above count - 1 is
    // lowered to it. False (no curve) for fewer than 2 control points, a
    // degree below 1, or a weight that is not positive.
    bool setControlPoints(int degree, const kivoVec3* points, const float* weights, int count, const float* knots,
                          int knotCount, bool closed);
    // The non-rational curve of degree (lowered to count - 1) through the
    // count fit points, parameterised by chord length; its first derivative
    // at the ends along startTangent and endTangent where given (null: free).
    // Repeated consecutive points count once. False when fewer than two
    // distinct points remain or the system cannot be solved.
    bool interpolate(int degree, const kivoVec3* points, int count, const kivoVec3* startTangent,
                     const kivoVec3* endTangent);

    // The domain: knots [degree] to [controlCount()]; its spans between distinct knots.
    int spanCount() const { return controls.count() - degree; }
    double knot(int index) const { return knots[index]; }
    int curveDegree() const { return degree; }
    int controlCount() const { return controls.count(); }
    // The point at parameter t of span (degree <= span < controlCount(), t in its knot interval).
    Point evaluate(int span, double t) const;
    // The diagonal of the box around the control points.
    double controlExtent() const;

private:
    struct Homogeneous {
        double x, y, z, w; // the control point times its weight, and the weight
    };
    // Clamped uniform knots for the control points held.
    void makeUniformKnots(bool periodic);

    int degree;
    kivoList<double> knots;
    kivoList<Homogeneous> controls;
};

#endif
