// kivoHatchData: the HATCH groups in their file order.
//
// AcDbHatch: the elevation point (10, 20, 30), extrusion (210, 220, 230),
// pattern name (2), solid fill flag (70), associativity (71), the count of
// boundary paths (91) and the paths; then the island style (75), pattern
// type, angle and scale (76, 52, 41), double flag (77), the count of
// pattern lines (78) and the lines; seed points (98, 10, 20) and gradient
// data (450 on) last: its colour count (453), then per colour a reserved
// value (463) and the colour as a colour number (63, not always written)
// and as a true colour (421, 0xRRGGBB).
//
// A boundary path starts with its type flags (92). A polyline path (bit 2)
// has a bulge flag (72), a closed flag (73), a vertex count (93) and the
// vertices (10, 20 and, with bulges, 42); an edge path has an edge count
// (93) and edges, each starting with its type (72): 1 line (10, 20, 11,
// 21), 2 circular arc (centre 10, 20, radius 40, angles 50, 51 in degrees,
// counterclockwise flag 73), 3 elliptic arc (centre 10, 20, major axis end
// 11, 21 from the centre, minor to major ratio 40, angles 50, 51, flag 73),
// 4 spline (degree 94, rational 73, periodic 74, knot and control point
// counts 95, 96, knots 40, control points 10, 20 with weights 42, then
// from AutoCAD 2010 on a fit point count 97 with fit points 11, 21 and end
// tangents 12, 22, 13, 23). Every path ends with its source objects (97
// and as many 330). A spline edge is drawn as kivoNurbsCurve makes it: from
// its control points, or through its fit points when it has none.
//
// A clockwise arc (flag 73 of 0) stores its angles mirrored: it runs
// clockwise from -50 to -51 degrees. The angles of an elliptic arc are
// angles, not parameters: the arc runs between the points of the ellipse
// seen from the centre at those angles.
#include "convert/hatch/kivoHatchData.h"

#include <cmath>

#include "base/kivoMath.h"
#include "convert/geometry/kivoNurbsCurve.h"
#include "io/kivoRecordCursor.h"

namespace {


// A point of groupCode and groupCode + 10, each 0 when missing.
kivoVec2d takePoint2d(kivoRecordCursor& cursor, int groupCode)
{
    double x = cursor.take(groupCode, 0);
    double y = cursor.take(groupCode + 10, 0);
    return kivoVec2d{x, y};
}

bool finite(const kivoVec2d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A sweep brought into (0, full]: none (equal ends) is a full turn.
double positiveSweep(double sweep, double full)
{
    if (!std::isfinite(sweep))
        return full;
    sweep = std::fmod(sweep, full);
    if (sweep <= 0)
        sweep += full;
    return sweep;
}

// The parameter of the point of an ellipse seen at angle from its centre.
double ellipseParam(double angle, double ratio)
{
    return std::atan2(std::sin(angle), ratio * std::cos(angle));
}

// Reads one edge of an edge path (after its type) into chain; false when
// the allowance ran out.
bool readEdge(kivoRecordCursor& cursor, int type, kivoList<kivoVec2d>& chain, kivoCurveSettings& settings)
{
    switch (type) {
    case 1: {
        kivoVec2d p = takePoint2d(cursor, 10);
        kivoVec2d q = takePoint2d(cursor, 11);
        return appendBulge(chain, p, q, 0, settings);
    }
    case 2: {
        kivoVec2d center = takePoint2d(cursor, 10);
        double radius = cursor.take(40, 0);
        double start = cursor.take(50, 0);
        double end = cursor.take(51, 360);
        bool counterclockwise = cursor.takeInt(73, 1) != 0;
        if (counterclockwise)
            return appendArc(chain, center, radius, start * kivoMath::DEGREE,
                             positiveSweep(end - start, 360) * kivoMath::DEGREE, settings);
        return appendArc(chain, center, radius, -start * kivoMath::DEGREE,
                         -positiveSweep(end - start, 360) * kivoMath::DEGREE, settings);
    }
    case 3: {
        kivoVec2d center = takePoint2d(cursor, 10);
        kivoVec2d major = takePoint2d(cursor, 11);
        double ratio = cursor.take(40, 1);
        double start = cursor.take(50, 0);
        double end = cursor.take(51, 360);
        bool counterclockwise = cursor.takeInt(73, 1) != 0;
        double sign = counterclockwise ? 1 : -1;
        double t0 = ellipseParam(sign * start * kivoMath::DEGREE, ratio);
        double t1 = ellipseParam(sign * end * kivoMath::DEGREE, ratio);
        double sweep = std::fmod(end - start, 360.0) == 0 ? kivoMath::TWO_PI
                                                          : positiveSweep(sign * (t1 - t0), kivoMath::TWO_PI);
        return appendEllipse(chain, center, major, ratio, t0, sign * sweep, settings);
    }
    case 4: {
        int degree = cursor.takeInt(94, 3);
        cursor.takeInt(73, 0); // rational: told by the weights themselves
        bool periodic = cursor.takeInt(74, 0) != 0;
        cursor.takeInt(95, 0);
        cursor.takeInt(96, 0);
        kivoList<float> knots;
        while (cursor.at(40))
            knots.append(static_cast<float>(cursor.number()));
        kivoList<kivoVec3> controls;
        kivoList<float> weights;
        while (cursor.at(10)) {
            kivoVec2d p = takePoint2d(cursor, 10);
            controls.append(kivoVec3(static_cast<float>(p.x), static_cast<float>(p.y), 0));
            if (cursor.at(42))
                weights.append(static_cast<float>(cursor.number()));
        }
        // a fit point count, unless the 97 is the path's count of sources
        kivoList<kivoVec3> fits;
        kivoVec3 tangents[2];
        bool tangent[2] = {false, false};
        if (cursor.at(97) && (cursor.followedBy(11) || cursor.followedBy(97))) {
            cursor.skip();
            while (cursor.at(11)) {
                kivoVec2d p = takePoint2d(cursor, 11);
                fits.append(kivoVec3(static_cast<float>(p.x), static_cast<float>(p.y), 0));
            }
            for (int end = 0; end < 2; ++end) {
                if (!cursor.at(12 + end))
                    continue;
                kivoVec2d t = takePoint2d(cursor, 12 + end);
                tangents[end] = kivoVec3(static_cast<float>(t.x), static_cast<float>(t.y), 0);
                tangent[end] = tangents[end].normalize() > 0;
            }
        }
        kivoNurbsCurve curve;
        const float* w = weights.count() == controls.count() ? weights.items() : nullptr;
        bool made = controls.count() >= 2
                        ? curve.setControlPoints(degree, controls.items(), w, controls.count(), knots.items(),
                                                 knots.count(), periodic)
                        : curve.interpolate(degree, fits.items(), fits.count(), tangent[0] ? &tangents[0] : nullptr,
                                            tangent[1] ? &tangents[1] : nullptr);
        if (made)
            return appendCurve(chain, curve, settings);
        // no curve: the points there are, in order
        const kivoList<kivoVec3>& corners = controls.count() > 0 ? controls : fits;
        for (int i = 0; i + 1 < corners.count(); ++i) {
            kivoVec2d p = {corners[i].x, corners[i].y}, q = {corners[i + 1].x, corners[i + 1].y};
            if (!appendBulge(chain, p, q, 0, settings))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

} // namespace

kivoHatchData::kivoHatchData()
    : solidFill(false), gradient(false), gradientColor(-1), gradientRgb(-1), islandStyle(0), elevation(0), extrusion(0, 0, 1), points(64), loopStarts(8),
      patternLines(4), dashes(8), loopStart(0)
{
}

void kivoHatchData::joinChain(kivoList<kivoVec2d>& chain, double tolerance)
{
    // finite points only
    int kept = 0;
    for (int i = 0; i < chain.count(); ++i)
        if (finite(chain[i]))
            chain[kept++] = chain[i];
    while (chain.count() > kept)
        chain.removeLast();
    if (chain.count() == 0)
        return;
    int first = 0;
    if (points.count() > loopStart) {
        const kivoVec2d& last = points.last();
        double toStart = std::hypot(chain[0].x - last.x, chain[0].y - last.y);
        double toEnd = std::hypot(chain.last().x - last.x, chain.last().y - last.y);
        // One path may hold several loops one after the other: a chain
        // that meets neither end of a loop that has come round to its start
        // begins the next one.
        const kivoVec2d& start = points[loopStart];
        if (toStart > tolerance && toEnd > tolerance && points.count() - loopStart >= 3 &&
            std::hypot(last.x - start.x, last.y - start.y) <= tolerance) {
            closeLoop(tolerance);
            for (int i = 0; i < chain.count(); ++i)
                points.append(chain[i]);
            chain.clear();
            return;
        }
        if (toStart > tolerance && toEnd <= tolerance) {
            for (int i = 0, j = chain.count() - 1; i < j; ++i, --j) {
                kivoVec2d swap = chain[i];
                chain[i] = chain[j];
                chain[j] = swap;
            }
            toStart = toEnd;
        }
        if (toStart <= tolerance)
            first = 1;
    }
    for (int i = first; i < chain.count(); ++i)
        points.append(chain[i]);
    chain.clear();
}

void kivoHatchData::closeLoop(double tolerance)
{
    while (points.count() - loopStart > 1) {
        const kivoVec2d& a = points[loopStart];
        const kivoVec2d& b = points.last();
        if (std::hypot(a.x - b.x, a.y - b.y) > tolerance)
            break;
        points.removeLast();
    }
    if (points.count() - loopStart < 3) {
        while (points.count() > loopStart)
            points.removeLast();
        return;
    }
    loopStart = points.count();
    loopStarts.append(loopStart);
}

bool kivoHatchData::read(const kivoRecordHolder& hatch, kivoCurveSettings& settings)
{
    points.clear();
    loopStarts.clear();
    loopStarts.append(0);
    loopStart = 0;
    patternLines.clear();
    dashes.clear();
    double tolerance = settings.tessellation().boundaryGap();
    kivoRecordCursor cursor(hatch);

    // up to the boundary paths (their count, or the first path where a
    // writer left the count out)
    bool elevationRead = false;
    while (!cursor.done() && !cursor.at(91) && !cursor.at(92)) {
        switch (cursor.code()) {
        case 30:
            if (!elevationRead)
                elevation = static_cast<float>(cursor.number());
            else
                cursor.skip();
            elevationRead = true;
            break;
        case 70: solidFill = cursor.number() != 0; break;
        case 210: extrusion.x = static_cast<float>(cursor.number()); break;
        case 220: extrusion.y = static_cast<float>(cursor.number()); break;
        case 230: extrusion.z = static_cast<float>(cursor.number()); break;
        default: cursor.skip(); break;
        }
    }

    // the paths
    cursor.takeInt(91, 0);
    kivoList<kivoVec2d> chain(16);
    bool within = true;
    while (within && cursor.at(92)) {
        int flags = cursor.takeInt(92, 0);
        if (flags & 2) {
            bool bulges = cursor.takeInt(72, 0) != 0;
            bool closed = cursor.takeInt(73, 1) != 0;
            cursor.takeInt(93, 0);
            kivoList<kivoVec2d> vertices(16);
            kivoList<double> bulgeOf(16);
            while (cursor.at(10)) {
                vertices.append(takePoint2d(cursor, 10));
                bulgeOf.append(cursor.at(42) ? cursor.number() : 0);
            }
            (void)bulges; // a 42 is read wherever one stands
            int n = vertices.count();
            for (int i = 0; within && i < n; ++i) {
                bool closing = i + 1 == n;
                const kivoVec2d& q = vertices[closing ? 0 : i + 1];
                double bulge = closing && !closed ? 0 : bulgeOf[i];
                within = appendBulge(chain, vertices[i], q, bulge, settings);
                joinChain(chain, 0);
            }
        } else {
            cursor.takeInt(93, 0);
            while (within && cursor.at(72)) {
                int type = cursor.takeInt(72, 0);
                within = readEdge(cursor, type, chain, settings);
                joinChain(chain, tolerance);
                if (type < 1 || type > 4)
                    break;
            }
        }
        closeLoop(tolerance);
        // the path's source objects, and whatever else stands before the next path
        while (!cursor.done() && !cursor.at(92) && !cursor.at(75) && !cursor.at(78))
            cursor.skip();
    }
    if (!within)
        return false;

    // style, pattern lines and gradient
    bool gradientColors = false; // past the gradient's colour count (453)
    gradientColor = -1;
    gradientRgb = -1;
    while (!cursor.done()) {
        switch (cursor.code()) {
        case 75: islandStyle = cursor.takeInt(75, 0); break;
        case 450: gradient = cursor.takeInt(450, 0) != 0; break;
        case 453:
            cursor.skip();
            gradientColors = true;
            break;
        case 63:
            if (gradientColors && gradientColor < 0)
                gradientColor = cursor.takeInt(63, -1);
            else
                cursor.skip();
            break;
        case 421:
            if (gradientColors && gradientRgb < 0)
                gradientRgb = cursor.takeInt(421, -1) & 0xFFFFFF;
            else
                cursor.skip();
            break;
        case 53: {
            kivoHatchPatternLine line;
            line.angle = cursor.take(53, 0);
            line.base.x = cursor.take(43, 0);
            line.base.y = cursor.take(44, 0);
            line.offset.x = cursor.take(45, 0);
            line.offset.y = cursor.take(46, 0);
            cursor.takeInt(79, 0);
            line.firstDash = dashes.count();
            while (cursor.at(49))
                dashes.append(cursor.number());
            line.dashCount = dashes.count() - line.firstDash;
            patternLines.append(line);
            break;
        }
        default: cursor.skip(); break;
        }
    }
    return true;
}
