// Tessellation of CIRCLE, ARC and ELLIPSE into line chains or, with a
// thickness, bands of quadrilaterals in the entity's colour bucket. The
// segment count follows maxError (the largest chord-to-arc distance) or a
// fixed numSubdivisions per full turn.
#include "convert/walk/kivoConversion.h"

#include <cmath>

#include "base/kivoMath.h"
#include "convert/geometry/kivoTessellation.h"
#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoCircle.h"
#include "io/kivoValue.h"

namespace {

using kivoMath::PI;
using kivoMath::TWO_PI;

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

// A point of a circle or arc at angle a (radians), each coordinate in double.
kivoVec3 circlePoint(const kivoVec3& c, float r, double a)
{
    return kivoVec3(static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a)), c.z);
}

// Emits the segments of one curve: lines, or with a thickness quadrilaterals
// between each segment and its copy moved by the thickness offset.
class SegmentEmitter {
public:
    // A CIRCLE or ARC: drawn in the object coordinates of its extrusion, the
    // offset along object z (x and y as 0 times the thickness, so that an
    // infinite or NaN thickness shows in every component).
    SegmentEmitter(const kivoExtrusionEntity* entity, const kivoTraversalState& state, kivoColorBucket* bucket)
        : bucket(bucket), thickness(kivoToFloat(entity->thickness)),
          offset(0 * kivoToFloat(entity->thickness), 0 * kivoToFloat(entity->thickness),
                 kivoToFloat(entity->thickness))
    {
        state.getMatrix(m);
        const kivoVec3 extrusion = entity->extrusionDir.toFloat();
        if (extrusion != kivoVec3(0, 0, 1)) {
            kivoMatrix4 axes;
            arbitraryAxis(extrusion, axes);
            m.multRight(axes);
        }
    }

    // An ELLIPSE: drawn in its block's coordinates, the offset along the
    // extrusion direction.
    SegmentEmitter(const kivoEllipse* ellipse, const kivoTraversalState& state, kivoColorBucket* bucket)
        : bucket(bucket), thickness(kivoToFloat(ellipse->thickness)),
          offset(ellipse->extrusionDir.toFloat() * kivoToFloat(ellipse->thickness))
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

} // namespace

void kivoConversion::convertCircle(const kivoCircle* circle, const kivoTraversalState& state,
                                      kivoColorBucket* bucket)
{
    SegmentEmitter out(circle, state, bucket);

    kivoVec3 c = circle->center.toFloat();
    applyElevation(circle, c.z);
    float r = kivoToFloat(circle->radius);
    int n = tessellationAt(state).circleSegments(r);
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

void kivoConversion::convertArc(const kivoArc* arc, const kivoTraversalState& state, kivoColorBucket* bucket)
{
    if (!hasSweep(kivoToFloat(arc->start), kivoToFloat(arc->end)))
        return;
    double a0 = kivoToFloat(arc->start);
    double a1 = kivoToFloat(arc->end);
    SegmentEmitter out(arc, state, bucket);

    kivoVec3 c = arc->center.toFloat();
    applyElevation(arc, c.z);
    float r = kivoToFloat(arc->radius);

    // counter-clockwise from start to end; equal angles make a full circle
    a1 = sweepEnd(a0, a1, 360);
    double sweep = (a1 - a0) * PI / 180;
    if (sweep == 0) {
        a1 += 360;
        sweep = (a1 - a0) * PI / 180;
    }

    double delta;
    int u = tessellationAt(state).arcSegments(r, sweep, delta);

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

void kivoConversion::convertEllipse(const kivoEllipse* ellipse, const kivoTraversalState& state,
                                       kivoColorBucket* bucket)
{
    if (!hasSweep(kivoToFloat(ellipse->startParam), kivoToFloat(ellipse->endParam)))
        return;
    kivoVec3 c = ellipse->center.toFloat();
    kivoVec3 axis = ellipse->majorAxisEnd.toFloat();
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
    float b = length * kivoToFloat(ellipse->ratio);
    tessellateEllipse(ellipse, state, bucket, c, u * a, v * b, a, b);
}

void kivoConversion::tessellateEllipse(const kivoEllipse* ellipse, const kivoTraversalState& state,
                                          kivoColorBucket* bucket, const kivoVec3& c, const kivoVec3& major,
                                          const kivoVec3& minor, float a, float b)
{
    float s0 = kivoToFloat(ellipse->startParam);
    float s1 = kivoToFloat(ellipse->endParam);
    SegmentEmitter out(ellipse, state, bucket);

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
    int n = tessellationAt(state).ellipseSegments(a, b);
    // with no count (a semi-axis of 0) there is no step: one segment from
    // start to end
    if (n > 0) {
        float sweep = s1 - s0;
        float turns = static_cast<float>(sweep / TWO_PI);
        float delta = sweep / (turns * static_cast<float>(n));
        float t = s0 + delta;
        for (int segments = 1; t < s1 && segments < kivoTessellation::MAX_SEGMENTS; ++segments) {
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
