// kivoBounds: an axis-aligned min/max box of kivoVec3 points, for a program
// that measures a drawing's geometry (the converter needs none).
#ifndef KIVO_BOUNDS_H
#define KIVO_BOUNDS_H

#include "base/kivoVec3.h"

// An axis-aligned box; a new box is empty (min +FLT_MAX, max -FLT_MAX).
struct kivoBounds {
    kivoVec3 min, max;

    kivoBounds();
    // Widens the box per axis to hold p; a NaN coordinate changes nothing.
    void extendBy(const kivoVec3& p);
    // Widens the box to hold p when every coordinate of p lies within
    // reach of 0 (not NaN); otherwise leaves it as it is.
    void extendWithin(const kivoVec3& p, float reach)
    {
        if (p.x >= -reach && p.x <= reach && p.y >= -reach && p.y <= reach && p.z >= -reach && p.z <= reach)
            extendBy(p);
    }
};

#endif
