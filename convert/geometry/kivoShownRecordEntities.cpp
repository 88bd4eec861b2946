// The -a conversion of entity kinds the library keeps as records: LEADER as
// its line strip, MESH as the faces of its level 0 vertices (the cage CAD
// smooths by its subdivision level). Their groups are read in file order
// from the entity's stored records.
#include "convert/walk/kivoConversion.h"

#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoEntity.h"
#include "io/kivoRecord.h"
#include "io/kivoValue.h"

namespace {

// The value of the index-th stored record.
kivoValue recordValue(const kivoEntity* entity, int index)
{
    kivoValue value;
    entity->records[index]->getValue(value);
    return value;
}

// The point whose x is the stored record at index (groups x, x + 10, x + 20
// in a row, the z optional); index moves past it. False, index unmoved,
// without the y.
bool pointAt(const kivoEntity* entity, int& index, kivoVec3& point)
{
    int x = entity->records[index]->groupCode;
    if (index + 1 >= entity->storedCount || entity->records[index + 1]->groupCode != x + 10)
        return false;
    point = kivoVec3(kivoToFloat(recordValue(entity, index).doubleValue),
                     kivoToFloat(recordValue(entity, index + 1).doubleValue), 0);
    index += 2;
    if (index < entity->storedCount && entity->records[index]->groupCode == x + 20)
        point.z = kivoToFloat(recordValue(entity, index++).doubleValue);
    return true;
}

} // namespace

void kivoConversion::convertShownLeader(const kivoEntity* leader, const kivoTraversalState& state,
                                           kivoColorBucket* bucket)
{
    // the vertices (10/20/30, world coordinates) in their order
    bool started = false;
    kivoVec3 previous;
    for (int i = 0; i < leader->storedCount;) {
        kivoVec3 p;
        if (leader->records[i]->groupCode == 10 && pointAt(leader, i, p)) {
            if (started)
                bucket->addLine(previous, p, &state.matrix);
            previous = p;
            started = true;
        } else {
            ++i;
        }
    }
}

void kivoConversion::convertShownMesh(const kivoEntity* mesh, const kivoTraversalState& state,
                                         kivoColorBucket* bucket)
{
    // the vertex list after 92, the face list (90s) after 93: each face its
    // corner count, then the corners' vertex indices
    kivoList<kivoVec3> vertices(16);
    int i = 0;
    int n = mesh->storedCount;
    while (i < n && mesh->records[i]->groupCode != 92)
        ++i;
    if (i >= n)
        return;
    ++i;
    kivoVec3 p;
    while (i < n && mesh->records[i]->groupCode == 10 && pointAt(mesh, i, p))
        vertices.append(p);
    while (i < n && mesh->records[i]->groupCode != 93)
        ++i;
    if (i >= n)
        return;
    ++i;
    const int MAX_CORNERS = 64;
    int corners[MAX_CORNERS];
    while (i < n && mesh->records[i]->groupCode == 90) {
        int count = recordValue(mesh, i++).int32Value;
        int k = 0;
        bool valid = count >= 3;
        for (int j = 0; j < count && i < n && mesh->records[i]->groupCode == 90; ++j, ++i) {
            int index = recordValue(mesh, i).int32Value;
            valid = valid && index >= 0 && index < vertices.count() && k < MAX_CORNERS;
            if (valid)
                corners[k++] = index;
        }
        if (!valid || k != count)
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
