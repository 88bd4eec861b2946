// kivoLeader (LEADER): the line from a note to what it points at, its
// vertices in world coordinates. The vertices repeat one group (10) and
// stay stored records, written back as read.
#ifndef KIVO_LEADER_H
#define KIVO_LEADER_H

#include "base/kivoList.h"
#include "base/kivoVec3.h"
#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

class kivoLeader : public kivoRecordMapped<kivoLeader> {
public:
    int classId() const override { return KIVO_LEADER_ID; }
    const char* entityName() const override { return "LEADER"; }

    // Appends the vertices (10, 20, 30, the z 0 where absent) in their
    // order; a 10 without its 20 right behind it is no vertex.
    void vertices(kivoList<kivoVec3>& out) const;
};

#endif
