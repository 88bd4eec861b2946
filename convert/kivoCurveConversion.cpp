// Tessellation of CIRCLE, ARC and ELLIPSE into line chains or, with a
// thickness, bands of quadrilaterals in the entity's colour bucket.
#include "convert/kivoVrmlConverter.h"

#include "convert/kivoColorBucket.h"
#include "entities/kivoCircle.h"

void kivoVrmlConverter::convertCircle(const kivoCircle*, const kivoTraversalState&, kivoColorBucket*) {}

void kivoVrmlConverter::convertArc(const kivoArc*, const kivoTraversalState&, kivoColorBucket*) {}

void kivoVrmlConverter::convertEllipse(const kivoEllipse*, const kivoTraversalState&, kivoColorBucket*) {}
