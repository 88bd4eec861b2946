// kivoVec3: length and angle, the two operations whose mixed float/double
// evaluation shows in the last bits of converted coordinates.
#include "base/kivoVec3.h"

#include <cmath>

double kivoVec3::normalize()
{
    float squared = x * x + y * y + z * z;
    // false for 0 and NaN alike: such vectors stay as they are
    if (!(squared > 0))
        return 0;
    double length = std::sqrt(static_cast<double>(squared));
    float factor = static_cast<float>(1.0 / length);
    x *= factor;
    y *= factor;
    z *= factor;
    return length;
}

float kivoVec3::angleTo(const kivoVec3& other) const
{
    float length = static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
    float otherLength = static_cast<float>(
        std::sqrt(static_cast<double>(other.x * other.x + other.y * other.y + other.z * other.z)));
    float product = length * otherLength;
    if (product == 0)
        return 0;
    // rounding can push the cosine of (anti)parallel vectors past +-1
    float cosine = dot(other) / product;
    if (cosine > 1)
        cosine = 1;
    if (cosine < -1)
        cosine = -1;
    return static_cast<float>(std::acos(static_cast<double>(cosine)));
}
