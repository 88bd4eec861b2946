// The entity factory (the classes by DXF name, compared exactly), the
// release of arena entities' heap lists, and destroyEntity, which needs it.
#include "model/kivoEntityFactory.h"

#include <cstring>

#include "base/kivoMemory.h"
#include "entities/kivoAcadTable.h"
#include "entities/kivoAttrib.h"
#include "entities/kivoCircle.h"
#include "entities/kivoDimension.h"
#include "entities/kivoEntity.h"
#include "entities/kivoFaceEntity.h"
#include "entities/kivoHatch.h"
#include "entities/kivoHelix.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoLeader.h"
#include "entities/kivoLine.h"
#include "entities/kivoMText.h"
#include "entities/kivoMLine.h"
#include "entities/kivoMesh.h"
#include "entities/kivoMultiLeader.h"
#include "entities/kivoPolyline.h"
#include "entities/kivoSpline.h"
#include "entities/kivoText.h"
#include "entities/kivoXLine.h"
#include "model/kivoBlock.h"
#include "model/kivoInsert.h"

// Turns DXF entity names into objects and gives back what those objects hold on the heap.
// createEntity picks the class by first letter and then by exact, case-sensitive comparison; a
// name that matches nothing leaves the switch and becomes a kivoUnknownEntity. releaseArenaLists
// walks down through blocks and inserts to free list storage, and destroyEntity runs it before
// kivoDestroy when an arena is given. The arena passed to destroyEntity must therefore be the one
// the entity was created with: null selects the heap path, where no such walk is made.
kivoEntity* createEntity(const char* name, kivoArena* arena)
{
    // by the first letter, so that a name meets one or two comparisons
    switch (name[0]) {
    case '3':
        if (std::strcmp(name, "3DFACE") == 0)
            return new (arena) kivo3DFace();
        // A name that shares just the first letter leaves the switch here, as after the other
        // cases, and is kept as an unknown entity: "3DSOLID" meets case '3', fails the comparison
        // and ends at the bottom of the function.
        break;
    case 'A':
        if (std::strcmp(name, "ARC") == 0)
            return new (arena) kivoArc();
        if (std::strcmp(name, "ATTRIB") == 0)
            return new (arena) kivoAttrib();
        if (std::strcmp(name, "ACAD_TABLE") == 0)
            return new (arena) kivoAcadTable();
        if (std::strcmp(name, "ARC_DIMENSION") == 0)
            return new (arena) kivoArcDimension();
        if (std::strcmp(name, "ATTDEF") == 0)
            return new (arena) kivoAttdef();
        break;
    case 'B':
        // Besides being placed in the arena, a block is handed it in its constructor;
        // releaseArenaLists later reads the block's arena field to decide who frees the entity
        // list.
        if (std::strcmp(name, "BLOCK") == 0)
            return new (arena) kivoBlock(arena);
        break;
    case 'C':
        if (std::strcmp(name, "CIRCLE") == 0)
            return new (arena) kivoCircle();
        break;
    case 'D':
        if (std::strcmp(name, "DIMENSION") == 0)
            return new (arena) kivoDimension();
        break;
    case 'E':
        if (std::strcmp(name, "ELLIPSE") == 0)
            return new (arena) kivoEllipse();
        break;
    case 'H':
        if (std::strcmp(name, "HATCH") == 0)
            return new (arena) kivoHatch();
        if (std::strcmp(name, "HELIX") == 0)
            return new (arena) kivoHelix();
        break;
    case 'I':
        if (std::strcmp(name, "INSERT") == 0)
            return new (arena) kivoInsert();
        break;
    case 'L':
        if (std::strcmp(name, "LINE") == 0)
            return new (arena) kivoLine();
        if (std::strcmp(name, "LWPOLYLINE") == 0)
            return new (arena) kivoLWPolyline();
        if (std::strcmp(name, "LEADER") == 0)
            return new (arena) kivoLeader();
        if (std::strcmp(name, "LARGE_RADIAL_DIMENSION") == 0)
            return new (arena) kivoLargeRadialDimension();
        break;
    case 'M':
        if (std::strcmp(name, "MTEXT") == 0)
            return new (arena) kivoMText();
        if (std::strcmp(name, "MESH") == 0)
            return new (arena) kivoMesh();
        if (std::strcmp(name, "MLINE") == 0)
            return new (arena) kivoMLine();
        if (std::strcmp(name, "MULTILEADER") == 0)
            return new (arena) kivoMultiLeader();
        break;
    case 'P':
        if (std::strcmp(name, "POLYLINE") == 0)
            return new (arena) kivoPolyline();
        if (std::strcmp(name, "POINT") == 0)
            return new (arena) kivoPoint();
        break;
    case 'R':
        if (std::strcmp(name, "RAY") == 0)
            return new (arena) kivoRay();
        break;
    case 'S':
        if (std::strcmp(name, "SOLID") == 0)
            return new (arena) kivoSolid();
        if (std::strcmp(name, "SPLINE") == 0)
            return new (arena) kivoSpline();
        break;
    case 'T':
        if (std::strcmp(name, "TEXT") == 0)
            return new (arena) kivoText();
        if (std::strcmp(name, "TRACE") == 0)
            return new (arena) kivoTrace();
        break;
    case 'V':
        if (std::strcmp(name, "VERTEX") == 0)
            return new (arena) kivoVertex();
        break;
    case 'X':
        if (std::strcmp(name, "XLINE") == 0)
            return new (arena) kivoXLine();
        break;
    // An empty name lands here too, since its first character is the terminator, and gives an
    // unknown entity, not null.
    default:
        break;
    }
    // The constructor gets the name and the arena because the object keeps the name as typeName, a
    // second allocation that can fail after the first succeeded.
    kivoUnknownEntity* unknown = new (arena) kivoUnknownEntity(name, arena);
    if (unknown && !unknown->typeName)
        return nullptr; // the arena ran out after the object itself
    return unknown;
}

// Recursive: a BLOCK leads to its entities and an INSERT to its attributes, while entities of
// other classes are passed over. The entities themselves stay where they are; just the blocks'
// list storage is given up.
void releaseArenaLists(kivoEntity* const* entities, int count)
{
    for (int i = 0; i < count; ++i) {
        kivoEntity* entity = entities[i];
        if (entity->classId() == KIVO_BLOCK_ID) {
            kivoBlock* block = static_cast<kivoBlock*>(entity);
            // a heap block frees its list itself, with its entities
            if (!block->arena)
                continue;
            // The nested entities are visited before the list is emptied, because afterwards
            // nothing here would lead to them.
            releaseArenaLists(block->entities.items(), block->entities.count());
            block->entities.reserveEmpty(0);
        } else if (entity->classId() == KIVO_INSERT_ID) {
            kivoInsert* insert = static_cast<kivoInsert*>(entity);
            // The attribute array is walked but not freed.
            releaseArenaLists(insert->attributes, insert->attributeCount);
        }
    }
}

void destroyEntity(kivoEntity* entity, kivoArena* arena)
{
    // an arena entity is never destroyed, but its blocks' lists are heap storage
    if (arena && entity)
        releaseArenaLists(&entity, 1);
    // With a null arena the walk above is skipped, as heap blocks free their own lists.
    kivoDestroy(entity, arena);
}

void destroyEntities(kivoEntity* const* entities, int count, kivoArena* arena)
{
    // The array itself stays the caller's, and its pointers must not be used afterwards.
    for (int i = 0; i < count; ++i)
        destroyEntity(entities[i], arena);
}
