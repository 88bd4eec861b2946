// Conversion of the four-cornered entities: a 3DFACE becomes one face, a
// SOLID or TRACE a flat shape or a prism in its object coordinates.
#include "convert/kivoVrmlConverter.h"

#include "convert/kivoColorBucket.h"
#include "entities/kivoFaceEntity.h"

void kivoVrmlConverter::convert3DFace(const kivoFaceEntity*, const kivoTraversalState&, kivoColorBucket*) {}

void kivoVrmlConverter::convertSolid(const kivoFaceEntity*, const kivoTraversalState&, kivoColorBucket*) {}

void kivoVrmlConverter::addExtrudedFace(const kivoVec3*, const kivoVec3&, float, const kivoTraversalState&,
                                        kivoColorBucket*)
{
}
