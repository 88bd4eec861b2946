// kivoBounds: the min/max box of points; NaN coordinates leave it alone.
#include "base/kivoBounds.h"

#include <cfloat>

kivoBounds::kivoBounds()
    : min(FLT_MAX, FLT_MAX, FLT_MAX), max(-FLT_MAX, -FLT_MAX, -FLT_MAX)
{
}

// Comparisons with NaN are false, so a NaN coordinate leaves its axis alone.
void kivoBounds::extendBy(const kivoVec3& p)
{
    if (p.x < min.x) min.x = p.x;
    if (p.x > max.x) max.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.y > max.y) max.y = p.y;
    if (p.z < min.z) min.z = p.z;
    if (p.z > max.z) max.z = p.z;
}
