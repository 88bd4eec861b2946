// kivoTable: one symbol table.
#include "model/kivoTable.h"

kivoTable::kivoTable(kivoArena* tableArena)
    : maxEntries(0), tableName(nullptr), entries(4), records(4), arena(tableArena)
{
}

kivoTable::~kivoTable() {}

bool kivoTable::read(kivoReader& reader)
{
    (void)reader;
    return false;
}

bool kivoTable::write(kivoWriter& writer) const
{
    (void)writer;
    return false;
}

kivoTable* kivoTable::clone(kivoDrawing* targetDrawing) const
{
    (void)targetDrawing;
    return nullptr;
}

int kivoTable::recordCount() const
{
    return 3;
}
