// kivoBlocksSection: the BLOCKS section as a list of BLOCK entities in file
// order, each holding its own entities up to its ENDBLK.
#ifndef KIVO_BLOCKS_SECTION_H
#define KIVO_BLOCKS_SECTION_H

#include "base/kivoList.h"
#include "model/kivoSection.h"

class kivoBlock;
class kivoEntity;

class kivoBlocksSection : public kivoSection {
public:
    explicit kivoBlocksSection(kivoArena* arena);
    // Destroys the blocks (without an arena); frees the list.
    ~kivoBlocksSection() override;
    int classId() const override { return KIVO_BLOCKS_SECTION_ID; }
    const char* sectionName() const override { return "BLOCKS"; }
    kivoSection* clone(kivoDrawing* targetDrawing) const override;
    // Messages: "Unexpected string.\n", "error creating block: %s\n",
    // "error reading block: %s.\n", "Error reading groupcode: %d\n".
    // An element whose read fails stays in the list (the section owns it).
    bool read(kivoReader& reader) override;
    bool write(kivoWriter& writer) const override;

    int entityCount() const { return blocks.count(); }
    kivoBlock* entityAt(int index) { return blocks[index]; }
    const kivoBlock* entityAt(int index) const { return blocks[index]; }
    // resolveReferences of every block, in order.
    void resolveReferences(kivoDrawing* drawing);

    kivoList<kivoBlock*> blocks; // in file order
};

#endif
