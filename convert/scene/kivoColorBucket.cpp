// kivoColorBucket: collecting faces, strips and points of one colour; the
// palette of the 255 DXF colours.
#include "convert/scene/kivoColorBucket.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// Component of a palette entry: the exact fraction numerator / denominator
// rounded to four decimal places with halves upwards. Every component is a
// rational number, so the rounding is done in integers, where a half is a
// half and cannot fall on either side as it may in binary floating point.
float paletteComponent(long numerator, long denominator)
{
    long tenThousandths = (2 * numerator * 10000 + denominator) / (2 * denominator);
    return static_cast<float>(static_cast<double>(tenThousandths) / 10000.0);
}

struct Palette {
    float rgb[256][3];

    Palette()
    {
        static const float fixedColors[10][3] = {
            {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1},
            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.75f, 0.75f}};
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 3; ++j)
                rgb[i][j] = fixedColors[i][j];

        // hue groups: the pure colour in quarters, the brightness in hundredths
        static const long brightness[5] = {100, 65, 50, 30, 15};
        for (int i = 10; i < 250; ++i) {
            int h = (i - 10) / 10;
            int k = (i - 10) % 10;
            int sector = (15 * h) / 60;
            long f = ((15 * h) % 60) / 15; // the fraction in quarters
            long pure[3];
            switch (sector) {
            case 0: pure[0] = 4; pure[1] = f; pure[2] = 0; break;
            case 1: pure[0] = 4 - f; pure[1] = 4; pure[2] = 0; break;
            case 2: pure[0] = 0; pure[1] = 4; pure[2] = f; break;
            case 3: pure[0] = 0; pure[1] = 4 - f; pure[2] = 4; break;
            case 4: pure[0] = f; pure[1] = 0; pure[2] = 4; break;
            default: pure[0] = 4; pure[1] = 0; pure[2] = 4 - f; break;
            }
            long v = brightness[k / 2];
            for (int j = 0; j < 3; ++j) {
                if (k % 2 == 0)
                    rgb[i][j] = paletteComponent(v * pure[j], 400);       // V·c
                else
                    rgb[i][j] = paletteComponent(v * (4 + pure[j]), 800); // V·(1 + c)/2
            }
        }

        // greys: 0.33 + 0.134·(i - 250), in thousandths
        for (int i = 250; i < 256; ++i)
            for (int j = 0; j < 3; ++j)
                rgb[i][j] = paletteComponent(330 + 134 * (i - 250), 1000);
    }
};

// A point as the bucket stores it: transformed by matrix when one is given.
inline kivoVec3 placed(const kivoVec3& p, const kivoMatrix4* matrix)
{
    if (!matrix)
        return p;
    kivoVec3 out;
    matrix->transformPoint(p, out);
    return out;
}

// True when every coordinate is a finite number. VRML has no way to write
// NaN or infinity, so geometry with such a point (from NaN values of binary
// input, or a transform that overflows) is left out rather than written as
// text no VRML reader accepts.
inline bool isFinite(const kivoVec3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// How far back the index lists are searched for a point before the vertex
// tree is asked: a strip's next segment starts at its last vertex, and a
// mesh's next face shares corners with the last two.
const int RECENT_LINE_ENTRIES = 2;
const int RECENT_FACE_ENTRIES = 8;

// How many points ahead a merge fetches the table slot a point will probe:
// enough for the memory to answer before the point's turn comes.
const int PREFETCH_DISTANCE = 16;

// The vertex index of point q: one of the last entries of indices (whose
// vertices were just used and are at hand) when q equals its vertex,
// otherwise the tree's lookup. Either way the index addVertex gives.
int mergedVertex(kivoVertexTree& tree, const kivoList<int>& indices, int recentEntries, const kivoVec3& q)
{
    int n = indices.count();
    const int* items = indices.items();
    for (int i = n - 1; i >= 0 && i >= n - recentEntries; --i) {
        int index = items[i];
        if (index >= 0 && tree.vertex(index) == q)
            return tree.addVertexAgain(index);
    }
    return tree.addVertex(q, nullptr);
}

} // namespace

kivoColorBucket::kivoColorBucket(int color)
    : filled(true), colorNumber(color), points(4), droppedPoints(0), faceTree(64, 4), faceIndexList(4), faceEntries(0),
      lineTree(64, 4), lineIndexList(4), lineEntries(0)
{
}

kivoVec3 kivoColorBucket::boundary()
{
    return kivoVec3(std::numeric_limits<float>::quiet_NaN(), 0, 0);
}

bool kivoColorBucket::lineEndsAt(const kivoVec3& q) const
{
    int n = lineEntries.count();
    if (n > 0)
        return !isBoundary(lineEntries[n - 1]) && lineEntries[n - 1] == q;
    n = lineIndexList.count();
    return n > 0 && lineIndexList[n - 1] >= 0 && lineTree.vertex(lineIndexList[n - 1]) == q;
}

void kivoColorBucket::merge(kivoList<kivoVec3>& entries, kivoVertexTree& tree, kivoList<int>& indices,
                            int recentEntries, int entriesPerVertex)
{
    int n = entries.count();
    const kivoVec3* items = entries.items();
    // exactly one index per entry: the index list is sized once
    tree.expectVertices(n / entriesPerVertex);
    indices.reserve(indices.count() + n);
    for (int i = 0; i < n; ++i) {
        if (i + PREFETCH_DISTANCE < n && !isBoundary(items[i + PREFETCH_DISTANCE]))
            tree.prefetch(items[i + PREFETCH_DISTANCE]);
        if (isBoundary(items[i]))
            indices.append(-1);
        else
            indices.append(mergedVertex(tree, indices, recentEntries, items[i]));
    }
    entries.reserveEmpty(0);
}

void kivoColorBucket::mergeVertices()
{
    // the corners of a mesh are shared (a terrain's vertex is the corner of
    // six triangles): a table for every face entry would be a sixth full,
    // which costs a terrain 8 MB of its peak; a strip's points are mostly
    // distinct
    merge(faceEntries, faceTree, faceIndexList, RECENT_FACE_ENTRIES, 2);
    merge(lineEntries, lineTree, lineIndexList, RECENT_LINE_ENTRIES, 1);
}

void kivoColorBucket::paletteColor(int number, float& red, float& green, float& blue)
{
    static const Palette colorPalette;
    if (number < 1 || number > 255)
        number = 7;
    red = colorPalette.rgb[number][0];
    green = colorPalette.rgb[number][1];
    blue = colorPalette.rgb[number][2];
}

void kivoColorBucket::addLine(const kivoVec3& p0, const kivoVec3& p1, const kivoMatrix4* matrix)
{
    kivoVec3 q0 = placed(p0, matrix), q1 = placed(p1, matrix);
    if (!isFinite(q0) || !isFinite(q1)) {
        droppedPoints += 2;
        return;
    }
    // a segment starting where the last one ended continues its strip
    if (!lineEndsAt(q0)) {
        if (lineIndexList.count() + lineEntries.count() > 0)
            lineEntries.append(boundary());
        lineEntries.append(q0);
    }
    lineEntries.append(q1);
}

void kivoColorBucket::addPoint(const kivoVec3& p, const kivoMatrix4* matrix)
{
    kivoVec3 q = placed(p, matrix);
    if (isFinite(q))
        points.append(q);
    else
        ++droppedPoints;
}

void kivoColorBucket::addTriangle(const kivoVec3& p0, const kivoVec3& p1, const kivoVec3& p2,
                                  const kivoMatrix4* matrix)
{
    if (!filled) {
        addLine(p0, p1, matrix);
        addLine(p1, p2, matrix);
        addLine(p2, p0, matrix);
        return;
    }
    kivoVec3 q0 = placed(p0, matrix), q1 = placed(p1, matrix), q2 = placed(p2, matrix);
    if (!isFinite(q0) || !isFinite(q1) || !isFinite(q2)) {
        droppedPoints += 3;
        return;
    }
    faceEntries.append(q0);
    faceEntries.append(q1);
    faceEntries.append(q2);
    faceEntries.append(boundary());
}

void kivoColorBucket::addQuad(const kivoVec3& p0, const kivoVec3& p1, const kivoVec3& p2, const kivoVec3& p3,
                              const kivoMatrix4* matrix)
{
    if (!filled) {
        addLine(p0, p1, matrix);
        addLine(p1, p2, matrix);
        addLine(p2, p3, matrix);
        addLine(p3, p0, matrix);
        return;
    }
    kivoVec3 q0 = placed(p0, matrix), q1 = placed(p1, matrix), q2 = placed(p2, matrix), q3 = placed(p3, matrix);
    if (!isFinite(q0) || !isFinite(q1) || !isFinite(q2) || !isFinite(q3)) {
        droppedPoints += 4;
        return;
    }
    faceEntries.append(q0);
    faceEntries.append(q1);
    faceEntries.append(q2);
    faceEntries.append(q3);
    faceEntries.append(boundary());
}

void kivoColorBucket::mergePoints(kivoVertexTree& tree) const
{
    for (int i = 0; i < points.count(); ++i)
        tree.addVertex(points[i], nullptr);
}

void kivoColorBucket::extendBounds(kivoBounds& box, float reach) const
{
    for (int i = 0; i < faceTree.vertexCount(); ++i)
        box.extendWithin(faceTree.vertex(i), reach);
    for (int i = 0; i < lineTree.vertexCount(); ++i)
        box.extendWithin(lineTree.vertex(i), reach);
    for (const kivoList<kivoVec3>* entries : {&faceEntries, &lineEntries, &points})
        for (int i = 0; i < entries->count(); ++i)
            if (!isBoundary((*entries)[i]))
                box.extendWithin((*entries)[i], reach);
}

int kivoColorBucket::nearestColor(int rgb)
{
    double r = ((rgb >> 16) & 255) / 255.0, g = ((rgb >> 8) & 255) / 255.0, b = (rgb & 255) / 255.0;
    int best = 7;
    double bestDistance = HUGE_VAL;
    for (int n = 1; n <= 255; ++n) {
        float pr, pg, pb;
        paletteColor(n, pr, pg, pb);
        double distance = (pr - r) * (pr - r) + (pg - g) * (pg - g) + (pb - b) * (pb - b);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = n;
        }
    }
    return best;
}
