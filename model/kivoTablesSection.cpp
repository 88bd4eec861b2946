// kivoTablesSection: the TABLES section, read table by table (each from its
// 0/"TABLE" to its 0/"ENDTAB") up to 0/"ENDSEC", written back and copied.
#include "model/kivoTablesSection.h"

#include <cstring>

#include "base/kivoDiagnostics.h"
#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoTable.h"

kivoTablesSection::kivoTablesSection(kivoArena* sectionArena) : kivoSection(sectionArena), tables(4) {}

kivoTablesSection::~kivoTablesSection()
{
    // tables are heap objects whatever the arena
    for (int i = 0; i < tables.count(); ++i)
        delete tables[i];
}

bool kivoTablesSection::read(kivoReader& reader)
{
    kivoArena* readArena = reader.arena();
    int code = 0;
    while (reader.readGroupCode(code) && code == 0) {
        const char* text = reader.readString();
        if (!text)
            return false;
        if (std::strcmp(text, "ENDSEC") == 0)
            return true;
        if (std::strcmp(text, "TABLE") != 0) {
            kivoDiagnostics::print("unexpected string.\n");
            return false;
        }
        // The table is the section's from here on, also when its read fails.
        kivoTable* table = new kivoTable(readArena);
        tables.append(table);
        if (!table->read(reader)) {
            kivoDiagnostics::print("error reading table: %s.\n", "TABLE");
            return false;
        }
    }
    kivoDiagnostics::print("Error reading groupcode: %d\n", code);
    return false;
}

bool kivoTablesSection::write(kivoWriter& writer) const
{
    if (!writer.writeGroupCode(2) || !writer.writeString("TABLES"))
        return false;
    for (int i = 0; i < tables.count(); ++i)
        if (!tables[i]->write(writer))
            return false;
    return writer.writeGroupCode(0) && writer.writeString("ENDSEC");
}

kivoSection* kivoTablesSection::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoTablesSection* copy = new kivoTablesSection(targetDrawing->arena());
    copy->tables.reserveEmpty(tables.count());
    for (int i = 0; i < tables.count(); ++i) {
        kivoTable* table = tables[i]->clone(targetDrawing);
        if (!table) {
            kivoDiagnostics::print("Error copying TABLES section.\n");
            delete copy;
            return nullptr;
        }
        copy->tables.append(table);
    }
    return copy;
}
