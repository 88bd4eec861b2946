// kivoBlocksSection: the BLOCKS section, read BLOCK by BLOCK (each with its
// entities up to its ENDBLK) up to 0/"ENDSEC", written back, copied and bound.
#include "model/kivoBlocksSection.h"

#include <cassert>
#include <cstring>

#include "base/kivoDiagnostics.h"
#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntityFactory.h"

kivoBlocksSection::kivoBlocksSection(kivoArena* sectionArena) : kivoSection(sectionArena), blocks(4) {}

kivoBlocksSection::~kivoBlocksSection()
{
    for (int i = 0; i < blocks.count(); ++i)
        destroyEntity(blocks[i], arena);
}

bool kivoBlocksSection::read(kivoReader& reader)
{
    kivoArena* readArena = reader.arena();
    assert(readArena == arena);
    int code = 0;
    while (reader.readGroupCode(code) && code == 0) {
        const char* text = reader.readString();
        if (!text)
            return false;
        if (std::strcmp(text, "ENDSEC") == 0)
            return true;
        if (std::strcmp(text, "BLOCK") != 0) {
            kivoDiagnostics::print("Unexpected string.\n");
            return false;
        }
        kivoEntity* entity = createEntity("BLOCK", readArena);
        if (!entity) {
            kivoDiagnostics::print("error creating block: %s\n", "BLOCK");
            return false;
        }
        assert(entity->classId() == KIVO_BLOCK_ID);
        // Kept from here on, also when its read fails: a block registers
        // itself by name before reading its entities, and the registry must
        // not be left pointing at a destroyed block.
        kivoBlock* block = static_cast<kivoBlock*>(entity);
        blocks.append(block);
        if (!block->read(reader)) {
            kivoDiagnostics::print("error reading block: %s.\n", "BLOCK");
            return false;
        }
    }
    kivoDiagnostics::print("Error reading groupcode: %d\n", code);
    return false;
}

bool kivoBlocksSection::write(kivoWriter& writer) const
{
    if (!writer.writeGroupCode(2) || !writer.writeString("BLOCKS"))
        return false;
    for (int i = 0; i < blocks.count(); ++i)
        if (!blocks[i]->write(writer))
            return false;
    return writer.writeGroupCode(0) && writer.writeString("ENDSEC");
}

kivoSection* kivoBlocksSection::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoBlocksSection* copy = new kivoBlocksSection(targetDrawing->arena());
    copy->blocks.reserveEmpty(blocks.count());
    for (int i = 0; i < blocks.count(); ++i) {
        // unlike ENTITIES, deleted blocks are copied as well
        kivoEntity* block = blocks[i]->clone(targetDrawing);
        if (!block) {
            delete copy;
            return nullptr;
        }
        assert(block->classId() == KIVO_BLOCK_ID);
        copy->blocks.append(static_cast<kivoBlock*>(block));
    }
    return copy;
}

void kivoBlocksSection::resolveReferences(kivoDrawing* drawing)
{
    for (int i = 0; i < blocks.count(); ++i)
        blocks[i]->resolveReferences(drawing);
}
