// LINE and POINT conversion: segments, faces from a thickness along the
// extrusion direction, the stored elevation, and the block matrix.
#include <gtest/gtest.h>

#include <vector>

#include "convert/scene/kivoColorBucket.h"
#include "convert/walk/kivoConversion.h"
#include "entities/kivoLine.h"
#include "io/kivoReader.h"
#include "kivoTestSupport.h"
#include "model/kivoDrawing.h"

namespace {

// Returns the vertices in the order of their indices, so the expected lists also fix the numbering
// that the index lists refer to.
std::vector<kivoVec3> vertices(const kivoVertexTree& tree)
{
    std::vector<kivoVec3> out;
    for (int i = 0; i < tree.vertexCount(); ++i)
        out.push_back(tree.vertex(i));
    return out;
}

std::vector<int> indices(const kivoList<int>& list)
{
    return std::vector<int>(list.items(), list.items() + list.count());
}

} // namespace

TEST(kivoLineConversion, LineWithoutThicknessIsOneSegment)
{
    kivoConversion converter;
    kivoTraversalState state(false, true);
    kivoColorBucket bucket(7);
    kivoLine line;
    line.coords[0] = kivoVec3d(1, 2, 3);
    line.coords[1] = kivoVec3d(4, 5, 6);
    converter.convertLine(&line, state, &bucket);
    EXPECT_EQ(vertices(bucket.lineVertices()), (std::vector<kivoVec3>{kivoVec3(1, 2, 3), kivoVec3(4, 5, 6)}));
    // A lone segment is just its two indices, with no -1 after it, whereas a face in the next test
    // ends with -1.
    EXPECT_EQ(indices(bucket.lineIndices()), (std::vector<int>{0, 1}));
    EXPECT_EQ(bucket.faceIndices().count(), 0);
}

TEST(kivoLineConversion, ThickLineIsAFaceAlongItsExtrusion)
{
    const struct {
        kivoVec3 extrusion;
        float thickness;
        std::vector<kivoVec3> expected;
    } cases[] = {
        {kivoVec3(0, 0, 1), 2, {kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(1, 0, 2), kivoVec3(0, 0, 2)}},
        // along y, the ends themselves untouched by the direction
        {kivoVec3(0, 1, 0), 1, {kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(1, 1, 0), kivoVec3(0, 1, 0)}},
        {kivoVec3(0, 0, 1), -1, {kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(1, 0, -1), kivoVec3(0, 0, -1)}},
    };
    for (const auto& c : cases) {
        kivoConversion converter;
        kivoTraversalState state(false, true);
        kivoColorBucket bucket(7);
        kivoLine line;
        // Only the second end is set; the first keeps its default, the origin, which is why each
        // expected list starts with (0, 0, 0).
        line.coords[1] = kivoVec3d(1, 0, 0);
        line.thickness = c.thickness;
        // For a LINE the extrusion gives only the direction of the thickness and does not turn the
        // ends into object coordinates. With (0, 1, 0) and a thickness of 1, the end (1, 0, 0)
        // stays put and its raised copy is (1, 1, 0).
        line.extrusionDir = kivoVec3d(c.extrusion);
        converter.convertLine(&line, state, &bucket);
        EXPECT_EQ(vertices(bucket.faceVertices()), c.expected);
        // The face runs along the line and returns along its shifted copy; -1 ends it. A negative
        // thickness keeps this order and merely shifts the copy the other way, to z = -1.
        EXPECT_EQ(indices(bucket.faceIndices()), (std::vector<int>{0, 1, 2, 3, -1}));
        EXPECT_EQ(bucket.lineIndices().count(), 0);
    }
}

TEST(kivoLineConversion, ThickLineHonoursAnUnfilledBucket)
{
    kivoConversion converter;
    kivoTraversalState state(false, true);
    kivoColorBucket bucket(7);
    bucket.setFilled(false);
    kivoLine line;
    line.coords[1] = kivoVec3d(1, 0, 0);
    line.thickness = 2;
    converter.convertLine(&line, state, &bucket);
    // The same four corners as a filled face, but now as a line strip that returns to index 0 to
    // close the outline.
    EXPECT_EQ(indices(bucket.lineIndices()), (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST(kivoLineConversion, PointIsCollectedOrExtrudedToASegment)
{
    kivoConversion converter;
    kivoTraversalState state(false, true);
    kivoColorBucket bucket(7);
    kivoPoint point;
    point.coords = kivoVec3d(1, 1, 1);
    converter.convertPoint(&point, state, &bucket);
    EXPECT_EQ(bucket.points.count(), 1);
    EXPECT_EQ(bucket.lineIndices().count(), 0);

    point.thickness = 3;
    point.extrusionDir = kivoVec3d(1, 0, 0);
    // Goes into the bucket that already holds the flat point. The count staying at 1 shows that a
    // thick point adds a segment instead of another point, here from (1, 1, 1) by 3 along x to (4,
    // 1, 1).
    converter.convertPoint(&point, state, &bucket);
    EXPECT_EQ(bucket.points.count(), 1);
    EXPECT_EQ(vertices(bucket.lineVertices()), (std::vector<kivoVec3>{kivoVec3(1, 1, 1), kivoVec3(4, 1, 1)}));
}

TEST(kivoLineConversion, UsesTheBlockMatrix)
{
    kivoConversion converter;
    kivoTraversalState state(false, true);
    state.matrix.setTranslation(kivoVec3(10, 0, 0));
    kivoColorBucket bucket(7);
    kivoLine line;
    line.coords[1] = kivoVec3d(1, 0, 0);
    kivoPoint point;
    point.coords = kivoVec3d(0, 2, 0);
    converter.convertLine(&line, state, &bucket);
    converter.convertPoint(&point, state, &bucket);
    // The matrix is applied to both ends of the line, and below to the collected point: (0, 2, 0)
    // moves by 10 along x to (10, 2, 0).
    EXPECT_EQ(vertices(bucket.lineVertices()), (std::vector<kivoVec3>{kivoVec3(10, 0, 0), kivoVec3(11, 0, 0)}));
    EXPECT_EQ(bucket.points[0], kivoVec3(10, 2, 0));
}

TEST(kivoLineConversion, StoredElevationReplacesZ)
{
    kivoReader reader;
    kivoDrawing drawing(false);
    // Opening, reading and converting build on one another, so each is a fatal check; a failure
    // stops the test before an empty scene is examined.
    ASSERT_TRUE(reader.openFile(kivotest::dataPath("convert_line_elevation.dxf").c_str()));
    ASSERT_TRUE(drawing.read(reader));
    kivoConversion converter;
    ASSERT_TRUE(converter.convert(drawing));
    // colour 1: the LINE; colour 2: the thick POINT
    ASSERT_NE(converter.scene.group(1), nullptr);
    // Both ends share the elevation, so the line lies flat at z = 5.
    EXPECT_EQ(vertices(converter.scene.group(1)->lineVertices()),
              (std::vector<kivoVec3>{kivoVec3(0, 0, 5), kivoVec3(1, 1, 5)}));
    // The group pointer is checked before use, since the next statement dereferences it.
    ASSERT_NE(converter.scene.group(2), nullptr);
    // The elevation sets where the thick point starts, and the thickness is added from there: z
    // runs from -1 to 3, a length of 4.
    EXPECT_EQ(vertices(converter.scene.group(2)->lineVertices()),
              (std::vector<kivoVec3>{kivoVec3(2, 2, -1), kivoVec3(2, 2, 3)}));
}
