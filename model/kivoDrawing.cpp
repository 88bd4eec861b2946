// kivoDrawing: storage, reading section by section, binding and traversal.
#include "model/kivoDrawing.h"

#include "model/kivoLayer.h"

kivoDrawing::kivoDrawing(bool arenaWanted)
    : blockNames(nullptr), layerNames(nullptr), arena_(nullptr), sections(4), layers(4), comments(4),
      useArena(arenaWanted)
{
}

kivoDrawing::~kivoDrawing() {}

bool kivoDrawing::read(kivoReader& reader)
{
    (void)reader;
    return false;
}

void kivoDrawing::clear() {}

kivoSection* kivoDrawing::findSection(const char* name) const
{
    (void)name;
    return nullptr;
}

bool kivoDrawing::traverseEntities(traversalCallback callback, void* userData, bool includeBlocks,
                                   bool expandBlockReferences, bool visitPolylineVertices)
{
    (void)callback;
    (void)userData;
    (void)includeBlocks;
    (void)expandBlockReferences;
    (void)visitPolylineVertices;
    return true;
}

kivoLayer* kivoDrawing::addLayer(const char* name, int16_t colorNumber, int16_t flags)
{
    (void)name;
    (void)colorNumber;
    (void)flags;
    return nullptr;
}

kivoLayer* kivoDrawing::findLayer(const char* name) const
{
    (void)name;
    return nullptr;
}

const char* kivoDrawing::registerBlock(const char* name, kivoBlock* block)
{
    (void)name;
    (void)block;
    return nullptr;
}

const char* kivoDrawing::findBlockName(const char* name) const
{
    (void)name;
    return nullptr;
}

kivoBlock* kivoDrawing::findBlock(const char* name) const
{
    (void)name;
    return nullptr;
}

kivoLayer* kivoDrawing::defaultLayer()
{
    return ::defaultLayer();
}

void kivoDrawing::makeStorage() {}

void kivoDrawing::releaseContents() {}
