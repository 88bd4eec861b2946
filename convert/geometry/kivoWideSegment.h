// kivoWideSegment: one straight polyline segment with a start and end width
// and a thickness, drawn as a band (or box) around its centre line. It
// computes its corners, joins its ends with the neighbouring segments so that
// consecutive bands meet without gaps, and emits its faces into a bucket.
// All geometry is in the polyline's object coordinates, in its xy plane.
#ifndef KIVO_LINESEGMENT_H
#define KIVO_LINESEGMENT_H

#include "base/kivoMatrix4.h"
#include "base/kivoVec3.h"

class kivoColorBucket;
class kivoExtrusionEntity;
class kivoTraversalState;

class kivoWideSegment {
public:
    kivoWideSegment();

    // Stores the five values, computes thicknessVector, direction and normal,
    // and clears cornerFlags.
    void init(const kivoVec3& start, const kivoVec3& end, float startW, float endW, float thick);
    // The four band corners (once; bit 1 of cornerFlags).
    void computeCorners();
    // The join of this segment's end with next's start (once; bit 2).
    void joinWith(kivoWideSegment& next);
    // Adds the segment's geometry to bucket; previous and next may be null.
    void emit(kivoWideSegment* previous, kivoWideSegment* next, kivoColorBucket& bucket,
              const kivoMatrix4* matrix);

    // Intersection of line a1-a2 with line b1-b2 in x and y (out.z = a1.z).
    // Parallel or nearly parallel lines give a2 (the latter with the message
    // "linesegment: intersect_line: taendl: almost parallel lines (determinant < eeps = %g)!\n").
    static bool intersect_line(const kivoVec3& a1, const kivoVec3& a2, const kivoVec3& b1,
                               const kivoVec3& b2, kivoVec3& out);

    kivoVec3 startPoint, endPoint;   // the centre line
    float startWidth, endWidth;      // full band width at each end
    float thickness;                 // extrusion height
    kivoVec3 thicknessVector;        // (0, 0, thickness)
    kivoVec3 direction;              // end - start, normalised
    kivoVec3 normal;                 // left-hand perpendicular in the xy plane
    int cornerFlags;                 // 1 corners valid, 2 join valid
    kivoVec3 leftStart, leftEnd, rightStart, rightEnd; // band corners before joining
    kivoVec3 joinedLeftEnd, joinedRightEnd;            // this end after the join
    kivoVec3 nextLeftStart, nextRightStart;            // next start after the join
};

// The matrix a chain of wide segments of entity is drawn with: the state's
// matrix, followed by the object-to-world matrix of the entity's extrusion
// direction when that is not (0, 0, 1).
void wideSegmentMatrix(const kivoTraversalState& state, const kivoExtrusionEntity& entity, kivoMatrix4& out);

#endif
