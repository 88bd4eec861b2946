// LINE and POINT: members taken from their groups, the write order with
// every coordinate written, record counts, copies into drawings with and
// without an arena, printing, the DELETED rule and the geometry handed out.
#include <gtest/gtest.h>

#include <string>

#include "entities/kivoEntityTestSupport.h"
#include "entities/kivoLine.h"
#include "model/kivoLayer.h"

using namespace entitytest;

namespace {

// Takes only the x and y groups of both points; 30 and 31 are left out, so a test that uses this
// helper sees z at its starting value of 0 unless it takes those groups itself.
void setPoints(kivoLine& line, float x0, float y0, float x1, float y1)
{
    line.takeRecord(10, real(x0), nullptr);
    line.takeRecord(20, real(y0), nullptr);
    line.takeRecord(11, real(x1), nullptr);
    line.takeRecord(21, real(y1), nullptr);
}

} // namespace

TEST(kivoLine, WritesBothPointsWithTheirZEvenWhenNotGiven)
{
    kivoLine line;
    setPoints(line, 1, 2.5f, -3, 4);
    // Starts false so that a true result can only have been set by the write.
    bool ok = false;
    EXPECT_EQ(written(line, &ok), dxf({"  0", "LINE", "  8", "0",
                                       " 10", "1.0", " 20", "2.5", " 30", "0.0",
                                       " 11", "-3.0", " 21", "4.0", " 31", "0.0"}));
    EXPECT_TRUE(ok);
}

TEST(kivoLine, WritesThicknessAndExtrusionAfterThePoints)
{
    kivoLine line;
    setPoints(line, 0, 0, 1, 0);
    // The groups are taken as 39, 230, 62, yet 62 is expected before the points and 39 after them:
    // the written order is fixed and does not follow the order of taking. The single 230 brings
    // out 210 and 220 as well, because a direction is written as a whole.
    line.takeRecord(39, real(0.5f), nullptr);
    line.takeRecord(230, real(-1), nullptr);
    line.takeRecord(62, int16(3), nullptr);
    EXPECT_EQ(written(line), dxf({"  0", "LINE", "  8", "0", " 62", "     3",
                                  " 10", "0.0", " 20", "0.0", " 30", "0.0",
                                  " 11", "1.0", " 21", "0.0", " 31", "0.0",
                                  " 39", "0.5", "210", "0.0", "220", "0.0", "230", "-1.0"}));
}

TEST(kivoLine, CountsTheNameAndSixCoordinatesOnTopOfTheBase)
{
    kivoLine line;
    EXPECT_EQ(line.recordCount(), 8); // layer, name, six coordinates
    line.takeRecord(39, real(0.5f), nullptr);
    EXPECT_EQ(line.recordCount(), 9);
    // One extrusion group adds three records, since 210, 220 and 230 are written together: 9 + 3 =
    // 12.
    line.takeRecord(230, real(-1), nullptr);
    EXPECT_EQ(line.recordCount(), 12);
}

TEST(kivoLine, FindsItsMembersAndLeavesOtherCodesToTheBase)
{
    kivoLine line;
    setPoints(line, 1, 2, 3, 4);
    // Group 31 is taken and 30 is not, so the table below checks a z that was given (5) next to
    // one that was not (0).
    line.takeRecord(31, real(5), nullptr);
    const struct {
        int code;
        float value;
    } cases[] = {{10, 1}, {20, 2}, {30, 0}, {11, 3}, {21, 4}, {31, 5}};
    for (const auto& c : cases) {
        kivoValue out;
        ASSERT_TRUE(line.findRecord(c.code, out, 7)) << c.code;
        EXPECT_EQ(out.doubleValue, c.value) << c.code;
    }
    kivoValue out;
    // Nothing has taken or stored a group 12 in this line, so the lookup must fail in the line and
    // in its base.
    EXPECT_FALSE(line.findRecord(12, out, 0));
}

TEST(kivoLine, FindsAnUntakenGroupAmongTheStoredRecords)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    // Groups 12 and 38 have no member in a line and are kept as stored records, in reading order.
    // The missing 20, 30, 21 and 31 still come back as 0.0 in the text expected below.
    ASSERT_TRUE(entities.read(dxf({"0", "LINE", "8", "WALLS", "12", "7.5", "10", "1", "11", "2", "38", "4"})));
    kivoValue out;
    ASSERT_TRUE(entities[0]->findRecord(12, out, 0));
    EXPECT_EQ(out.doubleValue, 7.5f);
    ASSERT_TRUE(entities[0]->findRecord(38, out, 0));
    EXPECT_EQ(out.doubleValue, 4.0f);
    EXPECT_STREQ(entities[0]->layerName(), "WALLS");
    // the stored records are written back after the extrusion groups
    EXPECT_EQ(written(*entities[0]), dxf({"  0", "LINE", "  8", "WALLS",
                                          " 10", "1.0", " 20", "0.0", " 30", "0.0",
                                          " 11", "2.0", " 21", "0.0", " 31", "0.0",
                                          " 12", "7.5", " 38", "4.0"}));
}

TEST(kivoLine, HandsOutItsTwoPointsAsALineStrip)
{
    kivoLine line;
    setPoints(line, 1, 2, 3, 4);
    line.takeRecord(39, real(2), nullptr);
    line.takeRecord(210, real(1), nullptr);
    kivoList<kivoVec3> vertices;
    kivoList<int> indices;
    kivoVec3 extrusion;
    float thickness = 0;
    EXPECT_EQ(line.collectGeometry(vertices, indices, extrusion, thickness), kivoEntity::GEOMETRY_LINE_STRIP);
    ASSERT_EQ(vertices.count(), 2);
    EXPECT_EQ(vertices[0], kivoVec3(1, 2, 0));
    EXPECT_EQ(vertices[1], kivoVec3(3, 4, 0));
    // The strip is the vertex list in order, so no indices are needed to describe it.
    EXPECT_EQ(indices.count(), 0);
    EXPECT_EQ(extrusion, kivoVec3(1, 0, 0)); // a direction read without its z has z = 0
    EXPECT_EQ(thickness, 2.0f);
}

TEST(kivoLine, PrintsBothCoordinates)
{
    kivoLine line;
    setPoints(line, 1, 2, 3, 4);
    // The expected text is what print sends to standard error, so capturing has to begin before
    // the call.
    testing::internal::CaptureStderr();
    line.print();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "LINE:\ncoord: 1.000000 2.000000 0.000000\ncoord: 3.000000 4.000000 0.000000\n");
}

TEST(kivoLine, ClonesIntoDrawingsWithAndWithoutArena)
{
    for (bool useArena : {false, true}) {
        // Source and target share the arena setting, so one pass copies heap to heap and the other
        // arena to arena.
        kivoDrawing source(useArena), target(useArena);
        EntityList entities(source);
        ASSERT_TRUE(entities.read(dxf({"0", "LINE", "8", "WALLS", "62", "5", "5", "1F", "39", "2",
                                       "10", "1", "20", "2", "30", "3", "11", "4", "21", "5", "31", "6"})));
        kivoEntity* copy = entities[0]->clone(&target);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->classId(), KIVO_LINE_ID);
        kivoLine* line = static_cast<kivoLine*>(copy);
        EXPECT_EQ(line->coords[0], kivoVec3d(1, 2, 3));
        EXPECT_EQ(line->coords[1], kivoVec3d(4, 5, 6));
        EXPECT_EQ(line->thickness, 2.0f);
        EXPECT_EQ(line->colorNumber, 5);
        // the layer is the target drawing's own layer of that name
        EXPECT_EQ(line->layer, target.findLayer("WALLS"));
        // Both drawings hold a layer of the same name, so only the pointers show that the copy
        // does not refer to a layer of the source, which would tie it to the source's lifetime.
        EXPECT_NE(line->layer, source.findLayer("WALLS"));
        EXPECT_EQ(written(*line), written(*entities[0]));
        // The copy was made for the target and is not in any entity list here, so the test
        // releases it itself, with the target's arena and not the source's.
        destroyEntity(copy, target.arena());
    }
}

TEST(kivoLine, DeletedLineWritesAndCountsNothing)
{
    kivoLine line;
    setPoints(line, 1, 2, 3, 4);
    // The points are set first, so the empty output comes from the flag and not from a lack of
    // data. Skipping a deleted entity is a successful write, which is why ok must turn true.
    line.entityFlags |= kivoEntity::DELETED;
    bool ok = false;
    EXPECT_EQ(written(line, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(line.recordCount(), 0);
}

TEST(kivoPoint, WritesItsCoordinatesAndCountsFourRecords)
{
    kivoPoint point;
    point.takeRecord(10, real(1.25f), nullptr);
    point.takeRecord(30, real(-2), nullptr);
    EXPECT_EQ(written(point), dxf({"  0", "POINT", "  8", "0", " 10", "1.25", " 20", "0.0", " 30", "-2.0"}));
    // Five is the name, the layer and three coordinates; group 20 counts although it was not
    // taken, because it is written as 0.0.
    EXPECT_EQ(point.recordCount(), 5);
    kivoValue out;
    ASSERT_TRUE(point.findRecord(10, out, 0));
    EXPECT_EQ(out.doubleValue, 1.25f);
}

TEST(kivoPoint, DeletedPointWritesNothingAndSucceeds)
{
    kivoPoint point;
    point.entityFlags |= kivoEntity::DELETED;
    bool ok = false;
    EXPECT_EQ(written(point, &ok), "");
    EXPECT_TRUE(ok);
}

TEST(kivoPoint, PrintsNothingAndHandsOutOnePoint)
{
    kivoPoint point;
    point.takeRecord(20, real(7), nullptr);
    testing::internal::CaptureStderr();
    point.print();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    kivoList<kivoVec3> vertices;
    kivoList<int> indices;
    kivoVec3 extrusion;
    // Starts at 1 so that the 0 expected below shows that the call sets the thickness even when
    // the point has none.
    float thickness = 1;
    EXPECT_EQ(point.collectGeometry(vertices, indices, extrusion, thickness), kivoEntity::GEOMETRY_POINT);
    ASSERT_EQ(vertices.count(), 1);
    EXPECT_EQ(vertices[0], kivoVec3(0, 7, 0));
    EXPECT_EQ(extrusion, kivoVec3(0, 0, 1));
    EXPECT_EQ(thickness, 0.0f);
}

TEST(kivoPoint, ClonesWithItsCoordinates)
{
    kivoDrawing target;
    kivoPoint point;
    point.takeRecord(10, real(3), nullptr);
    point.takeRecord(220, real(1), nullptr);
    kivoEntity* copy = point.clone(&target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<kivoPoint*>(copy)->coords, kivoVec3d(3, 0, 0));
    // Only 220 was taken, so y becomes 1 while z keeps the 1 of the default direction (0, 0, 1);
    // the copy carries the member as it stands.
    EXPECT_EQ(static_cast<kivoPoint*>(copy)->extrusionDir, kivoVec3d(0, 1, 1));
    destroyEntity(copy, nullptr);
}
