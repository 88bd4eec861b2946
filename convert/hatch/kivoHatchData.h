// kivoHatchData: what the converter draws of a HATCH (a filled or patterned
// area), from the groups kivoHatchReader reads: its boundary paths as
// closed loops of plane points, cut from the paths' edges, its fill, island
// style and pattern lines.
#ifndef KIVO_HATCH_DATA_H
#define KIVO_HATCH_DATA_H

#include "base/kivoList.h"
#include "base/kivoTriangulator.h"
#include "base/kivoVec3.h"
#include "convert/hatch/kivoHatchCurves.h"
#include "entities/kivoHatch.h"

class kivoHatchData : public kivoHatchFill {
public:
    // The largest gap closed between two edges of a boundary loop, and the
    // distance within which its last point counts as its first: this share
    // of the larger side of the box of the loop so far. Relative, so that
    // a fill of any size keeps its corners (a fixed gap merges the corners
    // of a small arrowhead), and apart from -e, which is a chord error.
    static constexpr double GAP_SHARE = 1e-3;

    kivoHatchData();
    kivoHatchData(const kivoHatchData&) = delete;
    kivoHatchData& operator=(const kivoHatchData&) = delete;

    // Reads a HATCH's groups (kivoHatchReader); curves of the boundary
    // are cut as settings asks, taking their points from its allowance.
    // Boundary loops are in the HATCH's object coordinates: an edge path's
    // edges joined end to start (an edge that runs the other way is turned,
    // gaps up to GAP_SHARE of the loop's extent closed, a path that comes round to its start and
    // goes on elsewhere split into loops), every loop closed, loops of fewer than
    // three points and points that are not finite left out. Groups that
    // break the layout end the path or the list they are in; the rest is
    // read on. False (with the loops read so far) when the allowance ran out.
    bool read(const kivoHatch& hatch, kivoCurveSettings& settings);

    int loopCount() const { return loopStarts.count() - 1; }

    kivoList<kivoVec2d> points;   // the loops, one after another
    kivoList<int> loopStarts;     // loop k is points[loopStarts[k]] to points[loopStarts[k + 1] - 1]
    kivoList<kivoHatchPatternLine> patternLines; // 78 lines of 53, 43, 44, 45, 46, 79
    kivoList<double> dashes;      // 49 of every pattern line

private:
    // Appends chain to the loop being built (from loopStart), turned when
    // its end meets the loop rather than its start, or starts the next loop
    // with it when the loop has closed and chain meets it nowhere; chain is
    // emptied.
    void joinChain(kivoList<kivoVec2d>& chain, double tolerance);
    // Ends the loop being built: closed, kept when it has three points.
    void closeLoop(double tolerance);
    // The gap that joins chain to the loop being built: GAP_SHARE of the
    // larger side of the box of both (0 where they make no box).
    double gapFor(const kivoList<kivoVec2d>& chain) const;
    // Appends p to the loop being built, its box grown to hold it.
    void appendToLoop(const kivoVec2d& p);
    // Starts the box of the next loop.
    void startLoopBox();

    int loopStart; // first point of the loop being built
    kivoVec2d loopLow, loopHigh; // the box of the loop's points; low above high when empty
};

#endif
