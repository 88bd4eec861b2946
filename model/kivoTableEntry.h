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
// has none of their common groups, and its 2 and 62 go back where they were
// read among its stored records (inside its AcDbLayerTableRecord part, never
// after the extended data that other readers take as the entry's last
// groups).
class kivoLayerTable : public kivoTableEntry {
public:
    explicit kivoLayerTable(kivoArena* arena);
    ~kivoLayerTable() override;
    int classId() const override { return KIVO_LAYER_TABLE_ID; }
    bool findRecord(int groupCode, kivoValue& out, int index) const override;
    // The entry read, then registers the layer with |colorNumber|.
    bool read(kivoReader& reader) override;
    // 0/"LAYER" and the stored records, with 2/layerName (when there is one)
    // and 62/colorNumber each before the stored record it was read before.
    // A group the entry did not read goes before the extended data (the
    // first 1001) or last: 2 when layerName is set, 62 only when colorNumber
    // is not 0 (an entry read without 62 writes none). False when a write
    // failed.
    bool write(kivoWriter& writer) const override;
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* tableName() const override { return "LAYER"; }
    kivoTableEntry* clone(kivoDrawing* targetDrawing) const override;

    // The layer's state, each one value for the write and the conversion
    // alike: the colour (1 to 255; 62 of the entry, whose sign tells that
    // the layer is off, and the colour of the registered layer), on or off
    // (a negative 62), frozen (bit 1 of 70) and the linetype name (6).
    // Setting a group the entry was read without adds it before the
    // extended data. Each setter is false, the entry unchanged, for a
    // colour outside 1 to 255 or when the arena cannot hold the value.
    int16_t color() const;
    bool setColor(int16_t color);
    bool isOn() const { return colorNumber >= 0; }
    bool setOn(bool on);
    bool isFrozen() const;
    bool setFrozen(bool frozen);
    // The linetype name, or null when the entry has none.
    const char* linetype() const;
    bool setLinetype(const char* name);

    int16_t colorNumber; // 62, kept with its sign; 0 when none was read
    char* layerName;     // 2 (arena or heap copy), or null
    kivoLayer* layer;    // registered layer, not owned; null until read
    kivoArena* arena;
    // Where 2 and 62 were read: the number of stored records before each,
    // or -1 when the group was not read (set by read, kept by clone).
    int namePosition;
    int colorPosition;

private:
    // setRecord for the stored groups, keeping 2 and 62 where they stand.
    bool setEntryRecord(int groupCode, const kivoValue& value);

    int refused; // pairs refused so far in read(): each becomes a stored record
};

// "LAYER" (exact) gives a kivoLayerTable, any other name a kivoUnknownTable;
// in the arena when given, else on the heap. Null when the arena is exhausted.
kivoTableEntry* createTableEntry(const char* name, kivoArena* arena);

#endif
