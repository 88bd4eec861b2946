// kivoDimension and its kinds: the groups that place their block,
// read from the stored records.
#include "entities/kivoDimension.h"

#include "io/kivoRecordCursor.h"
#include "io/kivoValue.h"

const char* storedBlockName(const kivoEntity& entity)
{
    kivoValue name;
    // The value is looked at only when the lookup succeeds; index 0 asks for the first group 2.
    return entity.findRecord(2, name, 0) ? name.stringValue : nullptr;
}

const char* kivoDimension::blockName() const
{
    return storedBlockName(*this);
}

bool kivoDimension::cloneOffset(kivoVec3& offset) const
{
    return kivoRecordCursor::firstPoint(*this, 12, offset);
}

kivoVec3 kivoDimension::extrusionDirection() const
{
    // Set before the lookup, which leaves it unchanged when no 210 is stored, so the result below
    // can be ignored.
    kivoVec3 extrusion(0, 0, 1);
    kivoRecordCursor::firstPoint(*this, 210, extrusion);
    return extrusion;
}

kivoEntity* kivoArcDimension::clone(kivoDrawing* targetDrawing) const
{
    // A null drawing has to stop here, since finishCopy dereferences it.
    kivoArcDimension* copy = targetDrawing ? new (drawingArena(targetDrawing)) kivoArcDimension() : nullptr;
    return copy ? finishCopy(copy, targetDrawing) : nullptr;
}

kivoEntity* kivoLargeRadialDimension::clone(kivoDrawing* targetDrawing) const
{
    kivoLargeRadialDimension* copy =
        targetDrawing ? new (drawingArena(targetDrawing)) kivoLargeRadialDimension() : nullptr;
    // The class adds no members, so finishCopy has everything to copy; it destroys the copy if
    // that fails.
    return copy ? finishCopy(copy, targetDrawing) : nullptr;
}
