// kivoWideSegment: band corners, joins between consecutive segments (edge
// intersection and the cut at a width change), thin segments, boxes with a
// thickness, and the nearly-parallel diagnostic of intersect_line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "convert/scene/kivoColorBucket.h"
#include "convert/geometry/kivoWideSegment.h"
#include "polylineTestHelpers.h"

using polylinetest::faces;
using polylinetest::Shape;
using polylinetest::strips;

namespace {

// Captured stderr is compared with this text as a whole, newline included, so any change to the
// wording or number format of the printed message has to be made here too.
const char* const parallelMessage =
    "linesegment: intersect_line: taendl: almost parallel lines (determinant < eeps = 1e-07)!\n";

// Thickness defaults to 0, so a test that leaves it out gets a flat band and no box faces.
kivoWideSegment segment(kivoVec3 from, kivoVec3 to, float startWidth, float endWidth, float thickness = 0)
{
    kivoWideSegment s;
    s.init(from, to, startWidth, endWidth, thickness);
    return s;
}

// Emits a chain of segments in order, each with its neighbours.
void emitChain(std::vector<kivoWideSegment>& chain, kivoColorBucket& bucket)
{
    // Neighbours are passed as pointers into the vector, so it must not grow while this loop runs.
    // Emitting also fills the joint corners in the segments themselves, which is why the chain is
    // taken by non-const reference: tests read joinedLeftEnd and its siblings afterwards.
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i].emit(i > 0 ? &chain[i - 1] : nullptr, i + 1 < chain.size() ? &chain[i + 1] : nullptr, bucket,
                      nullptr);
}

} // namespace

TEST(WideSegment, InitComputesDirectionNormalAndThicknessVector)
{
    kivoWideSegment s = segment(kivoVec3(1, 1, 0), kivoVec3(1, 4, 0), 2, 2, 3);
    EXPECT_EQ(s.direction, kivoVec3(0, 1, 0));
    // The normal is the direction turned a quarter counter-clockwise: (0, 1) becomes (-1, 0).
    EXPECT_EQ(s.normal, kivoVec3(-1, 0, 0)); // the left-hand side
    EXPECT_EQ(s.thicknessVector, kivoVec3(0, 0, 3));
    EXPECT_EQ(s.cornerFlags, 0);

    // a zero-length segment keeps a zero direction and normal
    kivoWideSegment point = segment(kivoVec3(2, 2, 0), kivoVec3(2, 2, 0), 1, 1);
    // Start and end coincide here, so there is no length to divide by; the result has to be plain
    // zeros and not NaN.
    EXPECT_EQ(point.direction, kivoVec3(0, 0, 0));
    EXPECT_EQ(point.normal, kivoVec3(0, 0, 0));
}

TEST(WideSegment, SingleSegmentGivesBandAroundCentreLine)
{
    kivoColorBucket bucket(1);
    kivoWideSegment s = segment(kivoVec3(0, 0, 0), kivoVec3(10, 0, 0), 2, 2);
    s.emit(nullptr, nullptr, bucket, nullptr);
    // Corners run left start, left end, right end, right start, each half the width (1) from the
    // centre line. Shapes compare element by element, so a different first corner or the opposite
    // winding fails as well.
    std::vector<Shape> expected = {
        {kivoVec3(0, 1, 0), kivoVec3(10, 1, 0), kivoVec3(10, -1, 0), kivoVec3(0, -1, 0)}};
    EXPECT_EQ(faces(bucket), expected);
    EXPECT_EQ(bucket.lineIndices().count(), 0);
}

TEST(WideSegment, BandNarrowsFromStartWidthToEndWidth)
{
    kivoColorBucket bucket(1);
    kivoWideSegment s = segment(kivoVec3(0, 0, 0), kivoVec3(10, 0, 0), 1, 3);
    s.emit(nullptr, nullptr, bucket, nullptr);
    std::vector<Shape> expected = {
        {kivoVec3(0, 0.5f, 0), kivoVec3(10, 1.5f, 0), kivoVec3(10, -1.5f, 0), kivoVec3(0, -0.5f, 0)}};
    EXPECT_EQ(faces(bucket), expected);

    // one positive width is enough to make the segment wide
    kivoColorBucket tapered(1);
    kivoWideSegment t = segment(kivoVec3(0, 0, 0), kivoVec3(10, 0, 0), 2, 0);
    t.emit(nullptr, nullptr, tapered, nullptr);
    // An ASSERT, because the next line indexes the first face and must not run on an empty list.
    ASSERT_EQ(faces(tapered).size(), 1u);
    // Corner 1 is the left end corner; with an end width of 0 it falls onto the centre line.
    EXPECT_EQ(faces(tapered)[0][1], kivoVec3(10, 0, 0));
}

TEST(WideSegment, ThinSegmentEmitsOneLineWhateverItsNeighbours)
{
    kivoColorBucket bucket(1);
    // The neighbours are 4 wide and meet the thin segment at right angles, so any joint logic
    // applied to it would move its end points away from (0, 0) and (0, 5).
    std::vector<kivoWideSegment> chain = {segment(kivoVec3(-5, 0, 0), kivoVec3(0, 0, 0), 4, 4),
                                          segment(kivoVec3(0, 0, 0), kivoVec3(0, 5, 0), 0, 0),
                                          segment(kivoVec3(0, 5, 0), kivoVec3(5, 5, 0), 4, 4)};
    kivoColorBucket thin(1);
    chain[1].emit(&chain[0], &chain[2], thin, nullptr);
    EXPECT_EQ(thin.faceIndices().count(), 0);
    std::vector<Shape> expected = {{kivoVec3(0, 0, 0), kivoVec3(0, 5, 0)}};
    EXPECT_EQ(strips(thin), expected);

    // negative and NaN widths count as no width
    kivoColorBucket odd(1);
    // One bad width at each end covers both kinds in one segment. NaN compares false with
    // everything, so a check for widths <= 0 would not catch it, while a check for > 0 does.
    kivoWideSegment negative = segment(kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), -2, NAN);
    negative.emit(nullptr, nullptr, odd, nullptr);
    EXPECT_EQ(odd.faceIndices().count(), 0);
    // Two point indices and no separator: a lone strip is not followed by a negative index.
    EXPECT_EQ(odd.lineIndices().count(), 2);
}

TEST(WideSegment, ThinSegmentWithThicknessGivesOneUprightFace)
{
    kivoColorBucket bucket(1);
    kivoWideSegment s = segment(kivoVec3(0, 0, 0), kivoVec3(4, 0, 0), 0, 0, 2);
    s.emit(nullptr, nullptr, bucket, nullptr);
    // With no width there is no band, just the centre line raised from z = 0 to the thickness, 2.
    std::vector<Shape> expected = {{kivoVec3(0, 0, 0), kivoVec3(4, 0, 0), kivoVec3(4, 0, 2), kivoVec3(0, 0, 2)}};
    EXPECT_EQ(faces(bucket), expected);
}

TEST(WideSegment, JointsIntersectEdgesOrCutAtWidthChange)
{
    // (0, 0)-(10, 0) 2 wide, then a second segment from (10, 0)
    struct Case {
        const char* what;
        kivoVec3 secondEnd;
        float secondWidth;
        // Expected faces in chain order. For equal widths at 90 degrees, the left edges y = 1 and
        // x = 9 meet at (9, 1) and the right edges y = -1 and x = 11 at (11, -1). Straight on, the
        // edges y = 1 and y = 2 never meet, so each band ends at x = 10 with its own half width,
        // leaving a step.
        std::vector<Shape> bands;
    } cases[] = {
        {"equal widths at 90 degrees: the edges intersect", kivoVec3(10, 10, 0), 2,
         {{kivoVec3(0, 1, 0), kivoVec3(9, 1, 0), kivoVec3(11, -1, 0), kivoVec3(0, -1, 0)},
          {kivoVec3(9, 1, 0), kivoVec3(9, 10, 0), kivoVec3(11, 10, 0), kivoVec3(11, -1, 0)}}},
        {"2 then 4 straight on: both bands are cut through the joint", kivoVec3(20, 0, 0), 4,
         {{kivoVec3(0, 1, 0), kivoVec3(10, 1, 0), kivoVec3(10, -1, 0), kivoVec3(0, -1, 0)},
          {kivoVec3(10, 2, 0), kivoVec3(20, 2, 0), kivoVec3(20, -2, 0), kivoVec3(10, -2, 0)}}},
        {"2 then 4 at 90 degrees, above the 28-degree limit: the edges intersect", kivoVec3(10, 10, 0), 4,
         {{kivoVec3(0, 1, 0), kivoVec3(8, 1, 0), kivoVec3(12, -1, 0), kivoVec3(0, -1, 0)},
          {kivoVec3(8, 1, 0), kivoVec3(8, 10, 0), kivoVec3(12, 10, 0), kivoVec3(12, -1, 0)}}},
    };
    for (const Case& c : cases) {
        std::vector<kivoWideSegment> chain = {
            segment(kivoVec3(0, 0, 0), kivoVec3(10, 0, 0), 2, 2),
            segment(kivoVec3(10, 0, 0), c.secondEnd, c.secondWidth, c.secondWidth)};
        kivoColorBucket bucket(1);
        testing::internal::CaptureStderr();
        emitChain(chain, bucket);
        // Silence matters most for the straight joint: its edges are parallel, yet no diagnostic
        // may appear.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_EQ(faces(bucket), c.bands) << c.what;
    }
}

TEST(WideSegment, CollinearSegmentsOfEqualWidthMeetWithoutMessageOrGap)
{
    // thousands of collinear segments, along an axis and along diagonals
    // (also with steps that floats cannot hold exactly): every joint keeps
    // the band's own end corners and shares them with the next band
    struct Case {
        float dx, dy;
    } cases[] = {{1, 0}, {0, -2.5f}, {1, 1}, {3, 4}, {0.5f, 0.25f}, {0.1f, 0.3f}};
    for (const Case& c : cases) {
        const int count = 3000;
        std::vector<kivoWideSegment> chain;
        // The end of segment i and the start of segment i + 1 come from the same expression, so
        // joints coincide exactly. With steps such as 0.1 the products are rounded, so
        // neighbouring directions can differ slightly.
        for (int i = 0; i < count; ++i)
            chain.push_back(segment(kivoVec3(c.dx * i, c.dy * i, 0), kivoVec3(c.dx * (i + 1), c.dy * (i + 1), 0),
                                    1, 1));
        kivoColorBucket bucket(1);
        testing::internal::CaptureStderr();
        emitChain(chain, bucket);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.dx << " " << c.dy;
        // One left and one right vertex at each of the 3001 centre points makes 6002; bands that
        // shared nothing would need 12000.
        EXPECT_EQ(bucket.faceVertices().vertexCount(), 2 * (count + 1)) << c.dx << " " << c.dy;
        EXPECT_EQ(faces(bucket).size(), static_cast<size_t>(count));
        // Stops before the last segment, which has no following joint. The ASSERTs inside end the
        // test at the first bad joint instead of reporting thousands.
        for (int i = 0; i + 1 < count; ++i) {
            ASSERT_EQ(chain[i].joinedLeftEnd, chain[i].leftEnd) << c.dx << " " << c.dy << " joint " << i;
            ASSERT_EQ(chain[i].joinedRightEnd, chain[i].rightEnd) << c.dx << " " << c.dy << " joint " << i;
        }
    }
}

TEST(WideSegment, NearlyParallelJointPrintsMessageAndKeepsEndCorners)
{
    // short segments turning by 0.01 radians: the edge determinant is below
    // 1e-7, and the first segment's own end corners are kept
    std::vector<kivoWideSegment> chain = {
        segment(kivoVec3(0, 0, 0), kivoVec3(0.003f, 0, 0), 0.002f, 0.002f),
        segment(kivoVec3(0.003f, 0, 0), kivoVec3(0.006f, 0.00003f, 0), 0.002f, 0.002f)};
    // Guards the setup: if rounding made the directions equal, the joint would be exactly
    // parallel, which intersect_line treats silently. The edges give a determinant of about 0.003
    // * 0.00003 = 9e-8, just under the limit.
    ASSERT_GT(chain[0].direction.angleTo(chain[1].direction), 0);
    kivoColorBucket bucket(1);
    testing::internal::CaptureStderr();
    emitChain(chain, bucket);
    std::string err = testing::internal::GetCapturedStderr();
    // One message for the left edges and one for the right. The second segment shares the joint
    // but must not print them again.
    EXPECT_EQ(err, std::string(parallelMessage) + parallelMessage);
    EXPECT_EQ(chain[0].joinedLeftEnd, chain[0].leftEnd);
    EXPECT_EQ(chain[0].joinedRightEnd, chain[0].rightEnd);
    // The next band starts from the corner that was kept, so the fallback leaves no gap.
    EXPECT_EQ(chain[0].nextLeftStart, chain[0].leftEnd);
}

TEST(WideSegment, IntersectLineCases)
{
    kivoVec3 out;
    // crossing lines; z comes from the first point
    EXPECT_TRUE(kivoWideSegment::intersect_line(kivoVec3(0, 0, 7), kivoVec3(4, 4, 9), kivoVec3(0, 4, 0),
                                                kivoVec3(4, 0, 0), out));
    // A z interpolated along the first line would be 8 here, halfway between 7 and 9.
    EXPECT_EQ(out, kivoVec3(2, 2, 7));

    // exactly parallel: the second point, silently
    testing::internal::CaptureStderr();
    EXPECT_FALSE(kivoWideSegment::intersect_line(kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(0, 1, 0),
                                                 kivoVec3(1, 1, 0), out));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(out, kivoVec3(1, 0, 0));

    // a determinant below 1e-7 but not 0: the second point, with the message
    float above = std::nextafter(0.5f, 1.0f);
    testing::internal::CaptureStderr();
    // The second line rises by one float step above 0.5, about 6e-8, over a length of 1, so the
    // determinant is that same tiny value.
    EXPECT_FALSE(kivoWideSegment::intersect_line(kivoVec3(0, 0, 0), kivoVec3(1, 0, 3), kivoVec3(0, 0.5f, 0),
                                                 kivoVec3(1, above, 0), out));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), parallelMessage);
    EXPECT_EQ(out, kivoVec3(1, 0, 3));

    // a NaN determinant gives a NaN point
    EXPECT_TRUE(kivoWideSegment::intersect_line(kivoVec3(0, 0, 0), kivoVec3(NAN, 1, 0), kivoVec3(0, 1, 0),
                                                kivoVec3(1, 0, 0), out));
    // A true result therefore does not promise a finite point: NaN is not below the limit, so it
    // is not reported as parallel.
    EXPECT_TRUE(std::isnan(out.x));
}

TEST(WideSegment, ThicknessGivesClosedBoxAndCapsOnlyAtChainEnds)
{
    kivoColorBucket single(1);
    kivoWideSegment s = segment(kivoVec3(0, 0, 0), kivoVec3(10, 0, 0), 2, 2, 1);
    s.emit(nullptr, nullptr, single, nullptr);
    std::vector<Shape> expected = {
        {kivoVec3(0, 1, 0), kivoVec3(10, 1, 0), kivoVec3(10, -1, 0), kivoVec3(0, -1, 0)},  // band
        {kivoVec3(0, 1, 1), kivoVec3(10, 1, 1), kivoVec3(10, -1, 1), kivoVec3(0, -1, 1)},  // top
        {kivoVec3(0, 1, 0), kivoVec3(10, 1, 0), kivoVec3(10, 1, 1), kivoVec3(0, 1, 1)},    // left
        {kivoVec3(10, 1, 0), kivoVec3(10, -1, 0), kivoVec3(10, -1, 1), kivoVec3(10, 1, 1)}, // end cap
        {kivoVec3(10, -1, 0), kivoVec3(0, -1, 0), kivoVec3(0, -1, 1), kivoVec3(10, -1, 1)}, // right
        {kivoVec3(0, -1, 0), kivoVec3(0, 1, 0), kivoVec3(0, 1, 1), kivoVec3(0, -1, 1)}};   // start cap
    EXPECT_EQ(faces(single), expected);

    kivoColorBucket chained(1);
    std::vector<kivoWideSegment> chain = {segment(kivoVec3(0, 0, 0), kivoVec3(10, 0, 0), 2, 2, 1),
                                          segment(kivoVec3(10, 0, 0), kivoVec3(10, 10, 0), 2, 2, 1),
                                          segment(kivoVec3(10, 10, 0), kivoVec3(0, 10, 0), 2, 2, 1)};
    emitChain(chain, chained);
    // Band, top, left and right for each segment, plus one cap for the first and one for the last.
    EXPECT_EQ(faces(chained).size(), 5u + 4u + 5u);
    // the first segment's start cap and the last segment's end cap
    Shape startCap = {kivoVec3(0, -1, 0), kivoVec3(0, 1, 0), kivoVec3(0, 1, 1), kivoVec3(0, -1, 1)};
    Shape endCap = {kivoVec3(0, 9, 0), kivoVec3(0, 11, 0), kivoVec3(0, 11, 1), kivoVec3(0, 9, 1)};
    // Without an end cap, the first segment's start cap moves up from index 5 to 4.
    EXPECT_EQ(faces(chained)[4], startCap);
    // The last segment's faces begin at 5 + 4 = 9 and its end cap is the fourth of them. It runs
    // towards -x, so its left side is y = 9.
    EXPECT_EQ(faces(chained)[12], endCap);
}

TEST(WideSegment, OutlineBucketGetsClosedBandOutline)
{
    kivoColorBucket bucket(1);
    bucket.setFilled(false);
    kivoWideSegment s = segment(kivoVec3(0, 0, 0), kivoVec3(10, 0, 0), 2, 2);
    s.emit(nullptr, nullptr, bucket, nullptr);
    EXPECT_EQ(bucket.faceIndices().count(), 0);
    // The first corner is repeated as a fifth point, since a line strip does not close itself.
    std::vector<Shape> expected = {{kivoVec3(0, 1, 0), kivoVec3(10, 1, 0), kivoVec3(10, -1, 0), kivoVec3(0, -1, 0),
                                    kivoVec3(0, 1, 0)}};
    EXPECT_EQ(strips(bucket), expected);
}

TEST(WideSegment, EmitPassesMatrixToBucket)
{
    kivoMatrix4 shift;
    shift.setTranslation(kivoVec3(0, 0, 5));
    kivoColorBucket bucket(1);
    kivoWideSegment s = segment(kivoVec3(0, 0, 0), kivoVec3(10, 0, 0), 2, 2);
    s.emit(nullptr, nullptr, bucket, &shift);
    ASSERT_EQ(faces(bucket).size(), 1u);
    // The band's first corner (0, 1, 0) arrives raised by the translation of 5.
    EXPECT_EQ(faces(bucket)[0][0], kivoVec3(0, 1, 5));
}
