// kivoBounds: an axis-aligned min/max box of kivoVec3 points; the vertex
// tree uses it to choose where a full leaf splits.
#ifndef KIVO_BOUNDS_H
#define KIVO_BOUNDS_H

#include "base/kivoVec3.h"

// An axis-aligned box; a new box is empty (min +FLT_MAX, max -FLT_MAX).
struct kivoBounds {
    kivoVec3 min, max;

    kivoBounds();
    // Widens the box per axis to hold p; a NaN coordinate changes nothing.
    void extendBy(const kivoVec3& p);
};

#endif
