// kivoEntitySink: what a program that converts a drawing while reading it
// hands to the drawing, so that each entity of the ENTITIES section is
// offered to it as soon as it is read and need not be kept once converted.
#ifndef KIVO_ENTITY_SINK_H
#define KIVO_ENTITY_SINK_H

#include <vector>

#include "entities/kivoEntity.h"

class kivoEntitySink {
public:
    kivoEntitySink() : spentEntities(nullptr) {}
    virtual ~kivoEntitySink() {}
    // Called with each entity of the drawing's first ENTITIES section, in
    // file order, once its read has succeeded. True: the sink has taken the
    // entity (it is the sink's to release, and the section does not keep
    // it); false leaves it in the section, as without a sink.
    virtual bool take(kivoEntity* entity) = 0;
    // The threads an ASCII file's section may be read on, its entities
    // still offered one by one in file order (model/kivoParallelEntities.h);
    // 1, the default, reads it on the calling thread alone.
    virtual int readThreads() const { return 1; }

    // Destroys an entity the sink has taken, once done with it, as
    // destroyEntity does; while a read on threads offers the entities
    // (spentEntities set, drawings without an arena) it goes back to that
    // read, which destroys it on the thread that made it.
    void release(kivoEntity* entity, kivoArena* arena)
    {
        if (spentEntities && !arena)
            spentEntities->push_back(entity);
        else
            destroyEntity(entity, arena);
    }
    std::vector<kivoEntity*>* spentEntities; // set by the read on threads only
};

#endif
