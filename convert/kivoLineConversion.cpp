// LINE and POINT conversion: a segment or, with a thickness, its extruded
// face; a point or, with a thickness, its extruded segment.
#include "convert/kivoColorBucket.h"
#include "convert/kivoVrmlConverter.h"
#include "entities/kivoLine.h"

void kivoVrmlConverter::convertLine(const kivoLine* line, const kivoTraversalState& state, kivoColorBucket* bucket)
{
    (void)line; (void)state; (void)bucket;
}

void kivoVrmlConverter::convertPoint(const kivoPoint* point, const kivoTraversalState& state, kivoColorBucket* bucket)
{
    (void)point; (void)state; (void)bucket;
}
