// kivoFragment: the groups of one new object (an entity with what it holds,
// or a table entry), written as DXF text and read into a drawing like the
// same object of a file: what the editing operations add is held, written
// and converted exactly as what was read. Internal to the library.
#ifndef KIVO_FRAGMENT_H
#define KIVO_FRAGMENT_H

#include <cstdint>
#include <string>

#include "base/kivoVec3d.h"
#include "io/kivoWriter.h"

class kivoDrawing;
class kivoEntity;
class kivoTable;
class kivoTableEntry;

class kivoFragment {
public:
    kivoFragment() : writer(text) {}
    kivoFragment(const kivoFragment&) = delete;
    kivoFragment& operator=(const kivoFragment&) = delete;

    // One group each; point writes code, code + 10 and code + 20.
    void add(int groupCode, const char* value);
    void addInt(int groupCode, int32_t value);
    void addReal(int groupCode, double value);
    void addPoint(int groupCode, const kivoVec3d& point);

    // The first object of the groups, read into drawing (the entity factory
    // or createTableEntry makes it, in the drawing's arena when it has
    // one): null, after the read's messages, when it does not read.
    kivoEntity* readEntity(kivoDrawing& drawing);
    kivoTableEntry* readEntry(kivoDrawing& drawing);
    // The groups as the head of table (what follows 0/TABLE), read by
    // table.read up to the 0/ENDTAB the fragment ends with; false, after
    // the read's messages, when they do not read.
    bool readTable(kivoDrawing& drawing, kivoTable& table);

private:
    std::string text;
    kivoWriter writer;
};

#endif
