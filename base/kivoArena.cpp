// kivoArena: pointer-bump allocation from 64 KiB blocks, with a block of
// its own for every request above 32 KiB. Nothing is released before the
// arena itself.
#include "base/kivoArena.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

kivoArena::kivoArena()
    : largeBlocks(nullptr), current(nullptr)
{
    current = newBlock(BLOCK_SIZE);
}

kivoArena::~kivoArena()
{
    Block* chains[2] = {current, largeBlocks};
    for (Block* block : chains) {
        while (block != nullptr) {
            Block* next = block->next;
            std::free(block->data);
            std::free(block);
            block = next;
        }
    }
}

// A block record with size bytes of storage, or null when either cannot be
// obtained (a block without storage never serves requests).
kivoArena::Block* kivoArena::newBlock(uint32_t size)
{
    Block* block = static_cast<Block*>(std::malloc(sizeof(Block)));
    if (block == nullptr)
        return nullptr;
    block->data = static_cast<char*>(std::malloc(size > 0 ? size : 1));
    if (block->data == nullptr) {
        std::free(block);
        return nullptr;
    }
    block->next = nullptr;
    block->used = 0;
    block->size = size;
    return block;
}

void* kivoArena::allocate(int size, int alignment)
{
    if (size < 0)
        return nullptr;
    return allocateBytes(static_cast<size_t>(size), alignment);
}

char* kivoArena::copyString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(allocateBytes(size, 1));
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}

void* kivoArena::allocateBytes(size_t size, int alignment)
{
    assert(alignment <= 1 || (alignment & (alignment - 1)) == 0);
    // malloc storage is aligned for any fundamental type, so offsets from a
    // block's start keep the alignment that model objects ask for
    size_t align = alignment > 1 ? static_cast<size_t>(alignment) : 1;

    // large request: a block of exactly its size
    if (size > LARGE_REQUEST) {
        if (size > UINT32_MAX)
            return nullptr;
        Block* block = newBlock(static_cast<uint32_t>(size));
        if (block == nullptr)
            return nullptr;
        block->used = block->size;
        block->next = largeBlocks;
        largeBlocks = block;
        return block->data;
    }

    // from the current block, else from a fresh one (64-bit sums: no overflow)
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (current != nullptr) {
            uint64_t start = (static_cast<uint64_t>(current->used) + align - 1) & ~static_cast<uint64_t>(align - 1);
            if (start + size <= current->size) {
                current->used = static_cast<uint32_t>(start + size);
                return current->data + start;
            }
        }
        if (attempt == 1)
            break;
        Block* block = newBlock(BLOCK_SIZE);
        if (block == nullptr)
            return nullptr;
        block->next = current;
        current = block;
    }
    return nullptr;
}

bool kivoArena::holds(const void* pointer) const
{
    // addresses compared as integers: the blocks are unrelated allocations
    uintptr_t at = reinterpret_cast<uintptr_t>(pointer);
    const Block* chains[2] = {current, largeBlocks};
    for (const Block* block : chains) {
        for (; block; block = block->next) {
            uintptr_t start = reinterpret_cast<uintptr_t>(block->data);
            if (at >= start && at - start < block->used)
                return true;
        }
    }
    return false;
}
