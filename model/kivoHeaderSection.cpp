// kivoHeaderSection: the HEADER section and its variable lookup.
#include "model/kivoHeaderSection.h"

kivoHeaderSection::kivoHeaderSection(kivoArena* sectionArena) : kivoSection(sectionArena), records(4) {}

kivoHeaderSection::~kivoHeaderSection() {}

kivoSection* kivoHeaderSection::clone(kivoDrawing* targetDrawing) const
{
    (void)targetDrawing;
    return nullptr;
}

bool kivoHeaderSection::read(kivoReader& reader)
{
    (void)reader;
    return false;
}

bool kivoHeaderSection::write(kivoWriter& writer) const
{
    (void)writer;
    return false;
}

int kivoHeaderSection::recordCount() const
{
    return records.count() + 2;
}

int kivoHeaderSection::findVariable(const char* name) const
{
    (void)name;
    return -1;
}

int kivoHeaderSection::getVariable(const char* name, int* groupCodes, kivoValue* values, int maxCount) const
{
    (void)name;
    (void)groupCodes;
    (void)values;
    (void)maxCount;
    return -1;
}
