// LINE and POINT conversion: a segment or, with a thickness, its extruded
// face; a point or, with a thickness, its extruded segment. Both are drawn
// in their block's coordinates: the extrusion direction only orients the
// thickness. An elevation (38) is kept among the stored records.
#include "convert/scene/kivoColorBucket.h"
#include "convert/walk/kivoConversion.h"
#include "entities/kivoLine.h"
#include "io/kivoValue.h"

namespace {

// The stored elevation (group 38) replaces z when the entity has one.
void applyElevation(const kivoEntity* entity, float& z)
{
    kivoValue value;
    if (entity->findRecord(38, value, 0))
        z = kivoToFloat(value.doubleValue);
}

} // namespace

void kivoConversion::convertLine(const kivoLine* line, const kivoTraversalState& state, kivoColorBucket* bucket)
{
    kivoVec3 p0 = line->coords[0].toFloat();
    kivoVec3 p1 = line->coords[1].toFloat();
    applyElevation(line, p0.z);
    applyElevation(line, p1.z);
    const kivoMatrix4& m = state.matrix;
    const float thickness = kivoToFloat(line->thickness);
    if (thickness == 0) {
        bucket->addLine(p0, p1, &m);
        return;
    }
    kivoVec3 v = line->extrusionDir.toFloat() * thickness;
    bucket->addQuad(p0, p1, p1 + v, p0 + v, &m);
}

void kivoConversion::convertPoint(const kivoPoint* point, const kivoTraversalState& state, kivoColorBucket* bucket)
{
    kivoVec3 p = point->coords.toFloat();
    applyElevation(point, p.z);
    const kivoMatrix4& m = state.matrix;
    const float thickness = kivoToFloat(point->thickness);
    if (thickness == 0)
        bucket->addPoint(p, &m);
    else
        bucket->addLine(p, p + point->extrusionDir.toFloat() * thickness, &m);
}
