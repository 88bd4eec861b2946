// kivoEntitiesSection: the ENTITIES section, read entity by entity with the
// entity factory up to 0/"ENDSEC", written back, copied and bound.
#include "model/kivoEntitiesSection.h"

#include <cassert>
#include <cstring>

#include "base/kivoDiagnostics.h"
#include "entities/kivoEntity.h"
#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntityFactory.h"
#include "model/kivoEntitySink.h"
#include "model/kivoParallelEntities.h"

namespace {

// Reading starts with room for this many entities; the list is trimmed to
// its count afterwards, so that empty sections cost nothing.
const int ENTITIES_READ_CAPACITY = 1024;

} // namespace

kivoEntitiesSection::kivoEntitiesSection(kivoArena* sectionArena) : kivoSection(sectionArena), entities(4) {}

kivoEntitiesSection::~kivoEntitiesSection()
{
    destroyEntities(entities.items(), entities.count(), arena);
}

bool kivoEntitiesSection::read(kivoReader& reader)
{
    kivoArena* readArena = reader.arena();
    assert(readArena == arena);
    assert(entities.count() == 0);
    entities.reserveEmpty(ENTITIES_READ_CAPACITY);
    // the drawing's sink is offered the entities of its first ENTITIES section only
    kivoDrawing* drawing = reader.drawing();
    kivoEntitySink* sink = drawing && drawing->entitySink && drawing->findSection("ENTITIES") == this
                               ? drawing->entitySink
                               : nullptr;
    // a file's section read on threads, as far as it reads as on this one
    if (sink && sink->readThreads() > 1 && !readArena && reader.holdsNothing() &&
        kivoParallelEntities::read(reader, *drawing, *sink, sink->readThreads(), entities)) {
        entities.trim();
        return true;
    }
    bool result = false;
    for (;;) {
        int code = 0;
        if (!reader.readGroupCode(code) || code != 0) {
            kivoDiagnostics::print("Error reading groupcode: %d.\n", code);
            break;
        }
        const char* name = reader.readString();
        if (!name)
            break;
        if (std::strcmp(name, "ENDSEC") == 0) {
            result = true;
            break;
        }
        kivoEntity* entity = createEntity(name, readArena);
        if (!entity) {
            kivoDiagnostics::print("Error creating entity: %s.\n", name);
            break;
        }
        // The entity is the section's from here on, also when its read
        // fails half-way (a BLOCK may already have registered itself).
        entities.append(entity);
        // The reader's text is reused by the entity's read: the message
        // names the entity by its own copy of the name.
        if (!entity->read(reader)) {
            kivoDiagnostics::print("Error reading entity: %s.\n", entity->entityName());
            break;
        }
        if (sink && sink->take(entity))
            entities.removeLast();
    }
    entities.trim();
    return result;
}

bool kivoEntitiesSection::write(kivoWriter& writer) const
{
    writer.writeGroupCode(2);
    writer.writeString("ENTITIES");
    for (int i = 0; i < entities.count(); ++i)
        if (!entities[i]->write(writer))
            return false;
    writer.writeGroupCode(0);
    writer.writeString("ENDSEC");
    return true;
}

kivoSection* kivoEntitiesSection::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoEntitiesSection* copy = new kivoEntitiesSection(targetDrawing->arena());
    if (!copyEntityList(entities.items(), entities.count(), targetDrawing, copy->entities)) {
        // the section object is a heap object even with an arena
        delete copy;
        return nullptr;
    }
    return copy;
}

void kivoEntitiesSection::resolveReferences(kivoDrawing* drawing)
{
    for (int i = 0; i < entities.count(); ++i)
        entities[i]->resolveReferences(drawing);
}
