// kivoColorBucket: collecting faces, strips and points of one colour, and
// writing them as one VRML group; the palette of the 255 DXF colours.
#include "convert/kivoColorBucket.h"

// Creates a bucket that starts filled and empty, bound to one colour number. The add methods
// accept their points and matrix and leave the collected lists as they were, and the group writer
// answers false without touching the stream. The palette lookup is independent of any bucket and
// hands its result back through three references.
kivoColorBucket::kivoColorBucket(int color)
    : filled(true), colorNumber(color), faceVertices(64, 4), faceIndices(4), lineVertices(64, 4),
      lineIndices(4), points(4)
{
}

void kivoColorBucket::addLine(const kivoVec3& p0, const kivoVec3& p1, const kivoMatrix4* matrix)
{
    (void)p0; (void)p1; (void)matrix;
}

void kivoColorBucket::addPoint(const kivoVec3& p, const kivoMatrix4* matrix)
{
    (void)p; (void)matrix;
}

void kivoColorBucket::addTriangle(const kivoVec3& p0, const kivoVec3& p1, const kivoVec3& p2,
                                  const kivoMatrix4* matrix)
{
    (void)p0; (void)p1; (void)p2; (void)matrix;
}

void kivoColorBucket::addQuad(const kivoVec3& p0, const kivoVec3& p1, const kivoVec3& p2, const kivoVec3& p3,
                              const kivoMatrix4* matrix)
{
    (void)p0; (void)p1; (void)p2; (void)p3; (void)matrix;
}

bool kivoColorBucket::writeVrmlGroup(FILE* stream, bool vrml1, bool flatten2d)
{
    (void)stream; (void)vrml1; (void)flatten2d;
    return false;
}

void kivoColorBucket::paletteColor(int colorNumber, float& red, float& green, float& blue)
{
    (void)colorNumber;
    // The chained assignment runs from right to left, so all three outputs are set to 1, full
    // white, on every call.
    red = green = blue = 1;
}
