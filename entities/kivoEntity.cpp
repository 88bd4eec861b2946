// kivoEntity: the common entity groups (layer, colour, handle, reactors,
// subclass markers) and where they are written back, the verbatim
// kivoUnknownEntity, and the list helpers shared by sections, blocks,
// inserts and polylines.
#include "entities/kivoEntity.h"

#include <cstring>

#include "base/kivoDiagnostics.h"
#include "base/kivoMemory.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntityFactory.h"
#include "model/kivoLayer.h"

namespace {

// What read() keeps on its stack while the entity's groups arrive (the
// layer-name buffer, where the stored records stand). The innermost read of
// the thread is found through readInProgress, not through the entity, so
// that no entity carries a pointer it needs only while it is read.
struct ReadState {
    const kivoEntity* entity;                    // the entity being read
    ReadState* outer;                            // the read this one runs inside, or null
    char layerName[kivoEntity::LAYER_NAME_SIZE]; // the last group 8, cut to 1023 characters
    int stored;                                  // pairs refused so far: each becomes a stored record
    int lead;                                    // stored before the first common group, or -1
    int head;                                    // stored before the class's first subclass marker, or -1
};

thread_local ReadState* readInProgress = nullptr;

// The state of entity's read, or null outside it (a record set by a caller).
ReadState* readStateOf(const kivoEntity* entity)
{
    if (!(entity->entityFlags & kivoEntity::READING))
        return nullptr;
    ReadState* state = readInProgress;
    return state && state->entity == entity ? state : nullptr;
}

// Where a count of stored records is kept: beyond 65535 records before the
// class's data the rest is written after the members (still in order).
uint16_t recordMark(int count)
{
    return static_cast<uint16_t>(count < 0xFFFF ? count : 0xFFFF);
}

} // namespace

bool kivoEntity::isKindOf(int id) const
{
    return id == KIVO_ENTITY_ID || kivoRecordHolder::isKindOf(id);
}

bool kivoEntity::findRecord(int groupCode, kivoValue& out, int index) const
{
    switch (groupCode) {
    case 8:
        out.stringValue = layer->name;
        return true;
    case 62:
        out.int16Value = colorNumber;
        return true;
    default:
        return kivoRecordHolder::findRecord(groupCode, out, index);
    }
}

bool kivoEntity::read(kivoReader& reader)
{
    // The layer name is collected here, on the stack, for the length of the
    // read only: an entity keeps the shared layer, never its own name.
    ReadState state;
    state.entity = this;
    state.outer = readInProgress;
    state.layerName[0] = '\0';
    state.stored = 0;
    state.lead = -1;
    state.head = -1;
    readInProgress = &state;
    entityFlags |= READING;
    bool ok = kivoRecordHolder::read(reader);
    entityFlags &= static_cast<uint16_t>(~READING);
    readInProgress = state.outer;
    if (!ok)
        return false;
    // Without a subclass marker (R12) the records after the common groups
    // are written after the members, where such files carry them.
    int lead = state.lead < 0 ? 0 : state.lead;
    leadRecords = recordMark(lead);
    headRecords = recordMark(state.head < 0 ? lead : state.head);

    // resolve the layer once per entity
    const char* name = state.layerName;
    if (name[0] == '\0') {
        layer = defaultLayer();
        return true;
    }
    kivoDrawing* drawing = reader.drawing();
    if (!drawing) {
        kivoDiagnostics::print("Cannot keep the layer of an entity read without a drawing: %s\n", name);
        return false;
    }
    kivoLayer* named = drawing->addLayer(name, 7, 0);
    layer = named ? named : defaultLayer();
    return true;
}

void kivoEntity::markClassData()
{
    ReadState* reading = readStateOf(this);
    if (reading && reading->head < 0)
        reading->head = reading->stored;
}

bool kivoEntity::takeClassMarker(const kivoValue& value, const char* marker)
{
    if (!value.stringValue || std::strcmp(value.stringValue, marker) != 0)
        return false;
    markClassData();
    return true;
}

void kivoEntity::noteCommonGroup()
{
    // what was stored before the first common group is written before them again
    ReadState* reading = readStateOf(this);
    if (reading && reading->lead < 0)
        reading->lead = reading->stored;
}

bool kivoEntity::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    (void)arena;
    switch (groupCode) {
    case 8:
        // Outside a read there is no buffer: the value is dropped.
        if (ReadState* reading = readStateOf(this)) {
            noteCommonGroup();
            const char* text = value.stringValue ? value.stringValue : "";
            size_t length = std::strlen(text);
            if (length > LAYER_NAME_SIZE - 1)
                length = LAYER_NAME_SIZE - 1;
            std::memcpy(reading->layerName, text, length);
            reading->layerName[length] = '\0';
        }
        return true;
    case 62:
        noteCommonGroup();
        entityFlags |= COLOR_SET;
        colorNumber = value.int16Value;
        return true;
    case 67:
        // model space (0) or paper space (1), written back as read; any
        // other value is kept as a stored record
        if (value.int16Value == 0 || value.int16Value == 1) {
            noteCommonGroup();
            entityFlags |= value.int16Value ? PAPER_SPACE : MODEL_SPACE;
            return true;
        }
        break;
    case 100:
        entityFlags |= SUBCLASS_MARKER;
        if (value.stringValue && std::strcmp(value.stringValue, "AcDbEntity") == 0) {
            noteCommonGroup();
            return true;
        }
        // the class's own data begins at its first subclass marker
        markClassData();
        break;
    case 5:
        entityFlags |= HAS_HANDLE;
        break;
    case 6:
        entityFlags |= HAS_LINETYPE;
        break;
    case 330:
        entityFlags |= HAS_REACTORS;
        break;
    case 360:
        entityFlags |= HAS_XDICTIONARY;
        break;
    default:
        break;
    }
    if (ReadState* reading = readStateOf(this))
        ++reading->stored;
    return false;
}

void kivoEntity::setLayer(kivoLayer* newLayer)
{
    layer = newLayer ? newLayer : defaultLayer();
}

int kivoEntity::collectGeometry(kivoList<kivoVec3>& vertices, kivoList<int>& indices, kivoVec3& extrusion,
                                float& thickness) const
{
    vertices.clear();
    indices.clear();
    extrusion = kivoVec3(0, 0, 1);
    thickness = 0;
    return GEOMETRY_NONE;
}

bool kivoEntity::traverse(kivoTraversalState& state, traversalCallback callback, void* userData)
{
    if (isDeleted())
        return true;
    return callback(state, this, userData);
}

const char* kivoEntity::layerName() const
{
    return layer ? layer->name : nullptr;
}

namespace {

// Writes records [from, to) in order; false at the first failing one.
bool writeRecords(kivoRecord* const* records, int from, int to, kivoWriter& writer)
{
    for (int i = from; i < to; ++i)
        if (!records[i]->write(writer))
            return false;
    return true;
}

} // namespace

int kivoEntity::markerRunEnd() const
{
    // the class's data cannot begin inside the lead records, which
    // writeEntityData has written already (a subclass marker before 100/"AcDbEntity")
    int end = headRecords < storedCount ? headRecords : storedCount;
    int lead = leadRecords < storedCount ? leadRecords : storedCount;
    if (end < lead)
        end = lead;
    while (end < storedCount && records[end]->groupCode == 100)
        ++end;
    return end;
}

bool kivoEntity::writeEntityData(kivoWriter& writer) const
{
    int lead = leadRecords < storedCount ? leadRecords : storedCount;
    writer.writeGroupCode(0);
    writer.writeString(entityName());
    writeRecords(records, 0, lead, writer);
    if (entityFlags & SUBCLASS_MARKER) {
        writer.writeGroupCode(100);
        writer.writeString("AcDbEntity");
    }
    if (entityFlags & (PAPER_SPACE | MODEL_SPACE)) {
        writer.writeGroupCode(67);
        writer.writeInt16((entityFlags & PAPER_SPACE) ? 1 : 0);
    }
    writer.writeGroupCode(8);
    bool result = writer.writeString(layerName());
    if (colorNumber != 256) {
        writer.writeGroupCode(62);
        result = writer.writeInt16(colorNumber);
    }
    // the rest of the common part, then the class's subclass markers
    writeRecords(records, lead, markerRunEnd(), writer);
    return result;
}

bool kivoEntity::writeStoredRecords(kivoWriter& writer) const
{
    return writeRecords(records, markerRunEnd(), storedCount, writer);
}

bool kivoEntity::write(kivoWriter& writer) const
{
    if (isDeleted())
        return true;
    bool common = writeEntityData(writer);
    return writeStoredRecords(writer) && common;
}

bool kivoEntity::writePoint(kivoWriter& writer, int groupCode, const kivoVec3d& point)
{
    writer.writeGroupCode(groupCode);
    writer.writeDouble(point.x);
    writer.writeGroupCode(groupCode + 10);
    writer.writeDouble(point.y);
    writer.writeGroupCode(groupCode + 20);
    return writer.writeDouble(point.z);
}

char* kivoEntity::keepNameCopy(char*& copy, const kivoValue& value)
{
    kivoFreeString(copy, nullptr);
    copy = kivoCopyString(value.stringValue ? value.stringValue : "", nullptr);
    return copy;
}

void kivoEntity::dropNameCopy(char*& copy)
{
    kivoFreeString(copy, nullptr);
    copy = nullptr;
}

bool kivoEntity::findName(const char* name, kivoValue& out)
{
    if (!name)
        return false;
    out.stringValue = name;
    return true;
}

kivoEntity* kivoEntity::finishCopy(kivoEntity* copy, kivoDrawing* targetDrawing) const
{
    if (copyEntityData(copy, targetDrawing))
        return copy;
    destroyEntity(copy, targetDrawing->arena());
    return nullptr;
}

bool kivoEntity::copyEntityData(kivoEntity* target, kivoDrawing* targetDrawing) const
{
    bool ok = copyRecords(*target, targetDrawing->arena());
    if (ok) {
        // The default layer belongs to no drawing and stays the default
        // layer; a named layer is found or made by name in the target.
        if (layer == defaultLayer()) {
            target->layer = defaultLayer();
        } else {
            kivoLayer* copied = targetDrawing->addLayer(layer->name, 7, 0);
            if (copied)
                target->layer = copied;
            else
                ok = false;
        }
    }
    target->entityFlags = entityFlags;
    target->colorNumber = colorNumber;
    target->leadRecords = leadRecords;
    target->headRecords = headRecords;
    return ok;
}

// kivoUnknownEntity

kivoUnknownEntity::kivoUnknownEntity(const char* name, kivoArena* nameArena)
    : typeName(kivoCopyString(name, nameArena)), arena(nameArena)
{
}

kivoUnknownEntity::~kivoUnknownEntity()
{
    kivoFreeString(typeName, arena);
}

kivoEntity* kivoUnknownEntity::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoArena* targetArena = targetDrawing->arena();
    kivoUnknownEntity* copy = new (targetArena) kivoUnknownEntity(typeName, targetArena);
    if (!copy)
        return nullptr;
    // An exhausted arena leaves the name unset (only arena copies can fail).
    if (!copy->typeName || !copyEntityData(copy, targetDrawing)) {
        destroyEntity(copy, targetArena);
        return nullptr;
    }
    return copy;
}

// Destruction and the list helpers

bool readEntities(kivoReader& reader, kivoList<kivoEntity*>& list, const char* endName)
{
    kivoArena* arena = reader.arena();
    int code = 0;
    while (reader.readGroupCode(code) && code == 0) {
        const char* name = reader.readString();
        if (!name) {
            // the input ended between the group code and its name
            kivoDiagnostics::print("Unable to read record data for groupcode: %d\n", code);
            return false;
        }
        if (std::strcmp(name, endName) == 0)
            return true;
        kivoEntity* entity = createEntity(name, arena);
        if (!entity) {
            kivoDiagnostics::print("error creating entity: %s\n", name);
            return false;
        }
        // The reader's text storage is reused by the entity's read: the
        // message names the entity by its own copy of the name.
        if (!entity->read(reader)) {
            kivoDiagnostics::print("error reading entity: %s.\n", entity->entityName());
            destroyEntity(entity, arena);
            return false;
        }
        list.append(entity);
    }
    kivoDiagnostics::print("Error reading groupcode: %d\n", code);
    return false;
}

bool copyEntityList(kivoEntity* const* entities, int count, kivoDrawing* targetDrawing,
                    kivoList<kivoEntity*>& targetList)
{
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (!entities[i]->isDeleted())
            ++kept;
    if (kept == 0) {
        targetList.reserveEmpty(0);
        return true;
    }
    kivoArena* targetArena = targetDrawing->arena();
    targetList.reserveEmpty(kept);
    for (int i = 0; i < count; ++i) {
        if (entities[i]->isDeleted())
            continue;
        kivoEntity* copy = entities[i]->clone(targetDrawing);
        if (!copy) {
            // the copies made so far belong to no one else
            for (int j = 0; j < targetList.count(); ++j)
                destroyEntity(targetList[j], targetArena);
            targetList.reserveEmpty(0);
            return false;
        }
        targetList.append(copy);
    }
    return true;
}

kivoArena* drawingArena(const kivoDrawing* drawing)
{
    return drawing ? drawing->arena() : nullptr;
}
