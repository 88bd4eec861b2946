// Tessellation of CIRCLE, ARC and ELLIPSE into line chains or, with a
// thickness, bands of quadrilaterals in the entity's colour bucket. The
// segment count follows maxError (the largest chord-to-arc distance) or a
// fixed numSubdivisions per full turn.
#include "convert/walk/kivoVrmlConverter.h"

#include <cmath>

#include "base/kivoMath.h"
#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoCircle.h"
#include "io/kivoValue.h"

namespace {

using kivoMath::PI;
using kivoMath::TWO_PI;

// The most segments one curve is drawn with (1 << 18 = 262144): a count
// beyond it (a numSubdivisions of millions, a hair-thin maxError, an ELLIPSE
// swept over astronomically many turns) would only exhaust memory.
const int MAX_CURVE_SEGMENTS = 1 << 18;

// Angle and parameter differences up to this many full turns are brought
// into order by adding one turn at a time, exactly as read; larger ones
// (which would need millions of rounds, or never get there once a turn no
// longer changes the value) are reduced by a remainder in one step.
const double LITERAL_TURNS = 4096;

// The stored elevation (group 38), when the entity has one, replaces z.
void applyElevation(const kivoEntity* entity, float& z)
{
    kivoValue value;
    if (entity->findRecord(38, value, 0))
        z = kivoToFloat(value.doubleValue);
}

// A maxError below what a float resolves at the curve's size makes the
// chord's half angle come out as exactly 0: that asks for the finest
// tessellation, so both counts below give MAX_CURVE_SEGMENTS there rather
// than no count.

// Segments of a full turn for the half angle theta of one chord:
// 1 + trunc(pi / |theta|), bounded by MAX_CURVE_SEGMENTS. A theta of 0 or
// NaN gives no count, reported as 0.
int segmentsForHalfAngle(float theta)
{
    double quotient = PI / std::fabs(static_cast<double>(theta));
    // the test in double first: inf and NaN have no integer
    if (!std::isfinite(quotient))
        return 0;
    if (quotient >= MAX_CURVE_SEGMENTS)
        return MAX_CURVE_SEGMENTS;
    int n = 1 + static_cast<int>(quotient);
    return n < MAX_CURVE_SEGMENTS ? n : MAX_CURVE_SEGMENTS;
}

// Segments of a full circle of radius r: numSubdivisions when positive,
// otherwise from maxError; at least 1.
int circleSegments(float r, float maxError, int numSubdivisions)
{
    if (numSubdivisions > 0)
        return numSubdivisions < MAX_CURVE_SEGMENTS ? numSubdivisions : MAX_CURVE_SEGMENTS;
    float h = maxError;
    if (h >= r || h <= 0)
        h = r / 40;
    float d = r - h;
    float s = static_cast<float>(std::sqrt(static_cast<double>(r * r - d * d)));
    float theta = static_cast<float>(std::atan(static_cast<double>(s / d)));
    if (theta == 0 && h == maxError)
        return MAX_CURVE_SEGMENTS;
    int n = segmentsForHalfAngle(theta);
    return n > 0 ? n : 1;
}

// A point of a circle or arc at angle a (radians), each coordinate in double.
kivoVec3 circlePoint(const kivoVec3& c, float r, double a)
{
    return kivoVec3(static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a)), c.z);
}

// Emits the segments of one curve: lines, or with a thickness quadrilaterals
// between each segment and its copy moved by the thickness offset.
class segmentEmitter {
public:
    // A CIRCLE or ARC: drawn in the object coordinates of its extrusion, the
    // offset along object z (x and y as 0 times the thickness, so that an
    // infinite or NaN thickness shows in every component).
    segmentEmitter(const kivoExtrusionEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket)
        : bucket(bucket), thickness(entity->thickness),
          offset(0 * entity->thickness, 0 * entity->thickness, entity->thickness)
    {
        state.getMatrix(m);
        if (entity->hasExtrusion()) {
            kivoMatrix4 axes;
            arbitraryAxis(entity->extrusionDir, axes);
            m.multRight(axes);
        }
    }

    // An ELLIPSE: drawn in its block's coordinates, the offset along the
    // extrusion direction.
    segmentEmitter(const kivoEllipse* ellipse, const kivoTraversalState& state, kivoColorBucket* bucket)
        : bucket(bucket), thickness(ellipse->thickness), offset(ellipse->extrusionDir * ellipse->thickness)
    {
        state.getMatrix(m);
    }

    void emit(const kivoVec3& a, const kivoVec3& b) const
    {
        if (thickness == 0)
            bucket->addLine(a, b, &m);
        else
            bucket->addQuad(a, b, b + offset, a + offset, &m);
    }

private:
    kivoColorBucket* bucket;
    kivoMatrix4 m;
    float thickness;
    kivoVec3 offset;
};

// An infinite or NaN angle or parameter leaves a curve without a sweep:
// such a curve is not drawn.
bool hasSweep(float from, float to)
{
    return std::isfinite(from) && std::isfinite(to);
}

// Brings a1 to the first value a1 + k * turn (k >= 0) not below a0; both finite.
double sweepEnd(double a0, double a1, double turn)
{
    if (a0 - a1 <= LITERAL_TURNS * turn) {
        while (a1 < a0)
            a1 += turn;
        return a1;
    }
    // a1 = a0 + the part of a turn that a0 - a1 falls short of a multiple;
    // at magnitudes where a turn vanishes in rounding this is a0 itself
    double rest = std::fmod(a0 - a1, turn);
    return rest == 0 ? a0 : a0 + (turn - rest);
}

// A point of an ellipse at parameter s, each coordinate in double.
kivoVec3 ellipsePoint(const kivoVec3& c, const kivoVec3& u, const kivoVec3& v, float s)
{
    double cs = std::cos(static_cast<double>(s));
    double sn = std::sin(static_cast<double>(s));
    return kivoVec3(static_cast<float>(u.x * cs + c.x + v.x * sn), static_cast<float>(u.y * cs + c.y + v.y * sn),
                    static_cast<float>(u.z * cs + c.z + v.z * sn));
}

// Segments of a full turn of an ellipse with semi-axes a and b; 0 when the
// axes give no count (a semi-axis of 0, NaN values).
int ellipseSegments(float a, float b, float maxError, int numSubdivisions)
{
    if (numSubdivisions > 0)
        return numSubdivisions < MAX_CURVE_SEGMENTS ? numSubdivisions : MAX_CURVE_SEGMENTS;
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
        return MAX_CURVE_SEGMENTS;
    return segmentsForHalfAngle(theta);
}

} // namespace

void kivoVrmlConverter::convertCircle(const kivoCircle* circle, const kivoTraversalState& state,
                                      kivoColorBucket* bucket)
{
    segmentEmitter out(circle, state, bucket);

    kivoVec3 c = circle->center;
    applyElevation(circle, c.z);
    float r = circle->radius;
    int n = circleSegments(r, maxError, numSubdivisions);
    float delta = static_cast<float>(TWO_PI / n);

    kivoVec3 first(c.x + r, c.y, c.z);
    kivoVec3 p = first;
    // the angle accumulates in float, as the points always have
    float a = delta;
    for (int k = 1; k < n; ++k) {
        kivoVec3 q = circlePoint(c, r, a);
        out.emit(p, q);
        p = q;
        a += delta;
    }
    out.emit(p, first);
}

void kivoVrmlConverter::convertArc(const kivoArc* arc, const kivoTraversalState& state, kivoColorBucket* bucket)
{
    if (!hasSweep(arc->start, arc->end))
        return;
    double a0 = arc->start;
    double a1 = arc->end;
    segmentEmitter out(arc, state, bucket);

    kivoVec3 c = arc->center;
    applyElevation(arc, c.z);
    float r = arc->radius;

    // counter-clockwise from start to end; equal angles make a full circle
    a1 = sweepEnd(a0, a1, 360);
    double sweep = (a1 - a0) * PI / 180;
    if (sweep == 0) {
        a1 += 360;
        sweep = (a1 - a0) * PI / 180;
    }

    // the full circle's count, cut down to the part of a turn swept; a
    // vanishing sweep gives 1 segment. A sweep beyond one turn (angles read
    // outside 0 to 360) is drawn as the circle it traces, n segments, plus
    // the part past its last whole turn at the same density; it still ends
    // at its end angle.
    int n = circleSegments(std::fabs(r), maxError, numSubdivisions);
    double turns = std::fabs(TWO_PI / sweep);
    int q = !(turns < n + 1) ? n + 1 : static_cast<int>(turns);
    int u;
    double delta;
    if (q == 0) {
        double rest = std::fmod(sweep, TWO_PI);
        int extra = rest > 1e-9 ? static_cast<int>(std::ceil(rest / TWO_PI * n)) : 0;
        u = n + extra < MAX_CURVE_SEGMENTS ? n + extra : MAX_CURVE_SEGMENTS;
        delta = (TWO_PI + (extra > 0 ? rest : 0)) / u;
    } else {
        u = n / q + 1 < n ? n / q + 1 : n;
        delta = sweep / u;
    }

    double alpha = a0 * PI / 180;
    kivoVec3 p = circlePoint(c, r, alpha);
    alpha += delta;
    for (int k = 1; k < u; ++k) {
        kivoVec3 next = circlePoint(c, r, alpha);
        out.emit(p, next);
        p = next;
        alpha += delta;
    }
    // the last point from the end angle itself, not from the accumulation
    out.emit(p, circlePoint(c, r, a1 * PI / 180));
}

void kivoVrmlConverter::convertEllipse(const kivoEllipse* ellipse, const kivoTraversalState& state,
                                       kivoColorBucket* bucket)
{
    if (!hasSweep(ellipse->startParam, ellipse->endParam))
        return;
    kivoVec3 c = ellipse->center;
    kivoVec3 axis = ellipse->majorAxisEnd;
    kivoValue elevation;
    if (ellipse->findRecord(38, elevation, 0)) {
        c.z = kivoToFloat(elevation.doubleValue);
        axis.z = kivoToFloat(elevation.doubleValue);
    }

    // major and minor axis directions; a major axis along z leaves v = 0
    float length = static_cast<float>(std::sqrt(static_cast<double>(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z)));
    kivoVec3 u = axis;
    u.normalize();
    kivoVec3 w(0 * u.z - u.y, u.x - 0 * u.z, 0 * u.y - 0 * u.x);
    w.normalize();
    kivoVec3 zAxis = u.cross(w);
    zAxis.normalize();
    kivoVec3 v = zAxis.cross(u);
    v.normalize();

    float a = length;
    float b = length * ellipse->ratio;
    tessellateEllipse(ellipse, state, bucket, c, u * a, v * b, a, b);
}

void kivoVrmlConverter::tessellateEllipse(const kivoEllipse* ellipse, const kivoTraversalState& state,
                                          kivoColorBucket* bucket, const kivoVec3& c, const kivoVec3& major,
                                          const kivoVec3& minor, float a, float b)
{
    float s0 = ellipse->startParam;
    float s1 = ellipse->endParam;
    segmentEmitter out(ellipse, state, bucket);

    // start to end counter-clockwise; equal parameters make a full turn
    if (static_cast<double>(s0) - s1 > LITERAL_TURNS * TWO_PI)
        s1 = static_cast<float>(sweepEnd(s0, s1, TWO_PI));
    // one turn at a time (after the jump, rounding to float may have landed
    // on s0 again); near 1e8 and beyond a turn is lost in rounding
    while (s0 >= s1) {
        float next = static_cast<float>(s1 + TWO_PI);
        if (next == s1)
            break;
        s1 = next;
    }

    kivoVec3 p = ellipsePoint(c, major, minor, s0);
    int n = ellipseSegments(a, b, maxError, numSubdivisions);
    // with no count (a semi-axis of 0) there is no step: one segment from
    // start to end
    if (n > 0) {
        float sweep = s1 - s0;
        float turns = static_cast<float>(sweep / TWO_PI);
        float delta = sweep / (turns * static_cast<float>(n));
        float t = s0 + delta;
        for (int segments = 1; t < s1 && segments < MAX_CURVE_SEGMENTS; ++segments) {
            kivoVec3 q = ellipsePoint(c, major, minor, t);
            out.emit(p, q);
            p = q;
            float next = t + delta;
            // a step lost in rounding would never reach the end
            if (!(next > t))
                break;
            t = next;
        }
    }
    out.emit(p, ellipsePoint(c, major, minor, s1));
}
