// kivoTriangulator: splits a plane region bounded by one outer loop and any
// number of holes into triangles. The holes are joined into the outer loop by
// bridges (found through grids of its edges and corners when there are many),
// then ears are cut off the one loop that remains; fallbacks for collinear,
// duplicate and slightly self-crossing points keep it going on the loops
// real drawings hold. Large regions go to kivoSweepTriangulator. Filled
// hatches are drawn with it.
#ifndef KIVO_TRIANGULATOR_H
#define KIVO_TRIANGULATOR_H

#include <cstdint>

#include "base/kivoCellGrid.h"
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
    // Regions of more than SWEEP_THRESHOLD points are cut in n log n by
    // kivoSweepTriangulator instead, whose loops must neither cross nor
    // touch: false with tangled() where they do.
    bool triangulate(const kivoVec2d* points, const int* loopStarts, int loopCount, kivoList<int>& triangles,
                     long long workLimit);

    // The points inspected by the last triangulate, for the caller's budget.
    long long work() const { return spent; }
    // Whether the last triangulate gave up on a large region whose loops
    // cross or touch.
    bool tangled() const { return crossed; }

    // The points of the regions left to ear cutting: up to it, an ear search
    // that looks at the whole loop for every ear (n^2) stays within 256 n
    // (log2 n + 8) points, the hatch conversion's cap for a face.
    static const int SWEEP_THRESHOLD = 4096;

private:
    // One point of the loop being cut: a ring through prev/next, and a
    // second ring in z-order (prevZ/nextZ) that the ear test searches.
    struct Node {
        double x, y;
        int index;        // the point's index in the caller's points
        int prev, next;   // the loop
        int prevZ, nextZ; // the z-order ring; -1 at its ends
        uint32_t z;       // z-order key of (x, y) in the region's box
        bool removed;     // taken out of its loop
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
    int filterNear(int start, int end);
    void cutEars(int start, kivoList<int>& triangles);
    void cutLoop(int ear, int pass, kivoList<int>& triangles);
    bool isEar(int ear);
    // The ear test among the corners near the ear: through cornerGrid when
    // gridded, else through the z-order ring.
    bool isEarNear(int ear);
    // Whether ear is a convex corner, and then the box of its triangle
    // with its neighbours: min x, min y, max x, max y.
    bool convexWithBox(int ear, double box[4]) const;
    bool blocksEar(int p, int a, int b, int c) const;
    int cureLocalIntersections(int start, kivoList<int>& triangles);
    void splitLoopAt(int start);
    int joinHole(int hole, int outer);
    int findBridge(int hole, int outer);
    // The bridge search through the grids of the loop's edges and corners,
    // for many holes: the same choice as findBridge's walk round the loop.
    int findBridgeIndexed(int hole);
    // Whether the ray from (hx, hy) to the left meets edge p going down
    // nearer than qx: then qx is the hit and m the edge's left end. True
    // when the hit is (hx, hy) itself.
    bool meetsRay(int p, double hx, double hy, double& qx, int& m) const;
    // Whether corner p, in the triangle of the hole point, the ray's hit at
    // qx and the hit edge's left end m, sees the hole point better than
    // best (whose angle to the ray is tanMin, which p's then replaces).
    bool seesHoleBetter(int p, int hole, double qx, int m, int best, double& tanMin);
    // Files the edge from n and the corner n in the grids while holes are
    // joined; every loop change goes through it.
    void fileNode(int n);
    void fileLoop(int start);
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
    bool indexing;        // holes are joined through edgeGrid and cornerGrid
    bool gridded;         // ears are tested through cornerGrid
    kivoCellGrid edgeGrid;   // the edges of the loop being joined, by their start node
    kivoCellGrid cornerGrid; // the corners of the loop being joined
    long long limit;      // workLimit of the current call
    long long spent;      // points inspected in the current call
    bool crossed;         // the current call met loops that cross or touch
};

#endif
