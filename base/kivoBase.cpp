// kivoBase: the class-id test shared by every model object and the
// allocation operators that place an object in the drawing's arena or on
// the heap.
#include "base/kivoBase.h"

#include <climits>

#include "base/kivoArena.h"

bool kivoBase::isKindOf(int id) const
{
    return id == classId() || id == KIVO_BASE_ID;
}

void* kivoBase::operator new(size_t size)
{
    return kivoMalloc(size);
}

void* kivoBase::operator new(size_t size, kivoArena* arena, int alignment) noexcept
{
    if (arena == nullptr)
        return kivoMalloc(size);
    if (size > static_cast<size_t>(INT_MAX))
        return nullptr;
    return arena->allocate(static_cast<int>(size), alignment);
}

void kivoBase::operator delete(void* pointer)
{
    kivoFree(pointer);
}

// Only reached when a constructor fails after the placement form allocated:
// heap memory goes back, arena memory stays until the arena is released.
void kivoBase::operator delete(void* pointer, kivoArena* arena, int /*alignment*/)
{
    if (arena == nullptr)
        kivoFree(pointer);
}
