// kivoSymbolTables: the tables of a drawing found and extended by name: its
// layers, linetypes, text styles and block records. A LAYER entry holds the
// layer's whole state (kivoLayerTable::setColor, setFrozen, ...); an entry
// added here has a handle and its owner, and a table or the TABLES section
// the drawing lacks is made when an entry needs it.
#ifndef KIVO_SYMBOL_TABLES_H
#define KIVO_SYMBOL_TABLES_H

#include <cstdint>

class kivoDrawing;
class kivoFragment;
class kivoLayerTable;
class kivoTable;
class kivoTableEntry;

class kivoSymbolTables {
public:
    // The tables of drawing, which must outlive this object.
    explicit kivoSymbolTables(kivoDrawing& drawing) : drawing(drawing) {}

    // The table named name (LAYER, LTYPE, STYLE, BLOCK_RECORD, ...), or
    // null when the drawing has none.
    kivoTable* findTable(const char* name);
    // The entry of table whose name (group 2) is name, compared without
    // regard to letter case as CAD programs compare them; null when none.
    kivoTableEntry* findEntry(const char* table, const char* name);
    kivoLayerTable* findLayer(const char* name);

    // The LAYER entry of that name: an existing one unchanged, else a new
    // one with color (1 to 255) and the linetype (CONTINUOUS when null),
    // registered so that the conversion sees it. Null, after "Cannot add
    // the LAYER %s\n", for an empty name, a colour outside 1 to 255, a
    // linetype the LTYPE table lacks or an exhausted arena.
    kivoLayerTable* addLayer(const char* name, int16_t color = 7, const char* linetype = nullptr);
    // The LTYPE entry of that name: an existing one unchanged, else a new
    // one of description and count dash lengths (positive a dash, negative
    // a gap, 0 a dot; none for a continuous line). Null, after "Cannot add
    // the LTYPE %s\n", for an empty name or an exhausted arena.
    kivoTableEntry* addLinetype(const char* name, const char* description, const double* pattern = nullptr,
                                int count = 0);
    // The STYLE entry of that name: an existing one unchanged, else a new
    // one for the font file (txt when null) and a fixed height (0: none).
    // Null, after "Cannot add the STYLE %s\n", as addLinetype.
    kivoTableEntry* addTextStyle(const char* name, const char* font = nullptr, double height = 0);
    // The handle of the BLOCK_RECORD entry of a block (*Model_Space and
    // *Paper_Space included), or null (always in R12 drawings).
    const char* blockRecordHandle(const char* blockName);
    // A new BLOCK_RECORD entry for the block; its handle, or null after
    // "Cannot add the BLOCK_RECORD %s\n".
    const char* addBlockRecord(const char* blockName);

private:
    // The table of that name, made (with a TABLES section when needed) when
    // the drawing has none; null when it cannot be.
    kivoTable* tableFor(const char* name);
    // Starts entry's groups: 0/kind, its handle and, in an R2000 drawing, the
    // owner (the table's handle) and the subclass markers. False when no
    // handle can be had.
    bool beginEntry(kivoFragment& entry, kivoTable& table, const char* kind, const char* subclass);
    // Reads the entry into the table; null when it does not read.
    kivoTableEntry* finishEntry(kivoFragment& entry, kivoTable& table);

    kivoDrawing& drawing;
};

#endif
