// kivoXLine (XLINE) and kivoRay (RAY): construction lines without end, a
// base point and a direction in world coordinates; XLINE runs both ways
// from its point, RAY one way. Their groups stay stored records, written
// back as read. The classic conversion draws neither.
#ifndef KIVO_XLINE_H
#define KIVO_XLINE_H

#include "base/kivoVec3.h"
#include "entities/kivoEntity.h"
#include "entities/kivoGroupMap.h"

// What XLINE and RAY share: the same two points.
class kivoUnboundedLine : public kivoEntity {
public:
    void print() const override;

    // The base point (10, 20, 30, the z 0 where absent) into point; false,
    // point unchanged, without its x or y.
    bool basePoint(kivoVec3& point) const;
    // The direction (11, 21, 31, not necessarily of unit length) as basePoint.
    bool direction(kivoVec3& vector) const;
};

class kivoXLine : public kivoRecordMapped<kivoXLine, kivoUnboundedLine> {
public:
    int classId() const override { return KIVO_XLINE_ID; }
    const char* entityName() const override { return "XLINE"; }
};

class kivoRay : public kivoRecordMapped<kivoRay, kivoUnboundedLine> {
public:
    int classId() const override { return KIVO_RAY_ID; }
    const char* entityName() const override { return "RAY"; }
};

#endif
