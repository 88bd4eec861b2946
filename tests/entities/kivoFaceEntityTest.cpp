// 3DFACE, SOLID and TRACE: corners and own members read from their groups,
// the outline each hands out (triangle, straight and crossed corner order),
// the write order with all twelve corners, record counts, the DELETED
// rule, copies with and without an arena, and the 3DFACE dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/kivoEntityTestSupport.h"
#include "entities/kivoFaceEntity.h"
#include "kivoTestSupport.h"
#include "model/kivoLayer.h"

using namespace entitytest;

namespace {

// Sends corners through takeRecord instead of setting coords, so tests built on it also exercise
// the group mapping. The vector needs at least four entries, because it is indexed 0 to 3 without
// a check; a triangle is given by passing its third corner twice.
void setCorners(kivoFaceEntity& face, const std::vector<kivoVec3>& corners)
{
    for (int i = 0; i < 4; ++i) {
        // The tens digit of the code picks the axis and the units digit the corner: for i = 2 the
        // codes are 12, 22 and 32.
        face.takeRecord(10 + i, real(corners[i].x), nullptr);
        face.takeRecord(20 + i, real(corners[i].y), nullptr);
        face.takeRecord(30 + i, real(corners[i].z), nullptr);
    }
}

// Runs collectGeometry on lists that already hold something and returns the resulting vertices as
// a std::vector, which compares with == against a braced list. extrusion and thickness are outputs
// that the caller checks itself.
std::vector<kivoVec3> outline(const kivoFaceEntity& face, kivoVec3& extrusion, float& thickness)
{
    kivoList<kivoVec3> vertices(4);
    kivoList<int> indices(4);
    // leftovers of an earlier entity must not survive
    vertices.append(kivoVec3(99, 99, 99));
    // This index has to disappear: the count of 0 expected below shows that the outline is given
    // by vertex order alone, without indices.
    indices.append(7);
    EXPECT_EQ(face.collectGeometry(vertices, indices, extrusion, thickness), kivoEntity::GEOMETRY_FACES);
    EXPECT_EQ(indices.count(), 0);
    return std::vector<kivoVec3>(vertices.items(), vertices.items() + vertices.count());
}

// A 4 by 3 rectangle numbered row by row, not around its rim: c1 to c2 is a diagonal. The order
// c0, c1, c2, c3 therefore crosses itself, and c0, c1, c3, c2 runs round the edge.
const kivoVec3 c0(0, 0, 0), c1(4, 0, 0), c2(0, 3, 0), c3(4, 3, 0);

// The lines expected for c0 to c3: corner by corner, x, y, z, with the code padded to three
// characters. It has to stay in step with the constants above, since nothing derives one from the
// other.
const char* const corners0123[] = {" 10", "0.0", " 20", "0.0", " 30", "0.0", " 11", "4.0", " 21", "0.0",
                                   " 31", "0.0", " 12", "0.0", " 22", "3.0", " 32", "0.0", " 13", "4.0",
                                   " 23", "3.0", " 33", "0.0"};

std::string cornerText()
{
    std::string out;
    for (const char* line : corners0123)
        out += std::string(line) + "\n";
    return out;
}

} // namespace

// The expected values belong to the contents of faces_read.dxf, in the order of its four entities;
// a change to that data has to be matched here.
TEST(kivoFaceEntity, ReadsCornersAndOwnMembersFromTheirGroups)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    ASSERT_TRUE(entities.read(kivotest::readFile(kivotest::dataPath("faces_read.dxf"))));
    ASSERT_EQ(entities.count(), 4);

    kivo3DFace* triangle = static_cast<kivo3DFace*>(entities[0]);
    ASSERT_EQ(triangle->classId(), KIVO_3DFACE_ID);
    // Corners 2 and 3 are equal, which is how a four-corner entity states a triangle.
    EXPECT_EQ(triangle->coords[2], kivoVec3d(1, 1, 0.5f));
    EXPECT_EQ(triangle->coords[3], kivoVec3d(1, 1, 0.5f));
    EXPECT_EQ(triangle->flags, 15);
    // No stored records: the groups read for this face all ended up in members or were consumed on
    // the way.
    EXPECT_EQ(triangle->storedCount, 0);

    // no 13/23/33 and no z: those stay 0; a 3DFACE keeps 39 as a record
    kivo3DFace* partial = static_cast<kivo3DFace*>(entities[1]);
    EXPECT_EQ(partial->coords[2], kivoVec3d(2, 2, 0));
    EXPECT_EQ(partial->coords[3], kivoVec3d(0, 0, 0));
    EXPECT_EQ(partial->storedCount, 1);
    // The 39 in the data does not become a thickness for a 3DFACE. It is found again below only
    // because it was kept as a stored record.
    EXPECT_EQ(partial->faceThickness(), 0.0f);
    kivoValue value;
    ASSERT_TRUE(partial->findRecord(39, value, 0));
    EXPECT_EQ(value.doubleValue, 7.0f);
    // stored records are written after the members
    const std::string tail = " 13\n0.0\n 23\n0.0\n 33\n0.0\n 39\n7.0\n";
    std::string partialText = written(*partial);
    // Without this guard a text shorter than the tail would make the unsigned subtraction below
    // wrap around, and substr would throw instead of the test failing.
    ASSERT_GE(partialText.size(), tail.size());
    EXPECT_EQ(partialText.substr(partialText.size() - tail.size()), tail);
    // Name, layer and twelve corner values make 14; the stored 39 is the fifteenth.
    EXPECT_EQ(partial->recordCount(), 15);

    kivoSolid* solid = static_cast<kivoSolid*>(entities[2]);
    ASSERT_EQ(solid->classId(), KIVO_SOLID_ID);
    EXPECT_EQ(solid->coords[3], kivoVec3d(c3));
    // Unlike the 3DFACE above, a SOLID takes 39 into a member.
    EXPECT_EQ(solid->thickness, 3.0f);
    EXPECT_EQ(solid->extrusionDir, kivoVec3d(0, 0, -1));
    EXPECT_EQ(solid->colorNumber, 1);
    EXPECT_STREQ(solid->layerName(), "SOLIDS");
    // elevation is a stored record the converter asks for
    ASSERT_TRUE(solid->findRecord(38, value, 0));
    EXPECT_EQ(value.doubleValue, 2.5f);

    kivoSolid* trace = static_cast<kivoSolid*>(entities[3]);
    ASSERT_EQ(trace->classId(), KIVO_TRACE_ID);
    EXPECT_EQ(trace->coords[1], kivoVec3d(1.5f, 2.25f, 0));
    EXPECT_EQ(trace->coords[3], kivoVec3d(1.5f, -2.25f, 0));
    // Compares pointers, not names: entities on the same layer of one drawing share a single layer
    // object.
    EXPECT_EQ(trace->layer, solid->layer);
}

// Each row feeds four corners and compares the order handed out. A 3DFACE keeps the order given,
// SOLID and TRACE swap the last two, and equal corners 2 and 3 reduce any of the tested classes to
// three points.
TEST(kivoFaceEntity, HandsOutTheOutlineInEachClassesCornerOrder)
{
    struct Case {
        const char* what;
        kivoFaceEntity* face;
        std::vector<kivoVec3> corners;
        std::vector<kivoVec3> expected;
    };
    kivo3DFace face, faceTriangle, faceOrigin;
    kivoSolid solid, solidTriangle;
    kivoTrace trace;
    const kivoVec3 p(2, 2, 0);
    // With c0 to c3 as input the SOLID and TRACE rows come out as c0, c1, c3, c2, the path round
    // the rectangle. The 3DFACE row stays crossed, because that class does not reorder.
    Case cases[] = {
        {"3DFACE quadrilateral", &face, {c0, c1, c2, c3}, {c0, c1, c2, c3}},
        {"SOLID quadrilateral", &solid, {c0, c1, c2, c3}, {c0, c1, c3, c2}},
        {"TRACE quadrilateral", &trace, {c0, c1, c2, c3}, {c0, c1, c3, c2}},
        {"3DFACE triangle", &faceTriangle, {c0, c1, c2, c2}, {c0, c1, c2}},
        {"SOLID triangle", &solidTriangle, {c0, c1, c2, c2}, {c0, c1, c2}},
        // an omitted corner 3 is the origin: a quadrilateral back to it
        {"3DFACE without corner 3", &faceOrigin, {c1, c3, p, kivoVec3(0, 0, 0)}, {c1, c3, p, kivoVec3(0, 0, 0)}},
    };
    for (Case& c : cases) {
        setCorners(*c.face, c.corners);
        kivoVec3 extrusion;
        // Starts at a value no row expects, so the 0 checked below must have been written by
        // collectGeometry.
        float thickness = -1;
        EXPECT_EQ(outline(*c.face, extrusion, thickness), c.expected) << c.what;
        // The default direction is handed out even by a 3DFACE, which is not an extrusion entity.
        EXPECT_EQ(extrusion, kivoVec3(0, 0, 1)) << c.what;
        EXPECT_EQ(thickness, 0.0f) << c.what;
        EXPECT_TRUE(c.face->isKindOf(KIVO_FACE_ENTITY_ID)) << c.what;
        EXPECT_TRUE(c.face->isKindOf(KIVO_ENTITY_ID)) << c.what;
        EXPECT_FALSE(c.face->isKindOf(KIVO_EXTRUSION_ENTITY_ID)) << c.what; // not an extrusion entity
    }
    // -0 equals +0: still a triangle
    setCorners(face, {c0, c1, kivoVec3(0, 3, 0), kivoVec3(-0.0f, 3, -0.0f)});
    kivoVec3 extrusion;
    float thickness;
    // The object still held the quadrilateral of the first row; setCorners replaces all twelve
    // values, so nothing of it remains.
    EXPECT_EQ(outline(face, extrusion, thickness).size(), 3u);
}

TEST(kivoFaceEntity, SolidHandsOutItsThicknessAndDirection)
{
    kivoTrace trace;
    setCorners(trace, {c0, c1, c2, c3});
    trace.takeRecord(39, real(1.5f), nullptr);
    // Only the z part is given. x and y keep their default 0, which makes the direction (0, 0,
    // -1).
    trace.takeRecord(230, real(-1), nullptr);
    kivoVec3 extrusion;
    float thickness = 0;
    outline(trace, extrusion, thickness);
    EXPECT_EQ(thickness, 1.5f);
    EXPECT_EQ(extrusion, kivoVec3(0, 0, -1));
    // a zero-length direction is kept as it is
    trace.takeRecord(230, real(0), nullptr);
    kivoVec3d direction;
    trace.faceExtrusionDir(direction);
    EXPECT_EQ(direction, kivoVec3d(0, 0, 0));
    // 39 and both 230 values went into members, and the second 230 replaced the first instead of
    // being stored beside it.
    EXPECT_EQ(trace.storedCount, 0);
}

TEST(kivoFaceEntity, FindsMembersAndLeavesOtherCodesToTheBase)
{
    kivo3DFace face;
    setCorners(face, {c0, c1, c2, c3});
    face.takeRecord(70, int16(5), nullptr);
    face.takeRecord(62, int16(3), nullptr);
    kivoValue value;
    // Code 23 is the y of corner 3, so c3 = (4, 3, 0) gives 3.
    ASSERT_TRUE(face.findRecord(23, value, 0));
    EXPECT_EQ(value.doubleValue, 3.0f);
    ASSERT_TRUE(face.findRecord(11, value, 9)); // index ignored for members
    EXPECT_EQ(value.doubleValue, 4.0f);
    ASSERT_TRUE(face.findRecord(70, value, 0));
    EXPECT_EQ(value.int16Value, 5);
    ASSERT_TRUE(face.findRecord(62, value, 0));
    EXPECT_EQ(value.int16Value, 3);
    // 14, 34 and 40 are not corners
    EXPECT_FALSE(face.findRecord(14, value, 0));
    EXPECT_FALSE(face.findRecord(34, value, 0));
    EXPECT_FALSE(face.findRecord(39, value, 0));

    kivoSolid solid;
    solid.takeRecord(220, real(0.5f), nullptr);
    ASSERT_TRUE(solid.findRecord(220, value, 0));
    EXPECT_EQ(value.doubleValue, 0.5f);
    // A member is answered even when its group was never given, here with the default 0. The
    // 3DFACE above has no such member and finds no 39.
    ASSERT_TRUE(solid.findRecord(39, value, 0));
    EXPECT_EQ(value.doubleValue, 0.0f);
    EXPECT_FALSE(solid.findRecord(70, value, 0));
}

// A triangle is still written with four corners: the repeated corner 2 goes out again as 13, 23,
// 33, so that reading it back gives the same triangle.
TEST(kivoFaceEntity, WritesAllTwelveCornerValuesAndFlagsOnlyWhenSet)
{
    kivo3DFace face;
    setCorners(face, {c0, c1, c2, c2});
    bool ok = false;
    std::string corners = " 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n4.0\n 21\n0.0\n 31\n0.0\n"
                          " 12\n0.0\n 22\n3.0\n 32\n0.0\n 13\n0.0\n 23\n3.0\n 33\n0.0\n";
    EXPECT_EQ(written(face, &ok), "  0\n3DFACE\n  8\n0\n" + corners);
    EXPECT_TRUE(ok);
    EXPECT_EQ(face.recordCount(), 14); // name, layer, twelve corners

    face.takeRecord(70, int16(15), nullptr);
    // Flags of 0 were left out above; once set, they follow the corners, with the integer padded
    // to six characters.
    EXPECT_EQ(written(face), "  0\n3DFACE\n  8\n0\n" + corners + " 70\n    15\n");
    EXPECT_EQ(face.recordCount(), 15);
}

TEST(kivoFaceEntity, SolidWritesThicknessAndDirectionOnlyWhenNotDefault)
{
    kivoSolid solid;
    setCorners(solid, {c0, c1, c2, c3});
    EXPECT_EQ(written(solid), "  0\nSOLID\n  8\n0\n" + cornerText());
    EXPECT_EQ(solid.recordCount(), 14);

    // One component off its default is enough to write the whole direction, so the count rises by
    // three, from 14 to 17.
    solid.takeRecord(230, real(-1), nullptr);
    EXPECT_EQ(written(solid), "  0\nSOLID\n  8\n0\n" + cornerText() + "210\n0.0\n220\n0.0\n230\n-1.0\n");
    EXPECT_EQ(solid.recordCount(), 17);

    kivoTrace trace;
    setCorners(trace, {c0, c1, c2, c3});
    trace.takeRecord(39, real(0.25f), nullptr);
    trace.takeRecord(62, int16(4), nullptr);
    // The colour belongs to the common groups and precedes the corners, while the thickness
    // follows them. Together they add two records to the 14.
    EXPECT_EQ(written(trace), "  0\nTRACE\n  8\n0\n 62\n     4\n" + cornerText() + " 39\n0.25\n");
    EXPECT_EQ(trace.recordCount(), 16);
}

TEST(kivoFaceEntity, DeletedFacesWriteNothingAndCountNothing)
{
    kivo3DFace face;
    kivoSolid solid;
    kivoTrace trace;
    kivoFaceEntity* faces[] = {&face, &solid, &trace};
    for (kivoFaceEntity* f : faces) {
        // Sets the bit with |= so that other entity flags are left as they were.
        f->entityFlags |= kivoEntity::DELETED;
        bool ok = false;
        EXPECT_EQ(written(*f, &ok), "") << f->entityName();
        // Skipping a deleted entity counts as a successful write, so a caller does not mistake it
        // for a stream error.
        EXPECT_TRUE(ok) << f->entityName();
        EXPECT_EQ(f->recordCount(), 0) << f->entityName();
    }
}

// Clones the entities read from the data file into a second drawing, once without and once with an
// arena. Comparing the written text also covers stored records, such as the 39 of the second
// 3DFACE.
TEST(kivoFaceEntity, CopiesKeepTheirClassCornersAndMembers)
{
    for (bool useArena : {false, true}) {
        kivoDrawing source;
        EntityList entities(source);
        ASSERT_TRUE(entities.read(kivotest::readFile(kivotest::dataPath("faces_read.dxf"))));
        kivoDrawing target(useArena);
        for (int i = 0; i < entities.count(); ++i) {
            const kivoFaceEntity* original = static_cast<const kivoFaceEntity*>(entities[i]);
            kivoEntity* copy = original->clone(&target);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->classId(), original->classId());
            EXPECT_EQ(written(*copy), written(*original)) << original->entityName();
            EXPECT_EQ(copy->recordCount(), original->recordCount());
            // the layer is the target's own of the same name
            EXPECT_NE(copy->layer, original->layer);
            EXPECT_STREQ(copy->layerName(), original->layerName());
            const kivoFaceEntity* face = static_cast<const kivoFaceEntity*>(copy);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(face->coords[c], original->coords[c]);
            EXPECT_EQ(face->faceThickness(), original->faceThickness());
            // The copy is released with the arena setting of the drawing it was cloned for, and
            // while that drawing still exists.
            destroyEntity(copy, target.arena());
        }
    }
}

TEST(kivoFaceEntity, ThreeDFacePrintsThreeOrFourCorners)
{
    kivo3DFace face;
    setCorners(face, {c0, c1, c2, c2});
    testing::internal::CaptureStderr();
    face.print();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "3DFACE:\ncoord: 0.000000 0.000000 0.000000\ncoord: 4.000000 0.000000 0.000000\n"
              "coord: 0.000000 3.000000 0.000000\n");
    // Moves only the x of corner 3. It no longer equals corner 2, so a fourth line appears, with y
    // still 3.
    face.takeRecord(13, real(-1.5f), nullptr);
    testing::internal::CaptureStderr();
    face.print();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "3DFACE:\ncoord: 0.000000 0.000000 0.000000\ncoord: 4.000000 0.000000 0.000000\n"
              "coord: 0.000000 3.000000 0.000000\ncoord: -1.500000 3.000000 0.000000\n");

    kivoSolid solid;
    // Reading the captured text ends the capture, so it has to be started again before every
    // print.
    testing::internal::CaptureStderr();
    solid.print();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
