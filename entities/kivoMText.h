// kivoMText (MTEXT): a paragraph of text, its string in chunks of 250
// characters (groups 3, then the last in 1) with formatting codes inline.
// An MTEXT may end with an embedded object (101) whose groups repeat the
// entity's for programs that know it; all stay stored records, written
// back as read.
#ifndef KIVO_MTEXT_H
#define KIVO_MTEXT_H

#include "base/kivoList.h"
#include "base/kivoVec3.h"
#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

// The groups of an MTEXT that place it, with the defaults of the groups that
// are absent. An MTEXT has no object coordinates: its insertion point and
// direction are in the coordinates of its block.
struct kivoMTextGroups {
    kivoMTextGroups();
    kivoVec3 insertion;    // 10, 20, 30
    kivoVec3 xAxis;        // 11, 21, 31: direction of the lines; (0, 0, 0): from rotation
    kivoVec3 extrusion;    // 210, 220, 230; (0, 0, 1)
    double height;         // 40: height of the capitals; 1
    double referenceWidth; // 41: the width its lines are wrapped at; 0: not wrapped
    double rotation;       // 50, degrees in the plane of the extrusion; 0
    double lineSpacing;    // 44: factor of the standard spacing; 1
    int attachment;        // 71: 1 top left ... 9 bottom right, row by row; 1
};

class kivoMText : public kivoRecordMapped<kivoMText> {
public:
    int classId() const override { return KIVO_MTEXT_ID; }
    const char* entityName() const override { return "MTEXT"; }

    // The groups that place it, read up to an embedded object; the last of
    // a repeated group holds.
    kivoMTextGroups placementGroups() const;
    // Appends the string, its chunks (3 and 1) joined in their order up to
    // an embedded object, formatting codes as stored.
    void appendText(kivoList<char>& raw) const;
};

#endif
