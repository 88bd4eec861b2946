// kivoArena: an optional block allocator from which a drawing's objects and
// strings are carved and released all at once. Ordinary requests come from
// 64 KiB blocks; requests above 32 KiB get a block of their own.
#ifndef KIVO_ARENA_H
#define KIVO_ARENA_H

#include <cstddef>
#include <cstdint>

class kivoArena {
public:
    // Makes the first 64 KiB block, which becomes current.
    kivoArena();
    // Releases every block: first the 64 KiB chain, then the large blocks.
    ~kivoArena();
    kivoArena(const kivoArena&) = delete;
    kivoArena& operator=(const kivoArena&) = delete;

    // size bytes aligned to alignment (a power of two; 1 or less means none).
    // Null when the memory cannot be obtained, and for a negative size.
    void* allocate(int size, int alignment);
    // Copy of text with its terminator, or null.
    char* copyString(const char* text);
    // Whether pointer lies in storage this arena handed out (a walk over
    // its blocks: for checks of ownership, not for hot paths).
    bool holds(const void* pointer) const;

    static const uint32_t BLOCK_SIZE = 65536;
    static const uint32_t LARGE_REQUEST = 32768; // larger requests get their own block

private:
    struct Block {
        Block* next;   // older block
        char* data;    // storage from the C allocator
        uint32_t used; // bytes handed out from the start of data
        uint32_t size; // bytes of data
    };
    Block* newBlock(uint32_t size);
    void* allocateBytes(size_t size, int alignment);

    Block* largeBlocks; // blocks made for single large requests
    Block* current;     // newest 64 KiB block first
};

#endif
