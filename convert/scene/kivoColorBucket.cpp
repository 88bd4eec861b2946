// kivoColorBucket: collecting faces, strips and points of one colour, and
// writing them as one VRML group; the palette of the 255 DXF colours.
#include "convert/scene/kivoColorBucket.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "convert/vrml/kivoVrmlText.h"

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

struct kivoPalette {
    float rgb[256][3];

    kivoPalette()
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

const char* const indent = "            ";
const size_t indentLength = 12;

// Vertex lines: "x y z,\n" for every vertex but the last, which ends "\n".
// Each line is formatted in place in the text's buffer.
void writeVertices(kivoVrmlText& text, const kivoVertexTree& tree, bool flatten2d)
{
    const size_t longestLine = indentLength + 3 * KIVO_REAL_TEXT_SIZE + 4;
    int n = tree.vertexCount();
    for (int i = 0; i < n; ++i) {
        const kivoVec3& v = tree.vertex(i);
        char* p = text.reserve(longestLine);
        std::memcpy(p, indent, indentLength);
        p = kivoFormatReal(p + indentLength, v.x);
        *p++ = ' ';
        p = kivoFormatReal(p, v.y);
        *p++ = ' ';
        if (flatten2d)
            *p++ = '0';
        else
            p = kivoFormatReal(p, v.z);
        if (i < n - 1)
            *p++ = ',';
        *p++ = '\n';
        text.commit(p);
    }
}

// Index lines: eight entries to a line, the last one without a comma.
void writeIndices(kivoVrmlText& text, const kivoList<int>& indices)
{
    static const char lineBreak[] = ",\n          ";
    int n = indices.count();
    const int* items = indices.items();
    for (int i = 0; i < n; ++i) {
        char* p = kivoFormatInt(text.reserve(KIVO_REAL_TEXT_SIZE + sizeof lineBreak), items[i]);
        if (i == n - 1) {
            *p++ = '\n';
        } else if ((i + 1) % 8 == 0) {
            std::memcpy(p, lineBreak, sizeof lineBreak - 1);
            p += sizeof lineBreak - 1;
        } else {
            *p++ = ',';
        }
        text.commit(p);
    }
}

// A material line: the text up to "Color", then " r g b\n" as "%g".
void writeColor(kivoVrmlText& text, const char* prefix, int colorNumber)
{
    float r, g, b;
    kivoColorBucket::paletteColor(colorNumber, r, g, b);
    char line[128];
    int length = std::snprintf(line, sizeof line, "%s %g %g %g\n", prefix, r, g, b);
    text.text(line, static_cast<size_t>(length));
}

// The opening of a coloured shape of lines or points, up to its point list:
// VRML 1.0 a Separator with the material (emissive too when asked) and a
// Coordinate3; VRML 2.0 a Shape of emissive colour whose geometry, named
// geometry2, takes the coordinates.
void writeShapeOpening(kivoVrmlText& text, bool vrml1, bool emissive1, const char* geometry2, int colorNumber)
{
    if (vrml1) {
        text.text("  Separator {\n    Material {\n");
        writeColor(text, "      diffuseColor", colorNumber);
        if (emissive1)
            writeColor(text, "      emissiveColor", colorNumber);
        text.text("    }\n    Coordinate3 {\n      point [\n");
    } else {
        text.text("    Shape {\n      appearance Appearance {\n        material Material {\n");
        writeColor(text, "          emissiveColor", colorNumber);
        text.text("        }\n      }\n      geometry ");
        text.text(geometry2);
        text.text(" {\n        coord Coordinate {\n          point [\n");
    }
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
                            int recentEntries)
{
    int n = entries.count();
    const kivoVec3* items = entries.items();
    // at most one vertex and exactly one index per entry: the table and
    // the index list are sized once
    tree.expectVertices(n);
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
    merge(faceEntries, faceTree, faceIndexList, RECENT_FACE_ENTRIES);
    merge(lineEntries, lineTree, lineIndexList, RECENT_LINE_ENTRIES);
}

void kivoColorBucket::paletteColor(int number, float& red, float& green, float& blue)
{
    static const kivoPalette colorPalette;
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

bool kivoColorBucket::writeVrmlGroup(FILE* stream, bool vrml1, bool flatten2d, bool shown)
{
    mergeVertices();
    kivoList<int>& faceIndices = faceIndexList;
    kivoList<int>& lineIndices = lineIndexList;
    if (faceIndices.count() == 0 && lineIndices.count() == 0 && points.count() == 0)
        return true;
    kivoVrmlText text(stream);
    text.text(vrml1 ? "Separator {\n" : "Group {\n  children [\n");

    // face shape
    if (faceIndices.count() > 0) {
        if (vrml1) {
            text.text("  Separator {\n    Material {\n");
            writeColor(text, "      diffuseColor", colorNumber);
            text.text("    }\n    ShapeHints {\n      creaseAngle 0.5\n      vertexOrdering COUNTERCLOCKWISE\n"
                      "      shapeType UNKNOWN_SHAPE_TYPE\n      faceType UNKNOWN_FACE_TYPE\n    }\n"
                      "    Coordinate3 {\n      point [\n");
        } else {
            text.text("    Shape {\n      appearance Appearance {\n        material Material {\n");
            writeColor(text, "          diffuseColor", colorNumber);
            text.text("        }\n      }\n      geometry IndexedFaceSet {\n        convex FALSE\n"
                      "        solid FALSE\n        creaseAngle 0.5\n        coord Coordinate {\n"
                      "          point [\n");
        }
        writeVertices(text, faceTree, flatten2d);
        text.text("          ]\n        }\n");
        text.text(vrml1 ? "    IndexedFaceSet {\n      coordIndex [\n          " : "        coordIndex [\n          ");
        writeIndices(text, faceIndices);
        text.text("        ]\n      }\n    }\n");
    }

    // line shape: the written list always ends with -1
    if (lineIndices.count() > 0) {
        if (lineIndices.last() != -1)
            lineIndices.append(-1);
        writeShapeOpening(text, vrml1, shown, "IndexedLineSet", colorNumber);
        writeVertices(text, lineTree, flatten2d);
        text.text("          ]\n        }\n");
        text.text(vrml1 ? "    IndexedLineSet {\n      coordIndex [\n          " : "        coordIndex [\n          ");
        writeIndices(text, lineIndices);
        text.text("        ]\n      }\n    }\n");
    }

    if (shown && points.count() > 0)
        writePointSet(text, vrml1, flatten2d);

    text.text(vrml1 ? "}\n" : "  ]\n}\n");
    return text.flush();
}

void kivoColorBucket::writePointSet(kivoVrmlText& text, bool vrml1, bool flatten2d) const
{
    kivoVertexTree tree(64, points.count());
    for (int i = 0; i < points.count(); ++i)
        tree.addVertex(points[i], nullptr);
    writeShapeOpening(text, vrml1, true, "PointSet", colorNumber);
    writeVertices(text, tree, flatten2d);
    text.text("          ]\n        }\n");
    text.text(vrml1 ? "    PointSet {\n    }\n  }\n" : "      }\n    }\n");
}

void kivoColorBucket::extendBounds(kivoBounds& box) const
{
    for (int i = 0; i < faceTree.vertexCount(); ++i)
        box.extendBy(faceTree.vertex(i));
    for (int i = 0; i < lineTree.vertexCount(); ++i)
        box.extendBy(lineTree.vertex(i));
    for (const kivoList<kivoVec3>* entries : {&faceEntries, &lineEntries, &points})
        for (int i = 0; i < entries->count(); ++i)
            if (!isBoundary((*entries)[i]))
                box.extendBy((*entries)[i]);
}
