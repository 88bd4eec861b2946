// kivoHatchPattern: the lines of a hatch pattern clipped to the filled
// region. A pattern line family is every line through base + k·offset at
// its angle, each dashed from that point; the region is what the faces of
// kivoHatchRegion cover (a point is inside when a ray from it crosses their
// loops an odd number of times).
#ifndef KIVO_HATCH_PATTERN_H
#define KIVO_HATCH_PATTERN_H

#include "base/kivoList.h"
#include "base/kivoTriangulator.h"

class kivoHatchData;
struct kivoHatchPatternLine;

class kivoHatchPattern {
public:
    kivoHatchPattern();
    kivoHatchPattern(const kivoHatchPattern&) = delete;
    kivoHatchPattern& operator=(const kivoHatchPattern&) = delete;

    // The region: the loops of data that faces names (loop indices, each
    // face ended by -1).
    void setRegion(const kivoHatchData& data, const kivoList<int>& faces);

    // Appends the dashes of the family that lie in the region to segments,
    // two points each. Each line of the family and each of its crossings
    // with the region's boundary takes one from allowance, each dash two;
    // a family that would take more than is left stops there (a spacing
    // that is tiny against the region) and returns false. A spacing of 0
    // (or below 1e-15 of the coordinates) gives the one line through base;
    // a dash of length 0 (a dot) is a segment from a point to itself, and
    // gaps (negative lengths) draw nothing.
    bool clip(const kivoHatchData& data, const kivoHatchPatternLine& line, kivoList<kivoVec2d>& segments,
              long long& allowance);
    // The edges of the region, which clip measures and sorts for every
    // family whatever it draws: the work of a family beyond its lines.
    long long edgeCount() const { return edges.count() / 2; }

private:
    // Appends the dashes of the line from origin along direction between
    // the parameters t0 and t1; false when the allowance ran out.
    bool appendDashes(const kivoVec2d& origin, const kivoVec2d& direction, double t0, double t1, const double* dashes,
                      int dashCount, kivoList<kivoVec2d>& segments, long long& allowance);

    kivoList<kivoVec2d> edges; // the region's boundary: two points per edge
    kivoList<double> lows;     // per edge: the lower of its ends' distances along the family's normal
    kivoList<int> order;       // the edges by lows
    kivoList<int> active;      // the edges the current line may cross
    kivoList<double> crossings; // the current line's crossings, as parameters along it
};

#endif
