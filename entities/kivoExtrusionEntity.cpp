// kivoExtrusionEntity: thickness (39) and extrusion direction (210/220/230)
// of the planar entities, and arbitraryAxis, which turns the direction into
// the matrix from the entity's object coordinates to world coordinates.
#include "entities/kivoExtrusionEntity.h"

#include <cmath>

bool kivoExtrusionEntity::isKindOf(int id) const
{
    return id == KIVO_EXTRUSION_ENTITY_ID || kivoEntity::isKindOf(id);
}

bool kivoExtrusionEntity::hasExtrusion() const
{
    // An exact test: a NaN component differs.
    return !(extrusionDir.x == 0 && extrusionDir.y == 0 && extrusionDir.z == 1);
}

void arbitraryAxis(const kivoVec3& extrusion, kivoMatrix4& matrix)
{
    // Near the world Z axis the cross product with Z degenerates: use Y.
    const double limit = 1.0 / 64.0;
    kivoVec3 ax;
    if (std::fabs(static_cast<double>(extrusion.x)) < limit && std::fabs(static_cast<double>(extrusion.y)) < limit)
        ax = kivoVec3(extrusion.z, 0, -extrusion.x); // (0, 1, 0) x N
    else
        ax = kivoVec3(-extrusion.y, extrusion.x, 0); // (0, 0, 1) x N
    ax.normalize();
    kivoVec3 ay = extrusion.cross(ax);
    ay.normalize();
    matrix.setAxes(ax, ay, extrusion);
}
