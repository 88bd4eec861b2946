// kivoEntity: the base of every graphical object of a drawing. It carries the
// common DXF groups (layer 8, colour 62, a flag word recording which optional
// groups were read), reads and writes them, offers the traversal hook and the
// copy rules. Also here: kivoUnknownEntity, which keeps any other entity type
// verbatim, and the list helpers.
//
// Adding an entity kind: derive through kivoMapped (entities/kivoGroupMap.h)
// and list the class's groups once, in write order, in a static mapGroups
// (its operations chained with ||, so that reading stops at the group
// that matched):
//
//     class kivoCircle : public kivoMapped<kivoCircle, kivoExtrusionEntity> {
//     public:
//         int classId() const override { return KIVO_CIRCLE_ID; } // base/kivoBase.h
//         const char* entityName() const override { return "CIRCLE"; }
//         template <class Self, class Map>
//         static bool mapGroups(Self& self, Map& map)
//         {
//             return map.point(10, self.center) ||
//                    map.real(40, self.radius) ||
//                    mapExtrusion(self, map);
//         }
//         kivoVec3d center; // 10, 20, 30
//         double radius;    // 40
//     };
//
// and give the name its class in createEntity (model/kivoEntityFactory.cpp,
// where every class is seen).
// That one list is the class's takeRecord, findRecord, write and clone; the
// base keeps every other group as a stored record and writes it back where
// it was read, and recordCount() counts what write() emits. A class overrides
// an operation only for what a list cannot say (a derived value, a text of
// its own, arrays, child entities) and calls kivoMapped's for the rest.
#ifndef KIVO_ENTITY_H
#define KIVO_ENTITY_H

#include <cstdint>

#include "base/kivoList.h"
#include "base/kivoVec3.h"
#include "base/kivoVec3d.h"
#include "io/kivoRecordHolder.h"
#include "model/kivoTraversalState.h"

class kivoDrawing;
struct kivoLayer;

// The shared default layer "0" (model/kivoLayer.h).
kivoLayer* defaultLayer();

class kivoEntity : public kivoRecordHolder {
public:
    // Bits of entityFlags.
    static constexpr uint16_t DELETED = 0x0001;          // counts as removed: not traversed, copied or written
    static constexpr uint16_t READING = 0x0002;          // set during read: group 8 goes to the layer-name buffer
    static constexpr uint16_t ENTITIES_FOLLOW = 0x0004;  // POLYLINE group 66: VERTEX entities follow
    static constexpr uint16_t COLOR_SET = 0x0010;        // group 62 was read
    static constexpr uint16_t SUBCLASS_MARKER = 0x0020;  // a group 100 was read
    static constexpr uint16_t HAS_HANDLE = 0x0040;       // group 5
    static constexpr uint16_t HAS_REACTORS = 0x0080;     // group 330
    static constexpr uint16_t HAS_XDICTIONARY = 0x0100;  // group 360
    static constexpr uint16_t PAPER_SPACE = 0x0200;      // group 67 with 1
    static constexpr uint16_t HAS_LINETYPE = 0x0400;     // group 6
    static constexpr uint16_t MODEL_SPACE = 0x0800;      // group 67 with 0: written back as read

    // Geometry kinds returned by collectGeometry.
    static constexpr int GEOMETRY_NONE = 0;
    static constexpr int GEOMETRY_FACES = 1;
    static constexpr int GEOMETRY_LINE_STRIP = 2;
    static constexpr int GEOMETRY_POINT = 3;

    kivoEntity()
        : layer(defaultLayer()), entityFlags(0), colorNumber(256), leadRecords(0), headRecords(0)
    {
    }
    // True for KIVO_ENTITY_ID, KIVO_RECORD_HOLDER_ID, the own identifier and
    // KIVO_BASE_ID.
    bool isKindOf(int id) const override;
    // 8: the layer's name; 62: colorNumber; else the stored records.
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    // Reads the groups up to the next group 0, then resolves the layer
    // (addLayer(name, 7, 0), or the default layer without a group 8). A
    // layer is a drawing's: an entity with a group 8 read through a reader
    // that has no drawing fails after "Cannot keep the layer of an entity
    // read without a drawing: %s\n" (without a group 8 it reads).
    bool read(kivoReader& reader) override;
    // Nothing when DELETED; else the common groups (writeEntityData) and the
    // stored records (writeStoredRecords): an entity without members of its
    // own. Classes with members derive through kivoMapped
    // (entities/kivoGroupMap.h), which writes them between the two.
    bool write(kivoWriter& writer) const override;
    // Takes 8, 62, 67 (0 or 1) and 100/"AcDbEntity"; flags 5, 6, 330, 360,
    // 100. Everything else, the 102 application groups with their contents
    // included, is stored in file order and written back where it was read.
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;

    // Null means the default layer.
    virtual void setLayer(kivoLayer* newLayer);
    // The DXF entity name written after group 0.
    virtual const char* entityName() const = 0;
    // Deep copy belonging to targetDrawing (its arena when it has one); null
    // on failure and without a target. kivoMapped gives every mapped class
    // its clone; classes with texts, arrays or children add their own.
    virtual kivoEntity* clone(kivoDrawing* targetDrawing) const = 0;
    // Dump of the fields to standard error (nothing here).
    virtual void print() const {}
    // The entity's own outline in its own coordinates; returns a GEOMETRY_
    // kind. Here: both lists emptied, extrusion (0, 0, 1), thickness 0, 0.
    virtual int collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices,
                                kivoVec3& extrusion, float& thickness) const;
    // Hands this entity to callback unless DELETED.
    virtual bool traverse(kivoTraversalState& state, traversalCallback callback, void* userData);
    // Binds references by name after the whole file is read (INSERT, BLOCK).
    virtual void resolveReferences(kivoDrawing* drawing) { (void)drawing; }

    bool isDeleted() const { return (entityFlags & DELETED) != 0; }
    const char* layerName() const;
    // The common groups: 0/name; the stored records read before the common
    // groups (the handle 5, the 102 application groups with their reactors
    // 330 and extension dictionary 360, the owner 330), as read;
    // 100/"AcDbEntity"; 67; 8; 62; the stored records read after them up to
    // the class's first subclass marker (6, 370, ...); that marker and the
    // markers right behind it. The class's members follow, then write()'s
    // stored records. The result is that of the layer's (or colour's) write.
    bool writeEntityData(kivoWriter& writer) const;
    // The stored records read after the class's data began (those before
    // are writeEntityData's), in the order they were read; false at the first
    // failing one.
    bool writeStoredRecords(kivoWriter& writer) const;
    // Stored records (with where they are written), layer (by name in the
    // target), flags and colour into target.
    bool copyEntityData(kivoEntity* target, kivoDrawing* targetDrawing) const;
    // For a class that takes its own subclass marker (TEXT's "AcDbText",
    // ARC's "AcDbArc", a group map's marker): true when value is marker; the
    // class's data begins there.
    bool takeClassMarker(const kivoValue& value, const char* marker);

    kivoLayer* layer;      // not owned; never null
    uint16_t entityFlags;  // DELETED, COLOR_SET, ...
    int16_t colorNumber;   // 62; 256 (by layer) when absent
    uint16_t leadRecords;  // stored records read before the common groups (5, 102 groups, owner 330)
    uint16_t headRecords;  // stored records read before the class's own data (its first subclass marker)

    // Room for a group 8 value: longer layer names are cut to 1023 characters.
    static const int LAYER_NAME_SIZE = 1024;

protected:
    // Writes a point as three double groups: code, code + 10, code + 20.
    // The result is that of the last write.
    static bool writePoint(kivoWriter& writer, int groupCode, const kivoVec3d& point);
    // The end of every clone: copies the entity part into copy (made in the
    // target drawing, its own members set); on failure destroys a heap copy
    // and gives null.
    kivoEntity* finishCopy(kivoEntity* copy, kivoDrawing* targetDrawing) const;
    // A name (BLOCK, INSERT group 2) held in a private heap copy until the
    // read swaps it for the drawing's stored copy: replaces copy with a copy
    // of value (the empty name for none) and returns it.
    static char* keepNameCopy(char*& copy, const kivoValue& value);
    // Frees copy and makes it null.
    static void dropNameCopy(char*& copy);
    // The name as a group 2 value; false when there is none.
    static bool findName(const char* name, kivoValue& out);

private:
    // Notes that the class's own data begins at the next stored record.
    void markClassData();
    // Notes that a common group (8, 62, 67, 100/"AcDbEntity") was read.
    void noteCommonGroup();
    // The end of the subclass markers stored at the start of the class's
    // data: writeEntityData writes the records before it, write() the rest.
    int markerRunEnd() const;
};

// Any entity type the library does not interpret (ENDBLK, SEQEND, ATTRIB, MTEXT, ...).
class kivoUnknownEntity : public kivoEntity {
public:
    kivoUnknownEntity(const char* name, kivoArena* arena);
    ~kivoUnknownEntity() override;
    int classId() const override { return KIVO_UNKNOWN_ENTITY_ID; }
    const char* entityName() const override { return typeName; }
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;

    char* typeName; // arena or heap copy of the DXF name
    kivoArena* arena;
};

// Destroys an entity unless it lives in an arena (arena given); an arena
// entity only gives up the heap storage of its blocks' lists
// (releaseArenaLists). Null is ignored. Defined beside the factory
// (model/kivoEntityFactory.cpp), which knows every class.
void destroyEntity(kivoEntity* entity, kivoArena* arena);
// destroyEntity for each of entities[0, count). The kivoEntity* lists of
// sections, blocks and inserts go through the one beside destroyEntity,
// which it inlines; the template takes arrays of a derived class (a
// polyline's kivoVertex* arrays).
void destroyEntities(kivoEntity* const* entities, int count, kivoArena* arena);
template <class T>
void destroyEntities(T* const* entities, int count, kivoArena* arena)
{
    for (int i = 0; i < count; ++i)
        destroyEntity(entities[i], arena);
}

// Reads entities into list until a group 0 whose name is endName (consumed).
// Messages: "error creating entity: %s\n", "error reading entity: %s.\n",
// "Error reading groupcode: %d\n", and "Unable to read record data for
// groupcode: 0\n" when the input ends before a name. On failure the
// entities read so far stay in list; the one that failed is destroyed.
bool readEntities(kivoReader& reader, kivoList<kivoEntity*>& list, const char* endName);
// Clones the entities that are not DELETED into targetList (storage replaced).
bool copyEntityList(kivoEntity* const* entities, int count, kivoDrawing* targetDrawing,
                    kivoList<kivoEntity*>& targetList);
// The arena of a drawing (null without one, or for no drawing).
kivoArena* drawingArena(const kivoDrawing* drawing);

// Clones the entities that are not DELETED into a new array of exactly that
// many (from the target drawing's arena or the heap), copyCount their
// number; each clone is of its source's class (a VERTEX of a VERTEX). True
// with a null array when none is left; false when the array or a clone
// cannot be made (the clones made so far destroyed, copies null, copyCount 0).
template <class T>
bool copyEntityArray(T* const* entities, int32_t count, kivoDrawing* targetDrawing, T**& copies, int32_t& copyCount)
{
    copies = nullptr;
    copyCount = 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
        kept += entities[i]->isDeleted() ? 0 : 1;
    if (kept == 0)
        return true;
    kivoArena* arena = drawingArena(targetDrawing);
    T** array = static_cast<T**>(kivoAllocArray(sizeof(T*) * static_cast<size_t>(kept), arena));
    if (!array)
        return false;
    int32_t made = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (entities[i]->isDeleted())
            continue;
        kivoEntity* clone = entities[i]->clone(targetDrawing);
        if (!clone) {
            destroyEntities(array, made, arena);
            kivoFreeArray(array, arena);
            return false;
        }
        array[made++] = static_cast<T*>(clone);
    }
    copies = array;
    copyCount = made;
    return true;
}

#endif
