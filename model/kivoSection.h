// kivoSection: one section of a DXF file (HEADER, TABLES, BLOCKS, ENTITIES or
// any other), read from just after its name up to and including 0/"ENDSEC",
// and the section factory. Sections are heap objects; their contents come from
// the drawing's arena when it has one (and are then never destroyed singly).
#ifndef KIVO_SECTION_H
#define KIVO_SECTION_H

#include "base/kivoBase.h"

class kivoArena;
class kivoDrawing;
class kivoReader;
class kivoWriter;


class kivoSection : public kivoBase {
public:
    explicit kivoSection(kivoArena* sectionArena) : arena(sectionArena) {}
    ~kivoSection() override {}
    // True for KIVO_SECTION_ID, the own identifier and KIVO_BASE_ID.
    bool isKindOf(int id) const override;
    // The DXF name written after group 2.
    virtual const char* sectionName() const = 0;
    // Deep copy with its elements in the target drawing (its arena, if any); null on failure.
    virtual kivoSection* clone(kivoDrawing* targetDrawing) const = 0;
    // Reads the body up to and including 0/"ENDSEC".
    virtual bool read(kivoReader& reader) = 0;
    // Writes 2/name, the body and 0/"ENDSEC" (not the 0/"SECTION" before it).
    virtual bool write(kivoWriter& writer) const = 0;
    // Pairs that write() emits, counted by a write to a counting writer.
    virtual int recordCount() const;

    kivoArena* arena; // where the section's elements live, or null (heap, owned)
};

// "HEADER", "TABLES", "BLOCKS", "ENTITIES" (exact) give their classes; any
// other name a kivoUnknownSection keeping a copy of it. Heap-allocated.
kivoSection* createSection(const char* name, kivoArena* arena);

#endif
