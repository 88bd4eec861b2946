// kivoMatrix4: the 4x4 float matrix that carries block and object
// coordinates to world coordinates (INSERT expansion, extrusion directions).
#ifndef KIVO_MATRIX4_H
#define KIVO_MATRIX4_H

#include "base/kivoVec3.h"

// A row-major 4x4 float matrix acting on column vectors: p' = M·p, the
// translation in column 3. multRight appends a factor that acts first.
struct kivoMatrix4 {
    float m[4][4]; // m[row][column]

    // The identity.
    kivoMatrix4() { makeIdentity(); }
    void makeIdentity();
    // this = this · n, every entry a float sum of four float products.
    void multRight(const kivoMatrix4& n);
    // out = this · p with the division by w (always performed); out must not be p.
    void transformPoint(const kivoVec3& p, kivoVec3& out) const;
    // Columns 0, 1, 2 become a, b, c; no translation; last row (0, 0, 0, 1).
    void setAxes(const kivoVec3& a, const kivoVec3& b, const kivoVec3& c);
    // this = T(translation) · Rz(rotation.z degrees) · S(scale).
    void setTransform(const kivoVec3& translation, const kivoVec3& scale, const kivoVec3& rotation);
    // Sets the translation column only.
    void setTranslation(const kivoVec3& t);
    bool isIdentity() const;
};

#endif
