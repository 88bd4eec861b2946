// kivoHatchData: what the converter draws of a HATCH (a filled or patterned
// area), read from the groups the entity keeps: its boundary paths as
// closed loops of plane points, its fill, island style and pattern lines.
// HATCH repeats and nests its groups (paths of edges of points), so they
// are read in file order from the entity's stored records.
#ifndef KIVO_HATCH_DATA_H
#define KIVO_HATCH_DATA_H

#include "base/kivoList.h"
#include "base/kivoTriangulator.h"
#include "base/kivoVec3.h"
#include "convert/hatch/kivoHatchCurves.h"

class kivoRecordHolder;

// One family of parallel pattern lines. The lines pass through base +
// k·offset for every integer k; each repeats its dashes from that point.
// As stored in a HATCH, the pattern's scale (41) and angle (52) are already
// applied to these values.
struct kivoHatchPatternLine {
    double angle;     // 53, degrees
    kivoVec2d base;   // 43, 44
    kivoVec2d offset; // 45, 46
    int firstDash;    // its dash lengths start here in kivoHatchData::dashes
    int dashCount;    // 79: 0 for a solid line
};

class kivoHatchData {
public:
    kivoHatchData();
    kivoHatchData(const kivoHatchData&) = delete;
    kivoHatchData& operator=(const kivoHatchData&) = delete;

    // Reads the stored records of a HATCH entity; curves of the boundary
    // are cut as settings asks, taking their points from its allowance.
    // Boundary loops are in the HATCH's object coordinates: an edge path's
    // edges joined end to start (an edge that runs the other way is turned,
    // gaps up to boundaryGap closed, a path that comes round to its start and
    // goes on elsewhere split into loops), every loop closed, loops of fewer than
    // three points and points that are not finite left out. Groups that
    // break the layout end the path or the list they are in; the rest is
    // read on. False (with the loops read so far) when the allowance ran out.
    bool read(const kivoRecordHolder& hatch, kivoCurveSettings& settings);

    int loopCount() const { return loopStarts.count() - 1; }

    bool solidFill;      // 70: 1 solid fill, 0 pattern
    bool gradient;       // 450: 1 gradient fill (drawn as a solid one)
    int gradientColor;   // 63 of the gradient's first colour (after 453); -1 when absent
    int gradientRgb;     // 421 of the gradient's first colour, 0xRRGGBB; -1 when absent
    int islandStyle;     // 75: 0 normal (nesting by parity), 1 outer, 2 ignore; 0
    float elevation;     // 30 of the elevation point (10, 20, 30); 0
    kivoVec3 extrusion;  // 210, 220, 230; (0, 0, 1)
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
