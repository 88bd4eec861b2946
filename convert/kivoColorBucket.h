// kivoColorBucket: all geometry of one DXF colour, collected while the
// converter walks the drawing: faces, line strips and single points, with
// equal vertices merged as they arrive. Writes itself as one VRML group in
// its palette colour. Also the palette of the 255 DXF colours.
#ifndef KIVO_COLOR_BUCKET_H
#define KIVO_COLOR_BUCKET_H

#include <cstdio>

#include "base/kivoList.h"
#include "base/kivoMatrix4.h"
#include "base/kivoVec3.h"
#include "base/kivoVertexTree.h"

class kivoColorBucket {
public:
    // An empty bucket for colorNumber (1 to 255), filled.
    explicit kivoColorBucket(int color);
    kivoColorBucket(const kivoColorBucket&) = delete;
    kivoColorBucket& operator=(const kivoColorBucket&) = delete;

    // true: addTriangle/addQuad make faces; false: their closed outlines.
    void setFilled(bool value) { filled = value; }
    bool isFilled() const { return filled; }

    // Every point is first transformed by matrix when one is given.
    // One segment; continues the last strip when p0 is the vertex it ended at.
    void addLine(const kivoVec3& p0, const kivoVec3& p1, const kivoMatrix4* matrix);
    // A single point: collected, never written.
    void addPoint(const kivoVec3& p, const kivoMatrix4* matrix);
    void addTriangle(const kivoVec3& p0, const kivoVec3& p1, const kivoVec3& p2, const kivoMatrix4* matrix);
    void addQuad(const kivoVec3& p0, const kivoVec3& p1, const kivoVec3& p2, const kivoVec3& p3,
                 const kivoMatrix4* matrix);

    // The bucket's VRML group (nothing when it holds nothing). Returns false
    // when a write to the stream failed.
    bool writeVrmlGroup(FILE* stream, bool vrml1, bool flatten2d);

    // Vertex indices collected so far (faces and lines), for the budget of a conversion.
    long long indexCount() const { return faceIndices.count() + lineIndices.count(); }

    // Palette entry colorNumber (1 to 255; any other gives 7, white).
    static void paletteColor(int colorNumber, float& red, float& green, float& blue);

    bool filled;                 // faces (true) or outlines (false)
    int colorNumber;             // palette entry, 1 to 255
    kivoVertexTree faceVertices; // merged vertices of all faces
    kivoList<int> faceIndices;   // per face its indices, then -1
    kivoVertexTree lineVertices; // merged vertices of all segments
    kivoList<int> lineIndices;   // strips of indices separated by -1
    kivoList<kivoVec3> points;   // single points, in arrival order
};

#endif
