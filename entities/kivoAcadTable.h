// kivoAcadTable (ACAD_TABLE): a table of cells whose lines and texts CAD
// draws into an anonymous block, named by group 2, placed at the table's
// insertion point and turned to its horizontal direction. Its groups
// repeat per row, column and cell, and stay stored records, written back
// as read.
#ifndef KIVO_ACAD_TABLE_H
#define KIVO_ACAD_TABLE_H

#include "base/kivoVec3.h"
#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

class kivoAcadTable : public kivoRecordMapped<kivoAcadTable> {
public:
    int classId() const override { return KIVO_ACAD_TABLE_ID; }
    const char* entityName() const override { return "ACAD_TABLE"; }

    // The name of the block that holds the drawn table (the first group 2);
    // null without one.
    const char* blockName() const;
    // The insertion point (10, 20, 30, object coordinates); the origin
    // without one.
    kivoVec3 insertionPoint() const;
    // The direction of the rows (11, 21, 31, object coordinates); (1, 0, 0)
    // without one.
    kivoVec3 horizontalDirection() const;
    // The extrusion direction (210, 220, 230); (0, 0, 1) without one.
    kivoVec3 extrusionDirection() const;
};

#endif
