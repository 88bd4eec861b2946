// kivoFaceEntity and its three classes: the four-cornered entities 3DFACE,
// SOLID and TRACE. The base holds the corners (10-13, 20-23, 30-33) and tells
// callers thickness, extrusion and corner order without knowing the class.
// A face whose corner 3 equals corner 2 is a triangle.
#ifndef KIVO_FACE_ENTITY_H
#define KIVO_FACE_ENTITY_H

#include <cstdint>

#include "entities/kivoEntity.h"

class kivoFaceEntity : public kivoEntity {
public:
    kivoFaceEntity();
    // True for 19, otherwise as kivoEntity.
    bool isKindOf(int id) const override;
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    // Faces (1): corners 0, 1, then 2 (triangle) or 2, 3 (3, 2 when swapped).
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    virtual float faceThickness() const { return 0; }
    virtual void faceExtrusionDir(kivoVec3& out) const { out = kivoVec3(0, 0, 1); }
    // True when a quadrilateral's outline runs 0, 1, 3, 2 (SOLID, TRACE).
    virtual bool cornersSwapped() const { return false; }

    void getCorners(kivoVec3& c0, kivoVec3& c1, kivoVec3& c2, kivoVec3& c3) const;

    kivoVec3 coords[4]; // corner i: 10+i, 20+i, 30+i; (0, 0, 0)

protected:
    void copyCorners(const kivoFaceEntity& source);
};

class kivo3DFace : public kivoFaceEntity {
public:
    kivo3DFace() : flags(0) {}
    int classId() const override { return KIVO_3DFACE_ID; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    bool write(kivoWriter& writer) const override;
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "3DFACE"; }
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    void print() const override;

    int16_t flags; // 70, edge visibility as read; 0
};

class kivoSolid : public kivoFaceEntity {
public:
    kivoSolid() : extrusionDir(0, 0, 1), thickness(0) {}
    int classId() const override { return KIVO_SOLID_ID; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    bool write(kivoWriter& writer) const override;
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "SOLID"; }
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    float faceThickness() const override { return thickness; }
    void faceExtrusionDir(kivoVec3& out) const override { out = extrusionDir; }
    bool cornersSwapped() const override { return true; }

    kivoVec3 extrusionDir; // 210, 220, 230; (0, 0, 1)
    float thickness;       // 39; 0
};

// A TRACE is a SOLID under another name.
class kivoTrace : public kivoSolid {
public:
    int classId() const override { return KIVO_TRACE_ID; }
    const char* entityName() const override { return "TRACE"; }
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
};

#endif
