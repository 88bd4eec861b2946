// kivoBlocksSection: reading, writing and copying the BLOCKS section.
#include "model/kivoBlocksSection.h"

kivoBlocksSection::kivoBlocksSection(kivoArena* sectionArena) : kivoSection(sectionArena), blocks(4) {}

kivoBlocksSection::~kivoBlocksSection() {}

kivoSection* kivoBlocksSection::clone(kivoDrawing* targetDrawing) const
{
    (void)targetDrawing;
    return nullptr;
}

bool kivoBlocksSection::read(kivoReader& reader)
{
    (void)reader;
    return false;
}

bool kivoBlocksSection::write(kivoWriter& writer) const
{
    (void)writer;
    return false;
}

int kivoBlocksSection::recordCount() const
{
    return 2;
}

void kivoBlocksSection::resolveReferences(kivoDrawing* drawing)
{
    (void)drawing;
}
