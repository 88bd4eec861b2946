// kivoPolyline (POLYLINE) and kivoVertex (VERTEX): a polyline is one POLYLINE
// entity followed by VERTEX entities and a SEQEND. The polyline reads its
// vertices itself and sorts them into coordinate vertices, polyface face
// records and spline frame vertices. One entity kind covers 2D and 3D
// polylines, polygon meshes and polyface meshes, chosen by its flags.
#ifndef KIVO_POLYLINE_H
#define KIVO_POLYLINE_H

#include <cstdint>

#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoGroupMap.h"

class kivoVertex : public kivoMapped<kivoVertex, kivoEntity> {
public:
    kivoVertex();
    int classId() const override { return KIVO_VERTEX_ID; }
    const char* entityName() const override { return "VERTEX"; }

    // The groups, in write order: every face index given is written back,
    // also those a face record does not use (after a 0, or on a vertex
    // whose first index is 0).
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return map.int16(70, self.flags) ||
               map.point(10, self.coords) ||
               map.optionalInt16(71, self.indices[0]) ||
               map.optionalInt16(72, self.indices[1]) ||
               map.optionalInt16(73, self.indices[2]) ||
               map.optionalInt16(74, self.indices[3]);
    }

    // For a face record (bit 128 set, bit 64 clear, first index not 0): the
    // leading non-zero indices (at most 4); 0 for every other vertex.
    int numIndices() const;
    int faceIndex(int i) const { return indices[i]; }
    bool isFrameVertex() const { return (flags & 16) != 0; }

    int16_t flags;      // 70; 0
    int16_t indices[4]; // 71, 72, 73, 74: polyface face indices; 0
    kivoVec3d coords;   // 10, 20, 30
};

class kivoPolyline : public kivoMapped<kivoPolyline, kivoExtrusionEntity> {
public:
    // Bits of flags that the system interprets.
    static constexpr int POLYLINE_CLOSED = 1;     // closed (in M for meshes)
    static constexpr int POLYLINE_3D = 8;         // 3D polyline
    static constexpr int POLYLINE_MESH = 16;      // 3D polygon mesh
    static constexpr int POLYLINE_CLOSED_N = 32;  // mesh closed in N
    static constexpr int POLYLINE_POLYFACE = 64;  // polyface mesh

    kivoPolyline();
    // Destroys seqend and every vertex (coordinate, face, frame lists).
    ~kivoPolyline() override;
    int classId() const override { return KIVO_POLYLINE_ID; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    // Own groups, then (with 66) the VERTEX entities up to SEQEND. Messages:
    // "error creating vertex\n", "error reading vertex.\n", "Error reading groupcode: %d\n".
    // A failed read destroys the vertices it created and attaches none.
    bool read(kivoReader& reader) override;
    // Nothing for a DELETED polyline. Else the common groups, 66 when it was
    // read or a vertex or SEQEND is held, 10/20/30, 70, the extrusion, 71/72
    // as the counts held (polyface) or 71-75 when not 0, the stored records;
    // with the 66 also the frame, coordinate and face vertices, then the
    // SEQEND (its own when none was read).
    bool write(kivoWriter& writer) const override;
    // 66 (vertices follow), then the group map.
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    // Also relayers every vertex (not the seqend).
    void setLayer(kivoLayer* newLayer) override;
    const char* entityName() const override { return "POLYLINE"; }
    // Copies every vertex that is not DELETED and the SEQEND; null on failure.
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    // Empties both lists. A 2D/3D polyline of two or more vertices is a line
    // strip (2), closed by its first vertex again. A polygon mesh gives quads
    // (1) once its sizes fit the vertices held; otherwise it prints "vertices
    // and faces do no add up: %d * %d + %d * %d != %d.\n" and "polyline: %d
    // %d\n" and gives nothing (0). A polyface mesh gives its faces (1), leaving
    // out DELETED ones, those with fewer than three indices and those naming
    // no coordinate vertex; nothing (0) when no face is left.
    int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                        kivoVec3& extrusion, float& thickness) const override;
    // The polyline (answer ignored), then its vertices with TRAVERSE_VERTICES.
    bool traverse(kivoTraversalState& state, traversalCallback callback, void* userData) override;

    // The groups of the polyline itself; write() puts 66 before them and
    // gives a polyface mesh the counts of what it holds as 71 and 72.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return map.point(10, self.elevation) ||
               map.int16(70, self.flags) ||
               mapExtrusion(self, map) ||
               map.optionalInt16(71, self.countM) ||
               map.optionalInt16(72, self.countN) ||
               map.optionalInt16(73, self.smoothCountM) ||
               map.optionalInt16(74, self.smoothCountN) ||
               map.optionalInt16(75, self.surfaceType);
    }

    int16_t flags;        // 70; 0
    int16_t countM;       // 71: mesh M count; polyface vertex count
    int16_t countN;       // 72: mesh N count; polyface face count
    int16_t smoothCountM; // 73
    int16_t smoothCountN; // 74
    int16_t surfaceType;  // 75
    int32_t numCoordVertices, numFaceRecords, numFrameVertices;
    kivoVertex** coordVertices; // the coordinate list
    kivoVertex** faceRecords;   // the face list
    kivoVertex** frameVertices; // the frame list
    kivoEntity* seqend;         // the SEQEND entity, or null
    kivoVec3d elevation;        // 10, 20, 30; its z is the elevation
    // Where the vertices, seqend and the three arrays come from (the drawing's
    // arena that read or cloned them), or null for the heap: arena objects are
    // never destroyed one by one.
    kivoArena* vertexArena;
};

#endif
