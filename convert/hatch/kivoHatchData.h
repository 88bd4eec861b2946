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
    kivoHatchData();
    kivoHatchData(const kivoHatchData&) = delete;
    kivoHatchData& operator=(const kivoHatchData&) = delete;

    // Reads a HATCH's groups (kivoHatchReader); curves of the boundary
    // are cut as settings asks, taking their points from its allowance.
    // Boundary loops are in the HATCH's object coordinates: an edge path's
    // edges joined end to start (an edge that runs the other way is turned,
    // gaps up to boundaryGap closed, a path that comes round to its start and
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

    int loopStart; // first point of the loop being built
};

#endif
