// kivoBlock: a BLOCK of the BLOCKS section, a named group of entities defined
// once and placed by INSERTs. Its name is the drawing's stored copy; its
// entities run up to the closing ENDBLK, which is kept as an entity.
#ifndef KIVO_BLOCK_H
#define KIVO_BLOCK_H

#include <cstdint>

#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

class kivoBlock : public kivoMapped<kivoBlock, kivoEntity> {
public:
    explicit kivoBlock(kivoArena* blockArena = nullptr);
    // Without an arena destroys the entities and endBlock.
    ~kivoBlock() override;
    int classId() const override { return KIVO_BLOCK_ID; }
    // Own groups, registration of the name, entities up to ENDBLK (read with
    // the reader's arena, which the block then records). Fails, with the
    // messages of readEntities, when blocks and attributes nest deeper than
    // the reader allows; a failed read leaves the name registered without a block.
    bool read(kivoReader& reader) override;
    // Common groups, 2, 70, 10/20/30, stored records, entities, ENDBLK.
    bool write(kivoWriter& writer) const override;
    // 2 into the private copy of the name; the rest through the map.
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override;
    const char* entityName() const override { return "BLOCK"; }
    // A copy in the target's arena (or heap) registered there by name.
    kivoEntity* clone(kivoDrawing* targetDrawing) const override;
    // The block itself, its entities (when the callback accepted the block), its ENDBLK.
    bool traverse(kivoTraversalState& state, traversalCallback callback, void* userData) override;
    void resolveReferences(kivoDrawing* drawing) override;

    // The groups, in write order; the entities follow the stored records.
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return map.text(2, self.blockName) ||
               map.int16(70, self.blockFlags) ||
               map.point(10, self.basePoint);
    }

    int16_t blockFlags;             // 70; 0
    const char* blockName;          // 2; the drawing's stored copy after reading
    kivoVec3d basePoint;            // 10, 20, 30
    kivoList<kivoEntity*> entities; // in file order
    kivoEntity* endBlock;           // the ENDBLK entity, or null
    kivoArena* arena;               // where the entities come from, or null

    // Before entities whose read failed are destroyed: no block among them,
    // inside them (a BLOCK read inside another, or among an INSERT's
    // attributes) or further down stays registered in drawing's block
    // names, so that no INSERT can be bound to a freed block.
    static void forgetBlocks(kivoEntity* const* items, int count, kivoDrawing* drawing);
    // Whether entity is a BLOCK or holds one among an INSERT's attributes:
    // reading it registered a block name.
    static bool isOrHoldsBlock(const kivoEntity* entity);

private:
    // Undoes a failed read: leaves no dictionary entry pointing here and
    // destroys the entities read so far (in an arena, frees their lists).
    void abandonRead(kivoDrawing* drawing);

    char* pendingName; // private heap copy of group 2 until the read registers it
};

#endif
