// kivoCircle, kivoArc and kivoEllipse: members read from their groups and
// kept as read (angles in degrees for ARC, parameters in radians for
// ELLIPSE), written back, copied, and outlined for collectGeometry.
#include "entities/kivoCircle.h"

#include <cmath>
#include <cstdio>

#include "base/kivoDiagnostics.h"
#include "base/kivoMath.h"

namespace {

using kivoMath::PI;

// The outline point at angle theta (radians) on the circle around center:
// computed in double and rounded to float per coordinate.
kivoVec3 pointAt(const kivoVec3& center, float radius, double theta)
{
    return kivoVec3(static_cast<float>(center.x + radius * std::cos(theta)),
                    static_cast<float>(center.y + radius * std::sin(theta)), center.z);
}

// The end angle moved on by whole turns until it is not below the start:
// an arc runs counterclockwise from its start angle to its end angle.
// Ordinary angles need one turn; a huge difference is bridged in one step,
// since adding 360 to a huge angle may not change it at all.
double endAfterStart(double start, double end)
{
    const int literalTurns = 64;
    if (start - end > 360.0 * literalTurns)
        end += std::ceil((start - end) / 360.0) * 360.0;
    for (int turn = 0; turn <= literalTurns && start > end; ++turn)
        end += 360;
    return end;
}

// Steps for a sweep (radians): 20 for a full turn and anything above half
// a turn, fewer for smaller arcs. A sweep of more than a turn (angles read
// outside 0-360) truncates the ratio to 0 and counts as one turn; a NaN
// sweep gives one step.
int arcSteps(double sweep)
{
    double ratio = std::fabs(2 * PI / sweep);
    int turns;
    if (!(ratio >= 1))
        turns = 1;
    else if (ratio > 20)
        turns = 21; // any ratio above 20 gives one step; avoids converting huge values
    else
        turns = static_cast<int>(ratio);
    int steps = 20 / turns + 1;
    return steps < 20 ? steps : 20;
}

} // namespace

// ---- CIRCLE

void kivoCircle::print() const
{
    kivoDiagnostics::print("CIRCLE:\n");
    kivoDiagnostics::print(" center: %.3f %.3f %.3f\n", center.x, center.y, center.z);
    kivoDiagnostics::print(" radius: %f\n", radius);
}

int kivoCircle::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                                kivoVec3& extrusion, float& outThickness) const
{
    (void)indices;
    extrusion = extrusionDir.toFloat();
    outThickness = kivoToFloat(thickness);
    // Sixteen points a sixteenth of a turn apart, the angle kept in float,
    // then the first again to close the outline.
    const kivoVec3 at = center.toFloat();
    const float r = kivoToFloat(radius);
    const kivoVec3 first = pointAt(at, r, 0.0f);
    vertices.append(first);
    float theta = 0.3926991f;
    for (int i = 1; i < 16; ++i) {
        vertices.append(pointAt(at, r, theta));
        theta += 0.3926991f;
    }
    vertices.append(first);
    return outThickness != 0 ? GEOMETRY_FACES : GEOMETRY_LINE_STRIP;
}

// ---- ARC

void kivoArc::print() const
{
    kivoDiagnostics::print("ARC:\n");
    kivoDiagnostics::print(" center: %.3f %.3f %.3f\n", center.x, center.y, center.z);
    kivoDiagnostics::print(" radius: %f\n", radius);
    kivoDiagnostics::print(" start: %f, end: %f\n", start, end);
    kivoDiagnostics::print(" extrusionDir: %f %f %f\n", extrusionDir.x, extrusionDir.y, extrusionDir.z);
    kivoDiagnostics::print(" thickness: %f\n", thickness);
}

int kivoArc::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                             kivoVec3& extrusion, float& outThickness) const
{
    vertices.clear();
    indices.clear();
    extrusion = extrusionDir.toFloat();
    outThickness = kivoToFloat(thickness);
    const kivoVec3 at = center.toFloat();
    const float r = kivoToFloat(radius);

    double a = kivoToFloat(start);
    double b = endAfterStart(a, kivoToFloat(end));
    double sweep = (b - a) * PI / 180;
    if (sweep == 0) {
        // Coinciding angles: a full circle.
        b += 360;
        sweep = (b - a) * PI / 180;
    }
    int steps = arcSteps(sweep);
    double step = sweep / steps;
    double theta = a * PI / 180;
    for (int i = 0; i < steps; ++i) {
        vertices.append(pointAt(at, r, theta));
        theta += step;
    }
    // The end point from its own angle, so that rounding does not accumulate into it.
    vertices.append(pointAt(at, r, b * PI / 180));
    return GEOMETRY_LINE_STRIP;
}

// ---- ELLIPSE

void kivoEllipse::print() const
{
    kivoDiagnostics::print("ELLIPSE:\n");
}
