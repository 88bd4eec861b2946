// kivoVec3: normalize and angleTo with their degenerate inputs (zero and
// NaN lengths, cosines that round past 1) and the exact comparison.
#include <gtest/gtest.h>

#include <cmath>

#include "base/kivoVec3.h"

TEST(kivoVec3, NormalizeScalesToUnitLengthAndReturnsTheOldLength)
{
    kivoVec3 v(3, 4, 0);
    // 9 + 16 has the exact root 5, so the length and the rounded quotients 3/5 and 4/5 can be
    // compared without a tolerance.
    EXPECT_EQ(v.normalize(), 5.0);
    EXPECT_EQ(v.x, 0.6f);
    EXPECT_EQ(v.y, 0.8f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST(kivoVec3, NormalizeLeavesZeroAndNaNVectorsUnchanged)
{
    kivoVec3 zero;
    EXPECT_EQ(zero.normalize(), 0.0);
    EXPECT_EQ(zero, kivoVec3(0, 0, 0));

    kivoVec3 nan(NAN, 1, 2);
    EXPECT_EQ(nan.normalize(), 0.0);
    // NaN never equals itself, so x needs isnan; y and z still holding 1 and 2 show that nothing
    // was divided.
    EXPECT_TRUE(std::isnan(nan.x));
    EXPECT_EQ(nan.y, 1.0f);
    EXPECT_EQ(nan.z, 2.0f);
}

TEST(kivoVec3, AngleToFollowsTheClampedCosine)
{
    struct Case {
        kivoVec3 a, b;
        float angle;
    };
    const float pi = static_cast<float>(std::acos(-1.0));
    // A zero vector gives angle 0, not the quarter turn that a cosine of 0 would give.
    const Case cases[] = {
        {kivoVec3(1, 0, 0), kivoVec3(0, 2, 0), static_cast<float>(std::acos(0.0))},
        {kivoVec3(1, 0, 0), kivoVec3(-1, 0, 0), pi},
        {kivoVec3(1, 0, 0), kivoVec3(0, 0, 0), 0},
        {kivoVec3(0, 0, 0), kivoVec3(0, 0, 0), 0},
        {kivoVec3(2, 0, 0), kivoVec3(5, 0, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.angleTo(c.b), c.angle) << c.a.x << " " << c.b.x;
}

TEST(kivoVec3, AngleBetweenEqualVectorsIsZeroWhenTheCosineRoundsAboveOne)
{
    kivoVec3 v(0.5f, 2.8499999f, 1.5f);
    // Narrowing the root to float can round it down, so its square falls below the dot product;
    // acos of such a quotient would be NaN.
    float length = static_cast<float>(std::sqrt(static_cast<double>(v.dot(v))));
    ASSERT_GT(v.dot(v) / (length * length), 1.0f); // the case this test is about
    EXPECT_EQ(v.angleTo(v), 0.0f);
    // The negated vector takes the quotient below -1, the other end of the clamp.
    kivoVec3 opposite = v * -1;
    EXPECT_EQ(v.angleTo(opposite), static_cast<float>(std::acos(-1.0)));
}

TEST(kivoVec3, ComparesExactlyWithNegativeZeroEqualAndNaNUnequal)
{
    EXPECT_EQ(kivoVec3(0, 0, -0.0f), kivoVec3(0, 0, 0));
    kivoVec3 nan(NAN, 0, 0);
    EXPECT_NE(nan, nan);
    // 3.0000002f is the next float above 3, so a single rounding step already makes vectors
    // unequal.
    EXPECT_NE(kivoVec3(1, 2, 3), kivoVec3(1, 2, 3.0000002f));
}
