// Extrusion entities: the arbitrary axis matrix for the directions that
// matter (world axes, the strict 1/64 limit, unnormalised and zero
// directions), and which of 39 and 210/220/230 are counted and written.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "entities/kivoEntityTestSupport.h"
#include "entities/kivoExtrusionEntity.h"
#include "entities/kivoGroupMap.h"
#include "model/kivoDrawing.h"

using namespace entitytest;

namespace {

// The smallest concrete extrusion entity: the common groups and its own two.
class Planar : public kivoMapped<Planar, kivoExtrusionEntity> {
public:
    int classId() const override { return 99; }
    const char* entityName() const override { return "PLANAR"; }
    template <class Self, class Map>
    static bool mapGroups(Self& self, Map& map)
    {
        return mapExtrusion(self, map);
    }
};

struct AxisCase {
    kivoVec3 extrusion;
    kivoVec3 columns[3];
};

void expectColumns(const kivoMatrix4& m, const AxisCase& c)
{
    for (int column = 0; column < 3; ++column) {
        EXPECT_FLOAT_EQ(m.m[0][column], c.columns[column].x) << "column " << column;
        EXPECT_FLOAT_EQ(m.m[1][column], c.columns[column].y) << "column " << column;
        EXPECT_FLOAT_EQ(m.m[2][column], c.columns[column].z) << "column " << column;
    }
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(m.m[row][3], 0);
    EXPECT_EQ(m.m[3][0], 0);
    EXPECT_EQ(m.m[3][1], 0);
    EXPECT_EQ(m.m[3][2], 0);
    EXPECT_EQ(m.m[3][3], 1);
}

TEST(ArbitraryAxis, GivesTheObjectAxesOfEachDirection)
{
    const float slant = static_cast<float>(1 / std::sqrt(1.0 + 0.01 * 0.01));
    // N x Ax = (-0.0001, 1.0001, -0.01) before normalising
    const float lift = static_cast<float>(1 / std::sqrt(0.0001 * 0.0001 + 1.0001 * 1.0001 + 0.01 * 0.01));
    const float tilt = static_cast<float>(1 / std::sqrt(1.0 + 0.015625 * 0.015625));
    const AxisCase cases[] = {
        {kivoVec3(0, 0, 1), {kivoVec3(1, 0, 0), kivoVec3(0, 1, 0), kivoVec3(0, 0, 1)}},
        // object x mirrored, y unchanged
        {kivoVec3(0, 0, -1), {kivoVec3(-1, 0, 0), kivoVec3(0, 1, 0), kivoVec3(0, 0, -1)}},
        {kivoVec3(1, 0, 0), {kivoVec3(0, 1, 0), kivoVec3(0, 0, 1), kivoVec3(1, 0, 0)}},
        // the direction is not normalised: object z is scaled
        {kivoVec3(0, 0, 2), {kivoVec3(1, 0, 0), kivoVec3(0, 1, 0), kivoVec3(0, 0, 2)}},
        // |x| and |y| below 1/64: the world Y axis is the reference
        {kivoVec3(0.01f, 0.01f, 1),
         {kivoVec3(slant, 0, -0.01f * slant), kivoVec3(-0.0001f * lift, 1.0001f * lift, -0.01f * lift),
          kivoVec3(0.01f, 0.01f, 1)}},
        // exactly 1/64 is not below it: the world Z axis is the reference
        {kivoVec3(0.015625f, 0, 1), {kivoVec3(0, 1, 0), kivoVec3(-tilt, 0, 0.015625f * tilt), kivoVec3(0.015625f, 0, 1)}},
        // no direction at all maps every point to the origin
        {kivoVec3(0, 0, 0), {kivoVec3(0, 0, 0), kivoVec3(0, 0, 0), kivoVec3(0, 0, 0)}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extrusion.x << ", " << c.extrusion.y << ", " << c.extrusion.z);
        kivoMatrix4 m;
        m.m[0][3] = 5; // every entry is replaced
        arbitraryAxis(c.extrusion, m);
        if (c.extrusion.x == 0.01f) {
            // the second axis only roughly: it is normalised from a product
            EXPECT_FLOAT_EQ(m.m[0][0], c.columns[0].x);
            EXPECT_EQ(m.m[1][0], 0);
            EXPECT_NEAR(m.m[0][1], c.columns[1].x, 1e-6);
            EXPECT_NEAR(m.m[1][1], c.columns[1].y, 1e-6);
            EXPECT_NEAR(m.m[2][1], c.columns[1].z, 1e-6);
            continue;
        }
        expectColumns(m, c);
    }
}

TEST(ArbitraryAxis, IdentityForTheWorldZAxis)
{
    kivoMatrix4 m;
    arbitraryAxis(kivoVec3(0, 0, 1), m);
    EXPECT_TRUE(m.isIdentity());
}

TEST(ExtrusionEntity, TakesAndAnswersItsGroups)
{
    Planar entity;
    EXPECT_TRUE(entity.isKindOf(KIVO_EXTRUSION_ENTITY_ID));
    EXPECT_TRUE(entity.isKindOf(KIVO_ENTITY_ID));
    EXPECT_TRUE(entity.isKindOf(99));
    EXPECT_FALSE(entity.isKindOf(KIVO_FACE_ENTITY_ID));
    EXPECT_TRUE(entity.takeRecord(39, real(0.5f), nullptr));
    EXPECT_TRUE(entity.takeRecord(210, real(1), nullptr));
    EXPECT_TRUE(entity.takeRecord(220, real(2), nullptr));
    EXPECT_TRUE(entity.takeRecord(230, real(3), nullptr));
    EXPECT_TRUE(entity.takeRecord(62, int16(4), nullptr));
    EXPECT_FALSE(entity.takeRecord(40, real(1), nullptr));
    kivoValue value;
    ASSERT_TRUE(entity.findRecord(39, value, 0));
    EXPECT_EQ(value.doubleValue, 0.5f);
    ASSERT_TRUE(entity.findRecord(220, value, 0));
    EXPECT_EQ(value.doubleValue, 2);
    ASSERT_TRUE(entity.findRecord(62, value, 0));
    EXPECT_EQ(value.int16Value, 4);

    kivoDrawing target;
    kivoEntity* copy = entity.clone(&target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<Planar*>(copy)->extrusionDir, kivoVec3d(1, 2, 3));
    EXPECT_EQ(static_cast<Planar*>(copy)->thickness, 0.5f);
    destroyEntity(copy, nullptr);
}

TEST(ExtrusionEntity, CountsAndWritesOnlyWhatDiffersFromTheDefaults)
{
    struct Case {
        float thickness;
        kivoVec3 extrusion;
        int extraRecords;
        const char* written;
    };
    const Case cases[] = {
        {0, kivoVec3(0, 0, 1), 0, ""},
        {0.5f, kivoVec3(0, 0, 1), 1, " 39\n0.5\n"},
        {0, kivoVec3(0, 0, -1), 3, "210\n0.0\n220\n0.0\n230\n-1.0\n"},
        {2, kivoVec3(0, 1, 0), 4, " 39\n2.0\n210\n0.0\n220\n1.0\n230\n0.0\n"},
    };
    for (const Case& c : cases) {
        Planar entity;
        entity.thickness = c.thickness;
        entity.extrusionDir = kivoVec3d(c.extrusion);
        EXPECT_EQ(entity.recordCount(), 2 + c.extraRecords) << c.written; // name, layer, the rest
        EXPECT_EQ(written(entity), std::string("  0\nPLANAR\n  8\n0\n") + c.written);
    }
}

TEST(ExtrusionEntity, NanDirectionCountsAsDifferent)
{
    Planar entity;
    EXPECT_FALSE(entity.hasExtrusion());
    entity.extrusionDir.z = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(entity.hasExtrusion());
    EXPECT_EQ(entity.recordCount(), 5);
}

} // namespace
