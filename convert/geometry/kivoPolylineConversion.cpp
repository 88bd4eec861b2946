// POLYLINE conversion: one entity kind, four shapes chosen by its flags:
// polygon meshes (grids of quadrilaterals), polyface meshes (faces that index
// shared vertices), 3D polylines (line chains in space) and 2D polylines
// (wide segments and bulge arcs in the polyline's plane).
#include "convert/walk/kivoConversion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/kivoDiagnostics.h"
#include "base/kivoMath.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/geometry/kivoTessellation.h"
#include "convert/geometry/kivoWideSegment.h"
#include "entities/kivoCircle.h"
#include "entities/kivoPolyline.h"

namespace {

using kivoMath::PI;

// Whether a mesh of m by n control vertices plus an sm by sn surface grid
// uses exactly vertexCount vertices. Negative sizes never fit, and the
// products are formed in 64 bits, so a fitting mesh indexes only vertices
// that exist.
bool meshFits(long long m, long long n, long long sm, long long sn, long long vertexCount)
{
    if (m < 0 || n < 0 || sm < 0 || sn < 0)
        return false;
    return m * n + sm * sn == vertexCount;
}

// The quadrilaterals of a rows by columns vertex grid that starts at
// vertices[offset], closed back to row 0 and column 0 by the two flags.
void addMeshGrid(kivoVertex* const* vertices, int offset, int rows, int columns, bool closedM, bool closedN,
                 kivoColorBucket* bucket, const kivoMatrix4* matrix)
{
    int rowCount = closedM ? rows : rows - 1;
    int columnCount = closedN ? columns : columns - 1;
    for (int i = 0; i < rowCount; ++i) {
        int i2 = i + 1 == rows ? 0 : i + 1;
        for (int j = 0; j < columnCount; ++j) {
            int j2 = j + 1 == columns ? 0 : j + 1;
            bucket->addQuad(vertices[offset + i * columns + j]->coords.toFloat(),
                            vertices[offset + i * columns + j2]->coords.toFloat(),
                            vertices[offset + i2 * columns + j2]->coords.toFloat(),
                            vertices[offset + i2 * columns + j]->coords.toFloat(), matrix);
        }
    }
}

// The start width (40) or end width (41) of the segment that starts at
// vertex: its own stored value, else the polyline's default, else 0.
float segmentWidth(const kivoPolyline* polyline, const kivoVertex* vertex, int groupCode)
{
    kivoValue value;
    if (vertex->findRecord(groupCode, value, 0) || polyline->findRecord(groupCode, value, 0))
        return kivoToFloat(value.doubleValue);
    return 0;
}

// How far the point of a circle at angle degrees misses the vertex p.
double arcPointMiss(const kivoVec3& center, float radius, float degrees, const kivoVec3& p)
{
    double a = static_cast<double>(degrees) * PI / 180;
    return std::hypot(center.x + radius * std::cos(a) - p.x, center.y + radius * std::sin(a) - p.y);
}

} // namespace

void kivoConversion::convertPolyline(const kivoPolyline* polyline, const kivoTraversalState& state,
                                        kivoColorBucket* bucket)
{
    if (polyline->flags & kivoPolyline::POLYLINE_MESH) {
        convertPolygonMesh(polyline, state, bucket);
        return;
    }
    if (!(polyline->flags & (kivoPolyline::POLYLINE_POLYFACE | kivoPolyline::POLYLINE_3D))) {
        convert2DPolyline(polyline, state, bucket);
        return;
    }

    // polyface meshes and 3D polylines are in the coordinates of the block
    kivoMatrix4 matrix;
    state.getMatrix(matrix);
    int vertexCount = polyline->numCoordVertices;

    if (polyline->flags & kivoPolyline::POLYLINE_POLYFACE) {
        // Each face record draws in its own colour. A record with fewer than
        // three indices, or one that names no existing vertex, is skipped.
        for (int f = 0; f < polyline->numFaceRecords; ++f) {
            const kivoVertex* face = polyline->faceRecords[f];
            int k = face->numIndices();
            if (k < 3 || k > 4)
                continue;
            kivoVec3 corners[4];
            bool valid = true;
            for (int j = 0; j < k && valid; ++j) {
                // a negative index marks an invisible edge and names the same vertex
                int index = std::abs(static_cast<int>(face->faceIndex(j)));
                valid = index >= 1 && index <= vertexCount;
                if (valid)
                    corners[j] = polyline->coordVertices[index - 1]->coords.toFloat();
            }
            if (!valid)
                continue;
            kivoColorBucket* faceBucket = bucketFor(face);
            if (k == 3)
                faceBucket->addTriangle(corners[0], corners[1], corners[2], &matrix);
            else
                faceBucket->addQuad(corners[0], corners[1], corners[2], corners[3], &matrix);
        }
        return;
    }

    // 3D polyline: one line per segment, in the colour of its start vertex
    if (vertexCount <= 0)
        return;
    int segments = (polyline->flags & kivoPolyline::POLYLINE_CLOSED) ? vertexCount : vertexCount - 1;
    for (int i = 0; i < segments; ++i) {
        const kivoVertex* from = polyline->coordVertices[i];
        const kivoVertex* to = polyline->coordVertices[i + 1 == vertexCount ? 0 : i + 1];
        bucketFor(from)->addLine(from->coords.toFloat(), to->coords.toFloat(), &matrix);
    }
}

void kivoConversion::convertPolygonMesh(const kivoPolyline* polyline, const kivoTraversalState& state,
                                           kivoColorBucket* bucket)
{
    kivoMatrix4 matrix;
    state.getMatrix(matrix);

    int m = polyline->countM, n = polyline->countN;
    int vertexCount = polyline->numCoordVertices;
    int sm = 0, sn = 0;
    if (polyline->surfaceType != 0 && polyline->smoothCountM != 0 && polyline->smoothCountN != 0) {
        sm = polyline->smoothCountM;
        sn = polyline->smoothCountN;
    }

    // fit the declared grid sizes to the vertices the file gave: as they
    // stand, one control row short, without the surface grid, or the
    // surface grid alone; negative sizes never fit
    bool fits = m >= 0 && n >= 0 && sm >= 0 && sn >= 0;
    if (fits && !meshFits(m, n, sm, sn, vertexCount)) {
        if (meshFits(m - 1, n, sm, sn, vertexCount))
            m = m - 1;
        else if (meshFits(m, n, 0, 0, vertexCount))
            sm = sn = 0;
        else if (meshFits(0, 0, sm, sn, vertexCount))
            m = n = 0;
        else
            fits = false;
    }
    if (!fits) {
        kivoDiagnostics::print("Error: Unable to find polymesh dimensions.\n");
        return;
    }

    // the control grid follows the surface grid's vertices in the list
    bool closedM = (polyline->flags & kivoPolyline::POLYLINE_CLOSED) != 0;
    bool closedN = (polyline->flags & kivoPolyline::POLYLINE_CLOSED_N) != 0;
    addMeshGrid(polyline->coordVertices, sm * sn, m, n, closedM, closedN, bucket, &matrix);
    addMeshGrid(polyline->coordVertices, 0, sm, sn, closedM, closedN, bucket, &matrix);
}

kivoWideSegment kivoConversion::vertexSegment(const kivoPolyline* polyline, const kivoVertex* v,
                                                 const kivoVertex* w) const
{
    // the vertices' own z is ignored: a 2D polyline lies at its elevation
    float z = kivoToFloat(polyline->elevation.z);
    const kivoVec3 from = v->coords.toFloat(), to = w->coords.toFloat();
    kivoWideSegment segment;
    segment.init(kivoVec3(from.x, from.y, z), kivoVec3(to.x, to.y, z), segmentWidth(polyline, v, 40),
                 segmentWidth(polyline, v, 41), kivoToFloat(polyline->thickness));
    return segment;
}

// The segment from r to t as the arc of bulge b (the tangent of a quarter of
// the included angle; positive turns counter-clockwise from r to t), drawn
// thin in the colour of r by the ARC routine. False, drawing nothing, when
// the arc cannot be resolved in float: for a bulge so small that its centre
// lies very far away, the angles of r and t round so coarsely that the arc
// would miss its own ends by more than it departs from the chord, or sweep
// a whole turn of that huge circle.
static bool addBulgeArc(kivoConversion& converter, const kivoPolyline* polyline, const kivoVertex* r,
                        const kivoVertex* t, float b, const kivoTraversalState& state)
{
    const kivoVec3 rc = r->coords.toFloat(), tc = t->coords.toFloat();
    kivoTessellation::PolylineBulgeArc shape = kivoTessellation::polylineBulgeArc(rc, tc, b);
    float theta = shape.theta;
    float length = shape.length;
    float sagitta = shape.sagitta;
    float radius = shape.radius;
    kivoVec3 center = shape.center;

    float angleR = static_cast<float>(std::atan2(static_cast<double>(rc.y - center.y),
                                                 static_cast<double>(rc.x - center.x)));
    float angleT = static_cast<float>(std::atan2(static_cast<double>(tc.y - center.y),
                                                 static_cast<double>(tc.x - center.x)));
    float from, to;
    if (b < 0) {
        // clockwise from r to t: drawn counter-clockwise from t to r
        if (angleT > angleR)
            angleT = static_cast<float>(angleT - 2 * PI);
        from = angleT;
        to = angleR;
        radius = std::fabs(radius);
    } else {
        if (angleR > angleT)
            angleT = static_cast<float>(angleT + 2 * PI);
        from = angleR;
        to = angleT;
    }

    float start = static_cast<float>(from * 180.0 / PI);
    float end = static_cast<float>(to * 180.0 / PI);

    // the sweep the ARC routine will draw (equal angles make a full turn)
    // must be the included angle, not a whole turn away from it
    double sweep = static_cast<double>(end) - static_cast<double>(start);
    while (sweep < 0)
        sweep += 360;
    if (sweep == 0)
        sweep = 360;
    if (std::fabs(sweep - std::fabs(static_cast<double>(theta)) * 180 / PI) > 180)
        return false;
    // where the ARC routine will put the ends, against the vertices: a miss
    // beyond the arc's height over the chord (or beyond the chord's length,
    // for arcs higher than that) is no arc through them
    const kivoVertex* first = b < 0 ? t : r;
    const kivoVertex* last = b < 0 ? r : t;
    double tolerance = std::fmin(std::fabs(static_cast<double>(sagitta)), static_cast<double>(length));
    if (!(arcPointMiss(center, radius, start, first->coords.toFloat()) <= tolerance) ||
        !(arcPointMiss(center, radius, end, last->coords.toFloat()) <= tolerance))
        return false;

    kivoArc arc;
    arc.setLayer(r->layer);
    arc.colorNumber = r->colorNumber;
    arc.extrusionDir = polyline->extrusionDir;
    arc.center = kivoVec3d(center);
    arc.radius = radius;
    arc.start = start;
    arc.end = end;
    arc.thickness = 0;
    converter.convertArc(&arc, state, converter.bucketFor(r));
    return true;
}

void kivoConversion::convert2DPolyline(const kivoPolyline* polyline, const kivoTraversalState& state,
                                          kivoColorBucket* bucket)
{
    bucket->setFilled(fillMode);
    int c = polyline->numCoordVertices;
    if (c <= 0)
        return;

    // the vertices are in the object coordinates of the extrusion direction
    kivoMatrix4 matrix;
    wideSegmentMatrix(state, *polyline, matrix);
    float z = kivoToFloat(polyline->elevation.z);

    // a closed flag on one or two vertices is ignored
    bool closed = c > 2 && (polyline->flags & kivoPolyline::POLYLINE_CLOSED);
    int segments = closed ? c : c - 1;
    if (segments <= 0)
        return;

    kivoVertex* const* vertices = polyline->coordVertices;
    kivoWideSegment previous, current, following;
    for (int j = 0; j < segments; ++j) {
        const kivoVertex* r = vertices[j];
        const kivoVertex* t = vertices[(j + 1) % c];
        if (j == 0) {
            current = vertexSegment(polyline, r, t);
            if (closed)
                previous = vertexSegment(polyline, vertices[c - 1], r);
        }
        following = vertexSegment(polyline, t, vertices[(j + 2) % c]);

        // bulges apply only at elevation 0; a bulge that is not a finite
        // number, or whose arc cannot be resolved, leaves the segment straight
        kivoValue bulge;
        bool arc = z == 0 && r->findRecord(42, bulge, 0);
        float bulgeValue = arc ? kivoToFloat(bulge.doubleValue) : 0;
        arc = arc && bulgeValue != 0 && std::isfinite(bulgeValue) &&
              addBulgeArc(*this, polyline, r, t, bulgeValue, state);
        if (!arc) {
            current.emit(j > 0 || closed ? &previous : nullptr, j < segments - 1 ? &following : nullptr,
                         *bucketFor(r), &matrix);
        }
        previous = current;
        current = following;
    }
}
