// The -a conversion of curves the classic output draws in another place or
// straight: an ELLIPSE in the plane of its extrusion, and the bulges of
// LWPOLYLINE and 2D POLYLINE as arcs (bands where the polyline is wide), at
// any elevation, the closing segment of a closed two-vertex polyline too.
// Entities without either are left to the classic routines.
#include "convert/kivoVrmlConverter.h"

#include <cmath>

#include "convert/kivoColorBucket.h"
#include "convert/linesegment.h"
#include "entities/kivoCircle.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoPolyline.h"
#include "io/kivoValue.h"

namespace {

const double PI = 3.14159265358979323846;

// The most segments one arc of a bulge is drawn with, as for every curve.
const int MAX_ARC_SEGMENTS = 1 << 18;

// One vertex of a 2D polyline in its object coordinates: the segment that
// starts here has the bulge and the widths.
struct BulgeVertex {
    double x, y;
    double bulge;       // 42: tan of a quarter of the included angle; positive counterclockwise
    double startWidth;  // 40
    double endWidth;    // 41
};

// Steps for an arc of radius r through angle sweep: numSubdivisions per
// full turn, or so that no chord lies farther than maxError from the arc
// (a fortieth of the radius when maxError is not below it).
int arcSteps(double r, double sweep, float maxError, int numSubdivisions)
{
    // bulges are held as floats: a quarter turn from tan(pi / 8) comes out
    // a few parts in ten million above a quarter, and takes a quarter's steps
    const double SLACK = 1e-5;
    double turns = std::fabs(sweep) / (2 * PI);
    double steps;
    if (numSubdivisions > 0) {
        steps = std::ceil(numSubdivisions * turns - SLACK);
    } else {
        double h = maxError;
        if (!(h > 0) || h >= r)
            h = r / 40;
        double half = std::acos(1 - h / r);
        steps = half > 0 ? std::ceil(std::fabs(sweep) / (2 * half) - SLACK) : MAX_ARC_SEGMENTS;
    }
    if (!(steps >= 1))
        return 1;
    return steps < MAX_ARC_SEGMENTS ? static_cast<int>(steps) : MAX_ARC_SEGMENTS;
}

// Draws the segment from v to w at height z: a straight one, or the arc of
// v's bulge, as a line chain, an upright band (thickness), a band of
// varying width, or a box. The ends of the chain (first, last) get caps.
void addBulgeSegment(const BulgeVertex& v, const BulgeVertex& w, double z, float thickness, bool first,
                     bool last, float maxError, int numSubdivisions, kivoColorBucket* bucket,
                     const kivoMatrix4* matrix)
{
    double dx = w.x - v.x, dy = w.y - v.y;
    double length = std::hypot(dx, dy);
    if (!(length > 0))
        return;
    bool curved = v.bulge != 0 && std::isfinite(v.bulge);
    double theta = curved ? 4 * std::atan(v.bulge) : 0;
    double cx = 0, cy = 0, radius = 0, a0 = 0;
    int steps = 1;
    if (curved) {
        // the centre lies off the chord's midpoint, to the left for a
        // positive bulge below a half circle
        double offset = length / 2 * (1 - v.bulge * v.bulge) / (2 * v.bulge);
        cx = (v.x + w.x) / 2 - dy / length * offset;
        cy = (v.y + w.y) / 2 + dx / length * offset;
        radius = std::hypot(v.x - cx, v.y - cy);
        a0 = std::atan2(v.y - cy, v.x - cx);
        steps = arcSteps(radius, theta, maxError, numSubdivisions);
    }

    // the centre line and the direction across it at each step; the band's
    // left side lies along +across
    bool wide = v.startWidth > 0 || v.endWidth > 0;
    kivoVec3 up(0, 0, thickness);
    kivoVec3 previousLeft, previousRight, previousCentre;
    for (int k = 0; k <= steps; ++k) {
        double t = static_cast<double>(k) / steps;
        double px, py, ax, ay;
        if (k == 0) {
            px = v.x;
            py = v.y;
        } else if (k == steps) {
            px = w.x;
            py = w.y;
        } else if (curved) {
            double a = a0 + t * theta;
            px = cx + radius * std::cos(a);
            py = cy + radius * std::sin(a);
        } else {
            px = v.x + t * dx;
            py = v.y + t * dy;
        }
        if (curved) {
            // towards the centre on a counterclockwise arc, away on a clockwise one
            ax = (cx - px) / radius;
            ay = (cy - py) / radius;
            if (theta < 0) {
                ax = -ax;
                ay = -ay;
            }
        } else {
            ax = -dy / length;
            ay = dx / length;
        }
        double half = (v.startWidth + t * (v.endWidth - v.startWidth)) / 2;
        kivoVec3 centre(static_cast<float>(px), static_cast<float>(py), static_cast<float>(z));
        kivoVec3 left(static_cast<float>(px + ax * half), static_cast<float>(py + ay * half), static_cast<float>(z));
        kivoVec3 right(static_cast<float>(px - ax * half), static_cast<float>(py - ay * half), static_cast<float>(z));
        if (wide && thickness != 0 && ((k == 0 && first) || (k == steps && last)))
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

// Draws the chain of count vertices, closed back to the first when closed.
void addBulgeChain(const BulgeVertex* vertices, int count, bool closed, double z, float thickness, float maxError,
                   int numSubdivisions, kivoColorBucket* bucket, const kivoMatrix4* matrix)
{
    int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i)
        addBulgeSegment(vertices[i], vertices[(i + 1) % count], z, thickness, i == 0 && !closed,
                        i == segments - 1 && !closed, maxError, numSubdivisions, bucket, matrix);
}

bool hasBulge(double bulge)
{
    return bulge != 0 && std::isfinite(bulge);
}

} // namespace

bool kivoVrmlConverter::convertShownEllipse(const kivoEllipse* ellipse, const kivoTraversalState& state,
                                            kivoColorBucket* bucket)
{
    // The centre and the major axis are world (block) coordinates; the minor
    // axis runs along extrusion x major axis, so a mirrored or upright
    // ellipse turns the way CAD draws it.
    if (!ellipse->hasExtrusion())
        return false;
    kivoVec3 normal = ellipse->extrusionDir;
    if (!(normal.normalize() > 0))
        return false;
    kivoVec3 major = ellipse->majorAxisEnd;
    kivoVec3 across = normal.cross(major);
    double acrossLength = across.normalize();
    if (!(acrossLength > 0) || !std::isfinite(ellipse->startParam) || !std::isfinite(ellipse->endParam))
        return false;
    float a = static_cast<float>(std::sqrt(static_cast<double>(major.dot(major))));
    float b = a * ellipse->ratio;
    tessellateEllipse(ellipse, state, bucket, ellipse->center, major, across * b, a, b);
    return true;
}

bool kivoVrmlConverter::convertShownLWPolyline(const kivoLWPolyline* polyline, const kivoTraversalState& state,
                                               kivoColorBucket* bucket)
{
    int n = polyline->xCoords && polyline->yCoords ? polyline->filledVertices() : 0;
    if (n < 2 || !polyline->bulges)
        return false;
    bool closed = (polyline->flags & 1) != 0;
    bool bulged = false;
    for (int i = 0; i < (closed ? n : n - 1); ++i)
        bulged = bulged || hasBulge(polyline->bulges[i]);
    if (!bulged)
        return false;

    kivoList<BulgeVertex> vertices(n);
    for (int i = 0; i < n; ++i) {
        BulgeVertex v;
        v.x = polyline->xCoords[i];
        v.y = polyline->yCoords[i];
        v.bulge = polyline->bulges[i];
        v.startWidth = polyline->startWidths ? polyline->startWidths[i] : polyline->constantWidth;
        v.endWidth = polyline->endWidths ? polyline->endWidths[i] : polyline->constantWidth;
        vertices.append(v);
    }
    kivoMatrix4 matrix;
    wideSegmentMatrix(state, *polyline, matrix);
    double z = std::isfinite(polyline->elevation) ? polyline->elevation : 0.0;
    addBulgeChain(vertices.items(), n, closed, z, polyline->thickness, maxError, numSubdivisions, bucket, &matrix);
    return true;
}

bool kivoVrmlConverter::convertShown2DPolyline(const kivoPolyline* polyline, const kivoTraversalState& state,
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
    double defaultStart = polyline->findRecord(40, value, 0) ? value.doubleValue : 0;
    double defaultEnd = polyline->findRecord(41, value, 0) ? value.doubleValue : 0;
    kivoList<BulgeVertex> vertices(n);
    bool bulged = false;
    for (int i = 0; i < n; ++i) {
        const kivoVertex* vertex = polyline->coordVertices[i];
        BulgeVertex v;
        v.x = vertex->coords.x;
        v.y = vertex->coords.y;
        v.bulge = vertex->findRecord(42, value, 0) ? value.doubleValue : 0;
        v.startWidth = vertex->findRecord(40, value, 0) ? value.doubleValue : defaultStart;
        v.endWidth = vertex->findRecord(41, value, 0) ? value.doubleValue : defaultEnd;
        if (i < n - 1 || closed)
            bulged = bulged || hasBulge(v.bulge);
        vertices.append(v);
    }
    if (!bulged)
        return false;
    bucket->setFilled(fillMode);
    kivoMatrix4 matrix;
    wideSegmentMatrix(state, *polyline, matrix);
    addBulgeChain(vertices.items(), n, closed, polyline->elevation.z, polyline->thickness, maxError, numSubdivisions,
                  bucket, &matrix);
    // the conversion walks every vertex, as the classic one does
    walked += static_cast<long long>(polyline->numCoordVertices) + polyline->numFaceRecords;
    return true;
}
