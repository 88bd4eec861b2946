// kivoLine and kivoPoint: what the two draw (a two-point strip, one point);
// their groups are their group maps (kivoLine.h).
#include "entities/kivoLine.h"

#include "base/kivoDiagnostics.h"

// ---- LINE

void kivoLine::print() const
{
    kivoDiagnostics::print("LINE:\n");
    for (const kivoVec3& point : coords)
        kivoDiagnostics::print("coord: %f %f %f\n", point.x, point.y, point.z);
}

int kivoLine::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                              kivoVec3& extrusion, float& outThickness) const
{
    (void)indices;
    extrusion = extrusionDir;
    outThickness = thickness;
    vertices.append(coords[0]);
    vertices.append(coords[1]);
    return GEOMETRY_LINE_STRIP;
}

// ---- POINT

int kivoPoint::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                               kivoVec3& extrusion, float& outThickness) const
{
    (void)indices;
    extrusion = extrusionDir;
    outThickness = thickness;
    vertices.append(coords);
    return GEOMETRY_POINT;
}
