// kivoTriangulator: splits a plane region bounded by one outer loop and any
// number of holes into triangles. The holes are joined into the outer loop by
// bridges, then ears are cut off the one loop that remains; fallbacks for
// collinear, duplicate and slightly self-crossing points keep it going on
// the loops real drawings hold. Filled hatches are drawn with it.
#ifndef KIVO_TRIANGULATOR_H
#define KIVO_TRIANGULATOR_H

#include <cstdint>

#include "base/kivoList.h"

// A point of the plane in double precision.
struct kivoVec2d {
    double x, y;
};

class kivoTriangulator {
public:
    kivoTriangulator();
    kivoTriangulator(const kivoTriangulator&) = delete;
    kivoTriangulator& operator=(const kivoTriangulator&) = delete;

    // Triangulates the region inside the first loop and outside every later
    // one. points holds the loops one after the other: loop k is
    // points[loopStarts[k]] to points[loopStarts[k + 1] - 1], so loopStarts
    // has loopCount + 1 entries. Every coordinate must be finite. The loops
    // may run either way round and may repeat their first point at the end; a hole must lie inside the outer
    // loop, holes must not overlap one another, and loops of fewer than
    // three distinct points are passed over. Appends three indices into
    // points per triangle to triangles, each triangle counterclockwise.
    // workLimit bounds the points the search inspects (a loop of n points
    // costs about n to n^2 of them): false when it was reached and the
    // triangulation given up, with the triangles found so far appended.
    bool triangulate(const kivoVec2d* points, const int* loopStarts, int loopCount, kivoList<int>& triangles,
                     long long workLimit);

    // The points inspected by the last triangulate, for the caller's budget.
    long long work() const { return spent; }

private:
    // One point of the loop being cut: a ring through prev/next, and a
    // second ring in z-order (prevZ/nextZ) that the ear test searches.
    struct Node {
        double x, y;
        int index;        // the point's index in the caller's points
        int prev, next;   // the loop
        int prevZ, nextZ; // the z-order ring; -1 at its ends
        uint32_t z;       // z-order key of (x, y) in the region's box
    };
    // A loop waiting to be cut: one of its nodes and the pass it is in
    // (0 plain, 1 without flat corners, 2 twists cured; then split).
    struct Task {
        int node;
        int pass;
    };

    int addNode(int index, const kivoVec2d& p, int last);
    void removeNode(int n);
    int loopFrom(const kivoVec2d* points, int first, int end, bool counterclockwise);
    int filterPoints(int start, int end);
    void cutEars(int start, kivoList<int>& triangles);
    void cutLoop(int ear, int pass, kivoList<int>& triangles);
    bool isEar(int ear);
    bool isEarHashed(int ear);
    bool blocksEar(int p, int a, int b, int c) const;
    int cureLocalIntersections(int start, kivoList<int>& triangles);
    void splitLoopAt(int start);
    int joinHole(int hole, int outer);
    int findBridge(int hole, int outer);
    bool isValidDiagonal(int a, int b);
    bool intersectsLoop(int a, int b);
    bool locallyInside(int a, int b) const;
    bool middleInside(int a, int b);
    int splitLoop(int a, int b);
    void indexCurve(int start);
    uint32_t zOrder(double x, double y) const;
    void emit(kivoList<int>& triangles, int a, int b, int c);
    // Counts one inspected point; false once the limit is reached.
    bool charge();

    double cross(int a, int b, int c) const;
    bool equal(int a, int b) const { return nodes[a].x == nodes[b].x && nodes[a].y == nodes[b].y; }

    kivoList<Node> nodes; // every node made by the current call
    kivoList<int> order;  // scratch: a loop's nodes sorted by z
    kivoList<Task> pending; // loops still to cut
    double minX, minY;    // the region's box, for the z-order keys
    double invSize;       // 32767 / the box's larger side; 0: no z-order
    long long limit;      // workLimit of the current call
    long long spent;      // points inspected in the current call
};

#endif
