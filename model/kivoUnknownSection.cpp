// kivoUnknownSection: a section kept record by record.
#include "model/kivoUnknownSection.h"

kivoUnknownSection::kivoUnknownSection(const char* sectionName, kivoArena* sectionArena)
    : kivoSection(sectionArena), name(nullptr), records(nullptr), count(0)
{
    (void)sectionName;
}

kivoUnknownSection::~kivoUnknownSection() {}

kivoSection* kivoUnknownSection::clone(kivoDrawing* targetDrawing) const
{
    (void)targetDrawing;
    return nullptr;
}

bool kivoUnknownSection::read(kivoReader& reader)
{
    (void)reader;
    return false;
}

bool kivoUnknownSection::write(kivoWriter& writer) const
{
    (void)writer;
    return false;
}
