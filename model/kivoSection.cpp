// kivoSection: the section base and the section factory.
#include "model/kivoSection.h"

bool kivoSection::isKindOf(int id) const
{
    return id == KIVO_SECTION_ID || kivoBase::isKindOf(id);
}

kivoSection* createSection(const char* name, kivoArena* arena)
{
    (void)name;
    (void)arena;
    return nullptr;
}
