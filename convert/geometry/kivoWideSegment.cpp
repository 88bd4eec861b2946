// kivoWideSegment: corners, joins and faces of one wide polyline segment.
// The arithmetic is single precision throughout, in the order written here:
// the joins of consecutive bands show in the last bits of the output.
#include "convert/geometry/kivoWideSegment.h"

#include <cmath>
#include <cstdio>

#include "base/kivoDiagnostics.h"
#include "base/kivoMath.h"
#include "convert/scene/kivoColorBucket.h"
#include "entities/kivoExtrusionEntity.h"
#include "model/kivoTraversalState.h"

namespace {

// Below this determinant two band edges count as parallel (a 32-bit float).
const float eeps = 1e-7f;

using kivoMath::PI;

const int CORNERS_VALID = 1;
const int JOIN_VALID = 2;

} // namespace

kivoWideSegment::kivoWideSegment() : startWidth(0), endWidth(0), thickness(0), cornerFlags(0) {}

void kivoWideSegment::init(const kivoVec3& start, const kivoVec3& end, float startW, float endW, float thick)
{
    startPoint = start;
    endPoint = end;
    startWidth = startW;
    endWidth = endW;
    thickness = thick;
    thicknessVector = kivoVec3(0 * thickness, 0 * thickness, thickness);
    direction = endPoint - startPoint;
    direction.normalize();
    // (0, 0, 1) × direction: the perpendicular to the left of the centre line
    normal = kivoVec3(0 * direction.z - direction.y, direction.x - 0 * direction.z,
                      0 * direction.y - 0 * direction.x);
    normal.normalize();
    cornerFlags = 0;
}

void kivoWideSegment::computeCorners()
{
    if (cornerFlags & CORNERS_VALID)
        return;
    float h0 = startWidth / 2;
    float h1 = endWidth / 2;
    leftStart = startPoint + normal * h0;
    rightStart = startPoint - normal * h0;
    leftEnd = endPoint + normal * h1;
    rightEnd = endPoint - normal * h1;
    cornerFlags |= CORNERS_VALID;
}

bool kivoWideSegment::intersect_line(const kivoVec3& a1, const kivoVec3& a2, const kivoVec3& b1,
                                     const kivoVec3& b2, kivoVec3& out)
{
    float det = (a2.y - a1.y) * (b1.x - b2.x) - (b1.y - b2.y) * (a2.x - a1.x);
    if (det == 0) {
        out = a2;
        return false;
    }
    if (std::fabs(static_cast<double>(det)) < static_cast<double>(eeps)) {
        kivoDiagnostics::print(
            "linesegment: intersect_line: taendl: almost parallel lines (determinant < eeps = %g)!\n",
            static_cast<double>(eeps));
        out = a2;
        return false;
    }
    // a NaN determinant lands here too and gives a NaN point
    float num = (a1.x - b1.x) * (b1.y - b2.y) - (a1.y - b1.y) * (b1.x - b2.x);
    out.x = num * (a2.x - a1.x) / det + a1.x;
    out.y = num * (a2.y - a1.y) / det + a1.y;
    out.z = a1.z;
    return true;
}

void kivoWideSegment::joinWith(kivoWideSegment& next)
{
    if (cornerFlags & JOIN_VALID)
        return;
    computeCorners();
    next.computeCorners();

    float alpha = direction.angleTo(next.direction);
    if (alpha == 0 && endWidth == next.startWidth) {
        // Collinear to the precision of the angle: the band edges are the
        // same lines. Intersecting them would only amplify the rounding of
        // the corners (a far-off corner, a spurious "almost parallel"
        // message), so the corners stay where they are, shared by both.
        joinedLeftEnd = nextLeftStart = leftEnd;
        joinedRightEnd = nextRightStart = rightEnd;
    } else if (endWidth == next.startWidth || static_cast<double>(alpha) * 180 / PI > 28) {
        // the band edges meet where they cross
        kivoVec3 left, right;
        intersect_line(leftStart, leftEnd, next.leftStart, next.leftEnd, left);
        intersect_line(rightStart, rightEnd, next.rightStart, next.rightEnd, right);
        joinedLeftEnd = nextLeftStart = left;
        joinedRightEnd = nextRightStart = right;
    } else {
        // the width changes at a shallow turn: one cut line through the joint
        // ends this band and starts the next
        kivoVec3 p = endPoint + normal + next.normal;
        intersect_line(leftStart, leftEnd, endPoint, p, joinedLeftEnd);
        intersect_line(next.leftStart, next.leftEnd, endPoint, p, nextLeftStart);
        intersect_line(rightStart, rightEnd, endPoint, p, joinedRightEnd);
        intersect_line(next.rightStart, next.rightEnd, endPoint, p, nextRightStart);
    }
    cornerFlags |= JOIN_VALID;
}

void kivoWideSegment::emit(kivoWideSegment* previous, kivoWideSegment* next, kivoColorBucket& bucket,
                           const kivoMatrix4* matrix)
{
    computeCorners();

    // a thin segment: its centre line, or one upright face with a thickness
    if (!(startWidth > 0) && !(endWidth > 0)) {
        if (thickness == 0)
            bucket.addLine(startPoint, endPoint, matrix);
        else
            bucket.addQuad(startPoint, endPoint, endPoint + thicknessVector, startPoint + thicknessVector,
                           matrix);
        return;
    }

    // the corners, shared with the neighbours where there are some
    kivoVec3 ls = leftStart, rs = rightStart;
    if (previous) {
        previous->joinWith(*this);
        ls = previous->nextLeftStart;
        rs = previous->nextRightStart;
    }
    kivoVec3 le = leftEnd, re = rightEnd;
    if (next) {
        joinWith(*next);
        le = joinedLeftEnd;
        re = joinedRightEnd;
    }

    bucket.addQuad(ls, le, re, rs, matrix);
    if (thickness == 0)
        return;

    // the box: top, sides, and the caps at the two ends of the chain
    kivoVec3 lsUp = ls + thicknessVector, leUp = le + thicknessVector;
    kivoVec3 reUp = re + thicknessVector, rsUp = rs + thicknessVector;
    bucket.addQuad(lsUp, leUp, reUp, rsUp, matrix);
    bucket.addQuad(ls, le, leUp, lsUp, matrix);
    if (!next)
        bucket.addQuad(le, re, reUp, leUp, matrix);
    bucket.addQuad(re, rs, rsUp, reUp, matrix);
    if (!previous)
        bucket.addQuad(rs, ls, lsUp, rsUp, matrix);
}

void wideSegmentMatrix(const kivoTraversalState& state, const kivoExtrusionEntity& entity, kivoMatrix4& out)
{
    state.getMatrix(out);
    const kivoVec3 extrusion = entity.extrusionDir.toFloat();
    if (extrusion != kivoVec3(0, 0, 1)) {
        kivoMatrix4 objectToWorld;
        arbitraryAxis(extrusion, objectToWorld);
        out.multRight(objectToWorld);
    }
}
