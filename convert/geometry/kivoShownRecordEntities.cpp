// The -a conversion of LEADER as its line strip and of MESH as the faces of
// its level 0 vertices (the cage CAD smooths by its subdivision level).
#include "convert/walk/kivoConversion.h"

#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoLeader.h"
#include "entities/kivoMesh.h"

void kivoConversion::convertShownLeader(const kivoLeader* leader, const kivoTraversalState& state,
                                           kivoColorBucket* bucket)
{
    // the vertices (world coordinates) in their order
    kivoList<kivoVec3> vertices(16);
    leader->vertices(vertices);
    for (int i = 1; i < vertices.count(); ++i)
        bucket->addLine(vertices[i - 1], vertices[i], &state.matrix);
}

void kivoConversion::convertShownMesh(const kivoMesh* mesh, const kivoTraversalState& state,
                                         kivoColorBucket* bucket)
{
    kivoList<kivoVec3> vertices(16);
    kivoList<int> faces(64);
    mesh->cage(vertices, faces);
    // each face its corner count, then the corners' vertex indices
    const int MAX_CORNERS = 64;
    int corners[MAX_CORNERS];
    for (int i = 0; i < faces.count();) {
        int count = faces[i++];
        int k = 0;
        bool valid = count >= 3;
        for (int j = 0; j < count; ++j, ++i) {
            int index = faces[i];
            valid = valid && index >= 0 && index < vertices.count() && k < MAX_CORNERS;
            if (valid)
                corners[k++] = index;
        }
        if (!valid)
            continue;
        // triangles and quadrilaterals as they are, larger faces as fans
        if (k == 4) {
            bucket->addQuad(vertices[corners[0]], vertices[corners[1]], vertices[corners[2]], vertices[corners[3]],
                            &state.matrix);
            continue;
        }
        for (int j = 1; j + 1 < k; ++j)
            bucket->addTriangle(vertices[corners[0]], vertices[corners[j]], vertices[corners[j + 1]], &state.matrix);
    }
}
