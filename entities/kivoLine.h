// kivoLine (LINE) and kivoPoint (POINT): the two simplest planar entities.
// Each writes the common groups, its coordinates (all three, always), the
// extrusion and the stored records; a DELETED one writes nothing.
#ifndef KIVO_LINE_H
#define KIVO_LINE_H

#include "entities/kivoExtrusionEntity.h"

class kivoLine : public kivoExtrusionEntity {
public:
    int classId() const override { return KIVO_LINE_ID; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    bool write(kivoWriter& writer) const override;
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "LINE"; }
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    void print() const override;
    // Line strip (2): start, end.
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    kivoVec3 coords[2]; // start 10/20/30, end 11/21/31

private:
    // The member (or point component) a group code names, or null.
    const float* realMember(int groupCode) const;
};

class kivoPoint : public kivoExtrusionEntity {
public:
    int classId() const override { return KIVO_POINT_ID; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    bool write(kivoWriter& writer) const override;
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "POINT"; }
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    // Single point (3).
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    kivoVec3 coords; // 10, 20, 30

private:
    // The member (or point component) a group code names, or null.
    const float* realMember(int groupCode) const;
};

#endif
