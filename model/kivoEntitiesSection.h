// kivoEntitiesSection: the ENTITIES section as a list of entities in file
// order, created by name with the entity factory.
#ifndef KIVO_ENTITIES_SECTION_H
#define KIVO_ENTITIES_SECTION_H

#include "base/kivoList.h"
#include "model/kivoSection.h"

class kivoEntity;

class kivoEntitiesSection : public kivoSection {
public:
    explicit kivoEntitiesSection(kivoArena* arena);
    // Destroys the entities (without an arena); frees the list.
    ~kivoEntitiesSection() override;
    int classId() const override { return KIVO_ENTITIES_SECTION_ID; }
    const char* sectionName() const override { return "ENTITIES"; }
    kivoSection* clone(kivoDrawing* targetDrawing) const override;
    // Messages: "Error reading groupcode: %d.\n", "Error creating entity: %s.\n",
    // "Error reading entity: %s.\n".
    // An element whose read fails stays in the list (the section owns it).
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    int entityCount() const { return entities.count(); }
    kivoEntity* entityAt(int index) { return entities[index]; }
    const kivoEntity* entityAt(int index) const { return entities[index]; }
    // resolveReferences of every entity, in order.
    void resolveReferences(kivoDrawing* drawing);

    kivoList<kivoEntity*> entities; // in file order
};

#endif
