// kivoLWPolyline (LWPOLYLINE): a whole 2D polyline in one entity. The vertex
// values (10, 20, 40, 41, 42) live in parallel double arrays that grow as the
// values arrive, never beyond the declared count (90), so memory follows the
// file's real size rather than the count it claims.
#ifndef KIVO_LWPOLYLINE_H
#define KIVO_LWPOLYLINE_H

#include <cstdint>

#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoGroupMap.h"

class kivoLWPolyline : public kivoMapped<kivoLWPolyline, kivoExtrusionEntity> {
public:
    kivoLWPolyline();
    // Frees the arrays (heap entities only).
    ~kivoLWPolyline() override;
    int classId() const override { return KIVO_LWPOLYLINE_ID; }
    // 38, 43, 70, 90: the members; 10, 20, 40, 41, 42: entry index of their
    // array, false when it is absent or index is not a vertex the file gave.
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    // The common groups, 90 (the declared count), 70/38/43 when not 0, the
    // extrusion, the stored records, then the vertices the file gave.
    // Nothing for a DELETED polyline.
    bool write(kivoWriter& writer) const override;
    // The scalar members through the group map; the vertex values, one group
    // per vertex into growing arrays, here. Vertex values print "LWPOLYLINE shouldn't have any vertices, but still
    // found one!\n", "too many vertices in LWPOLYLINE!\n" or "illegal data
    // found in LWPOLYLINE.\n" when dropped.
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "LWPOLYLINE"; }
    // Arrays sized to the vertices the file gave, not to the declared count.
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    void print() const override;
    // Line strip (2) of (x, y, elevation) per vertex given, the first again when closed.
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;

    // The number of vertices the file gave (those the arrays hold): at most
    // numVertices. Arrays set by program code (capacity 0) count as holding
    // numVertices entries.
    int filledVertices() const;

    // The groups of the polyline itself, in write order; the vertex values
    // (10, 20, 40, 41, 42) are the class's own, written after the stored records.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return map.int32(90, self.numVertices) ||
               map.optionalInt16(70, self.flags) ||
               map.optionalReal(38, self.elevation) ||
               map.optionalReal(43, self.constantWidth) ||
               mapExtrusion(self, map);
    }

    // Bit of flags: the last vertex joins the first.
    static constexpr int LWPOLYLINE_CLOSED = 1;

    double constantWidth; // 43; 0
    double elevation;     // 38: z of every vertex; 0
    int16_t flags;        // 70: LWPOLYLINE_CLOSED; 0
    int32_t numVertices;  // 90, as declared
    int32_t fillIndex;    // vertex being filled while reading (32-bit: no overflow past 32767)
    int16_t fillMask;     // values given for it: 1 x, 2 y, 4 start width, 8 end width, 16 bulge
    double* xCoords;      // 10
    double* yCoords;      // 20
    double* startWidths;  // 40, or null (absent when constantWidth was not 0)
    double* endWidths;    // 41, or null
    double* bulges;       // 42
    int32_t capacity;     // entries the arrays have room for (<= numVertices)
    kivoArena* arena;     // where the arrays come from, or null

private:
    // One vertex value (10, 20, 40, 41, 42): creates the arrays at the first
    // one, starts the next vertex when the value's bit is already in
    // fillMask, and drops the value with a message where it has no place.
    bool takeVertexValue(int groupCode, double value, kivoArena* valueArena);
    // Room for at least needed entries (needed <= numVertices), doubling;
    // new entries are 0. False when the arena is exhausted.
    bool reserve(int32_t needed);

    int32_t filledCount; // vertices holding a value from the file
};

#endif
