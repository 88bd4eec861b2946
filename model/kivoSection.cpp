// kivoSection: the section base and the section factory, which picks the
// class for a section name read after 0/"SECTION".
#include "model/kivoSection.h"

#include <cstring>

#include "io/kivoWriter.h"
#include "model/kivoBlocksSection.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoHeaderSection.h"
#include "model/kivoTablesSection.h"
#include "model/kivoUnknownSection.h"

bool kivoSection::isKindOf(int id) const
{
    return id == KIVO_SECTION_ID || kivoBase::isKindOf(id);
}

int kivoSection::recordCount() const
{
    kivoWriter counter(nullptr);
    write(counter);
    return counter.pairCount();
}

kivoSection* createSection(const char* name, kivoArena* arena)
{
    // Sections always live on the heap; the arena serves only their contents.
    if (!name)
        name = "";
    if (std::strcmp(name, "HEADER") == 0)
        return new kivoHeaderSection(arena);
    if (std::strcmp(name, "TABLES") == 0)
        return new kivoTablesSection(arena);
    if (std::strcmp(name, "BLOCKS") == 0)
        return new kivoBlocksSection(arena);
    if (std::strcmp(name, "ENTITIES") == 0)
        return new kivoEntitiesSection(arena);
    return new kivoUnknownSection(name, arena);
}
