// The -a conversion of XLINE and RAY, lines without end: each is kept while
// the drawing is walked and drawn, once the walk is done, as the part of it
// that crosses the bounding box of everything else, as a CAD program's
// "zoom extents" shows it. One that misses the box draws nothing.
#include "convert/walk/kivoConversion.h"

#include <cmath>

#include "base/kivoBounds.h"
#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoXLine.h"

void kivoConversion::keepShownRay(const kivoUnboundedLine* line, const kivoTraversalState& state,
                                     kivoColorBucket* bucket, bool bothWays)
{
    // the base point and the direction, world coordinates of the block
    kivoVec3 base, direction;
    if (!line->basePoint(base) || !line->direction(direction))
        return;
    ShownRay ray;
    state.matrix.transformPoint(base, ray.origin);
    kivoVec3 ahead;
    state.matrix.transformPoint(base + direction, ahead);
    ray.direction = ahead - ray.origin;
    ray.colorNumber = bucket->colorNumber;
    ray.bothWays = bothWays;
    if (ray.direction.normalize() > 0 && std::isfinite(ray.origin.x) && std::isfinite(ray.origin.y) &&
        std::isfinite(ray.origin.z))
        shownRays.append(ray);
}

void kivoConversion::drawShownRays()
{
    if (shownRays.count() == 0)
        return;
    kivoBounds box = scene.bounds(false);
    if (box.min.x > box.max.x)
        return;
    const double low[3] = {box.min.x, box.min.y, box.min.z}, high[3] = {box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < shownRays.count(); ++i) {
        const ShownRay& ray = shownRays[i];
        const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
        // the parameters at which the line is inside every slab of the box
        double from = ray.bothWays ? -HUGE_VAL : 0, to = HUGE_VAL;
        for (int axis = 0; axis < 3 && from <= to; ++axis) {
            if (d[axis] == 0) {
                if (o[axis] < low[axis] || o[axis] > high[axis])
                    from = HUGE_VAL;
                continue;
            }
            double a = (low[axis] - o[axis]) / d[axis], b = (high[axis] - o[axis]) / d[axis];
            from = std::fmax(from, std::fmin(a, b));
            to = std::fmin(to, std::fmax(a, b));
        }
        if (!(from < to) || !std::isfinite(from) || !std::isfinite(to))
            continue;
        kivoVec3 start(static_cast<float>(o[0] + from * d[0]), static_cast<float>(o[1] + from * d[1]),
                       static_cast<float>(o[2] + from * d[2]));
        kivoVec3 end(static_cast<float>(o[0] + to * d[0]), static_cast<float>(o[1] + to * d[1]),
                     static_cast<float>(o[2] + to * d[2]));
        bucketOfColor(ray.colorNumber)->addLine(start, end, nullptr);
    }
    shownRays.clear();
}
