// Helpers shared by the entity classes whose members are points read from
// group-code triples (1x, 2x, 3x: x, y, z) and whose copies follow one
// pattern: allocate in the target drawing, copy the entity and extrusion parts.
#ifndef KIVO_POINT_GROUPS_H
#define KIVO_POINT_GROUPS_H

#include "base/kivoVec3.h"
#include "entities/kivoExtrusionEntity.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"

// The component of point that groupCode names within the triple starting at
// firstCode (firstCode: x, + 10: y, + 20: z), or null for any other code.
template <class Vec>
auto pointComponent(Vec& point, int groupCode, int firstCode) -> decltype(&point.x)
{
    if (groupCode == firstCode)
        return &point.x;
    if (groupCode == firstCode + 10)
        return &point.y;
    if (groupCode == firstCode + 20)
        return &point.z;
    return nullptr;
}

// findRecord and takeRecord for a real member found by group code: false
// when member is null (the code is not the class's own).
inline bool deliverReal(const float* member, kivoValue& out)
{
    if (!member)
        return false;
    out.doubleValue = *member;
    return true;
}

inline bool storeReal(float* member, const kivoValue& value)
{
    if (!member)
        return false;
    *member = value.doubleValue;
    return true;
}

// The triple as three real pairs; the writes' results are not examined
// (the callers' results come from their stored records).
inline void writePointGroups(kivoWriter& writer, int firstCode, const kivoVec3& point)
{
    writer.writeGroupCode(firstCode);
    writer.writeDouble(point.x);
    writer.writeGroupCode(firstCode + 10);
    writer.writeDouble(point.y);
    writer.writeGroupCode(firstCode + 20);
    writer.writeDouble(point.z);
}

// A default-constructed T in the target drawing (its arena when it has one)
// carrying source's entity part (records, layer by name, flags, colour) and
// extrusion part; the caller copies its own members. Null when the arena is
// exhausted or the entity part cannot be copied (a heap copy is destroyed).
template <class T>
T* cloneExtrusionShell(const T& source, kivoDrawing* targetDrawing)
{
    kivoArena* targetArena = targetDrawing->arena();
    T* copy = new (targetArena) T();
    if (!copy)
        return nullptr;
    if (!source.copyEntityData(copy, targetDrawing)) {
        if (!targetArena)
            delete copy;
        return nullptr;
    }
    source.copyExtrusionData(copy);
    return copy;
}

#endif
