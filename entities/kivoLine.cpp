// kivoLine and kivoPoint: what the two draw (a two-point strip, one point);
// their groups are their group maps (kivoLine.h).
#include "entities/kivoLine.h"

#include "base/kivoDiagnostics.h"

// ---- LINE

void kivoLine::print() const
{
    kivoDiagnostics::print("LINE:\n");
    for (const kivoVec3d& point : coords)
        kivoDiagnostics::print("coord: %f %f %f\n", point.x, point.y, point.z);
}

int kivoLine::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                              kivoVec3& extrusion, float& outThickness) const
{
    (void)indices;
    extrusion = extrusionDir.toFloat();
    outThickness = kivoToFloat(thickness);
    vertices.append(coords[0].toFloat());
    vertices.append(coords[1].toFloat());
    return GEOMETRY_LINE_STRIP;
}

// ---- POINT

int kivoPoint::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                               kivoVec3& extrusion, float& outThickness) const
{
    (void)indices;
    extrusion = extrusionDir.toFloat();
    outThickness = kivoToFloat(thickness);
    vertices.append(coords.toFloat());
    return GEOMETRY_POINT;
}
