// kivoVec3d: a point or direction of the drawing model, three doubles, as
// DXF stores them. The output geometry stays in kivoVec3 floats: toFloat()
// is the one narrowing from the model to it, made where a member is read.
#ifndef KIVO_VEC3D_H
#define KIVO_VEC3D_H

#include "base/kivoVec3.h"

// A point or direction of three doubles.
struct kivoVec3d {
    double x, y, z;

    kivoVec3d() : x(0), y(0), z(0) {}
    kivoVec3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    // The float point exactly (every float is a double).
    explicit kivoVec3d(const kivoVec3& p) : x(p.x), y(p.y), z(p.z) {}

    // Each component as kivoToFloat narrows it: the float point the classic
    // conversion computes with.
    kivoVec3 toFloat() const { return kivoVec3(kivoToFloat(x), kivoToFloat(y), kivoToFloat(z)); }

    // Exact component comparison (NaN equals nothing, -0 equals +0).
    bool operator==(const kivoVec3d& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const kivoVec3d& o) const { return !(*this == o); }
};

#endif
