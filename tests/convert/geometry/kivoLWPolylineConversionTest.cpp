// LWPOLYLINE conversion: open and closed chains (also of one and two
// vertices), widths per vertex or constant, joins of a closed chain, object
// coordinates, elevation, bulges ignored, fill mode ignored, and only the
// vertices the file gave being drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "convert/scene/kivoColorBucket.h"
#include "convert/walk/kivoConversion.h"
#include "entities/kivoLWPolyline.h"
#include "polylineTestHelpers.h"

using polylinetest::faces;
using polylinetest::Shape;
using polylinetest::strips;

namespace {

// The defaults let a test write just {x, y}. The bulge is the fifth value, so a vertex with a
// bulge but no widths reads {0, 0, 0, 0, 1}.
struct Vertex {
    float x, y;
    float startWidth = 0, endWidth = 0, bulge = 0;
};

// An LWPOLYLINE taking its groups as a reader would hand them over.
struct LWPolyline {
    kivoLWPolyline entity;

    void take(int code, float value)
    {
        kivoValue v;
        v.doubleValue = value;
        entity.takeRecord(code, v, nullptr);
    }
    // The count in group 90 goes into the 32-bit member, as one test declares 2000000000 vertices,
    // far beyond 16 bits. The other integer groups, such as the flags in 70, go into the 16-bit
    // member.
    void takeInt(int code, int value)
    {
        kivoValue v;
        if (code == 90)
            v.int32Value = value;
        else
            v.int16Value = static_cast<int16_t>(value);
        entity.takeRecord(code, v, nullptr);
    }
    // Hands over the groups that precede the vertices. The declared count is independent of what
    // addVertices later supplies, which lets a test declare more vertices than it gives. A flags
    // value of 1 closes the chain.
    LWPolyline(int declared, int flags = 0, float constantWidth = 0)
    {
        takeInt(90, declared);
        takeInt(70, flags);
        take(43, constantWidth);
    }
    // Group 10 has to come first for each vertex, because the groups after it belong to the vertex
    // it starts. With withWidths false, groups 40 and 41 are left out altogether and the constant
    // width from group 43 applies; a bulge of 0 is left out too.
    void addVertices(const std::vector<Vertex>& vertices, bool withWidths)
    {
        for (const Vertex& v : vertices) {
            take(10, v.x);
            take(20, v.y);
            if (withWidths) {
                take(40, v.startWidth);
                take(41, v.endWidth);
            }
            if (v.bulge != 0)
                take(42, v.bulge);
        }
    }
};

// Converts the entity into a filled colour-1 bucket, returning the messages.
std::string convert(const kivoLWPolyline& entity, kivoColorBucket& bucket, bool fillMode = true)
{
    kivoConversion converter;
    converter.fillMode = fillMode;
    kivoTraversalState state(false, true);
    // Googletest allows one stderr capture at a time, so each capture started here must be ended
    // by the matching GetCapturedStderr before convert is called again.
    testing::internal::CaptureStderr();
    converter.convertLWPolyline(&entity, state, &bucket);
    return testing::internal::GetCapturedStderr();
}

// An LWPOLYLINE of the given vertices (their widths unused).
LWPolyline* make(const std::vector<Vertex>& vertices, int flags = 0, float constantWidth = 0)
{
    // The caller owns the result and puts it in a unique_ptr. The declared count equals the number
    // of vertices given.
    LWPolyline* p = new LWPolyline(static_cast<int>(vertices.size()), flags, constantWidth);
    p->addVertices(vertices, false);
    return p;
}

} // namespace

TEST(LWPolylineConversion, TwoVerticesGiveOneLineOrTwoWhenClosed)
{
    std::unique_ptr<LWPolyline> open(make({{0, 0}, {4, 0}}));
    kivoColorBucket openBucket(1);
    EXPECT_EQ(convert(open->entity, openBucket), "");
    EXPECT_EQ(strips(openBucket), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(4, 0, 0)}}));

    std::unique_ptr<LWPolyline> closed(make({{0, 0}, {4, 0}}, 1));
    kivoColorBucket closedBucket(1);
    convert(closed->entity, closedBucket);
    // Closing adds a segment back to the start even though it covers the first one: the strip runs
    // from x = 0 to 4 and back to 0.
    EXPECT_EQ(strips(closedBucket), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(4, 0, 0), kivoVec3(0, 0, 0)}}));
}

TEST(LWPolylineConversion, OneVertexGivesNothingOrOneDegenerateSegmentWhenClosed)
{
    std::unique_ptr<LWPolyline> open(make({{2, 3}}));
    kivoColorBucket openBucket(1);
    convert(open->entity, openBucket);
    EXPECT_EQ(openBucket.lineIndices().count(), 0);
    EXPECT_EQ(openBucket.faceIndices().count(), 0);

    std::unique_ptr<LWPolyline> closed(make({{2, 3}}, 1));
    kivoColorBucket closedBucket(1);
    convert(closed->entity, closedBucket);
    // The closing segment runs from the only vertex to itself, so the same point appears twice.
    // The open chain above has no segment, and leaves not even a point in the line indices.
    EXPECT_EQ(strips(closedBucket), (std::vector<Shape>{{kivoVec3(2, 3, 0), kivoVec3(2, 3, 0)}}));

    // and wide: a band of no extent, without a fault
    std::unique_ptr<LWPolyline> wide(make({{2, 3}}, 1, 1));
    kivoColorBucket wideBucket(1);
    convert(wide->entity, wideBucket);
    EXPECT_EQ(faces(wideBucket).size(), 1u);
}

TEST(LWPolylineConversion, NoVerticesGiveNothing)
{
    LWPolyline none(5, 1); // five declared, none given
    kivoColorBucket bucket(1);
    // The closed flag is set as well, yet with no vertex there is nothing to close to; the result
    // is empty and no message is written.
    EXPECT_EQ(convert(none.entity, bucket), "");
    EXPECT_EQ(bucket.lineIndices().count(), 0);
    EXPECT_EQ(bucket.faceIndices().count(), 0);
}

TEST(LWPolylineConversion, OnlyTheVerticesTheFileGaveAreDrawn)
{
    // 2000000000 declared, three given: the closed chain closes at the third
    LWPolyline sparse(2000000000, 1);
    // The chain must end by the vertices received, not by the declared count. The strip has four
    // points: the three given and the first one again.
    sparse.addVertices({{0, 0}, {1, 0}, {1, 1}}, false);
    kivoColorBucket bucket(1);
    convert(sparse.entity, bucket);
    EXPECT_EQ(strips(bucket), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(1, 1, 0),
                                                    kivoVec3(0, 0, 0)}}));
}

TEST(LWPolylineConversion, BulgesAreDrawnStraight)
{
    // A bulge of 1 or -1 describes a half circle in DXF. The expected strip holds just the three
    // vertices, so each arc is replaced by its chord.
    std::unique_ptr<LWPolyline> bulged(make({{0, 0, 0, 0, 1}, {2, 0, 0, 0, -1}, {2, 2}}));
    kivoColorBucket bucket(1);
    convert(bulged->entity, bucket);
    EXPECT_EQ(strips(bucket), (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(2, 0, 0), kivoVec3(2, 2, 0)}}));
}

TEST(LWPolylineConversion, ElevationAppliesAndNonFiniteElevationIsZero)
{
    // Paired by index with the expected z values. The finite 3 is kept, while both infinities and
    // NaN become 0, so no vertex ends up with a z that is not a number.
    float elevations[] = {3, INFINITY, -INFINITY, NAN};
    float expected[] = {3, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        std::unique_ptr<LWPolyline> p(make({{0, 0}, {1, 0}}));
        p->entity.elevation = elevations[i];
        kivoColorBucket bucket(1);
        convert(p->entity, bucket);
        EXPECT_EQ(strips(bucket), (std::vector<Shape>{{kivoVec3(0, 0, expected[i]), kivoVec3(1, 0, expected[i])}}))
            << elevations[i];
    }
}

TEST(LWPolylineConversion, PerVertexWidthsMakeBands)
{
    LWPolyline p(2);
    p.addVertices({{0, 0, 1, 3}, {10, 0, 5, 5}}, true);
    kivoColorBucket bucket(1);
    convert(p.entity, bucket);
    // The widths are split evenly about the centre line: 1 at the start gives y = 0.5 and -0.5, 3
    // at the end gives 1.5 and -1.5. The widths of 5 on the second vertex belong to a segment
    // starting there, which an open chain does not have.
    EXPECT_EQ(faces(bucket), (std::vector<Shape>{{kivoVec3(0, 0.5f, 0), kivoVec3(10, 1.5f, 0),
                                                   kivoVec3(10, -1.5f, 0), kivoVec3(0, -0.5f, 0)}}));
}

TEST(LWPolylineConversion, ClosedWideChainJoinsItsStartWithTheClosingSegment)
{
    std::unique_ptr<LWPolyline> square(make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, 2));
    kivoColorBucket bucket(1);
    EXPECT_EQ(convert(square->entity, bucket), "");
    std::vector<Shape> bands = faces(bucket);
    // Three segments between the vertices and the closing one. A band lists its left side from
    // start to end, then its right side from end to start.
    ASSERT_EQ(bands.size(), 4u);
    // With a width of 2 the sides lie 1 away from the centre line. The start corner is mitred
    // against the closing segment, to (1, 1) inside and (-1, -1) outside; unjoined it would be cut
    // straight across at x = 0.
    EXPECT_EQ(bands[0], (Shape{kivoVec3(1, 1, 0), kivoVec3(9, 1, 0), kivoVec3(11, -1, 0), kivoVec3(-1, -1, 0)}));
    EXPECT_EQ(bands[1], (Shape{kivoVec3(9, 1, 0), kivoVec3(9, 9, 0), kivoVec3(11, 11, 0), kivoVec3(11, -1, 0)}));
    // the last segment's end is not joined with the first segment
    EXPECT_EQ(bands[3], (Shape{kivoVec3(1, 9, 0), kivoVec3(1, 0, 0), kivoVec3(-1, 0, 0), kivoVec3(-1, 11, 0)}));
}

TEST(LWPolylineConversion, WideSegmentsStayFacesWhateverTheFillMode)
{
    std::unique_ptr<LWPolyline> p(make({{0, 0}, {10, 0}}, 0, 2));
    kivoColorBucket bucket(1);
    // Fill mode is off here. A SOLID would turn into its outline, but a wide segment must remain a
    // face with no line indices, and the bucket must still be marked as filled.
    convert(p->entity, bucket, false);
    EXPECT_EQ(faces(bucket).size(), 1u);
    EXPECT_EQ(bucket.lineIndices().count(), 0);
    EXPECT_TRUE(bucket.isFilled());
}

TEST(LWPolylineConversion, ExtrusionDirectionMakesVerticesObjectCoordinates)
{
    std::unique_ptr<LWPolyline> p(make({{5, 1}, {6, 1}}));
    p->entity.extrusionDir = kivoVec3d(0, 0, -1);
    p->entity.elevation = 2;
    kivoColorBucket bucket(1);
    convert(p->entity, bucket);
    // The elevation counts as object z and is turned along with x and y: (5, 1, 2) becomes (-5, 1,
    // -2).
    EXPECT_EQ(strips(bucket), (std::vector<Shape>{{kivoVec3(-5, 1, -2), kivoVec3(-6, 1, -2)}}));
}

TEST(LWPolylineConversion, ThicknessGivesUprightFacesOrBoxes)
{
    std::unique_ptr<LWPolyline> wall(make({{0, 0}, {4, 0}}));
    wall->entity.thickness = 2;
    kivoColorBucket wallBucket(1);
    convert(wall->entity, wallBucket);
    EXPECT_EQ(faces(wallBucket),
              (std::vector<Shape>{{kivoVec3(0, 0, 0), kivoVec3(4, 0, 0), kivoVec3(4, 0, 2), kivoVec3(0, 0, 2)}}));

    // A width together with a thickness gives a solid body: the band, its raised copy and four
    // sides make six faces, where the zero-width wall above is one.
    std::unique_ptr<LWPolyline> box(make({{0, 0}, {4, 0}}, 0, 1));
    box->entity.thickness = 2;
    kivoColorBucket boxBucket(1);
    convert(box->entity, boxBucket);
    EXPECT_EQ(faces(boxBucket).size(), 6u);
}

TEST(LWPolylineConversion, ManyCollinearWideSegmentsShareTheirCorners)
{
    const int count = 40000;
    std::vector<Vertex> vertices;
    for (int i = 0; i < count; ++i)
        vertices.push_back({static_cast<float>(i), 0});
    std::unique_ptr<LWPolyline> p(make(vertices, 0, 0.5f));
    kivoColorBucket bucket(1);
    EXPECT_EQ(convert(p->entity, bucket), "");
    EXPECT_EQ(faces(bucket).size(), static_cast<size_t>(count - 1));
    // Neighbouring bands meet at the same two points, y = 0.25 and -0.25 at each vertex, and these
    // are stored once. That makes 80000 vertices for 39999 bands; four separate corners per band
    // would make 159996.
    EXPECT_EQ(bucket.faceVertices().vertexCount(), 2 * count);
}
