// Conversion of the four-cornered entities: a 3DFACE becomes one face in
// its block's coordinates; a SOLID or TRACE is a flat shape in the object
// coordinates of its extrusion, a prism when it has a thickness, and only
// outlines when fill mode is off.
#include "convert/walk/kivoConversion.h"

#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoFaceEntity.h"
#include "io/kivoValue.h"

void kivoConversion::convert3DFace(const kivoFaceEntity* face, const kivoTraversalState& state,
                                      kivoColorBucket* bucket)
{
    kivoVec3d d0, d1, d2, d3;
    face->getCorners(d0, d1, d2, d3);
    const kivoVec3 c0 = d0.toFloat(), c1 = d1.toFloat(), c2 = d2.toFloat(), c3 = d3.toFloat();
    // a fourth corner repeating the third makes a triangle; edge flags are not drawn
    if (c3 != c2)
        bucket->addQuad(c0, c1, c2, c3, &state.matrix);
    else
        bucket->addTriangle(c0, c1, c2, &state.matrix);
}

void kivoConversion::convertSolid(const kivoFaceEntity* solid, const kivoTraversalState& state,
                                     kivoColorBucket* bucket)
{
    bucket->setFilled(fillMode);
    kivoVec3d held[4];
    solid->getCorners(held[0], held[1], held[2], held[3]);
    kivoVec3 corners[4] = {held[0].toFloat(), held[1].toFloat(), held[2].toFloat(), held[3].toFloat()};
    // the elevation (38) is kept among the stored records; it sets all four z
    kivoValue elevation;
    if (solid->findRecord(38, elevation, 0)) {
        for (kivoVec3& corner : corners)
            corner.z = kivoToFloat(elevation.doubleValue);
    }
    kivoVec3d direction;
    solid->faceExtrusionDir(direction);
    addExtrudedFace(corners, direction.toFloat(), kivoToFloat(solid->faceThickness()), state, bucket);
}

void kivoConversion::addExtrudedFace(const kivoVec3* corners, const kivoVec3& extrusionDir, float thickness,
                                        const kivoTraversalState& state, kivoColorBucket* bucket)
{
    // the corners are object coordinates of the extrusion direction
    kivoMatrix4 m;
    state.getMatrix(m);
    if (extrusionDir != kivoVec3(0, 0, 1)) {
        kivoMatrix4 axes;
        arbitraryAxis(extrusionDir, axes);
        m.multRight(axes);
    }
    // along object z; 0 times the thickness so that a NaN shows everywhere
    kivoVec3 offset(0 * thickness, 0 * thickness, thickness);

    // the distinct corners in storage order
    kivoVec3 p[4];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        bool seen = false;
        for (int j = 0; j < n && !seen; ++j)
            seen = corners[i] == p[j];
        if (!seen)
            p[n++] = corners[i];
    }

    if (thickness == 0) {
        switch (n) {
        case 1: bucket->addPoint(p[0], &m); break;
        case 2: bucket->addLine(p[0], p[1], &m); break;
        case 3: bucket->addTriangle(p[0], p[1], p[2], &m); break;
        // stored crossed: the outline runs 0, 1, 3, 2
        default: bucket->addQuad(p[0], p[1], p[3], p[2], &m); break;
        }
        return;
    }

    kivoVec3 top[4];
    for (int i = 0; i < n; ++i)
        top[i] = p[i] + offset;
    switch (n) {
    case 1: bucket->addLine(p[0], top[0], &m); break;
    case 2: bucket->addQuad(p[0], p[1], top[1], top[0], &m); break;
    case 3:
        bucket->addTriangle(p[0], p[1], p[2], &m);
        bucket->addTriangle(top[0], top[1], top[2], &m);
        bucket->addQuad(p[0], p[1], top[1], top[0], &m);
        bucket->addQuad(p[1], p[2], top[2], top[1], &m);
        bucket->addQuad(p[2], p[0], top[0], top[2], &m);
        break;
    default: {
        bucket->addQuad(p[0], p[1], p[3], p[2], &m);
        bucket->addQuad(top[0], top[1], top[3], top[2], &m);
        // the sides along the outline 0, 1, 3, 2
        static const int outline[5] = {0, 1, 3, 2, 0};
        for (int i = 0; i < 4; ++i) {
            int a = outline[i], b = outline[i + 1];
            bucket->addQuad(p[a], p[b], top[b], top[a], &m);
        }
        break;
    }
    }
}
