// kivoFaceEntity, kivo3DFace, kivoSolid and kivoTrace: four corners read
// from 10-13/20-23/30-33, written back after the common groups, copied
// between drawings and handed to the converter as one outline.
#include "entities/kivoFaceEntity.h"

#include "base/kivoDiagnostics.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"

namespace {


// The corner component a group code names (corner code % 10, axis
// code / 10 - 1), or null for any code outside 10-13, 20-23, 30-33.
template <class Vec>
auto cornerComponent(Vec* corners, int groupCode) -> decltype(&corners->x)
{
    int corner = groupCode % 10;
    int axis = groupCode / 10 - 1;
    if (groupCode < 10 || groupCode > 33 || corner > 3)
        return nullptr;
    Vec& point = corners[corner];
    return axis == 0 ? &point.x : (axis == 1 ? &point.y : &point.z);
}

bool isUnitZ(const kivoVec3& direction)
{
    // exact: a NaN component counts as a direction of its own
    return direction.x == 0 && direction.y == 0 && direction.z == 1;
}

// Copies the entity part into copy (already holding the corners); a heap
// copy that cannot take it is destroyed, an arena copy is left to the arena.
kivoEntity* finishCopy(const kivoFaceEntity& source, kivoFaceEntity* copy, kivoDrawing* targetDrawing)
{
    if (!source.copyEntityData(copy, targetDrawing)) {
        destroyEntity(copy, targetDrawing->arena());
        return nullptr;
    }
    return copy;
}

kivoEntity* finishSolidCopy(const kivoSolid& source, kivoSolid* copy, kivoDrawing* targetDrawing)
{
    copy->thickness = source.thickness;
    copy->extrusionDir = source.extrusionDir;
    return finishCopy(source, copy, targetDrawing);
}

} // namespace

// ---- the shared corners

kivoFaceEntity::kivoFaceEntity()
{
    // kivoVec3 starts at (0, 0, 0): a corner missing from the file stays there
}

bool kivoFaceEntity::isKindOf(int id) const
{
    return id == KIVO_FACE_ENTITY_ID || kivoEntity::isKindOf(id);
}

bool kivoFaceEntity::findRecord(int groupCode, kivoValue& out, int index) const
{
    const float* member = cornerComponent(coords, groupCode);
    if (member == nullptr)
        return kivoEntity::findRecord(groupCode, out, index);
    out.doubleValue = *member;
    return true;
}

bool kivoFaceEntity::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    float* member = cornerComponent(coords, groupCode);
    if (member == nullptr)
        return kivoEntity::takeRecord(groupCode, value, arena);
    *member = value.doubleValue;
    return true;
}

int kivoFaceEntity::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                                    kivoVec3& extrusion, float& thickness) const
{
    vertices.clear();
    indices.clear();
    vertices.append(coords[0]);
    vertices.append(coords[1]);
    if (coords[3] == coords[2]) {
        vertices.append(coords[2]);
    } else if (cornersSwapped()) {
        // SOLID and TRACE store their corners crossed: the outline is 0, 1, 3, 2
        vertices.append(coords[3]);
        vertices.append(coords[2]);
    } else {
        vertices.append(coords[2]);
        vertices.append(coords[3]);
    }
    thickness = faceThickness();
    faceExtrusionDir(extrusion);
    return GEOMETRY_FACES;
}

void kivoFaceEntity::getCorners(kivoVec3& c0, kivoVec3& c1, kivoVec3& c2, kivoVec3& c3) const
{
    c0 = coords[0];
    c1 = coords[1];
    c2 = coords[2];
    c3 = coords[3];
}

void kivoFaceEntity::copyCorners(const kivoFaceEntity& source)
{
    for (int i = 0; i < 4; ++i)
        coords[i] = source.coords[i];
}

// ---- 3DFACE

bool kivo3DFace::findRecord(int groupCode, kivoValue& out, int index) const
{
    if (groupCode != 70)
        return kivoFaceEntity::findRecord(groupCode, out, index);
    out.int16Value = flags;
    return true;
}

bool kivo3DFace::write(kivoWriter& writer) const
{
    if (isDeleted())
        return true;
    // only the stored records decide the result
    writeEntityData(writer);
    for (int i = 0; i < 4; ++i)
        writePoint(writer, 10 + i, coords[i]);
    if (flags != 0) {
        writer.writeGroupCode(70);
        writer.writeInt16(flags);
    }
    return kivoEntity::write(writer);
}

bool kivo3DFace::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    if (groupCode != 70)
        return kivoFaceEntity::takeRecord(groupCode, value, arena);
    flags = value.int16Value;
    return true;
}

kivoEntity* kivo3DFace::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivo3DFace* copy = new (targetDrawing->arena()) kivo3DFace();
    if (copy == nullptr)
        return nullptr;
    copy->copyCorners(*this);
    copy->flags = flags;
    return finishCopy(*this, copy, targetDrawing);
}

void kivo3DFace::print() const
{
    kivoDiagnostics::print("3DFACE:\n");
    int corners = coords[3] == coords[2] ? 3 : 4;
    for (int i = 0; i < corners; ++i)
        kivoDiagnostics::print("coord: %f %f %f\n", coords[i].x, coords[i].y, coords[i].z);
}

// ---- SOLID and TRACE

bool kivoSolid::findRecord(int groupCode, kivoValue& out, int index) const
{
    switch (groupCode) {
    case 39: out.doubleValue = thickness; return true;
    case 210: out.doubleValue = extrusionDir.x; return true;
    case 220: out.doubleValue = extrusionDir.y; return true;
    case 230: out.doubleValue = extrusionDir.z; return true;
    default: return kivoFaceEntity::findRecord(groupCode, out, index);
    }
}

bool kivoSolid::write(kivoWriter& writer) const
{
    if (isDeleted())
        return true;
    // only the stored records decide the result
    writeEntityData(writer);
    for (int i = 0; i < 4; ++i)
        writePoint(writer, 10 + i, coords[i]);
    if (thickness != 0) {
        writer.writeGroupCode(39);
        writer.writeDouble(thickness);
    }
    if (!isUnitZ(extrusionDir))
        writePoint(writer, 210, extrusionDir);
    return kivoEntity::write(writer);
}

bool kivoSolid::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    switch (groupCode) {
    case 39: thickness = value.doubleValue; return true;
    case 210: extrusionDir.x = value.doubleValue; return true;
    case 220: extrusionDir.y = value.doubleValue; return true;
    case 230: extrusionDir.z = value.doubleValue; return true;
    default: return kivoFaceEntity::takeRecord(groupCode, value, arena);
    }
}

kivoEntity* kivoSolid::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoSolid* copy = new (targetDrawing->arena()) kivoSolid();
    if (copy == nullptr)
        return nullptr;
    copy->copyCorners(*this);
    return finishSolidCopy(*this, copy, targetDrawing);
}

kivoEntity* kivoTrace::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoTrace* copy = new (targetDrawing->arena()) kivoTrace();
    if (copy == nullptr)
        return nullptr;
    copy->copyCorners(*this);
    return finishSolidCopy(*this, copy, targetDrawing);
}
