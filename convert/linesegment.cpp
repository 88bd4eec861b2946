// kivoWideSegment: corners, joins and faces of one wide polyline segment.
#include "convert/linesegment.h"

#include "convert/kivoColorBucket.h"

// Holds the data of one wide segment, its end points, widths, thickness and corner flags. A new
// segment starts with zero sizes, and init fills it for use.
kivoWideSegment::kivoWideSegment() : startWidth(0), endWidth(0), thickness(0), cornerFlags(0) {}

void kivoWideSegment::init(const kivoVec3& start, const kivoVec3& end, float startW, float endW, float thick)
{
    startPoint = start;
    endPoint = end;
    startWidth = startW;
    endWidth = endW;
    thickness = thick;
    // Cleared so that a reused segment carries no flags over from its previous end points.
    cornerFlags = 0;
}

void kivoWideSegment::computeCorners() {}

void kivoWideSegment::joinWith(kivoWideSegment& next) { (void)next; }

void kivoWideSegment::emit(kivoWideSegment* previous, kivoWideSegment* next, kivoColorBucket& bucket,
                           const kivoMatrix4* matrix)
{
    (void)previous;
    (void)next;
    (void)bucket;
    (void)matrix;
}

bool kivoWideSegment::intersect_line(const kivoVec3& a1, const kivoVec3& a2, const kivoVec3& b1,
                                     const kivoVec3& b2, kivoVec3& out)
{
    (void)a1;
    (void)b1;
    (void)b2;
    // The output is written even though the result is false: it receives the second point of the
    // first line.
    out = a2;
    return false;
}
