// kivoLine and kivoPoint: the members read from 10/20/30 (and 11/21/31 for
// the line's end), written back after the common groups, copied between
// drawings and handed to the converter as a two-point strip or one point.
#include "entities/kivoLine.h"

#include "base/kivoDiagnostics.h"
#include "entities/kivoPointGroups.h"

// ---- LINE

const float* kivoLine::realMember(int groupCode) const
{
    const float* member = pointComponent(coords[0], groupCode, 10);
    return member ? member : pointComponent(coords[1], groupCode, 11);
}

bool kivoLine::findRecord(int groupCode, kivoValue& out, int index) const
{
    return deliverReal(realMember(groupCode), out) || kivoExtrusionEntity::findRecord(groupCode, out, index);
}

bool kivoLine::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    // realMember names a member of this object, which is not const here.
    return storeReal(const_cast<float*>(realMember(groupCode)), value) ||
           kivoExtrusionEntity::takeRecord(groupCode, value, arena);
}

bool kivoLine::write(kivoWriter& writer) const
{
    if (isDeleted())
        return true;
    writeEntityData(writer);
    writePointGroups(writer, 10, coords[0]);
    writePointGroups(writer, 11, coords[1]);
    bool extrusionWritten = writeExtrusionData(writer);
    bool recordsWritten = kivoEntity::write(writer);
    return extrusionWritten && recordsWritten;
}

kivoEntity* kivoLine::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoLine* copy = cloneExtrusionShell(*this, targetDrawing);
    if (copy) {
        copy->coords[0] = coords[0];
        copy->coords[1] = coords[1];
    }
    return copy;
}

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

const float* kivoPoint::realMember(int groupCode) const
{
    return pointComponent(coords, groupCode, 10);
}

bool kivoPoint::findRecord(int groupCode, kivoValue& out, int index) const
{
    return deliverReal(realMember(groupCode), out) || kivoExtrusionEntity::findRecord(groupCode, out, index);
}

bool kivoPoint::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    // realMember names a member of this object, which is not const here.
    return storeReal(const_cast<float*>(realMember(groupCode)), value) ||
           kivoExtrusionEntity::takeRecord(groupCode, value, arena);
}

bool kivoPoint::write(kivoWriter& writer) const
{
    if (isDeleted())
        return true;
    writeEntityData(writer);
    writePointGroups(writer, 10, coords);
    bool extrusionWritten = writeExtrusionData(writer);
    bool recordsWritten = kivoEntity::write(writer);
    return extrusionWritten && recordsWritten;
}

kivoEntity* kivoPoint::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoPoint* copy = cloneExtrusionShell(*this, targetDrawing);
    if (copy)
        copy->coords = coords;
    return copy;
}

int kivoPoint::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                               kivoVec3& extrusion, float& outThickness) const
{
    (void)indices;
    extrusion = extrusionDir;
    outThickness = thickness;
    vertices.append(coords);
    return GEOMETRY_POINT;
}
