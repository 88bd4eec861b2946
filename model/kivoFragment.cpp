// kivoFragment: the groups of a new object and their read into a drawing.
#include "model/kivoFragment.h"

#include "entities/kivoEntity.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntityFactory.h"
#include "model/kivoTable.h"
#include "model/kivoTableEntry.h"

namespace {

// Opens reader on text, closed by a group 0 so that the object's read ends
// where a file's would, and gives the name after its first group 0; null
// when a value was refused (a line end, a non-finite real: its message has
// been printed).
const char* openFragment(kivoReader& reader, std::string& text, const kivoWriter& writer, kivoDrawing& drawing)
{
    if (writer.hasFailed())
        return nullptr;
    text += "  0\nEOF\n";
    reader.openMemory(text.data(), text.size());
    reader.attachDrawing(&drawing, drawing.arena());
    int code = -1;
    if (!reader.readGroupCode(code) || code != 0)
        return nullptr;
    return reader.readString();
}

} // namespace

void kivoFragment::add(int groupCode, const char* value)
{
    writer.writeGroupCode(groupCode);
    writer.writeString(value);
}

void kivoFragment::addInt(int groupCode, int32_t value)
{
    writer.writeGroupCode(groupCode);
    writer.writeInt32(value);
}

void kivoFragment::addReal(int groupCode, double value)
{
    writer.writeGroupCode(groupCode);
    writer.writeDouble(value);
}

void kivoFragment::addPoint(int groupCode, const kivoVec3d& point)
{
    addReal(groupCode, point.x);
    addReal(groupCode + 10, point.y);
    addReal(groupCode + 20, point.z);
}

kivoEntity* kivoFragment::readEntity(kivoDrawing& drawing)
{
    kivoReader reader;
    const char* name = openFragment(reader, text, writer, drawing);
    if (!name)
        return nullptr;
    kivoEntity* entity = createEntity(name, drawing.arena());
    if (!entity)
        return nullptr;
    if (!entity->read(reader)) {
        destroyEntity(entity, drawing.arena());
        return nullptr;
    }
    entity->resolveReferences(&drawing);
    return entity;
}

kivoTableEntry* kivoFragment::readEntry(kivoDrawing& drawing)
{
    kivoReader reader;
    const char* name = openFragment(reader, text, writer, drawing);
    if (!name)
        return nullptr;
    kivoTableEntry* entry = createTableEntry(name, drawing.arena());
    if (!entry)
        return nullptr;
    if (!entry->read(reader)) {
        if (!drawing.arena())
            delete entry;
        return nullptr;
    }
    return entry;
}

bool kivoFragment::readTable(kivoDrawing& drawing, kivoTable& table)
{
    if (writer.hasFailed())
        return false;
    writer.writeGroupCode(0);
    writer.writeString("ENDTAB");
    text += "  0\nEOF\n";
    kivoReader reader;
    reader.openMemory(text.data(), text.size());
    reader.attachDrawing(&drawing, drawing.arena());
    return table.read(reader);
}
