// LWPOLYLINE conversion: a chain of straight wide segments in the object
// coordinates of the entity's extrusion direction. Bulges are not drawn, and
// wide segments are always faces, whatever the fill mode.
#include "convert/walk/kivoConversion.h"

#include <cmath>

#include "convert/scene/kivoColorBucket.h"
#include "convert/geometry/kivoWideSegment.h"
#include "entities/kivoLWPolyline.h"

// The straight segment from vertex i to vertex j, with the widths of vertex i.
static kivoWideSegment lwSegment(const kivoLWPolyline* polyline, int i, int j, float elevation)
{
    float startWidth = kivoToFloat(polyline->startWidths ? polyline->startWidths[i] : polyline->constantWidth);
    float endWidth = kivoToFloat(polyline->endWidths ? polyline->endWidths[i] : polyline->constantWidth);
    kivoWideSegment segment;
    segment.init(kivoVec3(kivoToFloat(polyline->xCoords[i]), kivoToFloat(polyline->yCoords[i]), elevation),
                 kivoVec3(kivoToFloat(polyline->xCoords[j]), kivoToFloat(polyline->yCoords[j]), elevation),
                 startWidth, endWidth, kivoToFloat(polyline->thickness));
    return segment;
}

void kivoConversion::convertLWPolyline(const kivoLWPolyline* polyline, const kivoTraversalState& state,
                                          kivoColorBucket* bucket)
{
    kivoMatrix4 matrix;
    wideSegmentMatrix(state, *polyline, matrix);
    float elevation = std::isfinite(polyline->elevation) ? kivoToFloat(polyline->elevation) : 0.0f;

    // only the vertices the file gave are drawn, however many were declared
    int n = polyline->xCoords && polyline->yCoords ? polyline->filledVertices() : 0;
    if (n <= 0)
        return;
    bool closed = (polyline->flags & kivoLWPolyline::LWPOLYLINE_CLOSED) != 0;
    int segments = closed ? n : n - 1;
    if (segments <= 0)
        return;

    // A closed chain joins its first segment with the closing one, which is
    // emitted last as segment n - 1; the last segment's end stays unjoined.
    kivoWideSegment previous, current, following;
    if (closed)
        previous = lwSegment(polyline, n - 1, 0, elevation);
    current = lwSegment(polyline, 0, 1 % n, elevation);
    for (int i = 0; i < segments; ++i) {
        bool hasNext = i < segments - 1;
        if (hasNext)
            following = lwSegment(polyline, i + 1, (i + 2) % n, elevation);
        current.emit(i > 0 || closed ? &previous : nullptr, hasNext ? &following : nullptr, *bucket, &matrix);
        previous = current;
        current = following;
    }
}
