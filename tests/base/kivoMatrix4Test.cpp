// kivoMatrix4 and kivoBounds: the order of multRight, the transform built
// from translation, z rotation and scale with its float sine and cosine,
// setAxes' columns, the division by w, and the box's NaN rule.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "base/kivoBounds.h"
#include "base/kivoMatrix4.h"

namespace {

kivoVec3 apply(const kivoMatrix4& m, const kivoVec3& p)
{
    kivoVec3 out;
    m.transformPoint(p, out);
    return out;
}

// Rows 0 to 2 get twelve different values, 1.75, 3, 4.25 and so on up to 15.5, which float holds
// exactly, so tests can compare with EXPECT_EQ. The last row keeps the constructor's 0 0 0 1,
// which keeps w at 1.
kivoMatrix4 sample()
{
    kivoMatrix4 m;
    float value = 0.5f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = (value += 1.25f);
    return m;
}

} // namespace

TEST(kivoMatrix4, TransformTranslatesRotatesAndScales)
{
    kivoMatrix4 m;
    m.setTransform(kivoVec3(1, 2, 3), kivoVec3(2, 2, 2), kivoVec3(0, 0, 90));
    // cos 90 degrees narrowed to float is not 0, but too small to show here
    float c = static_cast<float>(std::cos(90.0 * 3.14159265358979323846 / 180.0));
    EXPECT_NE(c, 0.0f);
    EXPECT_EQ(m.m[0][0], 2 * c);
    // Scale acts first, then the turn, then the translation: (1, 0, 0) becomes (2, 0, 0), then (0,
    // 2, 0), then (1, 4, 3). The tiny 2 * c in x is lost when 1 is added to it in float.
    EXPECT_EQ(apply(m, kivoVec3(1, 0, 0)), kivoVec3(1, 4, 3));
    // x and y of the rotation vector play no part
    kivoMatrix4 n;
    n.setTransform(kivoVec3(1, 2, 3), kivoVec3(2, 2, 2), kivoVec3(45, 30, 90));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(n.m[i][j], m.m[i][j]);
}

TEST(kivoMatrix4, PositiveAngleTurnsXTowardsY)
{
    kivoMatrix4 m;
    m.setTransform(kivoVec3(0, 0, 0), kivoVec3(1, 1, 1), kivoVec3(0, 0, 30));
    kivoVec3 p = apply(m, kivoVec3(1, 0, 0));
    EXPECT_FLOAT_EQ(p.x, std::sqrt(3.0f) / 2);
    EXPECT_FLOAT_EQ(p.y, 0.5f);
}

TEST(kivoMatrix4, MultRightAppliesTheNewFactorFirst)
{
    kivoMatrix4 m = sample();
    kivoMatrix4 same = m;
    same.multRight(kivoMatrix4());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(same.m[i][j], m.m[i][j]);

    kivoVec3 t(1, -2, 4);
    kivoMatrix4 translation;
    translation.setTranslation(t);
    kivoMatrix4 product = m;
    product.multRight(translation);
    // The translation takes the origin to t, then m takes t to (18.25, 38.25, 58.25). The other
    // order would add t to m's last column and give (6.5, 8.5, 19.5).
    EXPECT_EQ(apply(product, kivoVec3(0, 0, 0)), apply(m, t));
}

TEST(kivoMatrix4, SetAxesFillsTheColumnsAndClearsTheTranslation)
{
    kivoMatrix4 m = sample();
    m.setAxes(kivoVec3(1, 2, 3), kivoVec3(4, 5, 6), kivoVec3(7, 8, 9));
    // Axis k stands in column k, and the 5.5, 10.5, 15.5 that sample() left in the last column
    // must be gone.
    const float expected[4][4] = {{1, 4, 7, 0}, {2, 5, 8, 0}, {3, 6, 9, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m.m[i][j], expected[i][j]) << i << j;
    EXPECT_EQ(apply(m, kivoVec3(0, 0, 1)), kivoVec3(7, 8, 9));
}

TEST(kivoMatrix4, TransformPointDividesByW)
{
    kivoMatrix4 m;
    m.m[3][3] = 2;
    // Setting the translation has to leave m[3][3] at 2: the point moves to (4, 6, 8), and w then
    // halves it.
    m.setTranslation(kivoVec3(2, 4, 6));
    EXPECT_EQ(apply(m, kivoVec3(2, 2, 2)), kivoVec3(2, 3, 4));
    EXPECT_FALSE(m.isIdentity());
    EXPECT_TRUE(kivoMatrix4().isIdentity());
}

TEST(kivoBounds, StartsEmptyAndWidensPerAxis)
{
    kivoBounds box;
    EXPECT_EQ(box.min, kivoVec3(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(box.max, kivoVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    box.extendBy(kivoVec3(1, 2, 3));
    EXPECT_EQ(box.min, kivoVec3(1, 2, 3));
    EXPECT_EQ(box.max, kivoVec3(1, 2, 3));
    box.extendBy(kivoVec3(-1, 5, 0));
    EXPECT_EQ(box.min, kivoVec3(-1, 2, 0));
    EXPECT_EQ(box.max, kivoVec3(1, 5, 3));
}

TEST(kivoBounds, NaNCoordinateChangesNothingOnItsAxis)
{
    kivoBounds box;
    // Comparisons with NaN are false, so x and z keep their empty-box values while y still takes
    // the 1.
    box.extendBy(kivoVec3(NAN, 1, NAN));
    EXPECT_EQ(box.min.x, FLT_MAX);
    EXPECT_EQ(box.max.x, -FLT_MAX);
    EXPECT_EQ(box.min.y, 1.0f);
    EXPECT_EQ(box.max.y, 1.0f);
    box.extendBy(kivoVec3(-INFINITY, 0, INFINITY));
    EXPECT_EQ(box.min.x, -INFINITY);
    EXPECT_EQ(box.max.z, INFINITY);
}
