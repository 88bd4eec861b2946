// kivoTablesSection: the TABLES section.
#include "model/kivoTablesSection.h"

kivoTablesSection::kivoTablesSection(kivoArena* sectionArena) : kivoSection(sectionArena), tables(4) {}

kivoTablesSection::~kivoTablesSection() {}

kivoSection* kivoTablesSection::clone(kivoDrawing* targetDrawing) const
{
    (void)targetDrawing;
    return nullptr;
}

bool kivoTablesSection::read(kivoReader& reader)
{
    (void)reader;
    return false;
}

bool kivoTablesSection::write(kivoWriter& writer) const
{
    (void)writer;
    return false;
}

int kivoTablesSection::recordCount() const
{
    return 2;
}
