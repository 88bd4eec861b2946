// Text frames: anchors and justification of TEXT and MTEXT, rotation,
// mirroring, width and slant, extrusion and the INSERT chain, and the
// decomposition into VRML 2.0 Transform fields that must give the frame back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "convert/text/kivoFontMetrics.h"
#include "convert/text/kivoTextPlacement.h"

namespace {

const double PI = 3.14159265358979323846;

// The own point (x, y, 0) of a placement in world coordinates.
kivoVec3 placed(const kivoTextPlacement& p, double x, double y)
{
    double out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = p.matrix[r][0] * x + p.matrix[r][1] * y + p.matrix[r][3];
    return kivoVec3(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
}

void expectNear(const kivoVec3& a, const kivoVec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

// The rotation of axis (x, y, z) (unit) and angle as a matrix.
void rotationMatrix(const double* aa, double m[3][3])
{
    double x = aa[0], y = aa[1], z = aa[2], c = std::cos(aa[3]), s = std::sin(aa[3]), t = 1 - c;
    double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                      {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                      {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = r[i][j];
}

// rotation · orientation · scale · orientationᵀ must be the linear part of the placement.
void expectDecompositionGivesMatrixBack(const kivoTextPlacement& p)
{
    double rotation[4], scale[3], orientation[4];
    p.decompose(rotation, scale, orientation);
    EXPECT_NEAR(rotation[0] * rotation[0] + rotation[1] * rotation[1] + rotation[2] * rotation[2], 1, 1e-12);
    double r[3][3], o[3][3];
    rotationMatrix(rotation, r);
    rotationMatrix(orientation, o);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                double ro = 0;
                for (int l = 0; l < 3; ++l)
                    ro += r[i][l] * o[l][k];
                sum += ro * scale[k] * o[j][k];
            }
            EXPECT_NEAR(sum, p.matrix[i][j], 1e-9 * (1 + std::fabs(p.matrix[i][j]))) << i << "," << j;
        }
    }
}

kivoTextGroups textAt(float x, float y)
{
    kivoTextGroups t;
    t.insertion = kivoVec3(x, y, 0);
    t.alignment = kivoVec3(10, 20, 0);
    t.hasAlignment = true;
    t.height = 2.5;
    return t;
}

TEST(kivoTextPlacement, MapsTextJustificationToAnchorMajorAndMinor)
{
    struct justCase {
        int horizontal, vertical;
        bool atAlignment;
        kivoTextPlacement::Major major;
        kivoTextPlacement::Minor minor;
        double baselineOffset; // in heights
    };
    using P = kivoTextPlacement;
    const justCase cases[] = {
        {0, 0, false, P::BEGIN, P::BASELINE, 0},      {1, 0, true, P::MIDDLE, P::BASELINE, 0},
        {2, 0, true, P::END, P::BASELINE, 0},         {4, 0, true, P::MIDDLE, P::CENTER, -0.5},
        {0, 1, true, P::BEGIN, P::BOTTOM, 1.0 / 3},   {1, 2, true, P::MIDDLE, P::CENTER, -0.5},
        {2, 3, true, P::END, P::TOP, -1},             {0, 3, true, P::BEGIN, P::TOP, -1},
        {9, 7, false, P::BEGIN, P::BASELINE, 0}, // out of range: left on the baseline
    };
    for (const justCase& c : cases) {
        kivoTextGroups t = textAt(1, 2);
        t.horizontal = c.horizontal;
        t.vertical = c.vertical;
        kivoTextPlacement p;
        ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
        EXPECT_EQ(p.major, c.major) << c.horizontal << "/" << c.vertical;
        EXPECT_EQ(p.minor, c.minor) << c.horizontal << "/" << c.vertical;
        EXPECT_NEAR(p.baselineOffset, c.baselineOffset * 2.5, 1e-12);
        expectNear(placed(p, 0, 0), c.atAlignment ? kivoVec3(10, 20, 0) : kivoVec3(1, 2, 0));
        EXPECT_EQ(p.length, 0);
    }
}

TEST(kivoTextPlacement, StretchesAlignedAndFitTextsBetweenTheirPoints)
{
    for (int horizontal : {3, 5}) {
        kivoTextGroups t = textAt(1, 1);
        t.alignment = kivoVec3(4, 5, 0);
        t.horizontal = horizontal;
        t.widthFactor = 0.5;  // the length decides the width
        t.rotation = 10;      // the points decide the direction
        kivoTextPlacement p;
        ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
        EXPECT_DOUBLE_EQ(p.length, 5);
        EXPECT_EQ(p.major, kivoTextPlacement::BEGIN);
        expectNear(placed(p, 0, 0), kivoVec3(1, 1, 0));
        expectNear(placed(p, 5, 0), kivoVec3(4, 5, 0));
    }
    // without a second point: a left text
    kivoTextGroups t = textAt(1, 1);
    t.horizontal = 5;
    t.hasAlignment = false;
    kivoTextPlacement p;
    ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
    EXPECT_EQ(p.length, 0);
}

TEST(kivoTextPlacement, TakesAnAlignedTextsHeightFromItsLength)
{
    // "HH" (two H of 1479/1409 capital heights in Arial) between points 5
    // apart: an aligned text's height is what makes the line fill them at
    // its width factor; a fit text, a left one and a line of no width keep
    // their height of 2.5
    const double line = kivoFontMetrics::width("HH", 2);
    EXPECT_NEAR(line, 2 * 1479.0 / 1409, 1e-12);
    const struct {
        int horizontal;
        double widthFactor;
        const char* text;
        double size;
    } cases[] = {
        {3, 1, "HH", 5 / line},
        {3, 2, "HH", 2.5 / line},
        {5, 1, "HH", 2.5},
        {0, 1, "HH", 2.5},
        {3, 1, "", 2.5},
    };
    for (const auto& c : cases) {
        kivoTextGroups t = textAt(1, 1);
        t.alignment = kivoVec3(4, 5, 0);
        t.horizontal = c.horizontal;
        t.vertical = 3; // the top: the baseline follows the height
        t.widthFactor = c.widthFactor;
        kivoTextPlacement p;
        ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
        p.fitAlignedHeight(c.text, std::strlen(c.text));
        EXPECT_DOUBLE_EQ(p.size, c.size) << c.horizontal << " " << c.widthFactor;
        EXPECT_DOUBLE_EQ(p.baselineOffset, -c.size);
        EXPECT_DOUBLE_EQ(p.fontSize(), 1.25 * c.size);
    }
}

TEST(kivoTextPlacement, PlacesRotatedMirroredTextThroughRotatedScaledInsert)
{
    // an INSERT at (100, 0) rotated by 90 degrees and scaled (2, 3): a text
    // at (1, 0) rotated by 30 degrees, backward, width factor 0.5
    kivoMatrix4 chain;
    chain.setTransform(kivoVec3(100, 0, 0), kivoVec3(2, 3, 1), kivoVec3(0, 0, 90));
    kivoTextGroups t = textAt(1, 0);
    t.rotation = 30;
    t.generation = 2;
    t.widthFactor = 0.5;
    kivoTextPlacement p;
    ASSERT_TRUE(p.placeText(chain, t, 1));
    // block point (1, 0) -> scaled (2, 0) -> rotated (0, 2) -> (100, 2)
    expectNear(placed(p, 0, 0), kivoVec3(100, 2, 0));
    // one own unit along x: backward and half width, -0.5 along the 30 degree line
    double bx = -0.5 * std::cos(PI / 6), by = -0.5 * std::sin(PI / 6);
    expectNear(placed(p, 1, 0), kivoVec3(static_cast<float>(100 - 3 * by), static_cast<float>(2 + 2 * bx), 0));
    expectDecompositionGivesMatrixBack(p);
    double rotation[4], scale[3], orientation[4];
    p.decompose(rotation, scale, orientation);
    EXPECT_LT(scale[0] * scale[1] * scale[2], 0); // mirrored
}

TEST(kivoTextPlacement, DecomposesEveryChainExactly)
{
    // a plain rotation, a mirroring, a shear (rotated text under a
    // non-uniform scale), a slanted text, an upside-down one, a flattened one
    struct chainCase {
        float rotation, sx, sy, sz;
        double textRotation, oblique;
        int generation;
    };
    const chainCase cases[] = {
        {0, 1, 1, 1, 0, 0, 0},    {45, 1, 1, 1, 0, 0, 0},   {0, -1, 1, 1, 0, 0, 0},  {30, 2, 0.5f, 1, 40, 0, 0},
        {0, 1, 1, 1, 0, 15, 0},   {10, 1, 1, 1, 0, 0, 4},   {0, 1, 1, 0, 0, 0, 0},   {180, 1, 1, 1, 0, 0, 6},
        {90, 3, 3, 3, 270, -20, 2},
    };
    for (const chainCase& c : cases) {
        kivoMatrix4 chain;
        chain.setTransform(kivoVec3(5, 6, 7), kivoVec3(c.sx, c.sy, c.sz), kivoVec3(0, 0, c.rotation));
        kivoTextGroups t = textAt(0, 0);
        t.rotation = c.textRotation;
        t.oblique = c.oblique;
        t.generation = c.generation;
        kivoTextPlacement p;
        ASSERT_TRUE(p.placeText(chain, t, 1));
        SCOPED_TRACE(c.rotation);
        expectDecompositionGivesMatrixBack(p);
    }
    // no INSERT, no rotation: nothing but the identity
    kivoTextPlacement p;
    ASSERT_TRUE(p.placeText(kivoMatrix4(), textAt(0, 0), 1));
    double rotation[4], scale[3], orientation[4];
    p.decompose(rotation, scale, orientation);
    EXPECT_EQ(rotation[3], 0);
    EXPECT_EQ(orientation[3], 0);
    EXPECT_EQ(scale[0], 1);
    EXPECT_EQ(scale[1], 1);
    EXPECT_EQ(scale[2], 1);
}

TEST(kivoTextPlacement, PlacesTextInTheObjectCoordinatesOfItsExtrusion)
{
    // extrusion (0, 0, -1): the object x axis is the world's -x
    kivoTextGroups t = textAt(3, 4);
    t.extrusion = kivoVec3(0, 0, -1);
    kivoTextPlacement p;
    ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
    expectNear(placed(p, 0, 0), kivoVec3(-3, 4, 0));
    expectNear(placed(p, 1, 0), kivoVec3(-4, 4, 0));
    // extrusion (1, 0, 0): a text standing in the world's yz plane
    t.extrusion = kivoVec3(1, 0, 0);
    ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
    expectNear(placed(p, 1, 0) - placed(p, 0, 0), kivoVec3(0, 1, 0));
    expectNear(placed(p, 0, 1) - placed(p, 0, 0), kivoVec3(0, 0, 1));
}

TEST(kivoTextPlacement, MapsTheNineMTextAttachments)
{
    using P = kivoTextPlacement;
    const P::Major majors[3] = {P::BEGIN, P::MIDDLE, P::END};
    const P::Minor minors[3] = {P::TOP, P::CENTER, P::BOTTOM};
    // three lines of height 2 at the standard spacing 5/3: the first
    // baseline 2 below the top, the block 2 + 2 * 10/3 high
    const double offsets[3] = {-2, (2 * 10.0 / 3 - 2) / 2, 2 * 10.0 / 3};
    for (int attachment = 1; attachment <= 9; ++attachment) {
        kivoMTextGroups m;
        m.insertion = kivoVec3(1, 2, 3);
        m.height = 2;
        m.attachment = attachment;
        kivoTextPlacement p;
        ASSERT_TRUE(p.placeMText(kivoMatrix4(), m, 3));
        EXPECT_EQ(p.major, majors[(attachment - 1) % 3]) << attachment;
        EXPECT_EQ(p.minor, minors[(attachment - 1) / 3]) << attachment;
        EXPECT_NEAR(p.baselineOffset, offsets[(attachment - 1) / 3], 1e-12) << attachment;
        EXPECT_NEAR(p.spacing, 5.0 / 3, 1e-15);
        expectNear(placed(p, 0, 0), kivoVec3(1, 2, 3));
    }
}

TEST(kivoTextPlacement, TakesTheMTextDirectionFromItsXAxisOrItsRotation)
{
    kivoMTextGroups m;
    m.xAxis = kivoVec3(0, 2, 0.5f); // out of the plane: made perpendicular to the extrusion
    m.rotation = 45;                // the x axis wins
    kivoTextPlacement p;
    ASSERT_TRUE(p.placeMText(kivoMatrix4(), m, 1));
    expectNear(placed(p, 1, 0), kivoVec3(0, 1, 0));
    expectNear(placed(p, 0, 1), kivoVec3(-1, 0, 0));
    m.xAxis = kivoVec3(0, 0, 0);
    m.rotation = 90;
    m.extrusion = kivoVec3(0, 0, -1); // rotation in the plane of the extrusion
    ASSERT_TRUE(p.placeMText(kivoMatrix4(), m, 1));
    expectNear(placed(p, 1, 0), kivoVec3(0, 1, 0));
    expectNear(placed(p, 0, 1), kivoVec3(1, 0, 0));
}

TEST(kivoTextPlacement, RefusesTextsThatShowNothing)
{
    const float nan = std::nanf("");
    kivoTextPlacement p;
    kivoTextGroups t = textAt(0, 0);
    t.height = 0;
    EXPECT_FALSE(p.placeText(kivoMatrix4(), t, 1));
    t.height = -1;
    EXPECT_FALSE(p.placeText(kivoMatrix4(), t, 1));
    t = textAt(nan, 0);
    EXPECT_FALSE(p.placeText(kivoMatrix4(), t, 1));
    kivoMatrix4 chain;
    chain.m[0][0] = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(p.placeText(chain, textAt(0, 0), 1));
    kivoMTextGroups m;
    m.height = nan;
    EXPECT_FALSE(p.placeMText(kivoMatrix4(), m, 1));
    m.height = 1;
    m.extrusion = kivoVec3(0, 0, 0); // no extrusion: the z axis
    EXPECT_TRUE(p.placeMText(kivoMatrix4(), m, 1));
}

} // namespace
