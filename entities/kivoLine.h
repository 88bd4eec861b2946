// kivoLine (LINE) and kivoPoint (POINT): the two simplest planar entities.
// Each writes the common groups, its coordinates (all three, always), the
// extrusion and the stored records; a DELETED one writes nothing.
#ifndef KIVO_LINE_H
#define KIVO_LINE_H

#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoGroupMap.h"

class kivoLine : public kivoMapped<kivoLine, kivoExtrusionEntity> {
public:
    int classId() const override { return KIVO_LINE_ID; }
    const char* entityName() const override { return "LINE"; }
    void print() const override;
    // Line strip (2): start, end.
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    // The groups, in write order.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return map.point(10, self.coords[0]) ||
               map.point(11, self.coords[1]) ||
               mapExtrusion(self, map);
    }

    kivoVec3d coords[2]; // start 10/20/30, end 11/21/31
};

class kivoPoint : public kivoMapped<kivoPoint, kivoExtrusionEntity> {
public:
    int classId() const override { return KIVO_POINT_ID; }
    const char* entityName() const override { return "POINT"; }
    // Single point (3).
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    // The groups, in write order.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return map.point(10, self.coords) ||
               mapExtrusion(self, map);
    }

    kivoVec3d coords; // 10, 20, 30
};

#endif
