// kivoLocalOrigin: how -a keeps the detail of a drawing far from 0 (a site
// plan in UTM coordinates): a round world point near the centre of the
// drawing, which the scene's coordinates are relative to, and copies of
// its entities moved by the opposite of that point in double before the
// float geometry is computed from them.
#ifndef KIVO_LOCAL_ORIGIN_H
#define KIVO_LOCAL_ORIGIN_H

#include "base/kivoVec3d.h"
#include "model/kivoTraversalState.h"

class kivoDrawing;
class kivoEntity;

namespace kivoLocalOrigin {

// The origin of drawing's scene, from the box of the first point (group
// 10/20/30) of every entity of ENTITIES and of every POLYLINE vertex (x
// and y only of a vertex, of a LWPOLYLINE and of a point without 30; not
// the POLYLINE's or a HATCH's point, which is their elevation), each where
// it lies in the world: a point in object coordinates (CIRCLE, ARC, TEXT,
// INSERT, SOLID, TRACE, LWPOLYLINE, the vertices of a 2D POLYLINE, ATTRIB,
// ATTDEF, ACAD_TABLE) carried by its extrusion. (0, 0, 0) when
// the box's centre lies below NEAR on every axis or within twice the box's
// size of 0 (a float then holds the drawing as well as a shift would), or
// when the box is not finite or its centre beyond FAR. Otherwise each
// axis's centre rounded to a multiple of the largest power of ten not above
// the box's size (1 for a box smaller than that), 0 on an axis whose centre
// lies below NEAR.
kivoVec3d of(kivoDrawing& drawing);
const double NEAR = 1e4;
const double FAR = 1e15;

// The box of() takes, gathered entity by entity as a drawing's ENTITIES are
// read: the same points by the same rule, so that the origin of the
// entities added in file order is of()'s for a drawing that holds them.
class FirstPointBox {
public:
    FirstPointBox();
    // Takes the first points of entity, an entity of ENTITIES, and of what
    // it holds (a POLYLINE's vertices); a VERTEX handed over alone lies in
    // the plane of the last POLYLINE added before it.
    void add(kivoEntity* entity);
    // The origin of the entities added so far, by of()'s rule.
    kivoVec3d origin() const;

    double min[3];                // the least x, y and z of the points; HUGE_VAL before any
    double max[3];                // the greatest; -HUGE_VAL before any
    bool finite;                  // no point had an axis that is not finite
    kivoVec3d vertexExtrusion;    // the plane of the vertices that follow: the last 2D POLYLINE's extrusion,
    double vertexElevation;       // and its elevation; world points (0, 0, 1) after any other POLYLINE

private:
    // The state each entity is walked in (vertices visited, INSERTs not
    // expanded), made once: making one starts a walk, which would let the
    // conversion running meanwhile report a cut block again.
    kivoTraversalState walkState;
};

// Moves entity by offset (world coordinates; points in object coordinates
// by offset as the entity's extrusion turns it), the way -a draws it:
// LINE, POINT, CIRCLE, ARC, ELLIPSE, SOLID and TRACE with a stored
// elevation (38) too, TEXT, 3DFACE, LWPOLYLINE, POLYLINE with its
// vertices, SPLINE, INSERT (its insertion point: the block follows), ATTRIB
// and ATTDEF (their stored groups 10 and 11), the stored points (group
// 10) of MTEXT, LEADER and MESH, every 10 and 11 of HELIX and MLINE (world
// points; an MLINE's 12 and 13 are directions), the base point of XLINE
// and RAY, the insertion point of ACAD_TABLE (its block follows) and every
// point of a HATCH's paths and pattern lines with its elevation
// (kivoHatchReader::findPlaces). False, entity unchanged, for the other
// kinds (DIMENSION: dimensionShift moves its block; MULTILEADER; kinds kept
// verbatim) and for an XLINE, RAY or ACAD_TABLE
// without the x or y of its point, or without its z when offset has one,
// and a HATCH without an elevation when its plane's z would move.
bool move(kivoEntity* entity, const kivoVec3d& offset);

// The move, as one translation in double, of the points of the anonymous
// block of a DIMENSION (world points) to where the dimension draws them,
// and then by offset: its clone offset (12, 22, 32 in its object
// coordinates; none without its x or y) less basePoint, the block's.
kivoVec3d dimensionShift(const kivoEntity* dimension, const kivoVec3d& basePoint, const kivoVec3d& offset);

} // namespace kivoLocalOrigin

#endif
