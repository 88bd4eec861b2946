// kivoExtrusionEntity: thickness (39) and extrusion direction (210/220/230)
// of the planar entities, and arbitraryAxis, which turns the direction into
// the matrix from the entity's object coordinates to world coordinates.
#include "entities/kivoExtrusionEntity.h"

#include <cmath>

#include "io/kivoWriter.h"

bool kivoExtrusionEntity::isKindOf(int id) const
{
    return id == KIVO_EXTRUSION_ENTITY_ID || kivoEntity::isKindOf(id);
}

bool kivoExtrusionEntity::findRecord(int groupCode, kivoValue& out, int index) const
{
    switch (groupCode) {
    case 39: out.doubleValue = thickness; return true;
    case 210: out.doubleValue = extrusionDir.x; return true;
    case 220: out.doubleValue = extrusionDir.y; return true;
    case 230: out.doubleValue = extrusionDir.z; return true;
    default: return kivoEntity::findRecord(groupCode, out, index);
    }
}

bool kivoExtrusionEntity::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    switch (groupCode) {
    case 39: thickness = value.doubleValue; return true;
    case 210: extrusionDir.x = value.doubleValue; return true;
    case 220: extrusionDir.y = value.doubleValue; return true;
    case 230: extrusionDir.z = value.doubleValue; return true;
    default: return kivoEntity::takeRecord(groupCode, value, arena);
    }
}

void kivoExtrusionEntity::copyExtrusionData(kivoExtrusionEntity* target) const
{
    target->extrusionDir = extrusionDir;
    target->thickness = thickness;
}

bool kivoExtrusionEntity::writeExtrusionData(kivoWriter& writer) const
{
    if (thickness != 0) {
        writer.writeGroupCode(39);
        writer.writeFloat(thickness);
    }
    if (hasExtrusion()) {
        writer.writeGroupCode(210);
        writer.writeFloat(extrusionDir.x);
        writer.writeGroupCode(220);
        writer.writeFloat(extrusionDir.y);
        writer.writeGroupCode(230);
        writer.writeFloat(extrusionDir.z);
    }
    return true;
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
