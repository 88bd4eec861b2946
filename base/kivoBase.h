// The root of every model object (records, record holders, entities,
// sections, tables) with its class identifier and the allocation rule that
// chooses between the drawing's arena and the general heap.
#ifndef KIVO_BASE_H
#define KIVO_BASE_H

#include <cstddef>

#include "base/kivoMemory.h"

class kivoArena;

// The class identifiers: what classId() returns for each concrete class and
// the numbers isKindOf() also answers for its abstract bases. The records'
// numbers are their value kinds (kivoValueType, 3 to 9). Compare and
// dispatch by these names, never by the bare numbers.
enum kivoClassId {
    KIVO_BASE_ID = 1,              // kivoBase: every object is a kind of it
    KIVO_RECORD_HOLDER_ID = 10,    // kivoRecordHolder (abstract)
    KIVO_ENTITY_ID = 15,           // kivoEntity (abstract)
    KIVO_UNKNOWN_ENTITY_ID = 16,   // kivoUnknownEntity: any other entity type
    KIVO_POLYLINE_ID = 17,         // kivoPolyline
    KIVO_VERTEX_ID = 18,           // kivoVertex
    KIVO_FACE_ENTITY_ID = 19,      // kivoFaceEntity (abstract)
    KIVO_EXTRUSION_ENTITY_ID = 20, // kivoExtrusionEntity (abstract)
    KIVO_3DFACE_ID = 21,           // kivo3DFace
    KIVO_SOLID_ID = 22,            // kivoSolid
    KIVO_TRACE_ID = 23,            // kivoTrace
    KIVO_LINE_ID = 24,             // kivoLine
    KIVO_TEXT_ID = 25,             // kivoText
    KIVO_POINT_ID = 26,            // kivoPoint
    KIVO_BLOCK_ID = 27,            // kivoBlock
    KIVO_INSERT_ID = 28,           // kivoInsert
    KIVO_CIRCLE_ID = 29,           // kivoCircle
    KIVO_ARC_ID = 30,              // kivoArc
    KIVO_LWPOLYLINE_ID = 31,       // kivoLWPolyline
    KIVO_ELLIPSE_ID = 32,          // kivoEllipse
    KIVO_SPLINE_ID = 33,           // kivoSpline
    KIVO_SECTION_ID = 34,          // kivoSection (abstract)
    KIVO_UNKNOWN_SECTION_ID = 35,  // kivoUnknownSection
    KIVO_ENTITIES_SECTION_ID = 36, // kivoEntitiesSection
    KIVO_BLOCKS_SECTION_ID = 37,   // kivoBlocksSection
    KIVO_TABLES_SECTION_ID = 38,   // kivoTablesSection
    KIVO_HEADER_SECTION_ID = 39,   // kivoHeaderSection
    KIVO_TABLE_ID = 42,            // kivoTable
    KIVO_TABLE_ENTRY_ID = 43,      // kivoTableEntry (abstract)
    KIVO_UNKNOWN_TABLE_ID = 44,    // kivoUnknownTable: an entry of any other table
    KIVO_LAYER_TABLE_ID = 46,      // kivoLayerTable: a LAYER entry
    KIVO_XLINE_ID = 47,            // kivoXLine
    KIVO_RAY_ID = 48,              // kivoRay
    KIVO_DIMENSION_ID = 49,        // kivoDimension
    KIVO_ARC_DIMENSION_ID = 50,    // kivoArcDimension, a kind of kivoDimension
    KIVO_ACAD_TABLE_ID = 51,       // kivoAcadTable
    KIVO_MTEXT_ID = 52,            // kivoMText
    KIVO_ATTRIB_ID = 53,           // kivoAttrib
    KIVO_LEADER_ID = 54,           // kivoLeader
    KIVO_MESH_ID = 55,             // kivoMesh
    KIVO_HATCH_ID = 56,            // kivoHatch
    KIVO_LARGE_RADIAL_DIMENSION_ID = 57, // kivoLargeRadialDimension, a kind of kivoDimension
    KIVO_HELIX_ID = 58,            // kivoHelix
    KIVO_ATTDEF_ID = 59,           // kivoAttdef
    KIVO_MLINE_ID = 60,            // kivoMLine
    KIVO_MULTILEADER_ID = 61       // kivoMultiLeader
};

class kivoBase {
public:
    virtual ~kivoBase() {}
    // The fixed number of the concrete class.
    virtual int classId() const = 0;
    // True when id is classId() or KIVO_BASE_ID; derived classes add their abstract bases.
    virtual bool isKindOf(int id) const;

    // Plain heap allocation (sections, tables, layers-free objects).
    static void* operator new(size_t size);
    // Arena-aware allocation: from arena->allocate(size, alignment) when an
    // arena is given (null when it is exhausted: no constructor runs), else
    // from the heap. Objects that came from an arena are never deleted.
    static void* operator new(size_t size, kivoArena* arena, int alignment = KIVO_OBJECT_ALIGN) noexcept;
    // Returns heap memory; never called for arena objects.
    static void operator delete(void* pointer);
    static void operator delete(void* pointer, kivoArena* arena, int alignment);
};

#endif
