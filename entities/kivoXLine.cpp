// kivoXLine and kivoRay: the two points read from the stored records.
#include "entities/kivoXLine.h"

#include "base/kivoDiagnostics.h"
#include "io/kivoRecordCursor.h"

// Looks the point up by its x group code, 10, in this entity's own records on each call; no member
// holds a copy.
bool kivoUnboundedLine::basePoint(kivoVec3& point) const
{
    return kivoRecordCursor::firstPoint(*this, 10, point);
}

bool kivoUnboundedLine::direction(kivoVec3& vector) const
{
    return kivoRecordCursor::firstPoint(*this, 11, vector);
}

void kivoUnboundedLine::print() const
{
    kivoVec3 base, toward;
    // The virtual entityName gives XLINE or RAY, so both classes share this body.
    kivoDiagnostics::print("%s:\n", entityName());
    // Each point is tested separately: a missing one loses only its own line.
    if (basePoint(base))
        kivoDiagnostics::print("base: %f %f %f\n", base.x, base.y, base.z);
    if (direction(toward))
        kivoDiagnostics::print("direction: %f %f %f\n", toward.x, toward.y, toward.z);
}
