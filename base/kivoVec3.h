// kivoVec3: a point or direction of three 32-bit floats, the value type of
// all geometry. Storage is single precision; square roots are computed in
// double and narrowed where stated.
#ifndef KIVO_VEC3_H
#define KIVO_VEC3_H

#include <cfloat>

// A real of the model (a double) as the float geometry computes with it:
// the nearest float, finite magnitudes past FLT_MAX clamped to it,
// infinities and NaN kept. A double read from DXF text narrows to the float
// that text has always given.
inline float kivoToFloat(double value)
{
    if (value > FLT_MAX && value <= DBL_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX && value >= -DBL_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

// A point or direction of three 32-bit floats.
struct kivoVec3 {
    float x, y, z;

    kivoVec3() : x(0), y(0), z(0) {}
    kivoVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // Scales to unit length and returns the old length (double sqrt of the
    // float sum of squares); a zero, negative or NaN squared length leaves
    // the vector unchanged and returns 0.
    double normalize();
    // Angle in radians to other, from acos of the clamped cosine; 0 when
    // either vector has length 0.
    float angleTo(const kivoVec3& other) const;

    // Exact component comparison (NaN equals nothing, -0 equals +0).
    bool operator==(const kivoVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const kivoVec3& o) const { return !(*this == o); }
    kivoVec3 operator+(const kivoVec3& o) const { return kivoVec3(x + o.x, y + o.y, z + o.z); }
    kivoVec3 operator-(const kivoVec3& o) const { return kivoVec3(x - o.x, y - o.y, z - o.z); }
    kivoVec3 operator*(float s) const { return kivoVec3(x * s, y * s, z * s); }
    float dot(const kivoVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // this × o, each component as a float difference of products.
    kivoVec3 cross(const kivoVec3& o) const
    {
        return kivoVec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
};

#endif
