// kivoSymbolTables: lookups by entry name, and the new LAYER, LTYPE, STYLE
// and BLOCK_RECORD entries with their handles and owners.
#include "model/kivoSymbolTables.h"

#include <strings.h>

#include <cstring>

#include "base/kivoDiagnostics.h"
#include "io/kivoRecord.h"
#include "model/kivoDrawing.h"
#include "model/kivoFragment.h"
#include "model/kivoHandles.h"
#include "model/kivoLayer.h"
#include "model/kivoNewDrawing.h"
#include "model/kivoTable.h"
#include "model/kivoTableEntry.h"
#include "model/kivoTablesSection.h"

namespace {

// A null on either side matches nothing, so an entry without a name is not found by any search,
// not even one for a null name. "Walls" and "WALLS" count as the same name.
bool sameName(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// The handle of a table's head, or null.
const char* tableHandle(const kivoTable& table)
{
    // The header reader keeps groups other than 2 and 70 as records, so the handle in group 5 is
    // looked for there.
    for (int i = 0; i < table.records.count(); ++i) {
        if (table.records[i]->groupCode == 5) {
            kivoValue value;
            table.records[i]->getValue(value);
            return value.stringValue;
        }
    }
    return nullptr;
}

// Where a new section goes: before the first of the sections named after
// it in a file's order (none: at the end).
int sectionPlace(const kivoDrawing& drawing, const char* const* later, int count)
{
    // Sections form the outer loop, so the earliest place in the drawing wins whatever the order
    // of the names: with HEADER, ENTITIES, OBJECTS the answer is 1, between HEADER and ENTITIES.
    for (int i = 0; i < drawing.sectionCount(); ++i)
        for (int k = 0; k < count; ++k)
            if (std::strcmp(drawing.sectionAt(i)->sectionName(), later[k]) == 0)
                return i;
    return drawing.sectionCount();
}

} // namespace

kivoTable* kivoSymbolTables::findTable(const char* name)
{
    kivoSection* section = drawing.findSection("TABLES");
    // The cast below holds only for this class, so a section of another class counts as having no
    // tables.
    if (!section || section->classId() != KIVO_TABLES_SECTION_ID)
        return nullptr;
    kivoList<kivoTable*>& tables = static_cast<kivoTablesSection*>(section)->tables;
    // Table names must match exactly, unlike entry names. Tables without a name are passed over,
    // and the first of two equal names wins.
    for (int i = 0; i < tables.count(); ++i)
        if (tables[i]->tableName && std::strcmp(tables[i]->tableName, name) == 0)
            return tables[i];
    return nullptr;
}

kivoTableEntry* kivoSymbolTables::findEntry(const char* table, const char* name)
{
    kivoTable* found = findTable(table);
    if (!found || !name)
        return nullptr;
    for (int i = 0; i < found->entries.count(); ++i) {
        kivoValue entryName;
        // Asking through findRecord matters for LAYER entries, which keep their name in a field of
        // their own and not among the stored records.
        if (found->entries[i]->findRecord(2, entryName, 0) && sameName(entryName.stringValue, name))
            return found->entries[i];
    }
    return nullptr;
}

kivoLayerTable* kivoSymbolTables::findLayer(const char* name)
{
    kivoTableEntry* entry = findEntry("LAYER", name);
    // An entry of another type can stand in the LAYER table and bear the name sought; it is
    // reported as no layer.
    return entry && entry->classId() == KIVO_LAYER_TABLE_ID ? static_cast<kivoLayerTable*>(entry) : nullptr;
}

kivoTable* kivoSymbolTables::tableFor(const char* name)
{
    kivoTable* table = findTable(name);
    if (table)
        return table;
    kivoSection* section = drawing.findSection("TABLES");
    if (!section) {
        static const char* const later[] = {"BLOCKS", "ENTITIES", "OBJECTS"};
        section = createSection("TABLES", drawing.arena());
        if (!section)
            return nullptr;
        // The section joins the drawing before the table is made. If a later step fails it stays
        // there without the table, and the next call finds it and goes on from there.
        drawing.insertSection(sectionPlace(drawing, later, 3), section);
    }
    if (section->classId() != KIVO_TABLES_SECTION_ID)
        return nullptr;
    char handle[KIVO_HANDLE_SIZE];
    if (!kivoNewHandle(drawing, handle))
        return nullptr;
    // The head is built as groups and read like one from a file, which puts the handle among the
    // table's records, where tableHandle finds it for the owner of new entries.
    kivoFragment head;
    head.add(2, name);
    head.add(5, handle);
    if (kivoHasSubclasses(drawing)) {
        head.add(330, "0");
        head.add(100, "AcDbSymbolTable");
    }
    // This count needs no update when entries are added: kivoTable::write puts out the number of
    // entries held.
    head.addInt(70, 0);
    table = new kivoTable(drawing.arena());
    // The table joins the section only after its head has been read, so until then it is deleted
    // here on failure.
    if (!head.readTable(drawing, *table)) {
        delete table;
        return nullptr;
    }
    static_cast<kivoTablesSection*>(section)->tables.append(table);
    return table;
}

// The handle is obtained before any group is added, so a false return leaves entry untouched.
// Callers add their own groups afterwards, which puts them behind the subclass marker.
bool kivoSymbolTables::beginEntry(kivoFragment& entry, kivoTable& table, const char* kind, const char* subclass)
{
    char handle[KIVO_HANDLE_SIZE];
    if (!kivoNewHandle(drawing, handle))
        return false;
    entry.add(0, kind);
    entry.add(5, handle);
    if (kivoHasSubclasses(drawing)) {
        const char* owner = tableHandle(table);
        entry.add(330, owner ? owner : "0");
        entry.add(100, "AcDbSymbolTableRecord");
        entry.add(100, subclass);
    }
    return true;
}

kivoTableEntry* kivoSymbolTables::finishEntry(kivoFragment& entry, kivoTable& table)
{
    kivoTableEntry* made = entry.readEntry(drawing);
    // An entry that does not read never reaches the table, whereas kivoTable::read keeps such an
    // entry.
    if (made)
        table.entries.append(made);
    return made;
}

kivoLayerTable* kivoSymbolTables::addLayer(const char* name, int16_t color, const char* linetype)
{
    kivoLayerTable* existing = findLayer(name);
    // An existing layer is returned before the colour and linetype are checked, so unfit values do
    // no harm to it and print nothing.
    if (existing)
        return existing;
    bool known = !linetype || findEntry("LTYPE", linetype);
    // All arguments are checked before tableFor is called, so a refused call, with colour 256 for
    // instance, adds neither a table nor a section. The null table then leads to the one message
    // below.
    kivoTable* table = known && name && name[0] && color >= 1 && color <= 255 ? tableFor("LAYER") : nullptr;
    kivoFragment entry;
    kivoTableEntry* made = nullptr;
    if (table && beginEntry(entry, *table, "LAYER", "AcDbLayerTableRecord")) {
        entry.add(2, name);
        entry.addInt(70, 0);
        entry.addInt(62, color);
        entry.add(6, linetype ? linetype : "CONTINUOUS");
        if (kivoHasSubclasses(drawing))
            entry.addInt(370, -3);
        made = finishEntry(entry, *table);
    }
    if (!made || made->classId() != KIVO_LAYER_TABLE_ID) {
        kivoDiagnostics::print("Cannot add the LAYER %s\n", name ? name : "");
        return nullptr;
    }
    kivoLayerTable* layer = static_cast<kivoLayerTable*>(made);
    // an entity may have made the layer before its entry: the entry's colour holds
    layer->setColor(color);
    return layer;
}

kivoTableEntry* kivoSymbolTables::addLinetype(const char* name, const char* description, const double* pattern,
                                              int count)
{
    kivoTableEntry* existing = findEntry("LTYPE", name);
    if (existing)
        return existing;
    // A null pattern is fine with a count of 0, since neither loop runs; otherwise pattern must
    // hold count values.
    kivoTable* table = name && name[0] && count >= 0 ? tableFor("LTYPE") : nullptr;
    kivoFragment entry;
    kivoTableEntry* made = nullptr;
    if (table && beginEntry(entry, *table, "LTYPE", "AcDbLinetypeTableRecord")) {
        // Gaps count by their absolute length and dots add nothing: 0.5, -0.25, 0, -0.25 gives
        // 1.0.
        double length = 0;
        for (int i = 0; i < count; ++i)
            length += pattern[i] < 0 ? -pattern[i] : pattern[i];
        entry.add(2, name);
        entry.addInt(70, 0);
        entry.add(3, description ? description : "");
        entry.addInt(72, 65);
        entry.addInt(73, count);
        entry.addReal(40, length);
        // Group 73 above announces as many group 49 values as this loop writes, so both must use
        // the same count.
        for (int i = 0; i < count; ++i) {
            entry.addReal(49, pattern[i]);
            if (kivoHasSubclasses(drawing))
                entry.addInt(74, 0);
        }
        made = finishEntry(entry, *table);
    }
    if (!made)
        kivoDiagnostics::print("Cannot add the LTYPE %s\n", name ? name : "");
    return made;
}

kivoTableEntry* kivoSymbolTables::addTextStyle(const char* name, const char* font, double height)
{
    kivoTableEntry* existing = findEntry("STYLE", name);
    if (existing)
        return existing;
    kivoTable* table = name && name[0] ? tableFor("STYLE") : nullptr;
    kivoFragment entry;
    kivoTableEntry* made = nullptr;
    if (table && beginEntry(entry, *table, "STYLE", "AcDbTextStyleTableRecord")) {
        entry.add(2, name);
        entry.addInt(70, 0);
        entry.addReal(40, height);
        entry.addReal(41, 1.0);
        entry.addReal(50, 0.0);
        entry.addInt(71, 0);
        // Group 42 gets a positive value even without a fixed height: height 0 writes 0 in group
        // 40 and 2.5 here, height 3.5 writes 3.5 in both.
        entry.addReal(42, height > 0 ? height : 2.5);
        entry.add(3, font ? font : "txt");
        entry.add(4, "");
        made = finishEntry(entry, *table);
    }
    if (!made)
        kivoDiagnostics::print("Cannot add the STYLE %s\n", name ? name : "");
    return made;
}

const char* kivoSymbolTables::blockRecordHandle(const char* blockName)
{
    kivoTableEntry* entry = findEntry("BLOCK_RECORD", blockName);
    return entry ? kivoHandleOf(*entry) : nullptr;
}

const char* kivoSymbolTables::addBlockRecord(const char* blockName)
{
    // No search for an existing entry comes first, unlike in the other add methods. Callers ask
    // blockRecordHandle beforehand, because a second entry of the same name would stay hidden
    // behind the first in findEntry.
    kivoTable* table = blockName && blockName[0] ? tableFor("BLOCK_RECORD") : nullptr;
    kivoFragment entry;
    kivoTableEntry* made = nullptr;
    if (table && beginEntry(entry, *table, "BLOCK_RECORD", "AcDbBlockTableRecord")) {
        entry.add(2, blockName);
        made = finishEntry(entry, *table);
    }
    if (!made) {
        kivoDiagnostics::print("Cannot add the BLOCK_RECORD %s\n", blockName ? blockName : "");
        return nullptr;
    }
    return kivoHandleOf(*made);
}
