// kivoFaceEntity, kivo3DFace, kivoSolid and kivoTrace: the four corners
// handed to the converter as one outline; their groups are the classes'
// group maps (kivoFaceEntity.h).
#include "entities/kivoFaceEntity.h"

#include "base/kivoDiagnostics.h"

// ---- the shared corners

kivoFaceEntity::kivoFaceEntity()
{
    // kivoVec3 starts at (0, 0, 0): a corner missing from the file stays there
}

bool kivoFaceEntity::isKindOf(int id) const
{
    return id == KIVO_FACE_ENTITY_ID || kivoEntity::isKindOf(id);
}

int kivoFaceEntity::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                                    kivoVec3& extrusion, float& thickness) const
{
    vertices.clear();
    indices.clear();
    vertices.append(coords[0].toFloat());
    vertices.append(coords[1].toFloat());
    // corners compared as the floats they are drawn as
    if (coords[3].toFloat() == coords[2].toFloat()) {
        vertices.append(coords[2].toFloat());
    } else if (cornersSwapped()) {
        // SOLID and TRACE store their corners crossed: the outline is 0, 1, 3, 2
        vertices.append(coords[3].toFloat());
        vertices.append(coords[2].toFloat());
    } else {
        vertices.append(coords[2].toFloat());
        vertices.append(coords[3].toFloat());
    }
    thickness = kivoToFloat(faceThickness());
    kivoVec3d direction;
    faceExtrusionDir(direction);
    extrusion = direction.toFloat();
    return GEOMETRY_FACES;
}

void kivoFaceEntity::getCorners(kivoVec3d& c0, kivoVec3d& c1, kivoVec3d& c2, kivoVec3d& c3) const
{
    c0 = coords[0];
    c1 = coords[1];
    c2 = coords[2];
    c3 = coords[3];
}

// ---- 3DFACE

void kivo3DFace::print() const
{
    kivoDiagnostics::print("3DFACE:\n");
    int corners = coords[3] == coords[2] ? 3 : 4;
    for (int i = 0; i < corners; ++i)
        kivoDiagnostics::print("coord: %f %f %f\n", coords[i].x, coords[i].y, coords[i].z);
}
