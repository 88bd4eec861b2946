// kivoMesh (MESH): a subdivision mesh, its level 0 vertices (the cage CAD
// smooths by its subdivision level) and faces of any corner count. Both
// lists repeat their groups and stay stored records, written back as read.
#ifndef KIVO_MESH_H
#define KIVO_MESH_H

#include "base/kivoList.h"
#include "base/kivoVec3.h"
#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

class kivoMesh : public kivoRecordMapped<kivoMesh> {
public:
    int classId() const override { return KIVO_MESH_ID; }
    const char* entityName() const override { return "MESH"; }

    // The cage: vertices gets the vertex list that follows the vertex count
    // (92): the points 10, 20, 30 in a row (the z 0 where absent). faces
    // gets the face list that follows its size (93), as stored: each face
    // its corner count (90), then as many vertex indices (90); a face cut
    // short by the end of the list is left out. Both lists are appended to;
    // they stay as they are without a 92, faces without a 93 after it.
    void cage(kivoList<kivoVec3>& vertices, kivoList<int>& faces) const;
};

#endif
