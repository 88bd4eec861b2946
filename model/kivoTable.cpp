// kivoTable: one symbol table: the groups of its header (name 2, entry count
// 70, handles and markers), then its entries up to 0/"ENDTAB".
#include "model/kivoTable.h"

#include <cstring>

#include "base/kivoMemory.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoTableEntry.h"

kivoTable::kivoTable(kivoArena* tableArena)
    : maxEntries(0), tableName(nullptr), entries(4), records(4), arena(tableArena)
{
}

kivoTable::~kivoTable()
{
    kivoDestroyEach(entries.items(), entries.count(), arena);
    kivoDestroyEach(records.items(), records.count(), arena);
    kivoFreeString(tableName, arena);
}

bool kivoTable::readHeader(kivoReader& reader)
{
    int code = 0;
    for (;;) {
        if (!reader.readGroupCode(code))
            return false;
        if (code == 0)
            return true;
        if (code == 70) {
            if (!reader.readInt16(maxEntries))
                return false;
        } else if (code == 2) {
            const char* text = reader.readString();
            char* copy = text ? kivoCopyString(text, arena) : nullptr;
            if (!copy)
                return false;
            kivoFreeString(tableName, arena);
            tableName = copy;
        } else {
            kivoRecord* record = createRecord(code, arena);
            if (!record)
                return false;
            if (!record->read(reader)) {
                destroyRecord(record, arena);
                return false;
            }
            records.append(record);
        }
    }
}

bool kivoTable::read(kivoReader& reader)
{
    if (!readHeader(reader))
        return false;
    // Group 70 only sizes the list; the entries actually read are what counts.
    if (maxEntries > 0 && entries.count() == 0)
        entries.reserveEmpty(maxEntries);

    // the group 0 that ended the header opens the first entry (or ENDTAB)
    bool result = true;
    for (;;) {
        const char* text = reader.readString();
        if (!text) {
            result = false;
            break;
        }
        if (std::strcmp(text, "ENDTAB") == 0)
            break;
        kivoTableEntry* entry = createTableEntry(text, arena);
        if (!entry) {
            result = false;
            break;
        }
        // owned by the table from here on, also when its read fails
        entries.append(entry);
        if (!entry->read(reader)) {
            result = false;
            break;
        }
        int code = 0;
        if (!reader.readGroupCode(code) || code != 0) {
            result = false;
            break;
        }
    }
    entries.trim();
    return result;
}

bool kivoTable::write(kivoWriter& writer) const
{
    writer.writeGroupCode(0);
    writer.writeString("TABLE");
    // A table without a name is named by its entries; one with neither
    // writes an empty name, so that group 2 still carries a value.
    const char* name = tableName;
    if (!name)
        name = entries.count() > 0 ? entries[0]->tableName() : "";
    if (!writer.writeGroupCode(2) || !writer.writeString(name))
        return false;
    for (int i = 0; i < records.count(); ++i)
        if (!records[i]->write(writer))
            return false;
    // the count of the entries held, whatever group 70 said when read
    if (!writer.writeGroupCode(70) || !writer.writeInt16(static_cast<int16_t>(entries.count())))
        return false;
    for (int i = 0; i < entries.count(); ++i)
        if (!entries[i]->write(writer))
            return false;
    writer.writeGroupCode(0);
    writer.writeString("ENDTAB");
    return true;
}

kivoTable* kivoTable::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoArena* targetArena = targetDrawing->arena();
    kivoTable* copy = new kivoTable(targetArena);
    bool ok = true;
    copy->records.reserveEmpty(records.count());
    for (int i = 0; ok && i < records.count(); ++i) {
        kivoRecord* record = records[i]->copy(targetArena);
        if (record)
            copy->records.append(record);
        else
            ok = false;
    }
    copy->entries.reserveEmpty(entries.count());
    for (int i = 0; ok && i < entries.count(); ++i) {
        kivoTableEntry* entry = entries[i]->clone(targetDrawing);
        if (entry)
            copy->entries.append(entry);
        else
            ok = false;
    }
    if (ok && tableName) {
        copy->tableName = kivoCopyString(tableName, targetArena);
        ok = copy->tableName != nullptr;
    }
    if (!ok) {
        delete copy;
        return nullptr;
    }
    return copy;
}

int kivoTable::recordCount() const
{
    kivoWriter counter(nullptr);
    write(counter);
    return counter.pairCount();
}
