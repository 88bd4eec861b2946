// kivoDashPattern: a linetype's dashes laid along a chain of points: the
// elements of an LTYPE entry (49: a dash, a gap when negative, a dot when
// 0) repeated from the chain's start, so that -a draws dashed, centre and
// hidden lines as CAD does. The chains come from the curves' own
// tessellation; the dashes go to a colour group.
#ifndef KIVO_DASH_PATTERN_H
#define KIVO_DASH_PATTERN_H

#include "base/kivoVec3.h"

class kivoColorBucket;

class kivoDashPattern {
public:
    // The most dashes one entity is cut into: a pattern far finer than its
    // entity (a drawing scaled down without its $LTSCALE) is drawn solid,
    // as CAD draws it when the dashes would be too dense to see.
    static const long long MAX_DASHES = 1 << 16;

    // count elements (lengths in the chain's units, already scaled), drawn
    // into bucket as lines and, for the dots, single points.
    kivoDashPattern(const double* elements, int count, kivoColorBucket* bucket);

    // Whether a chain of the length is drawn dashed: the pattern has a
    // length and the chain holds at most MAX_DASHES repeats of it.
    bool dashes(double chainLength) const;
    // Starts the pattern anew at its first element (the start of a chain,
    // or a polyline vertex where the pattern does not run on).
    void restart();
    // The piece of the chain from a to b, after the pieces before it.
    void advance(const kivoVec3& a, const kivoVec3& b);

private:
    const double* elements;
    int count;
    double period;      // the sum of the elements' lengths
    kivoColorBucket* bucket;
    int element;        // the element being laid
    double left;        // of its length
};

#endif
