// kivoLocalOrigin: how -a keeps the detail of a drawing far from 0 (a site
// plan in UTM coordinates): a round world point near the centre of the
// drawing, which the scene's coordinates are relative to, and copies of
// its entities moved by the opposite of that point in double before the
// float geometry is computed from them.
#ifndef KIVO_LOCAL_ORIGIN_H
#define KIVO_LOCAL_ORIGIN_H

#include "base/kivoVec3d.h"

class kivoDrawing;
class kivoEntity;

namespace kivoLocalOrigin {

// The origin of drawing's scene, from the box of the first point (group
// 10/20/30) of every entity of ENTITIES and of every POLYLINE vertex (x
// and y only of a vertex and of a point without 30; not the POLYLINE's or
// a HATCH's point, which is their elevation). (0, 0, 0) when
// the box's centre lies below NEAR on every axis or within twice the box's
// size of 0 (a float then holds the drawing as well as a shift would), or
// when the box is not finite or its centre beyond FAR. Otherwise each
// axis's centre rounded to a multiple of the largest power of ten not above
// the box's size (1 for a box smaller than that), 0 on an axis whose centre
// lies below NEAR.
kivoVec3d of(kivoDrawing& drawing);
const double NEAR = 1e4;
const double FAR = 1e15;

// Moves entity by offset (world coordinates; points in object coordinates
// by offset as the entity's extrusion turns it), the way -a draws it:
// LINE, POINT, CIRCLE, ARC, ELLIPSE, TEXT, 3DFACE, SOLID, TRACE,
// LWPOLYLINE, POLYLINE with its vertices, SPLINE, INSERT (its insertion
// point: the block follows), ATTRIB (its stored groups 10 and 11) and the
// stored points (group 10) of MTEXT, LEADER and MESH. False, entity
// unchanged, for the other kinds (HATCH, DIMENSION, ...: points whose
// meaning differs group by group) and for an elevation (38) that the
// offset would have to move.
bool move(kivoEntity* entity, const kivoVec3d& offset);

} // namespace kivoLocalOrigin

#endif
