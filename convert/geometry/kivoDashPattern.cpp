// kivoDashPattern: the walk of a pattern along the pieces of a chain.
#include "convert/geometry/kivoDashPattern.h"

#include <cmath>

#include "convert/scene/kivoColorBucket.h"

kivoDashPattern::kivoDashPattern(const double* elements, int count, kivoColorBucket* bucket)
    : elements(elements), count(count), period(0), bucket(bucket), element(0), left(0)
{
    for (int i = 0; i < count; ++i)
        period += std::fabs(elements[i]);
    restart();
}

bool kivoDashPattern::dashes(double chainLength) const
{
    return count > 0 && period > 0 && std::isfinite(period) && std::isfinite(chainLength) &&
           chainLength / period * count <= MAX_DASHES;
}

void kivoDashPattern::restart()
{
    element = 0;
    left = count > 0 ? std::fabs(elements[0]) : 0;
}

void kivoDashPattern::advance(const kivoVec3& a, const kivoVec3& b)
{
    double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y,
           dz = static_cast<double>(b.z) - a.z;
    double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0))
        return;
    auto pointAt = [&](double at) {
        if (at >= length)
            return b;
        double t = at / length;
        return kivoVec3(static_cast<float>(a.x + dx * t), static_cast<float>(a.y + dy * t),
                        static_cast<float>(a.z + dz * t));
    };
    // the elements that start or run on within the piece: each ends within
    // it (left taken whole, so that an element too short to move the
    // position still ends) or runs on into the next piece
    double at = 0;
    while (true) {
        double value = elements[element];
        if (value == 0) {
            bucket->addPoint(pointAt(at), nullptr);
        } else {
            bool within = left < length - at;
            double step = within ? left : length - at;
            if (value > 0 && step > 0)
                bucket->addLine(pointAt(at), pointAt(within ? at + step : length), nullptr);
            if (!within) {
                left -= step;
                if (left > 0)
                    return;
            }
            at = within ? at + step : length;
        }
        element = (element + 1) % count;
        left = std::fabs(elements[element]);
        if (at >= length && elements[element] != 0)
            return;
    }
}
