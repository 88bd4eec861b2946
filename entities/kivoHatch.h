// kivoHatch (HATCH): an area filled solid, with a gradient or with pattern
// lines, bounded by paths of polyline vertices or of line, arc, ellipse and
// spline edges. Its groups repeat and nest (paths of edges of points) and
// stay stored records, written back as read.
#ifndef KIVO_HATCH_H
#define KIVO_HATCH_H

#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

class kivoHatch : public kivoRecordMapped<kivoHatch> {
public:
    int classId() const override { return KIVO_HATCH_ID; }
    const char* entityName() const override { return "HATCH"; }
};

#endif
