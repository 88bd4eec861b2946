// kivoTableEntry: table entries, the LAYER entry and the entry factory.
#include "model/kivoTableEntry.h"

bool kivoTableEntry::isKindOf(int id) const
{
    return id == 43 || kivoRecordHolder::isKindOf(id);
}

bool kivoTableEntry::write(kivoWriter& writer) const
{
    (void)writer;
    return true;
}

bool kivoTableEntry::writeEntryHeader(kivoWriter& writer) const
{
    (void)writer;
    return false;
}

kivoUnknownTable::kivoUnknownTable(const char* name, kivoArena* entryArena) : typeName(nullptr), arena(entryArena)
{
    (void)name;
}

kivoUnknownTable::~kivoUnknownTable() {}

kivoTableEntry* kivoUnknownTable::clone(kivoDrawing* targetDrawing) const
{
    (void)targetDrawing;
    return nullptr;
}

kivoLayerTable::kivoLayerTable(kivoArena* entryArena)
    : colorNumber(0), layerName(nullptr), layer(nullptr), arena(entryArena)
{
}

kivoLayerTable::~kivoLayerTable() {}

bool kivoLayerTable::findRecord(int groupCode, kivoValue& out, int index) const
{
    return kivoTableEntry::findRecord(groupCode, out, index);
}

bool kivoLayerTable::read(kivoReader& reader)
{
    return kivoTableEntry::read(reader);
}

bool kivoLayerTable::write(kivoWriter& writer) const
{
    (void)writer;
    return false;
}

int kivoLayerTable::recordCount() const
{
    return storedCount + 2;
}

bool kivoLayerTable::takeRecord(int groupCode, const kivoValue& value, kivoArena* valueArena)
{
    return kivoTableEntry::takeRecord(groupCode, value, valueArena);
}

kivoTableEntry* kivoLayerTable::clone(kivoDrawing* targetDrawing) const
{
    (void)targetDrawing;
    return nullptr;
}

kivoTableEntry* createTableEntry(const char* name, kivoArena* arena)
{
    (void)name;
    (void)arena;
    return nullptr;
}
