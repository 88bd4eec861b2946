// Heap and "arena or heap" helpers. The heap is not expected to run out, so
// a failing request ends the process here instead of giving every caller a
// null to test.
#include "base/kivoMemory.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/kivoArena.h"
#include "base/kivoDiagnostics.h"

namespace {

[[noreturn]] void outOfMemory()
{
    kivoDiagnostics::print("Out of memory\n");
    std::exit(-1);
}

} // namespace

void* kivoMalloc(size_t size)
{
    // malloc(0) may legally return null; ask for one byte so null means failure
    void* pointer = std::malloc(size > 0 ? size : 1);
    if (pointer == nullptr)
        outOfMemory();
    return pointer;
}

void* kivoRealloc(void* pointer, size_t size)
{
    void* moved = std::realloc(pointer, size > 0 ? size : 1);
    if (moved == nullptr)
        outOfMemory();
    return moved;
}

void kivoFree(void* pointer)
{
    std::free(pointer);
}

char* kivoCopyString(const char* text, kivoArena* arena)
{
    if (text == nullptr)
        return nullptr;
    if (arena != nullptr)
        return arena->copyString(text);
    size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(kivoMalloc(size));
    std::memcpy(copy, text, size);
    return copy;
}

void kivoFreeString(char* text, kivoArena* arena)
{
    if (arena == nullptr)
        std::free(text);
}

void* kivoAllocArray(size_t size, kivoArena* arena)
{
    if (arena == nullptr)
        return kivoMalloc(size);
    // the arena measures requests in int; a larger one cannot be served
    if (size > static_cast<size_t>(INT_MAX))
        return nullptr;
    return arena->allocate(static_cast<int>(size), KIVO_OBJECT_ALIGN);
}

void kivoFreeArray(void* pointer, kivoArena* arena)
{
    if (arena == nullptr)
        std::free(pointer);
}
