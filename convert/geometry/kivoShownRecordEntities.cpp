// The -a conversion of LEADER as its line strip with its arrowhead and of
// MESH as the faces of its level 0 vertices (the cage CAD smooths by its
// subdivision level).
#include "convert/walk/kivoConversion.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoLeader.h"
#include "entities/kivoMesh.h"
#include "io/kivoRecordCursor.h"
#include "io/kivoValue.h"
#include "model/kivoDrawing.h"
#include "model/kivoTable.h"
#include "model/kivoTableEntry.h"
#include "model/kivoTablesSection.h"

namespace {

// The overrides of DIMASZ (41) and DIMSCALE (40) in the extended data of
// an entity: 1001/ACAD, 1000/DSTYLE, 1002/{, then pairs of a 1070 giving
// the variable's group code and its value, up to 1002/}.
void readStyleOverrides(const kivoEntity& entity, double& arrowSize, double& scale)
{
    kivoRecordCursor cursor(entity);
    while (!cursor.done() && !cursor.at(1001))
        cursor.skip();
    bool inStyle = false;
    while (!cursor.done()) {
        int code = cursor.code();
        if (code == 1000) {
            kivoValue v = cursor.value();
            inStyle = v.stringValue && std::strcmp(v.stringValue, "DSTYLE") == 0;
        } else if (inStyle && code == 1070) {
            int variable = cursor.takeInt(1070, 0);
            if (cursor.done() || cursor.code() == 1070 || cursor.code() == 1002)
                continue;
            double value = cursor.number();
            if (variable == 41)
                arrowSize = value;
            else if (variable == 40)
                scale = value;
        } else {
            // another application's data ends the style's
            inStyle = inStyle && code != 1001;
            cursor.skip();
        }
    }
}

} // namespace

const kivoTableEntry* kivoConversion::findTableEntry(const kivoDrawing* drawing, const char* tableName, int code,
                                                     const char* value)
{
    const kivoSection* section = drawing && value ? drawing->findSection("TABLES") : nullptr;
    if (!section || section->classId() != KIVO_TABLES_SECTION_ID)
        return nullptr;
    const kivoTablesSection* tables = static_cast<const kivoTablesSection*>(section);
    for (int t = 0; t < tables->tables.count(); ++t) {
        const kivoTable* table = tables->tables[t];
        if (!table->tableName || std::strcmp(table->tableName, tableName) != 0)
            continue;
        for (int e = 0; e < table->entries.count(); ++e) {
            kivoValue own;
            if (table->entries[e]->findRecord(code, own, 0) && own.stringValue &&
                strcasecmp(own.stringValue, value) == 0)
                return table->entries[e];
        }
    }
    return nullptr;
}

double kivoConversion::leaderArrowSize(const kivoEntity* leader) const
{
    double arrowSize = DEFAULT_ARROW_SIZE, scale = 1;
    kivoValue styleName;
    if (leader->findRecord(3, styleName, 0)) {
        if (const kivoTableEntry* style = findTableEntry(walkedDrawing, "DIMSTYLE", 2, styleName.stringValue)) {
            kivoValue v;
            if (style->findRecord(41, v, 0))
                arrowSize = v.doubleValue;
            if (style->findRecord(40, v, 0))
                scale = v.doubleValue;
        }
    }
    readStyleOverrides(*leader, arrowSize, scale);
    return arrowSize * (scale == 0 ? 1 : scale);
}

void kivoConversion::convertShownLeader(const kivoLeader* leader, const kivoTraversalState& state,
                                           kivoColorBucket* bucket)
{
    // the vertices (world coordinates) in their order
    kivoList<kivoVec3> vertices(16);
    leader->vertices(vertices);
    for (int i = 1; i < vertices.count(); ++i)
        bucket->addLine(vertices[i - 1], vertices[i], &state.matrix);

    // the arrowhead: its tip at the first vertex, pointing away from the
    // second, across in the leader's plane (its extrusion, 210)
    kivoValue arrow;
    if (vertices.count() < 2 || (leader->findRecord(71, arrow, 0) && arrow.int16Value == 0))
        return;
    kivoVec3 normal(0, 0, 1);
    kivoRecordCursor::firstPoint(*leader, 210, normal);
    addArrowhead(vertices[0], vertices[1], normal, leaderArrowSize(leader), bucket, &state.matrix);
}

void kivoConversion::addArrowhead(const kivoVec3& tip, const kivoVec3& from, const kivoVec3& normal, double size,
                                  kivoColorBucket* bucket, const kivoMatrix4* matrix)
{
    kivoVec3 along = from - tip;
    kivoVec3 across = normal.cross(along);
    if (along.normalize() == 0 || across.normalize() == 0 || !(size > 0) || !std::isfinite(size))
        return;
    float length = static_cast<float>(size);
    kivoVec3 base = tip + along * length, side = across * (length / 6);
    bucket->addTriangle(tip, base + side, base - side, matrix);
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
