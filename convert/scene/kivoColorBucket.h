// kivoColorBucket: a colour group of the scene (kivoScene): all geometry
// of one DXF colour, collected while the converter walks the drawing:
// faces, line strips and single points, with equal vertices merged into
// one. The writers draw it in its palette colour, given here for the 255
// DXF colours.
//
// Points are kept as they arrive and merged in one pass when the bucket is
// written (or its merged lists are asked for): the result is the same as
// merging each point on arrival, but one bucket's vertex tables exist at a
// time, and a pass over known points can fetch the table slots it will
// probe ahead of time rather than wait on each in turn.
#ifndef KIVO_COLOR_BUCKET_H
#define KIVO_COLOR_BUCKET_H

#include "base/kivoBounds.h"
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

    // Widens box by every point the bucket holds, single points included,
    // that lies within reach of 0 on every axis.
    void extendBounds(kivoBounds& box, float reach) const;

    // Vertex indices collected so far (faces and lines, merged or not).
    long long indexCount() const
    {
        return faceIndexList.count() + faceEntries.count() + lineIndexList.count() + lineEntries.count();
    }
    // What the bucket was handed, for the budget of a conversion: the vertex
    // indices and single points it keeps, and the points of the geometry it
    // left out (non-finite), which cost their tessellation all the same.
    long long collectedCount() const { return indexCount() + points.count() + droppedPoints; }

    // Merges the points that arrived since the last merge into the vertex
    // trees and index lists.
    void mergeVertices();
    // The merged geometry, every point that arrived merged first.
    kivoVertexTree& faceVertices() { mergeVertices(); return faceTree; }
    kivoList<int>& faceIndices() { mergeVertices(); return faceIndexList; }
    kivoVertexTree& lineVertices() { mergeVertices(); return lineTree; }
    kivoList<int>& lineIndices() { mergeVertices(); return lineIndexList; }
    // The single points, each once, in the order they first arrived, added
    // to tree (given empty).
    void mergePoints(kivoVertexTree& tree) const;

    // Palette entry colorNumber (1 to 255; any other gives 7, white).
    static void paletteColor(int colorNumber, float& red, float& green, float& blue);
    // The colour number whose palette colour lies nearest to the true
    // colour rgb (0xRRGGBB); the lowest number of equally near ones.
    static int nearestColor(int rgb);

    bool filled;                 // faces (true) or outlines (false)
    int colorNumber;             // palette entry, 1 to 255
    kivoList<kivoVec3> points;   // single points, in arrival order (may repeat)
    long long droppedPoints;     // points of the segments, faces and single points left out

private:
    // A face or strip boundary among the entries: a point whose x is NaN
    // (the bucket keeps only finite points, so no point is mistaken for it).
    static kivoVec3 boundary();
    static bool isBoundary(const kivoVec3& entry) { return entry.x != entry.x; }
    // Whether the last line entry, merged or not, is the point q.
    bool lineEndsAt(const kivoVec3& q) const;
    // The entries as indices of tree, appended to indices; entries is emptied.
    // The tree's table is made ready for one vertex per entriesPerVertex
    // entries at once and grows if more of them are distinct.
    static void merge(kivoList<kivoVec3>& entries, kivoVertexTree& tree, kivoList<int>& indices,
                      int recentEntries, int entriesPerVertex);

    kivoVertexTree faceTree;         // merged vertices of all faces
    kivoList<int> faceIndexList;     // per face its indices, then -1
    kivoList<kivoVec3> faceEntries;  // face corners not merged yet, each face ended by a boundary
    kivoVertexTree lineTree;         // merged vertices of all segments
    kivoList<int> lineIndexList;     // strips of indices separated by -1
    kivoList<kivoVec3> lineEntries;  // strip points not merged yet, strips separated by a boundary
};

#endif
