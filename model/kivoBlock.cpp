// kivoBlock: reading a BLOCK with its entities up to ENDBLK, registering its
// name with the drawing, writing and copying it, and walking its entities.
#include "model/kivoBlock.h"

#include <cstdio>
#include <cstring>

#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntityFactory.h"
#include "model/kivoInsert.h"

kivoBlock::kivoBlock(kivoArena* blockArena)
    : blockFlags(0), blockName(nullptr), entities(4), endBlock(nullptr), arena(blockArena), pendingName(nullptr)
{
}

kivoBlock::~kivoBlock()
{
    destroyEntities(entities.items(), entities.count(), arena);
    destroyEntity(endBlock, arena);
    dropNameCopy(pendingName);
}

bool kivoBlock::takeRecord(int groupCode, const kivoValue& value, kivoArena* valueArena)
{
    if (groupCode == 2) {
        blockName = keepNameCopy(pendingName, value);
        return true;
    }
    return kivoMapped::takeRecord(groupCode, value, valueArena);
}

void kivoBlock::forgetBlocks(kivoEntity* const* items, int count, kivoDrawing* drawing)
{
    if (!drawing)
        return;
    for (int i = 0; i < count; ++i) {
        if (items[i]->classId() == KIVO_BLOCK_ID) {
            kivoBlock* block = static_cast<kivoBlock*>(items[i]);
            if (block->blockName && drawing->findBlock(block->blockName) == block)
                drawing->registerBlock(block->blockName, nullptr);
            forgetBlocks(block->entities.items(), block->entities.count(), drawing);
        } else if (items[i]->classId() == KIVO_INSERT_ID) {
            const kivoInsert* insert = static_cast<const kivoInsert*>(items[i]);
            forgetBlocks(insert->attributes, insert->attributeCount, drawing);
        }
    }
}

bool kivoBlock::isOrHoldsBlock(const kivoEntity* entity)
{
    if (entity->classId() == KIVO_BLOCK_ID)
        return true;
    if (entity->classId() != KIVO_INSERT_ID)
        return false;
    const kivoInsert* insert = static_cast<const kivoInsert*>(entity);
    for (int i = 0; i < insert->attributeCount; ++i)
        if (isOrHoldsBlock(insert->attributes[i]))
            return true;
    return false;
}

void kivoBlock::abandonRead(kivoDrawing* drawing)
{
    kivoEntity* self = this;
    forgetBlocks(&self, 1, drawing);
    // what was read so far goes with the failed read
    destroyEntities(entities.items(), entities.count(), arena);
    entities.reserveEmpty(0);
}

bool kivoBlock::read(kivoReader& reader)
{
    kivoDrawing* drawing = reader.drawing();

    // own groups
    dropNameCopy(pendingName);
    blockName = nullptr;
    if (!kivoEntity::read(reader)) {
        dropNameCopy(pendingName);
        blockName = nullptr;
        abandonRead(drawing);
        return false;
    }

    // register the name; without a drawing the block keeps its own copy
    if (pendingName && drawing) {
        blockName = drawing->registerBlock(pendingName, this);
        dropNameCopy(pendingName);
    }

    // the entities up to ENDBLK, in the reader's storage
    destroyEntities(entities.items(), entities.count(), arena);
    destroyEntity(endBlock, arena);
    endBlock = nullptr;
    arena = reader.arena();
    entities.reserveEmpty(1024);
    bool ok = reader.enterNesting();
    if (ok) {
        ok = readEntities(reader, entities, "ENDBLK");
        reader.leaveNesting();
    }
    if (ok) {
        endBlock = createEntity("ENDBLK", arena);
        if (!endBlock || !endBlock->read(reader)) {
            destroyEntity(endBlock, arena);
            endBlock = nullptr;
            ok = false;
        }
    }
    entities.trim();
    if (!ok)
        abandonRead(drawing);
    return ok;
}

bool kivoBlock::write(kivoWriter& writer) const
{
    if (isDeleted())
        return true;
    if (!kivoMapped::write(writer))
        return false;
    for (int i = 0; i < entities.count(); ++i)
        if (!entities[i]->write(writer))
            return false;
    if (endBlock)
        return endBlock->write(writer);
    writer.writeGroupCode(0);
    writer.writeString("ENDBLK");
    writer.writeGroupCode(8);
    return writer.writeString(layerName());
}

kivoEntity* kivoBlock::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    // The copy lives where its entities live, so that an arena drawing
    // never has to destroy a block one by one.
    kivoArena* targetArena = targetDrawing->arena();
    kivoBlock* copy = new (targetArena) kivoBlock(targetArena);
    if (!copy)
        return nullptr;
    bool ok = copyEntityList(entities.items(), entities.count(), targetDrawing, copy->entities);
    copy->basePoint = basePoint;
    copy->blockFlags = blockFlags;
    if (ok && endBlock) {
        copy->endBlock = endBlock->clone(targetDrawing);
        ok = copy->endBlock != nullptr;
    }
    if (ok && blockName) {
        copy->blockName = targetDrawing->registerBlock(blockName, copy);
        ok = copy->blockName != nullptr;
    }
    if (ok)
        ok = copyEntityData(copy, targetDrawing);
    if (!ok) {
        copy->abandonRead(targetDrawing);
        destroyEntity(copy, targetArena);
        return nullptr;
    }
    return copy;
}

bool kivoBlock::traverse(kivoTraversalState& state, traversalCallback callback, void* userData)
{
    if (callback(state, this, userData)) {
        // The entities see this block as being expanded, so that an INSERT
        // of it among them is cut even when the walk starts at the block.
        kivoTraversalState inner = state;
        if (state.expandedBlock != this) {
            inner.expandedBlock = this;
            inner.parent = &state;
        }
        for (int i = 0; i < entities.count(); ++i)
            if (!entities[i]->traverse(inner, callback, userData))
                return false;
    }
    if (endBlock)
        return callback(state, endBlock, userData);
    return true;
}

void kivoBlock::resolveReferences(kivoDrawing* drawing)
{
    for (int i = 0; i < entities.count(); ++i)
        entities[i]->resolveReferences(drawing);
}
