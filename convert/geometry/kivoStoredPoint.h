// kivoStoredPoint: a point an entity keeps among its stored records, for the
// -a conversions of kinds the library does not interpret (DIMENSION,
// ACAD_TABLE, XLINE, RAY).
#ifndef KIVO_STORED_POINT_H
#define KIVO_STORED_POINT_H

#include "base/kivoVec3.h"
#include "entities/kivoEntity.h"
#include "io/kivoValue.h"

// The point of the first stored groups code, code + 10 and code + 20 (z 0
// when absent) into point; false, point unchanged, without its x or y.
inline bool kivoStoredPoint(const kivoEntity* entity, int code, kivoVec3& point)
{
    kivoValue x, y, z;
    if (!entity->findRecord(code, x, 0) || !entity->findRecord(code + 10, y, 0))
        return false;
    point = kivoVec3(kivoToFloat(x.doubleValue), kivoToFloat(y.doubleValue),
                     entity->findRecord(code + 20, z, 0) ? kivoToFloat(z.doubleValue) : 0);
    return true;
}

#endif
