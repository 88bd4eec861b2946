// kivoHatchRegion: which parts of a HATCH's boundary loops are filled. Each
// loop's nesting (how many other loops hold it) and the island style sort
// the loops into faces: an outer loop with the holes directly inside it,
// each face ready for kivoTriangulator and for clipping pattern lines.
#ifndef KIVO_HATCH_REGION_H
#define KIVO_HATCH_REGION_H

#include "base/kivoCellGrid.h"
#include "base/kivoList.h"

class kivoHatchData;

class kivoHatchRegion {
public:
    // Island styles (HATCH group 75).
    static const int NORMAL = 0; // filled and empty alternate inwards, by parity of nesting
    static const int OUTER = 1;  // the outermost loops less the loops directly inside them
    static const int IGNORE = 2; // the outermost loops whole

    kivoHatchRegion();
    kivoHatchRegion(const kivoHatchRegion&) = delete;
    kivoHatchRegion& operator=(const kivoHatchRegion&) = delete;

    // Sorts the loops of data into faces by style (any other value counts
    // as NORMAL). A loop is inside another when a point of it that is not
    // on the other's boundary is, so loops that touch nest as they would
    // apart; of two equal loops the later is inside the earlier. Loops of
    // no area are left out. workLimit bounds the loop edges the nesting
    // inspects: false when it was reached, with no faces.
    bool build(const kivoHatchData& data, int style, long long workLimit);

    // The edges inspected by the last build, for the caller's budget.
    long long work() const { return spent; }

    kivoList<int> faces; // per face: the loop index of its outer loop, of its holes, then -1

private:
    // Whether loop i lies inside loop j; unknown (equal loops) gives tie.
    bool inside(const kivoHatchData& data, int i, int j, bool tie);
    // -1 outside, 1 inside, 0 on the boundary of loop j (within its tolerance).
    int classify(const kivoHatchData& data, double x, double y, int j);

    kivoList<double> boxes;  // per loop: min x, min y, max x, max y
    kivoList<double> areas;  // per loop: its area (unsigned)
    kivoList<int> depths;    // per loop: the loops that hold it
    kivoList<int> parents;   // per loop: the smallest loop that holds it, or -1
    kivoList<int> firstHole; // per loop: its first hole, or -1
    kivoList<int> nextHole;  // per loop: the next hole of its parent, or -1
    kivoCellGrid grid;       // the boxes of the loops with an area
    long long limit;         // workLimit of the current build
    long long spent;         // edges inspected by the current build
};

#endif
