// kivoEntity: the common entity groups (layer, colour, handle, reactors,
// subclass markers), the entity factory that maps DXF names to classes, the
// verbatim kivoUnknownEntity, and the list helpers shared by sections, blocks,
// inserts and polylines.
#include "entities/kivoEntity.h"

#include <cstring>

#include "base/kivoDiagnostics.h"
#include "entities/kivoCircle.h"
#include "entities/kivoFaceEntity.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoLine.h"
#include "entities/kivoPolyline.h"
#include "entities/kivoSpline.h"
#include "entities/kivoText.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoWriter.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"

kivoEntity::kivoEntity()
    : layer(defaultLayer()), entityFlags(0), colorNumber(256), layerNameBuffer(nullptr)
{
}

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
    char name[LAYER_NAME_SIZE];
    name[0] = '\0';
    layerNameBuffer = name;
    entityFlags |= READING;
    bool ok = kivoRecordHolder::read(reader);
    entityFlags &= static_cast<uint16_t>(~READING);
    layerNameBuffer = nullptr;
    if (!ok)
        return false;

    // resolve the layer once per entity
    kivoDrawing* drawing = reader.drawing();
    if (name[0] == '\0' || !drawing) {
        layer = defaultLayer();
        return true;
    }
    kivoLayer* named = drawing->addLayer(name, 7, 0);
    layer = named ? named : defaultLayer();
    return true;
}

int kivoEntity::recordCount() const
{
    return storedCount + 1 + (colorNumber != 256 ? 1 : 0);
}

bool kivoEntity::takeRecord(int groupCode, const kivoValue& value, kivoArena* arena)
{
    (void)arena;
    switch (groupCode) {
    case 8:
        // Outside a read there is no buffer: the value is dropped.
        if ((entityFlags & READING) && layerNameBuffer) {
            const char* text = value.stringValue ? value.stringValue : "";
            size_t length = std::strlen(text);
            if (length > LAYER_NAME_SIZE - 1)
                length = LAYER_NAME_SIZE - 1;
            std::memcpy(layerNameBuffer, text, length);
            layerNameBuffer[length] = '\0';
        }
        return true;
    case 62:
        entityFlags |= COLOR_SET;
        colorNumber = value.int16Value;
        return true;
    case 67:
        // Only the fact is kept: written back as 67/1.
        entityFlags |= PAPER_SPACE;
        return true;
    case 102:
        // Group brackets; writeEntityData rebuilds the ones it knows.
        return true;
    case 100:
        entityFlags |= SUBCLASS_MARKER;
        return value.stringValue && std::strcmp(value.stringValue, "AcDbEntity") == 0;
    case 5:
        entityFlags |= HAS_HANDLE;
        return false;
    case 6:
        entityFlags |= HAS_LINETYPE;
        return false;
    case 330:
        entityFlags |= HAS_REACTORS;
        return false;
    case 360:
        entityFlags |= HAS_XDICTIONARY;
        return false;
    default:
        return false;
    }
}

bool kivoEntity::writesStoredRecord(int groupCode) const
{
    switch (groupCode) {
    case 5:
    case 6:
    case 100:
    case 330:
    case 360:
        return false;
    default:
        return true;
    }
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

// Writes code/value of the first stored record with that code, if any.
void writeFirstStored(const kivoEntity& entity, int groupCode, kivoWriter& writer)
{
    kivoValue value;
    if (entity.kivoRecordHolder::findRecord(groupCode, value, 0)) {
        writer.writeGroupCode(groupCode);
        writer.writeString(value.stringValue);
    }
}

// 102/open, the first stored record of groupCode, 102/"}".
void writeBracketGroup(const kivoEntity& entity, const char* open, int groupCode, kivoWriter& writer)
{
    writer.writeGroupCode(102);
    writer.writeString(open);
    writeFirstStored(entity, groupCode, writer);
    writer.writeGroupCode(102);
    writer.writeString("}");
}

} // namespace

bool kivoEntity::writeEntityData(kivoWriter& writer) const
{
    writer.writeGroupCode(0);
    writer.writeString(entityName());
    if (entityFlags & HAS_HANDLE)
        writeFirstStored(*this, 5, writer);
    if (entityFlags & HAS_REACTORS)
        writeBracketGroup(*this, "{ACAD_REACTORS", 330, writer);
    if (entityFlags & HAS_XDICTIONARY)
        writeBracketGroup(*this, "{ACAD_XDICTIONARY", 360, writer);
    if (entityFlags & SUBCLASS_MARKER) {
        writer.writeGroupCode(100);
        writer.writeString("AcDbEntity");
    }
    if (entityFlags & PAPER_SPACE) {
        writer.writeGroupCode(67);
        writer.writeInt16(1);
    }
    writer.writeGroupCode(8);
    bool result = writer.writeString(layerName());
    if (entityFlags & HAS_LINETYPE)
        writeFirstStored(*this, 6, writer);
    if (colorNumber != 256) {
        writer.writeGroupCode(62);
        result = writer.writeInt16(colorNumber);
    }
    if (entityFlags & SUBCLASS_MARKER) {
        // the class's own subclass markers, in the order they were read
        for (int i = 0; i < storedCount; ++i) {
            if (records[i]->groupCode != 100)
                continue;
            kivoValue value;
            records[i]->getValue(value);
            writer.writeGroupCode(100);
            writer.writeString(value.stringValue);
        }
    }
    return result;
}

bool kivoEntity::writePoint(kivoWriter& writer, int groupCode, const kivoVec3& point)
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

bool kivoUnknownEntity::write(kivoWriter& writer) const
{
    if (isDeleted())
        return true;
    writeEntityData(writer);
    return kivoEntity::write(writer);
}

int kivoUnknownEntity::recordCount() const
{
    if (isDeleted())
        return 0;
    return kivoEntity::recordCount() + 1;
}

kivoEntity* kivoUnknownEntity::clone(kivoDrawing* targetDrawing) const
{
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

// The factory and the list helpers

kivoEntity* createEntity(const char* name, kivoArena* arena)
{
    // by the first letter, so that a name meets one or two comparisons
    switch (name[0]) {
    case '3':
        if (std::strcmp(name, "3DFACE") == 0)
            return new (arena) kivo3DFace();
        break;
    case 'A':
        if (std::strcmp(name, "ARC") == 0)
            return new (arena) kivoArc();
        break;
    case 'B':
        if (std::strcmp(name, "BLOCK") == 0)
            return new (arena) kivoBlock(arena);
        break;
    case 'C':
        if (std::strcmp(name, "CIRCLE") == 0)
            return new (arena) kivoCircle();
        break;
    case 'E':
        if (std::strcmp(name, "ELLIPSE") == 0)
            return new (arena) kivoEllipse();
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
        break;
    case 'P':
        if (std::strcmp(name, "POLYLINE") == 0)
            return new (arena) kivoPolyline();
        if (std::strcmp(name, "POINT") == 0)
            return new (arena) kivoPoint();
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
    default:
        break;
    }
    kivoUnknownEntity* unknown = new (arena) kivoUnknownEntity(name, arena);
    if (unknown && !unknown->typeName)
        return nullptr; // the arena ran out after the object itself
    return unknown;
}

void destroyEntity(kivoEntity* entity, kivoArena* arena)
{
    if (!arena)
        delete entity;
    else if (entity)
        releaseArenaLists(&entity, 1);
}

void releaseArenaLists(kivoEntity* const* entities, int count)
{
    for (int i = 0; i < count; ++i) {
        kivoEntity* entity = entities[i];
        if (entity->classId() == 27) {
            kivoBlock* block = static_cast<kivoBlock*>(entity);
            // a heap block frees its list itself, with its entities
            if (!block->arena)
                continue;
            releaseArenaLists(block->entities.items(), block->entities.count());
            block->entities.reserveEmpty(0);
        } else if (entity->classId() == 28) {
            kivoInsert* insert = static_cast<kivoInsert*>(entity);
            releaseArenaLists(insert->attributes, insert->attributeCount);
        }
    }
}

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

kivoEntity** copyEntityArray(kivoEntity* const* entities, int& count, kivoDrawing* targetDrawing)
{
    int total = count;
    int kept = 0;
    for (int i = 0; i < total; ++i)
        if (!entities[i]->isDeleted())
            ++kept;
    count = kept;
    if (kept == 0)
        return nullptr;
    kivoArena* targetArena = targetDrawing->arena();
    kivoEntity** copies =
        static_cast<kivoEntity**>(kivoAllocArray(sizeof(kivoEntity*) * static_cast<size_t>(kept), targetArena));
    if (!copies)
        return nullptr;
    int made = 0;
    for (int i = 0; i < total; ++i) {
        if (entities[i]->isDeleted())
            continue;
        kivoEntity* copy = entities[i]->clone(targetDrawing);
        if (!copy) {
            for (int j = 0; j < made; ++j)
                destroyEntity(copies[j], targetArena);
            kivoFreeArray(copies, targetArena);
            return nullptr;
        }
        copies[made++] = copy;
    }
    return copies;
}
