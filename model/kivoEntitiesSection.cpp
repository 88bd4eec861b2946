// kivoEntitiesSection: reading, writing and copying the ENTITIES section.
#include "model/kivoEntitiesSection.h"

kivoEntitiesSection::kivoEntitiesSection(kivoArena* sectionArena) : kivoSection(sectionArena), entities(4) {}

kivoEntitiesSection::~kivoEntitiesSection() {}

kivoSection* kivoEntitiesSection::clone(kivoDrawing* targetDrawing) const
{
    (void)targetDrawing;
    return nullptr;
}

bool kivoEntitiesSection::read(kivoReader& reader)
{
    (void)reader;
    return false;
}

bool kivoEntitiesSection::write(kivoWriter& writer) const
{
    (void)writer;
    return false;
}

int kivoEntitiesSection::recordCount() const
{
    return 2;
}

void kivoEntitiesSection::resolveReferences(kivoDrawing* drawing)
{
    (void)drawing;
}
