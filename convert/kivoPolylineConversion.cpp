// POLYLINE conversion: polygon meshes, polyface meshes, 3D polylines and 2D
// polylines with widths and bulges.
#include "convert/kivoVrmlConverter.h"

#include "convert/kivoColorBucket.h"
#include "convert/linesegment.h"
#include "entities/kivoPolyline.h"

// Holds the polyline steps of the converter, which take the entity, the traversal state and the
// target colour bucket. The three convert routines return nothing and leave the bucket unchanged.
// The segment helper hands back its result by value, so a caller gets its own copy.
void kivoVrmlConverter::convertPolyline(const kivoPolyline* polyline, const kivoTraversalState& state,
                                        kivoColorBucket* bucket)
{
    (void)polyline;
    (void)state;
    (void)bucket;
}

void kivoVrmlConverter::convertPolygonMesh(const kivoPolyline* polyline, const kivoTraversalState& state,
                                           kivoColorBucket* bucket)
{
    (void)polyline;
    (void)state;
    (void)bucket;
}

void kivoVrmlConverter::convert2DPolyline(const kivoPolyline* polyline, const kivoTraversalState& state,
                                          kivoColorBucket* bucket)
{
    (void)polyline;
    (void)state;
    (void)bucket;
}

kivoWideSegment kivoVrmlConverter::vertexSegment(const kivoPolyline* polyline, const kivoVertex* v,
                                                 const kivoVertex* w) const
{
    (void)polyline;
    (void)v;
    (void)w;
    // A default segment has zero widths, zero thickness and no corner flags, and is independent of
    // the vertices passed in.
    return kivoWideSegment();
}
