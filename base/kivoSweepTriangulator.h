// kivoSweepTriangulator: splits a large plane region into triangles in
// n log n: a sweep from top to bottom cuts it into pieces monotone in y by
// diagonals and checks on the way that no two edges cross or touch; each
// piece is then triangulated in linear time. kivoTriangulator hands it the
// regions too large for ear cutting.
#ifndef KIVO_SWEEP_TRIANGULATOR_H
#define KIVO_SWEEP_TRIANGULATOR_H

#include <set>
#include <vector>

#include "base/kivoTriangulator.h"

class kivoSweepTriangulator {
public:
    kivoSweepTriangulator();
    kivoSweepTriangulator(const kivoSweepTriangulator&) = delete;
    kivoSweepTriangulator& operator=(const kivoSweepTriangulator&) = delete;

    // Triangulates the region inside the first loop and outside every later
    // one, with the arguments and the result of kivoTriangulator::triangulate.
    // The loops must be simple and apart: a loop that crosses or touches
    // itself or another (repeated points next to each other apart), or a
    // hole outside the outer loop, gives false with tangled() true and
    // nothing appended. workLimit bounds the comparisons and steps spent
    // (about n log2 n of them for n points): false when it is reached.
    bool triangulate(const kivoVec2d* points, const int* loopStarts, int loopCount, kivoList<int>& triangles,
                     long long workLimit);

    // The comparisons and steps spent by the last triangulate.
    long long work() const { return spent; }
    // Whether the last triangulate gave up on loops that cross or touch.
    bool tangled() const { return crossed; }

private:
    // The edge from vertex e to next[e] before the edge f in the sweep's
    // order at the line through the later of their upper ends.
    bool edgeBefore(int e, int f) const;
    struct EdgeOrder {
        const kivoSweepTriangulator* sweep;
        bool operator()(int e, int f) const { return sweep->edgeBefore(e, f); }
    };
    typedef std::set<int, EdgeOrder> Status;

    bool sweepAll();
    bool visit(int v);
    bool edgesMeet(int e, int f) const;
    bool neighboursMeet(Status::iterator it) const;
    // The edge just left of the position it, which must go down (the region
    // lies on its right); -1 when there is none.
    int edgeLeftOf(Status::iterator it) const;
    void connect(int v, int w);
    void triangulatePieces(kivoList<int>& triangles);
    void triangulatePiece(std::vector<int>& piece, kivoList<int>& triangles);
    void emit(kivoList<int>& triangles, int a, int b, int c);
    bool above(int v, int w) const { return rank[v] < rank[w]; }
    int top(int e) const { return above(e, next[e]) ? e : next[e]; }
    int bottom(int e) const { return above(e, next[e]) ? next[e] : e; }
    double cross(int a, int b, int c) const
    {
        return (x[b] - x[a]) * (y[c] - y[a]) - (y[b] - y[a]) * (x[c] - x[a]);
    }

    std::vector<double> x, y;   // the vertices, loops running with the region on their left
    std::vector<int> index;     // each vertex's index in the caller's points
    std::vector<int> next, prev; // each vertex's loop
    std::vector<int> rank;      // the sweep's order: higher y first, then lower x
    std::vector<int> helper;    // the last vertex that saw each edge from its right
    std::vector<int> kind;      // the vertex kinds of the sweep
    std::vector<int> diagonals; // pairs of vertices joined
    std::vector<Status::iterator> place; // each edge's place in status while it is there
    Status status;              // the edges the sweep line crosses, left to right
    double regionArea;          // the outer loop's area less the holes'
    long long limit;
    mutable long long spent;
    bool crossed;
};

#endif
