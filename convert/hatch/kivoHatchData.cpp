// kivoHatchData: the boundary of a HATCH cut into loops from its paths' edges.
//
// A clockwise arc (flag 73 of 0) stores its angles mirrored: it runs
// clockwise from -50 to -51 degrees. The angles of an elliptic arc are
// angles, not parameters: the arc runs between the points of the ellipse
// seen from the centre at those angles. A spline edge is drawn as
// kivoNurbsCurve makes it: from its control points, or through its fit
// points when it has none.
#include "convert/hatch/kivoHatchData.h"

#include <cmath>

#include "base/kivoMath.h"
#include "convert/geometry/kivoNurbsCurve.h"

namespace {


kivoVec2d plane(const kivoVec3d& p)
{
    return kivoVec2d{p.x, p.y};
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

// Cuts one edge of an edge path into chain; false when the allowance ran out.
bool appendEdge(const kivoHatchEdge& edge, kivoList<kivoVec2d>& chain, kivoCurveSettings& settings)
{
    double start = edge.startAngle, end = edge.endAngle;
    switch (edge.type) {
    case 1: return appendBulge(chain, plane(edge.start), plane(edge.end), 0, settings);
    case 2: {
        kivoVec2d center = plane(edge.center);
        if (edge.counterclockwise)
            return appendArc(chain, center, edge.radius, start * kivoMath::DEGREE,
                             positiveSweep(end - start, 360) * kivoMath::DEGREE, settings);
        return appendArc(chain, center, edge.radius, -start * kivoMath::DEGREE,
                         -positiveSweep(end - start, 360) * kivoMath::DEGREE, settings);
    }
    case 3: {
        double sign = edge.counterclockwise ? 1 : -1;
        double t0 = ellipseParam(sign * start * kivoMath::DEGREE, edge.ratio);
        double t1 = ellipseParam(sign * end * kivoMath::DEGREE, edge.ratio);
        double sweep = std::fmod(end - start, 360.0) == 0 ? kivoMath::TWO_PI
                                                          : positiveSweep(sign * (t1 - t0), kivoMath::TWO_PI);
        return appendEllipse(chain, plane(edge.center), plane(edge.majorAxis), edge.ratio, t0, sign * sweep,
                             settings);
    }
    case 4: {
        const kivoList<kivoVec3>& controls = edge.controls;
        const kivoList<kivoVec3>& fits = edge.fits;
        kivoVec3 tangents[2] = {edge.tangents[0], edge.tangents[1]};
        bool tangent[2];
        for (int end = 0; end < 2; ++end)
            tangent[end] = edge.hasTangent[end] && tangents[end].normalize() > 0;
        kivoNurbsCurve curve;
        const float* w = edge.weights.count() == controls.count() ? edge.weights.items() : nullptr;
        bool made = controls.count() >= 2
                        ? curve.setControlPoints(edge.degree, controls.items(), w, controls.count(),
                                                 edge.knots.items(), edge.knots.count(), edge.periodic)
                        : curve.interpolate(edge.degree, fits.items(), fits.count(),
                                            tangent[0] ? &tangents[0] : nullptr, tangent[1] ? &tangents[1] : nullptr);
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
    : points(64), loopStarts(8),
      patternLines(4), dashes(8), loopStart(0)
{
    startLoopBox();
}

void kivoHatchData::startLoopBox()
{
    loopLow = kivoVec2d{HUGE_VAL, HUGE_VAL};
    loopHigh = kivoVec2d{-HUGE_VAL, -HUGE_VAL};
}

void kivoHatchData::appendToLoop(const kivoVec2d& p)
{
    points.append(p);
    loopLow = kivoVec2d{std::fmin(loopLow.x, p.x), std::fmin(loopLow.y, p.y)};
    loopHigh = kivoVec2d{std::fmax(loopHigh.x, p.x), std::fmax(loopHigh.y, p.y)};
}

double kivoHatchData::gapFor(const kivoList<kivoVec2d>& chain) const
{
    kivoVec2d low = loopLow, high = loopHigh;
    for (int i = 0; i < chain.count(); ++i) {
        if (!finite(chain[i]))
            continue;
        low = kivoVec2d{std::fmin(low.x, chain[i].x), std::fmin(low.y, chain[i].y)};
        high = kivoVec2d{std::fmax(high.x, chain[i].x), std::fmax(high.y, chain[i].y)};
    }
    double extent = std::fmax(high.x - low.x, high.y - low.y);
    return extent > 0 && std::isfinite(extent) ? GAP_SHARE * extent : 0;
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
                appendToLoop(chain[i]);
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
        appendToLoop(chain[i]);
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
    startLoopBox();
    if (points.count() - loopStart < 3) {
        while (points.count() > loopStart)
            points.removeLast();
        return;
    }
    loopStart = points.count();
    loopStarts.append(loopStart);
}

bool kivoHatchData::read(const kivoHatch& hatch, kivoCurveSettings& settings)
{
    points.clear();
    loopStarts.clear();
    loopStarts.append(0);
    loopStart = 0;
    startLoopBox();
    patternLines.clear();
    dashes.clear();
    kivoHatchReader reader(hatch);
    reader.readHeader(*this);

    // the paths
    kivoHatchPath path;
    kivoHatchEdge edge;
    kivoList<kivoVec2d> chain(16);
    bool within = true;
    while (within && reader.nextPath(path)) {
        if (path.polyline) {
            int n = path.vertices.count();
            for (int i = 0; within && i < n; ++i) {
                bool closing = i + 1 == n;
                kivoVec2d q = plane(path.vertices[closing ? 0 : i + 1]);
                double bulge = closing && !path.closed ? 0 : path.bulges[i];
                within = appendBulge(chain, plane(path.vertices[i]), q, bulge, settings);
                joinChain(chain, 0);
            }
        } else {
            while (within && reader.nextEdge(edge)) {
                within = appendEdge(edge, chain, settings);
                joinChain(chain, gapFor(chain));
                if (edge.type < 1 || edge.type > 4)
                    break;
            }
        }
        closeLoop(gapFor(chain));
        reader.endPath();
    }
    if (!within)
        return false;

    // style, pattern lines and gradient
    reader.readStyle(*this, patternLines, dashes);
    return true;
}
