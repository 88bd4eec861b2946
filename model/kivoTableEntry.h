// kivoTableEntry: an entry of a symbol table, read as a run of pairs like an
// entity. kivoLayerTable interprets LAYER entries (name and colour, and
// registers the layer); kivoUnknownTable keeps every other entry verbatim.
#ifndef KIVO_TABLE_ENTRY_H
#define KIVO_TABLE_ENTRY_H

#include <cstdint>

#include "io/kivoRecordHolder.h"

class kivoDrawing;
struct kivoLayer;

class kivoTableEntry : public kivoRecordHolder {
public:
    // True for KIVO_TABLE_ENTRY_ID, KIVO_RECORD_HOLDER_ID, the own identifier
    // and KIVO_BASE_ID.
    bool isKindOf(int id) const override;
    // Writes nothing; the concrete entries override it.
    bool write(kivoWriter& writer) const override;
    // The DXF name of the entry type, written after group 0.
    virtual const char* tableName() const = 0;
    // Deep copy allocated in the target drawing's arena when it has one.
    virtual kivoTableEntry* clone(kivoDrawing* targetDrawing) const = 0;

    // 0/tableName() and the stored records; true only when all was written.
    bool writeEntryHeader(kivoWriter& writer) const;
};

class kivoUnknownTable : public kivoTableEntry {
public:
    kivoUnknownTable(const char* name, kivoArena* arena);
    ~kivoUnknownTable() override;
    int classId() const override { return KIVO_UNKNOWN_TABLE_ID; }
    bool write(kivoWriter& writer) const override { return writeEntryHeader(writer); }
    const char* tableName() const override { return typeName; }
    kivoTableEntry* clone(kivoDrawing* targetDrawing) const override;

    char* typeName; // the entry type it was created with (arena or heap copy)
    kivoArena* arena;
};

// Not a group map (entities/kivoGroupMap.h), which is for entities: an entry
// has none of their common groups and writes its 2 and 62 after its stored
// records.
class kivoLayerTable : public kivoTableEntry {
public:
    explicit kivoLayerTable(kivoArena* arena);
    ~kivoLayerTable() override;
    int classId() const override { return KIVO_LAYER_TABLE_ID; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    // The entry read, then registers the layer with |colorNumber|.
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* tableName() const override { return "LAYER"; }
    kivoTableEntry* clone(kivoDrawing* targetDrawing) const override;

    int16_t colorNumber; // 62, kept with its sign
    char* layerName;     // 2 (arena or heap copy), or null
    kivoLayer* layer;    // registered layer, not owned; null until read
    kivoArena* arena;
};

// "LAYER" (exact) gives a kivoLayerTable, any other name a kivoUnknownTable;
// in the arena when given, else on the heap. Null when the arena is exhausted.
kivoTableEntry* createTableEntry(const char* name, kivoArena* arena);

#endif
