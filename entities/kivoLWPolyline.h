// kivoLWPolyline (LWPOLYLINE): a whole 2D polyline in one entity. The vertex
// values (10, 20, 40, 41, 42) live in parallel float arrays that grow as the
// values arrive, never beyond the declared count (90), so memory follows the
// file's real size rather than the count it claims.
#ifndef KIVO_LWPOLYLINE_H
#define KIVO_LWPOLYLINE_H

#include <cstdint>

#include "entities/kivoExtrusionEntity.h"

class kivoLWPolyline : public kivoExtrusionEntity {
public:
    kivoLWPolyline();
    // Frees the arrays (heap entities only).
    ~kivoLWPolyline() override;
    int classId() const override { return 31; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    bool write(kivoWriter& writer) const override;
    int recordCount() const override;
    // Vertex values print "LWPOLYLINE shouldn't have any vertices, but still
    // found one!\n", "too many vertices in LWPOLYLINE!\n" or "illegal data
    // found in LWPOLYLINE.\n" when dropped.
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "LWPOLYLINE"; }
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    void print() const override;
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    // The number of vertices the file gave (those the arrays hold):
    // at most numVertices.
    int filledVertices() const;

    float constantWidth; // 43; 0
    float elevation;     // 38: z of every vertex; 0
    int16_t flags;       // 70: bit 1 closed
    int32_t numVertices; // 90, as declared
    int32_t fillIndex;   // vertex being filled while reading (32-bit: no overflow past 32767)
    int16_t fillMask;    // values given for it: 1 x, 2 y, 4 start width, 8 end width, 16 bulge
    float* xCoords;      // 10
    float* yCoords;      // 20
    float* startWidths;  // 40, or null (absent when constantWidth was not 0)
    float* endWidths;    // 41, or null
    float* bulges;       // 42
    int32_t capacity;    // entries the arrays have room for (<= numVertices)
    kivoArena* arena;    // where the arrays come from, or null
};

#endif
