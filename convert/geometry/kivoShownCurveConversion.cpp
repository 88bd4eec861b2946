// The -a conversion of curves the classic output draws in another place or
// straight: an ELLIPSE in the plane of its extrusion, and the bulges of
// LWPOLYLINE and 2D POLYLINE as arcs (bands where the polyline is wide), at
// any elevation, the closing segment of a closed two-vertex polyline too.
// Entities without either are left to the classic routines.
#include "convert/walk/kivoConversion.h"

#include <cmath>

#include "convert/scene/kivoColorBucket.h"
#include "convert/geometry/kivoTessellation.h"
#include "convert/geometry/kivoWideSegment.h"
#include "entities/kivoCircle.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoPolyline.h"
#include "io/kivoValue.h"

namespace {

// One vertex of a 2D polyline in its object coordinates: the segment that
// starts here has the bulge and the widths.
struct BulgeVertex {
    double x, y;
    double bulge;       // 42: tan of a quarter of the included angle; positive counterclockwise
    double startWidth;  // 40
    double endWidth;    // 41
};

// The shape of the segment from v to w: straight, or the arc of v's bulge
// around (cx, cy), and the direction across it (to the band's left) at each
// end.
struct BulgeShape {
    double dx, dy, length;
    bool curved;
    double theta, cx, cy, radius, a0;
    int steps;
    double startAcrossX, startAcrossY, endAcrossX, endAcrossY;
};

// False for a segment of no length, which is not drawn.
bool bulgeShape(const BulgeVertex& v, const BulgeVertex& w, const kivoTessellation& tessellation, BulgeShape& s)
{
    s.dx = w.x - v.x;
    s.dy = w.y - v.y;
    s.length = std::hypot(s.dx, s.dy);
    if (!(s.length > 0))
        return false;
    s.curved = v.bulge != 0 && std::isfinite(v.bulge);
    s.theta = 0;
    s.cx = s.cy = s.radius = s.a0 = 0;
    s.steps = 1;
    s.startAcrossX = s.endAcrossX = -s.dy / s.length;
    s.startAcrossY = s.endAcrossY = s.dx / s.length;
    if (s.curved) {
        kivoTessellation::BulgeArc arc =
            kivoTessellation::bulgeArc(kivoVec2d{v.x, v.y}, kivoVec2d{w.x, w.y}, s.length, v.bulge);
        s.cx = arc.center.x;
        s.cy = arc.center.y;
        s.radius = arc.radius;
        s.a0 = arc.startAngle;
        s.theta = arc.sweep;
        s.steps = tessellation.bulgeSegments(s.radius, s.theta);
        // towards the centre on a counterclockwise arc, away on a clockwise one
        double sign = s.theta < 0 ? -1 : 1;
        s.startAcrossX = sign * (s.cx - v.x) / s.radius;
        s.startAcrossY = sign * (s.cy - v.y) / s.radius;
        s.endAcrossX = sign * (s.cx - w.x) / s.radius;
        s.endAcrossY = sign * (s.cy - w.y) / s.radius;
    }
    return true;
}

// The band corners at one end of a segment where it meets its neighbour;
// absent at the open ends of a chain, which end square.
struct BandEnd {
    bool joined;
    kivoVec3 left, right;
};

// Draws the segment from v to w at height z: a straight one, or the arc of
// v's bulge, as a line chain, an upright band (thickness), a band of
// varying width, or a box. The ends of the chain (first, last) get caps;
// a band's corners at a joined end are the join's.
void addBulgeSegment(const BulgeVertex& v, const BulgeVertex& w, const BulgeShape& s, const BandEnd& startEnd,
                     const BandEnd& endEnd, double z, float thickness, bool first, bool last,
                     kivoColorBucket* bucket, const kivoMatrix4* matrix)
{
    // the centre line and the direction across it at each step; the band's
    // left side lies along +across
    bool wide = v.startWidth > 0 || v.endWidth > 0;
    kivoVec3 up(0, 0, thickness);
    kivoVec3 previousLeft, previousRight, previousCentre;
    for (int k = 0; k <= s.steps; ++k) {
        double t = static_cast<double>(k) / s.steps;
        double px, py, ax, ay;
        if (k == 0) {
            px = v.x;
            py = v.y;
        } else if (k == s.steps) {
            px = w.x;
            py = w.y;
        } else if (s.curved) {
            double a = s.a0 + t * s.theta;
            px = s.cx + s.radius * std::cos(a);
            py = s.cy + s.radius * std::sin(a);
        } else {
            px = v.x + t * s.dx;
            py = v.y + t * s.dy;
        }
        if (s.curved) {
            // towards the centre on a counterclockwise arc, away on a clockwise one
            ax = (s.cx - px) / s.radius;
            ay = (s.cy - py) / s.radius;
            if (s.theta < 0) {
                ax = -ax;
                ay = -ay;
            }
        } else {
            ax = -s.dy / s.length;
            ay = s.dx / s.length;
        }
        double half = (v.startWidth + t * (v.endWidth - v.startWidth)) / 2;
        kivoVec3 centre(static_cast<float>(px), static_cast<float>(py), static_cast<float>(z));
        kivoVec3 left(static_cast<float>(px + ax * half), static_cast<float>(py + ay * half), static_cast<float>(z));
        kivoVec3 right(static_cast<float>(px - ax * half), static_cast<float>(py - ay * half), static_cast<float>(z));
        const BandEnd* joint = k == 0 ? &startEnd : k == s.steps ? &endEnd : nullptr;
        if (joint && joint->joined) {
            left = joint->left;
            right = joint->right;
        }
        if (wide && thickness != 0 && ((k == 0 && first) || (k == s.steps && last)))
            bucket->addQuad(left, right, right + up, left + up, matrix);
        if (k > 0) {
            if (!wide && thickness == 0) {
                bucket->addLine(previousCentre, centre, matrix);
            } else if (!wide) {
                bucket->addQuad(previousCentre, centre, centre + up, previousCentre + up, matrix);
            } else {
                bucket->addQuad(previousLeft, left, right, previousRight, matrix);
                if (thickness != 0) {
                    bucket->addQuad(previousLeft + up, left + up, right + up, previousRight + up, matrix);
                    bucket->addQuad(previousLeft, left, left + up, previousLeft + up, matrix);
                    bucket->addQuad(previousRight, right, right + up, previousRight + up, matrix);
                }
            }
        }
        previousCentre = centre;
        previousLeft = left;
        previousRight = right;
    }
}

// The straight segment from v to w as the classic conversion joins it.
kivoWideSegment straightSegment(const BulgeVertex& v, const BulgeVertex& w, double z, float thickness)
{
    kivoWideSegment segment;
    float elevation = static_cast<float>(z);
    segment.init(kivoVec3(static_cast<float>(v.x), static_cast<float>(v.y), elevation),
                 kivoVec3(static_cast<float>(w.x), static_cast<float>(w.y), elevation),
                 static_cast<float>(v.startWidth), static_cast<float>(v.endWidth), thickness);
    return segment;
}

// The corners on the cut line through (x, y) along (cutX, cutY) of a band
// edge half away from the centre line whose across direction there is
// (acrossX, acrossY): where the edge's tangent crosses the cut. False for a
// cut nearly along the band, where they would run far off.
bool cutCorners(double x, double y, double z, double cutX, double cutY, double acrossX, double acrossY,
                double half, kivoVec3& left, kivoVec3& right)
{
    // beyond about 84 degrees between the cut and the across direction
    const double MIN_COSINE = 0.1;
    double cosine = cutX * acrossX + cutY * acrossY;
    if (!(cosine > MIN_COSINE))
        return false;
    double reach = half / cosine;
    left = kivoVec3(static_cast<float>(x + cutX * reach), static_cast<float>(y + cutY * reach), static_cast<float>(z));
    right = kivoVec3(static_cast<float>(x - cutX * reach), static_cast<float>(y - cutY * reach), static_cast<float>(z));
    return true;
}

// Joins segment a (from u to v) with segment b (from v to w) at v: two
// straight bands as the classic conversion joins them; where an arc takes
// part, both bands end on the bisector of their across directions at v
// (the arc's radius where they meet tangentially), at the points where
// their edges' tangents cross it, so that bands of one width share their
// corners there. Joins nothing where the cut would run along a band.
void joinBands(const BulgeVertex& u, const BulgeVertex& v, const BulgeVertex& w, const BulgeShape& a,
               const BulgeShape& b, double z, float thickness, BandEnd& aEnd, BandEnd& bStart)
{
    aEnd.joined = bStart.joined = false;
    if (!a.curved && !b.curved) {
        kivoWideSegment first = straightSegment(u, v, z, thickness);
        kivoWideSegment second = straightSegment(v, w, z, thickness);
        first.joinWith(second);
        aEnd.left = first.joinedLeftEnd;
        aEnd.right = first.joinedRightEnd;
        bStart.left = first.nextLeftStart;
        bStart.right = first.nextRightStart;
        aEnd.joined = bStart.joined = true;
        return;
    }
    double cutX = a.endAcrossX + b.startAcrossX, cutY = a.endAcrossY + b.startAcrossY;
    double length = std::hypot(cutX, cutY);
    if (!(length > 0))
        return;
    cutX /= length;
    cutY /= length;
    if (!cutCorners(v.x, v.y, z, cutX, cutY, a.endAcrossX, a.endAcrossY, u.endWidth / 2, aEnd.left, aEnd.right))
        return;
    // one width on both sides: the very same corners (the bisector makes
    // the same angle with both across directions)
    if (u.endWidth == v.startWidth) {
        bStart.left = aEnd.left;
        bStart.right = aEnd.right;
    } else if (!cutCorners(v.x, v.y, z, cutX, cutY, b.startAcrossX, b.startAcrossY, v.startWidth / 2, bStart.left,
                           bStart.right)) {
        return;
    }
    aEnd.joined = bStart.joined = true;
}

// Draws the chain of count vertices, closed back to the first when closed;
// the bands of consecutive segments meet at their shared vertex, the
// closing vertex of a closed chain too.
void addBulgeChain(const BulgeVertex* vertices, int count, bool closed, double z, float thickness,
                   const kivoTessellation& tessellation, kivoColorBucket* bucket, const kivoMatrix4* matrix)
{
    // the segments drawn, those of no length left out
    int segments = closed ? count : count - 1;
    kivoList<int> starts(segments);
    kivoList<BulgeShape> shapes(segments);
    for (int i = 0; i < segments; ++i) {
        BulgeShape shape;
        if (bulgeShape(vertices[i], vertices[(i + 1) % count], tessellation, shape)) {
            starts.append(i);
            shapes.append(shape);
        }
    }
    int drawn = starts.count();
    BandEnd unjoined;
    unjoined.joined = false;
    kivoList<BandEnd> startEnds(drawn), endEnds(drawn);
    for (int j = 0; j < drawn; ++j) {
        startEnds.append(unjoined);
        endEnds.append(unjoined);
    }
    int joins = closed ? drawn : drawn - 1;
    for (int j = 0; j < joins && drawn > 1; ++j) {
        int k = (j + 1) % drawn;
        const BulgeVertex& u = vertices[starts[j]];
        const BulgeVertex& v = vertices[starts[k]];
        const BulgeVertex& w = vertices[(starts[k] + 1) % count];
        // a segment left out between them: the bands do not meet
        if ((starts[j] + 1) % count != starts[k])
            continue;
        joinBands(u, v, w, shapes[j], shapes[k], z, thickness, endEnds[j], startEnds[k]);
    }
    for (int j = 0; j < drawn; ++j)
        addBulgeSegment(vertices[starts[j]], vertices[(starts[j] + 1) % count], shapes[j], startEnds[j], endEnds[j],
                        z, thickness, starts[j] == 0 && !closed, starts[j] == segments - 1 && !closed, bucket,
                        matrix);
}

bool hasBulge(double bulge)
{
    return bulge != 0 && std::isfinite(bulge);
}

} // namespace

bool kivoConversion::convertShownEllipse(const kivoEllipse* ellipse, const kivoTraversalState& state,
                                            kivoColorBucket* bucket)
{
    // The centre and the major axis are world (block) coordinates; the minor
    // axis runs along extrusion x major axis, so a mirrored or upright
    // ellipse turns the way CAD draws it.
    kivoVec3 normal = ellipse->extrusionDir.toFloat();
    if (normal == kivoVec3(0, 0, 1))
        return false;
    if (!(normal.normalize() > 0))
        return false;
    kivoVec3 major = ellipse->majorAxisEnd.toFloat();
    kivoVec3 across = normal.cross(major);
    double acrossLength = across.normalize();
    if (!(acrossLength > 0) || !std::isfinite(kivoToFloat(ellipse->startParam)) ||
        !std::isfinite(kivoToFloat(ellipse->endParam)))
        return false;
    float a = static_cast<float>(std::sqrt(static_cast<double>(major.dot(major))));
    float b = a * kivoToFloat(ellipse->ratio);
    tessellateEllipse(ellipse, state, bucket, ellipse->center.toFloat(), major, across * b, a, b);
    return true;
}

bool kivoConversion::convertShownLWPolyline(const kivoLWPolyline* polyline, const kivoTraversalState& state,
                                               kivoColorBucket* bucket)
{
    int n = polyline->xCoords && polyline->yCoords ? polyline->filledVertices() : 0;
    if (n < 2 || !polyline->bulges)
        return false;
    bool closed = (polyline->flags & kivoLWPolyline::LWPOLYLINE_CLOSED) != 0;
    bool bulged = false;
    for (int i = 0; i < (closed ? n : n - 1); ++i)
        bulged = bulged || hasBulge(kivoToFloat(polyline->bulges[i]));
    if (!bulged)
        return false;

    kivoList<BulgeVertex> vertices(n);
    for (int i = 0; i < n; ++i) {
        BulgeVertex v;
        v.x = kivoToFloat(polyline->xCoords[i]);
        v.y = kivoToFloat(polyline->yCoords[i]);
        v.bulge = kivoToFloat(polyline->bulges[i]);
        v.startWidth = kivoToFloat(polyline->startWidths ? polyline->startWidths[i] : polyline->constantWidth);
        v.endWidth = kivoToFloat(polyline->endWidths ? polyline->endWidths[i] : polyline->constantWidth);
        vertices.append(v);
    }
    kivoMatrix4 matrix;
    wideSegmentMatrix(state, *polyline, matrix);
    double z = std::isfinite(polyline->elevation) ? kivoToFloat(polyline->elevation) : 0.0;
    addBulgeChain(vertices.items(), n, closed, z, kivoToFloat(polyline->thickness), tessellationAt(state),
                  bucket, &matrix);
    return true;
}

bool kivoConversion::convertShown2DPolyline(const kivoPolyline* polyline, const kivoTraversalState& state,
                                               kivoColorBucket* bucket)
{
    if (polyline->flags & (kivoPolyline::POLYLINE_MESH | kivoPolyline::POLYLINE_POLYFACE | kivoPolyline::POLYLINE_3D))
        return false;
    int n = polyline->numCoordVertices;
    if (n < 2)
        return false;
    bool closed = (polyline->flags & kivoPolyline::POLYLINE_CLOSED) != 0;

    // the widths default to the POLYLINE's own 40 and 41
    kivoValue value;
    double defaultStart = polyline->findRecord(40, value, 0) ? kivoToFloat(value.doubleValue) : 0;
    double defaultEnd = polyline->findRecord(41, value, 0) ? kivoToFloat(value.doubleValue) : 0;
    kivoList<BulgeVertex> vertices(n);
    bool bulged = false;
    for (int i = 0; i < n; ++i) {
        const kivoVertex* vertex = polyline->coordVertices[i];
        BulgeVertex v;
        v.x = kivoToFloat(vertex->coords.x);
        v.y = kivoToFloat(vertex->coords.y);
        v.bulge = vertex->findRecord(42, value, 0) ? kivoToFloat(value.doubleValue) : 0;
        v.startWidth = vertex->findRecord(40, value, 0) ? kivoToFloat(value.doubleValue) : defaultStart;
        v.endWidth = vertex->findRecord(41, value, 0) ? kivoToFloat(value.doubleValue) : defaultEnd;
        if (i < n - 1 || closed)
            bulged = bulged || hasBulge(v.bulge);
        vertices.append(v);
    }
    if (!bulged)
        return false;
    bucket->setFilled(fillMode);
    kivoMatrix4 matrix;
    wideSegmentMatrix(state, *polyline, matrix);
    addBulgeChain(vertices.items(), n, closed, kivoToFloat(polyline->elevation.z), kivoToFloat(polyline->thickness),
                  tessellationAt(state), bucket, &matrix);
    // the conversion walks every vertex, as the classic one does
    budget.chargeVisits(static_cast<long long>(polyline->numCoordVertices) + polyline->numFaceRecords);
    return true;
}
