// The entity factory: the one place that knows every entity class, those of
// entities/ and BLOCK and INSERT of model/, and turns a DXF entity name into
// an object of its class; and the release of what arena entities keep on
// the heap, which needs to know the classes that hold entity lists.
#ifndef KIVO_ENTITY_FACTORY_H
#define KIVO_ENTITY_FACTORY_H

class kivoArena;
class kivoEntity;

// A new entity of the class for name (exact), in the arena when given, else
// on the heap; unknown names give a kivoUnknownEntity. Null when out of arena.
kivoEntity* createEntity(const char* name, kivoArena* arena);

// Frees the heap storage of the entity lists of the BLOCKs among entities
// and nested in them (their entities, INSERT attributes) that live in an
// arena: their destructors never run. The owner of an arena drawing calls it
// for its entity lists before the arena is released; harmless without one.
void releaseArenaLists(kivoEntity* const* entities, int count);

#endif
