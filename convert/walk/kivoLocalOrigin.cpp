// kivoLocalOrigin: the origin of a far drawing's scene and the moves that
// bring its entities near it.
#include "convert/walk/kivoLocalOrigin.h"

#include <cmath>

#include "base/kivoBounds.h"
#include "entities/kivoCircle.h"
#include "entities/kivoFaceEntity.h"
#include "entities/kivoHatch.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoLine.h"
#include "entities/kivoPolyline.h"
#include "entities/kivoSpline.h"
#include "entities/kivoText.h"
#include "io/kivoRecord.h"
#include "io/kivoValue.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoInsert.h"
#include "model/kivoTraversalState.h"

namespace {

// The x and y axes of the object coordinates of extrusion n, as
// arbitraryAxis gives them (the z axis being the direction as given).
void objectAxes(const kivoVec3d& n, kivoVec3d& ax, kivoVec3d& ay)
{
    ax = std::fabs(n.x) < 1.0 / 64.0 && std::fabs(n.y) < 1.0 / 64.0 ? kivoVec3d(n.z, 0, -n.x) : kivoVec3d(-n.y, n.x, 0);
    double length = std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z);
    ax = kivoVec3d(ax.x / length, ax.y / length, ax.z / length);
    ay = kivoVec3d(n.y * ax.z - n.z * ax.y, n.z * ax.x - n.x * ax.z, n.x * ax.y - n.y * ax.x);
    length = std::sqrt(ay.x * ay.x + ay.y * ay.y + ay.z * ay.z);
    ay = kivoVec3d(ay.x / length, ay.y / length, ay.z / length);
}

// offset in the object coordinates of extrusion: the components along its
// axes.
kivoVec3d objectOffset(const kivoVec3d& n, const kivoVec3d& d)
{
    if (n == kivoVec3d(0, 0, 1))
        return d;
    kivoVec3d ax, ay;
    objectAxes(n, ax, ay);
    double nn = n.x * n.x + n.y * n.y + n.z * n.z;
    return kivoVec3d(ax.x * d.x + ax.y * d.y + ax.z * d.z, ay.x * d.x + ay.y * d.y + ay.z * d.z,
                     (n.x * d.x + n.y * d.y + n.z * d.z) / nn);
}

// The world vector of o, given in the object coordinates of extrusion n.
kivoVec3d worldOffset(const kivoVec3d& n, const kivoVec3d& o)
{
    if (n == kivoVec3d(0, 0, 1))
        return o;
    kivoVec3d ax, ay;
    objectAxes(n, ax, ay);
    return kivoVec3d(ax.x * o.x + ay.x * o.y + n.x * o.z, ax.y * o.x + ay.y * o.y + n.y * o.z,
                     ax.z * o.x + ay.z * o.y + n.z * o.z);
}

// The extrusion direction of an entity that keeps it as stored groups.
kivoVec3d storedExtrusion(const kivoEntity* entity)
{
    kivoVec3d n(0, 0, 1);
    kivoValue value;
    if (entity->findRecord(210, value, 0))
        n.x = value.doubleValue;
    if (entity->findRecord(220, value, 0))
        n.y = value.doubleValue;
    if (entity->findRecord(230, value, 0))
        n.z = value.doubleValue;
    return n;
}

// The first point of entity as the box takes it: the axes it gives (x, y
// and z; x and y of a VERTEX, whose z in a 2D polyline is not where it
// lies, of a LWPOLYLINE and of a point without z, whose z is an
// elevation), 0 for none. A point in object coordinates comes with their
// extrusion in n, left (0, 0, 1) for a world point.
int firstPoint(const kivoEntity* entity, double* point, kivoVec3d& n)
{
    // the common kinds read from their members: a lookup each would cost a
    // few per cent of an -a run of a LINE drawing
    const kivoVec3d* member = nullptr;
    int axes = 3;
    switch (entity->classId()) {
    case KIVO_POLYLINE_ID:
    case KIVO_HATCH_ID:
        // their 10/20/30 is their elevation, at x = y = 0: the vertices
        // (visited too) and the boundary are where they lie
        return 0;
    case KIVO_LINE_ID: member = &static_cast<const kivoLine*>(entity)->coords[0]; break;
    case KIVO_3DFACE_ID: member = &static_cast<const kivoFaceEntity*>(entity)->coords[0]; break;
    case KIVO_SOLID_ID:
    case KIVO_TRACE_ID:
        member = &static_cast<const kivoFaceEntity*>(entity)->coords[0];
        static_cast<const kivoFaceEntity*>(entity)->faceExtrusionDir(n);
        break;
    case KIVO_CIRCLE_ID:
        member = &static_cast<const kivoCircle*>(entity)->center;
        n = static_cast<const kivoCircle*>(entity)->extrusionDir;
        break;
    case KIVO_ARC_ID:
        member = &static_cast<const kivoArc*>(entity)->center;
        n = static_cast<const kivoArc*>(entity)->extrusionDir;
        break;
    case KIVO_TEXT_ID:
        member = &static_cast<const kivoText*>(entity)->origin;
        n = static_cast<const kivoText*>(entity)->extrusionDir;
        break;
    case KIVO_INSERT_ID:
        member = &static_cast<const kivoInsert*>(entity)->insertionPoint;
        n = static_cast<const kivoInsert*>(entity)->extrusionDir;
        break;
    case KIVO_LWPOLYLINE_ID: {
        const kivoLWPolyline* polyline = static_cast<const kivoLWPolyline*>(entity);
        if (!polyline->xCoords || !polyline->yCoords || polyline->filledVertices() == 0)
            return 0;
        point[0] = polyline->xCoords[0];
        point[1] = polyline->yCoords[0];
        point[2] = polyline->elevation;
        n = polyline->extrusionDir;
        return 2;
    }
    case KIVO_ATTRIB_ID:
    case KIVO_ATTDEF_ID:
    case KIVO_ACAD_TABLE_ID: n = storedExtrusion(entity); break;
    case KIVO_VERTEX_ID:
        member = &static_cast<const kivoVertex*>(entity)->coords;
        axes = 2;
        break;
    default: break;
    }
    if (member) {
        point[0] = member->x;
        point[1] = member->y;
        point[2] = member->z;
        return axes;
    }
    kivoValue value;
    for (int axis = 0; axis < 3; ++axis) {
        if (!entity->findRecord(10 + 10 * axis, value, 0))
            return axis < 2 ? 0 : 2;
        point[axis] = value.doubleValue;
    }
    return 3;
}

bool collectFirstPoint(const kivoTraversalState&, kivoEntity* entity, void* userData)
{
    kivoLocalOrigin::FirstPointBox& box = *static_cast<kivoLocalOrigin::FirstPointBox*>(userData);
    double point[3] = {0, 0, 0};
    kivoVec3d n(0, 0, 1);
    int axes = firstPoint(entity, point, n);
    if (entity->classId() == KIVO_POLYLINE_ID) {
        // the vertices that follow: those of a 2D polyline in its plane
        const kivoPolyline* polyline = static_cast<const kivoPolyline*>(entity);
        bool flat = (polyline->flags & (kivoPolyline::POLYLINE_3D | kivoPolyline::POLYLINE_MESH |
                                        kivoPolyline::POLYLINE_POLYFACE)) == 0;
        box.vertexExtrusion = flat ? polyline->extrusionDir : kivoVec3d(0, 0, 1);
        box.vertexElevation = polyline->elevation.z;
    } else if (entity->classId() == KIVO_VERTEX_ID) {
        n = box.vertexExtrusion;
        point[2] = box.vertexElevation;
    } else if (axes == 2) {
        point[2] = 0;
    }
    if (axes > 0 && !(n == kivoVec3d(0, 0, 1))) {
        // a point in object coordinates: the box takes where it lies
        kivoVec3d world = worldOffset(n, kivoVec3d(point[0], point[1], point[2]));
        point[0] = world.x;
        point[1] = world.y;
        point[2] = world.z;
    }
    for (int axis = 0; axis < axes; ++axis) {
        if (!std::isfinite(point[axis])) {
            box.finite = false;
            return true;
        }
        box.min[axis] = point[axis] < box.min[axis] ? point[axis] : box.min[axis];
        box.max[axis] = point[axis] > box.max[axis] ? point[axis] : box.max[axis];
    }
    return true;
}

void add(kivoVec3d& point, const kivoVec3d& d)
{
    point = kivoVec3d(point.x + d.x, point.y + d.y, point.z + d.z);
}

// Every stored real of the groups code, code + 10 and code + 20 (x, y and
// z of a point, however often the entity repeats it) moved by d.
void moveStoredPoints(kivoEntity* entity, int code, const kivoVec3d& d)
{
    for (int i = 0; i < entity->storedCount; ++i) {
        kivoRecord* record = entity->records[i];
        int axis = (record->groupCode - code) / 10;
        if (record->classId() != KIVO_DOUBLE || record->groupCode < code || (record->groupCode - code) % 10 != 0 ||
            axis > 2)
            continue;
        static_cast<kivoDoubleRecord*>(record)->value += axis == 0 ? d.x : axis == 1 ? d.y : d.z;
    }
}

// The first stored real of groupCode (the one findRecord gives); null
// without one.
kivoDoubleRecord* firstStored(kivoEntity* entity, int groupCode)
{
    for (int i = 0; i < entity->storedCount; ++i) {
        kivoRecord* record = entity->records[i];
        if (record->groupCode == groupCode)
            return record->classId() == KIVO_DOUBLE ? static_cast<kivoDoubleRecord*>(record) : nullptr;
    }
    return nullptr;
}

// The point of the first stored groups 10, 20 and 30 moved by d; false,
// nothing moved, without its x or y, or without its z when d has one.
bool moveFirstStoredPoint(kivoEntity* entity, const kivoVec3d& d)
{
    kivoDoubleRecord* x = firstStored(entity, 10);
    kivoDoubleRecord* y = firstStored(entity, 20);
    kivoDoubleRecord* z = firstStored(entity, 30);
    if (!x || !y || (!z && d.z != 0))
        return false;
    x->value += d.x;
    y->value += d.y;
    if (z)
        z->value += d.z;
    return true;
}

// An elevation (38) is a stored z, which the conversion puts in place of
// the z of every point: it follows the move along z.
void moveElevation(kivoEntity* entity, double dz)
{
    kivoDoubleRecord* elevation = dz != 0 ? firstStored(entity, 38) : nullptr;
    if (elevation)
        elevation->value += dz;
}

// The stored real of record index moved by d.
void moveStoredAt(kivoEntity* entity, int index, double d)
{
    kivoRecord* record = entity->records[index];
    if (record->classId() == KIVO_DOUBLE)
        static_cast<kivoDoubleRecord*>(record)->value += d;
}

// A HATCH in its plane: every point of its paths and pattern lines by the
// offset's x and y in its object coordinates, its elevation by the z.
bool moveHatch(kivoHatch* hatch, const kivoVec3d& d)
{
    kivoVec3d o = objectOffset(storedExtrusion(hatch), d);
    kivoHatchPlaces places;
    kivoHatchReader::findPlaces(*hatch, places);
    if (places.elevation < 0 && o.z != 0)
        return false;
    for (int i = 0; i < places.x.count(); ++i)
        moveStoredAt(hatch, places.x[i], o.x);
    for (int i = 0; i < places.y.count(); ++i)
        moveStoredAt(hatch, places.y[i], o.y);
    if (places.elevation >= 0)
        moveStoredAt(hatch, places.elevation, o.z);
    return true;
}

// A CIRCLE or ARC: its centre in object coordinates.
template <class Curve>
bool moveCentre(Curve* curve, const kivoVec3d& d)
{
    kivoVec3d o = objectOffset(curve->extrusionDir, d);
    moveElevation(curve, o.z);
    add(curve->center, o);
    return true;
}

void moveVertices(kivoVertex* const* vertices, int count, const kivoVec3d& d)
{
    for (int i = 0; i < count; ++i)
        add(vertices[i]->coords, d);
}

} // namespace

namespace kivoLocalOrigin {

kivoVec3d of(kivoDrawing& drawing)
{
    FirstPointBox box;
    if (kivoSection* section = drawing.findSection("ENTITIES")) {
        kivoEntitiesSection* entities = static_cast<kivoEntitiesSection*>(section);
        for (int i = 0; i < entities->entityCount(); ++i)
            box.add(entities->entityAt(i));
    }
    return box.origin();
}

FirstPointBox::FirstPointBox()
    : min{HUGE_VAL, HUGE_VAL, HUGE_VAL}, max{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, finite(true),
      vertexExtrusion(0, 0, 1), vertexElevation(0), walkState(true, false)
{
}

void FirstPointBox::add(kivoEntity* entity)
{
    kivoTraversalState state = walkState;
    entity->traverse(state, collectFirstPoint, this);
}

kivoVec3d FirstPointBox::origin() const
{
    if (!finite || !(min[0] <= max[0]))
        return kivoVec3d();
    double low[3] = {min[0], min[1], min[2]}, high[3] = {max[0], max[1], max[2]};
    if (!(low[2] <= high[2]))
        low[2] = high[2] = 0; // no point gave a z
    double centre[3], size = 0, far = 0;
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = low[axis] / 2 + high[axis] / 2;
        double extent = high[axis] - low[axis];
        size = extent > size ? extent : size;
        far = std::fabs(centre[axis]) > far ? std::fabs(centre[axis]) : far;
    }
    if (far < NEAR || far <= 2 * size || !(far < FAR))
        return kivoVec3d();
    double step = std::pow(10.0, std::floor(std::log10(size > 1 ? size : 1)));
    double origin[3];
    for (int axis = 0; axis < 3; ++axis)
        origin[axis] = std::fabs(centre[axis]) < NEAR ? 0 : std::round(centre[axis] / step) * step;
    return kivoVec3d(origin[0], origin[1], origin[2]);
}

bool move(kivoEntity* entity, const kivoVec3d& d)
{
    switch (entity->classId()) {
    case KIVO_LINE_ID: {
        kivoLine* line = static_cast<kivoLine*>(entity);
        moveElevation(entity, d.z);
        add(line->coords[0], d);
        add(line->coords[1], d);
        return true;
    }
    case KIVO_POINT_ID:
        moveElevation(entity, d.z);
        add(static_cast<kivoPoint*>(entity)->coords, d);
        return true;
    case KIVO_CIRCLE_ID:
        return moveCentre(static_cast<kivoCircle*>(entity), d);
    case KIVO_ARC_ID:
        return moveCentre(static_cast<kivoArc*>(entity), d);
    case KIVO_ELLIPSE_ID:
        moveElevation(entity, d.z);
        add(static_cast<kivoEllipse*>(entity)->center, d);
        return true;
    case KIVO_TEXT_ID: {
        kivoText* text = static_cast<kivoText*>(entity);
        kivoVec3d o = objectOffset(text->extrusionDir, d);
        add(text->origin, o);
        add(text->second, o);
        return true;
    }
    case KIVO_3DFACE_ID: {
        kivoFaceEntity* face = static_cast<kivoFaceEntity*>(entity);
        for (kivoVec3d& corner : face->coords)
            add(corner, d);
        return true;
    }
    case KIVO_SOLID_ID:
    case KIVO_TRACE_ID: {
        kivoFaceEntity* face = static_cast<kivoFaceEntity*>(entity);
        kivoVec3d direction;
        face->faceExtrusionDir(direction);
        kivoVec3d o = objectOffset(direction, d);
        moveElevation(entity, o.z);
        for (kivoVec3d& corner : face->coords)
            add(corner, o);
        return true;
    }
    case KIVO_LWPOLYLINE_ID: {
        kivoLWPolyline* polyline = static_cast<kivoLWPolyline*>(entity);
        kivoVec3d o = objectOffset(polyline->extrusionDir, d);
        int n = polyline->xCoords && polyline->yCoords ? polyline->filledVertices() : 0;
        for (int i = 0; i < n; ++i) {
            polyline->xCoords[i] += o.x;
            polyline->yCoords[i] += o.y;
        }
        polyline->elevation += o.z;
        return true;
    }
    case KIVO_POLYLINE_ID: {
        kivoPolyline* polyline = static_cast<kivoPolyline*>(entity);
        int flags = polyline->flags;
        if (flags & (kivoPolyline::POLYLINE_3D | kivoPolyline::POLYLINE_MESH | kivoPolyline::POLYLINE_POLYFACE)) {
            // the vertices are world points
            moveVertices(polyline->coordVertices, polyline->numCoordVertices, d);
            moveVertices(polyline->frameVertices, polyline->numFrameVertices, d);
            return true;
        }
        // a 2D polyline: vertices in object coordinates at its elevation
        kivoVec3d o = objectOffset(polyline->extrusionDir, d);
        moveVertices(polyline->coordVertices, polyline->numCoordVertices, kivoVec3d(o.x, o.y, 0));
        moveVertices(polyline->frameVertices, polyline->numFrameVertices, kivoVec3d(o.x, o.y, 0));
        polyline->elevation.z += o.z;
        return true;
    }
    case KIVO_SPLINE_ID: {
        kivoSpline* spline = static_cast<kivoSpline*>(entity);
        for (int i = 0; i < spline->controlPointsHeld(); ++i)
            add(spline->controlPoints[i], d);
        for (int i = 0; i < spline->fitPointsHeld(); ++i)
            add(spline->fitPoints[i], d);
        return true;
    }
    case KIVO_INSERT_ID: {
        // its attributes are handed over, and moved, on their own
        kivoInsert* insert = static_cast<kivoInsert*>(entity);
        add(insert->insertionPoint, objectOffset(insert->extrusionDir, d));
        return true;
    }
    case KIVO_ATTRIB_ID:
    case KIVO_ATTDEF_ID: {
        // insertion and alignment, in its object coordinates
        kivoVec3d o = objectOffset(storedExtrusion(entity), d);
        moveStoredPoints(entity, 10, o);
        moveStoredPoints(entity, 11, o);
        return true;
    }
    case KIVO_HELIX_ID:
    case KIVO_MLINE_ID:
        // every 10 and 11 is a world point: a HELIX's control and fit
        // points, its axis base and start point; an MLINE's start point
        // and vertices (its 12 and 13 are directions, and stay)
        moveStoredPoints(entity, 10, d);
        moveStoredPoints(entity, 11, d);
        return true;
    case KIVO_HATCH_ID:
        return moveHatch(static_cast<kivoHatch*>(entity), d);
    case KIVO_ACAD_TABLE_ID: {
        // its insertion point, in its object coordinates: the block follows
        return moveFirstStoredPoint(entity, objectOffset(storedExtrusion(entity), d));
    }
    case KIVO_XLINE_ID:
    case KIVO_RAY_ID:
        // the base point is a world point; the direction (11) stays
        return moveFirstStoredPoint(entity, d);
    case KIVO_MTEXT_ID:
    case KIVO_LEADER_ID:
    case KIVO_MESH_ID:
        // their points (MTEXT's insertion, the vertices) are world points;
        // MTEXT's 11 and LEADER's 211 are directions, and stay
        moveStoredPoints(entity, 10, d);
        return true;
    default:
        return false;
    }
}

kivoVec3d dimensionShift(const kivoEntity* dimension, const kivoVec3d& basePoint, const kivoVec3d& offset)
{
    kivoVec3d shift(offset.x - basePoint.x, offset.y - basePoint.y, offset.z - basePoint.z);
    kivoValue x, y, z;
    if (dimension->findRecord(12, x, 0) && dimension->findRecord(22, y, 0)) {
        kivoVec3d clone(x.doubleValue, y.doubleValue, dimension->findRecord(32, z, 0) ? z.doubleValue : 0);
        add(shift, worldOffset(storedExtrusion(dimension), clone));
    }
    return shift;
}

} // namespace kivoLocalOrigin
