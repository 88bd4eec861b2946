// kivoTable: one symbol table of the TABLES section: its name (group 2), the
// other groups of its header, and its entries up to 0/"ENDTAB". Tables are
// heap objects; entries, records and name live in the arena when there is one.
#ifndef KIVO_TABLE_H
#define KIVO_TABLE_H

#include <cstdint>

#include "base/kivoBase.h"
#include "base/kivoList.h"

class kivoArena;
class kivoDrawing;
class kivoReader;
class kivoRecord;
class kivoTableEntry;
class kivoWriter;

class kivoTable : public kivoBase {
public:
    explicit kivoTable(kivoArena* tableArena);
    // Without an arena destroys entries and records and frees the name.
    ~kivoTable() override;
    int classId() const override { return KIVO_TABLE_ID; }
    // Reads the header and the entries, positioned just after 0/"TABLE";
    // prints nothing. An entry whose read fails stays in the list.
    bool read(kivoReader& reader);
    // 0/"TABLE", 2/name, header records, 70/entry count, entries, 0/"ENDTAB".
    // Without a name the first entry's tableName() is written, without
    // entries either the empty text.
    bool write(kivoWriter& writer) const;
    // Pairs that write() emits.
    int recordCount() const;
    // Deep copy in the target drawing (maxEntries not copied); null on failure.
    kivoTable* clone(kivoDrawing* targetDrawing) const;

    int16_t maxEntries;               // 70 as read; sizes the entry list only
    char* tableName;                  // 2 (arena or heap copy), or null
    kivoList<kivoTableEntry*> entries; // in file order
    kivoList<kivoRecord*> records;     // other header groups, in file order
    kivoArena* arena;                 // where entries, records and name live, or null

private:
    // The header groups up to the first group 0 (consumed); false when a
    // value or record cannot be read.
    bool readHeader(kivoReader& reader);
};

#endif
