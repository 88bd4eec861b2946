// Heap and arena helpers shared by the whole library.
// The general heap is not expected to run out: these helpers end the process
// with one line on standard error instead of returning null. The "arena or
// heap" helpers serve owners that allocate in the drawing's arena when it has
// one; their frees do nothing for arena memory.
#ifndef KIVO_MEMORY_H
#define KIVO_MEMORY_H

#include <cstddef>

class kivoArena;

// Alignment used for every model object and pointer array carved from an
// arena: pointers and vtable pointers need 8 bytes on 64-bit hosts.
const int KIVO_OBJECT_ALIGN = 8;

// malloc/realloc that never return null: on failure they print
// "Out of memory\n" to standard error and end the process.
void* kivoMalloc(size_t size);
void* kivoRealloc(void* pointer, size_t size);
void kivoFree(void* pointer);

// Copy of text (terminator included): from the arena when one is given,
// otherwise from the heap. Null only when the arena is exhausted, or text is null.
char* kivoCopyString(const char* text, kivoArena* arena);
// Releases a string made by kivoCopyString; does nothing when arena is given.
void kivoFreeString(char* text, kivoArena* arena);

// Uninitialised storage of size bytes from the arena (aligned for pointers)
// or the heap. Null only when the arena is exhausted.
void* kivoAllocArray(size_t size, kivoArena* arena);
// Releases storage made by kivoAllocArray; does nothing when arena is given.
void kivoFreeArray(void* pointer, kivoArena* arena);

// Owners in a drawing with an arena never destroy the objects they hold:
// the arena releases them with the drawing. These make that one decision
// for every owner. kivoDestroy deletes object (null is ignored) unless arena
// is given; kivoDestroyEach does so for objects[0, count).
template <class T>
inline void kivoDestroy(T* object, kivoArena* arena)
{
    if (arena == nullptr)
        delete object;
}
template <class T>
inline void kivoDestroyEach(T* const* objects, int count, kivoArena* arena)
{
    if (arena == nullptr)
        for (int i = 0; i < count; ++i)
            delete objects[i];
}

#endif
