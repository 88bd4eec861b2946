// kivoFaceEntity and its three classes: the four-cornered entities 3DFACE,
// SOLID and TRACE. The base holds the corners (10-13, 20-23, 30-33) and tells
// callers thickness, extrusion and corner order without knowing the class.
// A face whose corner 3 equals corner 2 is a triangle.
#ifndef KIVO_FACE_ENTITY_H
#define KIVO_FACE_ENTITY_H

#include <cstdint>

#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

class kivoFaceEntity : public kivoEntity {
public:
    kivoFaceEntity();
    // True for KIVO_FACE_ENTITY_ID, otherwise as kivoEntity.
    bool isKindOf(int id) const override;
    // Faces (1): corners 0, 1, then 2 (triangle) or 2, 3 (3, 2 when swapped).
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    virtual double faceThickness() const { return 0; }
    virtual void faceExtrusionDir(kivoVec3d& out) const { out = kivoVec3d(0, 0, 1); }
    // True when a quadrilateral's outline runs 0, 1, 3, 2 (SOLID, TRACE).
    virtual bool cornersSwapped() const { return false; }

    void getCorners(kivoVec3d& c0, kivoVec3d& c1, kivoVec3d& c2, kivoVec3d& c3) const;

    kivoVec3d coords[4]; // corner i: 10+i, 20+i, 30+i; (0, 0, 0)
};

// The four corners' groups, for the classes' group maps.
template <class Self, class Map>
bool mapCorners(Self& self, Map& map)
{
    return map.point(10, self.coords[0]) ||
           map.point(11, self.coords[1]) ||
           map.point(12, self.coords[2]) ||
           map.point(13, self.coords[3]);
}

class kivo3DFace : public kivoMapped<kivo3DFace, kivoFaceEntity> {
public:
    kivo3DFace() : flags(0) {}
    int classId() const override { return KIVO_3DFACE_ID; }
    const char* entityName() const override { return "3DFACE"; }
    void print() const override;

    // The groups, in write order.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return mapCorners(self, map) ||
               map.optionalInt16(70, self.flags);
    }

    int16_t flags; // 70, edge visibility as read; 0
};

class kivoSolid : public kivoMapped<kivoSolid, kivoFaceEntity> {
public:
    kivoSolid() : extrusionDir(0, 0, 1), thickness(0) {}
    int classId() const override { return KIVO_SOLID_ID; }
    const char* entityName() const override { return "SOLID"; }
    double faceThickness() const override { return thickness; }
    void faceExtrusionDir(kivoVec3d& out) const override { out = extrusionDir; }
    bool cornersSwapped() const override { return true; }

    // The groups, in write order: the corners, then thickness and extrusion
    // as the planar entities write them.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return mapCorners(self, map) ||
               mapExtrusion(self, map);
    }

    kivoVec3d extrusionDir; // 210, 220, 230; (0, 0, 1)
    double thickness;       // 39; 0
};

// A TRACE is a SOLID under another name (its group map is SOLID's).
class kivoTrace : public kivoMapped<kivoTrace, kivoSolid> {
public:
    int classId() const override { return KIVO_TRACE_ID; }
    const char* entityName() const override { return "TRACE"; }
};

#endif
