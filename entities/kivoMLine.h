// kivoMLine (MLINE): parallel lines along a reference line, styled by the
// MLINESTYLE its name (2) picks from the OBJECTS section; each vertex gives
// each element's offset along its miter. The groups repeat per vertex and
// element and stay stored records, written back as read.
#ifndef KIVO_MLINE_H
#define KIVO_MLINE_H

#include "base/kivoList.h"
#include "base/kivoVec3.h"
#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

// One vertex of the reference line, in world coordinates (an MLINE has no
// object coordinates).
struct kivoMLineVertex {
    kivoVec3 point;  // 11, 21, 31
    kivoVec3 miter;  // 13, 23, 33: the direction along which its elements lie
    int firstOffset; // index of its first element offset in the offsets list
    int offsetCount; // element offsets it has
};

class kivoMLine : public kivoRecordMapped<kivoMLine> {
public:
    // Bits of the flags (71).
    static constexpr int CLOSED = 2;
    static constexpr int NO_START_CAPS = 4;
    static constexpr int NO_END_CAPS = 8;

    int classId() const override { return KIVO_MLINE_ID; }
    const char* entityName() const override { return "MLINE"; }

    // The name of its MLINESTYLE (2); null without one.
    const char* styleName() const;
    // The flags (71); 0 without one.
    int lineFlags() const;
    // Appends its vertices in their order to vertices, and to offsets each
    // vertex's element offsets: the first parameter (41) of each element
    // (74 counts its parameters; an element without any lies at offset 0).
    void vertices(kivoList<kivoMLineVertex>& vertices, kivoList<float>& offsets) const;
};

#endif
