// kivoAcadTable: the groups that place its block, read from the stored records.
#include "entities/kivoAcadTable.h"

#include "entities/kivoDimension.h"
#include "io/kivoRecordCursor.h"

// Reads the placement of a table's block straight from the stored records at each call, keeping no
// copy in the entity.
const char* kivoAcadTable::blockName() const
{
    return storedBlockName(*this);
}

kivoVec3 kivoAcadTable::insertionPoint() const
{
    kivoVec3 point(0, 0, 0);
    kivoRecordCursor::firstPoint(*this, 10, point);
    return point;
}

kivoVec3 kivoAcadTable::horizontalDirection() const
{
    // Set beforehand because the result of firstPoint is not looked at; without a group 11 this
    // vector is returned.
    kivoVec3 direction(1, 0, 0);
    kivoRecordCursor::firstPoint(*this, 11, direction);
    return direction;
}

kivoVec3 kivoAcadTable::extrusionDirection() const
{
    kivoVec3 extrusion(0, 0, 1);
    kivoRecordCursor::firstPoint(*this, 210, extrusion);
    return extrusion;
}
