// kivoHandles: the scan of every handle a drawing holds, the next free one,
// $HANDSEED kept after it, and the search of an entity by handle.
#include "model/kivoHandles.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "entities/kivoEntity.h"
#include "entities/kivoPolyline.h"
#include "io/kivoRecord.h"
#include "model/kivoBlock.h"
#include "model/kivoBlocksSection.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoHeaderSection.h"
#include "model/kivoInsert.h"
#include "model/kivoTable.h"
#include "model/kivoTableEntry.h"
#include "model/kivoTablesSection.h"
#include "model/kivoUnknownSection.h"

namespace {

// The value of a handle text; 0 for none or a text that is no handle.
uint64_t handleValue(const char* text)
{
    // The whole text must be one hexadecimal number: "2F" gives 47, while "2G" stops at the G and
    // gives 0, as does an empty text. Callers can therefore treat 0 as no handle without checking
    // the text themselves.
    if (!text)
        return 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 16);
    return end != text && *end == '\0' ? static_cast<uint64_t>(value) : 0;
}

// DXF keeps an object's own handle in group 5, except for DIMSTYLE entries, which use 105. Groups
// that refer to other objects, such as the owner in 330, don't count.
bool isHandleCode(int groupCode)
{
    return groupCode == 5 || groupCode == 105;
}

// Calls visit for entity and for every entity it holds, deleted ones
// included; stops at the first visit that returns true.
template <class Visit>
bool visitEntity(kivoEntity* entity, Visit& visit)
{
    // A missing BLOCK end or SEQEND may be passed in as null and simply ends that branch.
    if (!entity)
        return false;
    // The holder is visited before what it holds, and a true from any depth is passed straight up,
    // so nothing after the match is visited.
    if (visit(entity))
        return true;
    switch (entity->classId()) {
    case KIVO_BLOCK_ID: {
        kivoBlock* block = static_cast<kivoBlock*>(entity);
        for (int i = 0; i < block->entities.count(); ++i)
            if (visitEntity(block->entities[i], visit))
                return true;
        return visitEntity(block->endBlock, visit);
    }
    case KIVO_POLYLINE_ID: {
        kivoPolyline* polyline = static_cast<kivoPolyline*>(entity);
        for (int i = 0; i < polyline->numCoordVertices; ++i)
            if (visitEntity(polyline->coordVertices[i], visit))
                return true;
        for (int i = 0; i < polyline->numFaceRecords; ++i)
            if (visitEntity(polyline->faceRecords[i], visit))
                return true;
        for (int i = 0; i < polyline->numFrameVertices; ++i)
            if (visitEntity(polyline->frameVertices[i], visit))
                return true;
        return visitEntity(polyline->seqend, visit);
    }
    case KIVO_INSERT_ID: {
        kivoInsert* insert = static_cast<kivoInsert*>(entity);
        for (int i = 0; i < insert->attributeCount; ++i)
            if (visitEntity(insert->attributes[i], visit))
                return true;
        return visitEntity(insert->seqEnd, visit);
    }
    default:
        return false;
    }
}

// Calls visit for every entity of the ENTITIES and BLOCKS sections.
template <class Visit>
bool visitEntities(kivoDrawing& drawing, Visit& visit)
{
    // Sections are told apart by class, not by name, and the loop goes on after a match, so a
    // second section of the same kind is walked too.
    for (int s = 0; s < drawing.sectionCount(); ++s) {
        kivoSection* section = drawing.sectionAt(s);
        if (section->classId() == KIVO_ENTITIES_SECTION_ID) {
            kivoList<kivoEntity*>& entities = static_cast<kivoEntitiesSection*>(section)->entities;
            for (int i = 0; i < entities.count(); ++i)
                if (visitEntity(entities[i], visit))
                    return true;
        } else if (section->classId() == KIVO_BLOCKS_SECTION_ID) {
            // Each block is itself visited as an entity, so the handles of the BLOCK and of its
            // end are covered along with its contents.
            kivoList<kivoBlock*>& blocks = static_cast<kivoBlocksSection*>(section)->blocks;
            for (int i = 0; i < blocks.count(); ++i)
                if (visitEntity(blocks[i], visit))
                    return true;
        }
    }
    return false;
}

// Gives 0 when the records hold no readable handle, which leaves the maximum of the callers
// unchanged.
uint64_t largestHandle(const kivoRecord* const* records, int count)
{
    uint64_t largest = 0;
    for (int i = 0; i < count; ++i) {
        if (!isHandleCode(records[i]->groupCode))
            continue;
        kivoValue value;
        records[i]->getValue(value);
        uint64_t handle = handleValue(value.stringValue);
        largest = handle > largest ? handle : largest;
    }
    return largest;
}

// The largest handle among the stored records of holder.
uint64_t largestHandle(const kivoRecordHolder& holder)
{
    return largestHandle(holder.records, holder.storedCount);
}

// Always returns false so that the walk never stops early. Deleted entities count as well, which
// keeps their handles from being given out again.
struct LargestHandle {
    uint64_t largest = 0;
    bool operator()(kivoEntity* entity)
    {
        uint64_t handle = largestHandle(*entity);
        largest = handle > largest ? handle : largest;
        return false;
    }
};

// The first handle above every handle of the drawing and at least its
// $HANDSEED.
uint64_t firstFreeHandle(kivoDrawing& drawing)
{
    // Entities are scanned through the visitor; the loop below adds what it doesn't reach: the
    // seed, the tables and the sections kept as plain records.
    LargestHandle entities;
    visitEntities(drawing, entities);
    uint64_t largest = entities.largest;
    uint64_t seed = 0;
    for (int s = 0; s < drawing.sectionCount(); ++s) {
        kivoSection* section = drawing.sectionAt(s);
        uint64_t found = 0;
        if (section->classId() == KIVO_HEADER_SECTION_ID) {
            kivoHeaderSection* header = static_cast<kivoHeaderSection*>(section);
            kivoValue value;
            int codes = 0;
            // A missing $HANDSEED, or one whose value isn't in group 5, leaves seed at 0, and the
            // scan alone then decides.
            if (header->getVariable("$HANDSEED", &codes, &value, 1) == 1 && codes == 5)
                seed = handleValue(value.stringValue);
        } else if (section->classId() == KIVO_TABLES_SECTION_ID) {
            kivoList<kivoTable*>& tables = static_cast<kivoTablesSection*>(section)->tables;
            for (int t = 0; t < tables.count(); ++t) {
                // The table's own head records can carry a handle besides those of its entries.
                uint64_t handle = largestHandle(tables[t]->records.items(), tables[t]->records.count());
                found = handle > found ? handle : found;
                for (int e = 0; e < tables[t]->entries.count(); ++e) {
                    handle = largestHandle(*tables[t]->entries[e]);
                    found = handle > found ? handle : found;
                }
            }
        } else if (section->classId() == KIVO_UNKNOWN_SECTION_ID) {
            // OBJECTS, CLASSES, ... keep their groups as records
            kivoUnknownSection* unknown = static_cast<kivoUnknownSection*>(section);
            found = largestHandle(unknown->records, unknown->count);
        }
        largest = found > largest ? found : largest;
    }
    uint64_t next = largest + 1;
    // With 2F as the largest handle, a seed of 20 gives 30, since the seed lies among used
    // handles; a seed of 100 gives 100.
    return seed > next ? seed : next;
}

// Sets $HANDSEED to text, adding the variable at the HEADER's end when it
// has none, and a HEADER first in a drawing without one: a reader takes
// the handles of new objects from there.
bool storeHandleSeed(kivoDrawing& drawing, const char* text)
{
    kivoSection* section = drawing.findSection("HEADER");
    if (!section) {
        section = createSection("HEADER", drawing.arena());
        if (!section)
            return false;
        drawing.insertSection(0, section);
    }
    // A HEADER held as some other class has no variables to set here. It stays as it is, and the
    // new handle is still given out.
    if (section->classId() != KIVO_HEADER_SECTION_ID)
        return true;
    kivoHeaderSection* header = static_cast<kivoHeaderSection*>(section);
    kivoValue value;
    value.stringValue = text;
    int index = header->findVariable("$HANDSEED");
    // A variable is a name record followed by its value record, so the value to overwrite sits at
    // index + 1. The bounds and group checks keep a name without its value from leading to a
    // foreign record.
    if (index >= 0 && index + 1 < header->records.count() && header->records[index + 1]->groupCode == 5) {
        header->records[index + 1]->setValue(value, drawing.arena());
        return true;
    }
    kivoValue name;
    name.stringValue = "$HANDSEED";
    kivoRecord* nameRecord = createRecord(9, name, drawing.arena());
    kivoRecord* seedRecord = createRecord(5, value, drawing.arena());
    // Both records must exist before either is appended, so a failure never leaves a name without
    // a value in the header.
    if (!nameRecord || !seedRecord) {
        destroyRecord(nameRecord, drawing.arena());
        destroyRecord(seedRecord, drawing.arena());
        return false;
    }
    header->records.append(nameRecord);
    header->records.append(seedRecord);
    return true;
}

} // namespace

// Writes the next free handle to text as uppercase hexadecimal and moves $HANDSEED past it. On
// false, text and drawing.nextHandle are as good as untouched: no handle has been used up.
bool kivoNewHandle(kivoDrawing& drawing, char text[KIVO_HANDLE_SIZE])
{
    // Zero means that the drawing hasn't been scanned yet. The full scan runs once, and later
    // calls only count up from its result.
    if (drawing.nextHandle == 0)
        drawing.nextHandle = firstFreeHandle(drawing);
    uint64_t handle = drawing.nextHandle;
    // The seed after this value would wrap to 0, which stands for no handle and for an unscanned
    // drawing.
    if (handle == UINT64_MAX)
        return false;
    char seed[KIVO_HANDLE_SIZE];
    std::snprintf(seed, sizeof seed, "%" PRIX64, handle + 1);
    // The seed is stored before the handle is handed out: for handle 2F the header gets 30, then
    // text gets "2F". If storing fails, the next call tries the same handle again.
    if (!storeHandleSeed(drawing, seed))
        return false;
    std::snprintf(text, KIVO_HANDLE_SIZE, "%" PRIX64, handle);
    drawing.nextHandle = handle + 1;
    return true;
}

namespace {

// Compares handles as numbers, so "2f" and "002F" both match 2F. A deleted entity is passed over,
// but the walk still goes on into what it holds.
struct HandleSearch {
    uint64_t wanted;
    kivoEntity* found = nullptr;
    bool operator()(kivoEntity* entity)
    {
        if (entity->isDeleted())
            return false;
        const char* handle = kivoHandleOf(*entity);
        if (handle && handleValue(handle) == wanted) {
            found = entity;
            return true;
        }
        return false;
    }
};

} // namespace

// Searches the ENTITIES and BLOCKS sections, including vertices, attributes and the BLOCKs
// themselves, but no table entries. Null when the text is no handle or nothing matches; of
// duplicates, the first in walking order wins.
kivoEntity* kivoFindEntity(kivoDrawing& drawing, const char* handle)
{
    HandleSearch search;
    search.wanted = handleValue(handle);
    if (search.wanted == 0)
        return nullptr;
    visitEntities(drawing, search);
    return search.found;
}

// Gives the text of the first handle record, as getValue delivers it and without checking that it
// is hexadecimal, or null when there is none. The caller gets no copy of its own.
const char* kivoHandleOf(const kivoRecordHolder& object)
{
    for (int i = 0; i < object.storedCount; ++i) {
        if (isHandleCode(object.records[i]->groupCode)) {
            kivoValue value;
            object.records[i]->getValue(value);
            return value.stringValue;
        }
    }
    return nullptr;
}
