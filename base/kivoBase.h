// The root of every model object (records, record holders, entities,
// sections, tables) with its class identifier and the allocation rule that
// chooses between the drawing's arena and the general heap.
#ifndef KIVO_BASE_H
#define KIVO_BASE_H

#include <cstddef>

#include "base/kivoMemory.h"

class kivoArena;

// Class identifier that stands for kivoBase itself.
const int KIVO_BASE_ID = 1;

class kivoBase {
public:
    virtual ~kivoBase() {}
    // The fixed number of the concrete class.
    virtual int classId() const = 0;
    // True when id is classId() or 1; derived classes add their abstract bases.
    virtual bool isKindOf(int id) const;

    // Plain heap allocation (sections, tables, layers-free objects).
    static void* operator new(size_t size);
    // Arena-aware allocation: from arena->allocate(size, alignment) when an
    // arena is given (null when it is exhausted: no constructor runs), else
    // from the heap. Objects that came from an arena are never deleted.
    static void* operator new(size_t size, kivoArena* arena, int alignment = KIVO_OBJECT_ALIGN) noexcept;
    // Returns heap memory; never called for arena objects.
    static void operator delete(void* pointer);
    static void operator delete(void* pointer, kivoArena* arena, int alignment);
};

#endif
