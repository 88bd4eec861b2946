// LWPOLYLINE conversion: a chain of straight wide segments in object coordinates.
#include "convert/kivoVrmlConverter.h"

#include "convert/kivoColorBucket.h"
#include "convert/linesegment.h"
#include "entities/kivoLWPolyline.h"

void kivoVrmlConverter::convertLWPolyline(const kivoLWPolyline* polyline, const kivoTraversalState& state,
                                          kivoColorBucket* bucket)
{
    (void)polyline;
    (void)state;
    (void)bucket;
}
