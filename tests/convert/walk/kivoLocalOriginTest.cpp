// kivoLocalOrigin: which drawings get a local origin and where, and the
// moves that bring each kind of entity near it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "convert/walk/kivoLocalOrigin.h"
#include "convert/walk/kivoConversion.h"
#include "entities/kivoCircle.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoLine.h"
#include "entities/kivoText.h"
#include "io/kivoRecord.h"
#include "kivoDrawingReading.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoInsert.h"

namespace {

// An ENTITIES section of the given entity texts (groups on their own lines).
std::string entities(const std::string& body)
{
    return "  0\nSECTION\n  2\nENTITIES\n" + body + "  0\nENDSEC\n  0\nEOF\n";
}

std::string line(double x0, double y0, double z0, double x1, double y1, double z1)
{
    char text[256];
    std::snprintf(text, sizeof text, "  0\nLINE\n  8\n0\n 10\n%.17g\n 20\n%.17g\n 30\n%.17g\n 11\n%.17g\n 21\n%.17g\n"
                  " 31\n%.17g\n", x0, y0, z0, x1, y1, z1);
    return text;
}

kivoEntitiesSection* entitiesOf(kivoDrawing& drawing)
{
    return static_cast<kivoEntitiesSection*>(drawing.findSection("ENTITIES"));
}

kivoVec3d originOf(const std::string& body)
{
    kivoDrawing drawing;
    EXPECT_TRUE(kivotest::readDrawingText(drawing, entities(body)).ok);
    return kivoLocalOrigin::of(drawing);
}

} // namespace

TEST(kivoLocalOrigin, FarDrawingsGetARoundOriginNearTheirCentre)
{
    const struct {
        const char* what;
        std::string body;
        kivoVec3d origin;
    } cases[] = {
        {"near 0", line(0, 0, 0, 10000, 5000, 0), kivoVec3d()},
        {"a metre of a UTM site plan", line(512345.678, 5612345.123, 0, 512346.678, 5612345.5, 0),
         kivoVec3d(512346, 5612345, 0)},
        // the box of the first points: a kilometre across, the origin on thousands
        {"a kilometre of it", line(512345.678, 5612345.123, 0, 0, 0, 0) + line(513345.678, 5612545.0, 0, 0, 0, 0),
         kivoVec3d(513000, 5612000, 0)},
        {"far, but within twice its size of 0", line(0, 0, 0, 5e6, 5e6, 0), kivoVec3d()},
        {"a z far away", line(1, 1, 20000, 2, 2, 20000.5), kivoVec3d(0, 0, 20000)},
        {"beyond what a double translation places", line(1e30, 0, 0, 1e30 + 1e15, 0, 0), kivoVec3d()},
        {"no entity", "", kivoVec3d()},
        // a POLYLINE's own point is its elevation at x = y = 0: its vertices count
        {"POLYLINE vertices",
         "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n  0\nVERTEX\n  8\n0\n 10\n512345.5\n 20\n5612345.5\n"
         " 30\n0\n  0\nVERTEX\n  8\n0\n 10\n512346.5\n 20\n5612346.5\n 30\n0\n  0\nSEQEND\n  8\n0\n",
         kivoVec3d(512346, 5612346, 0)},
        // points in object coordinates count where they lie: a mirrored
        // CIRCLE (extrusion (0, 0, -1)) at world x 512346.5 stores -512346.5,
        // as do the vertices of a mirrored 2D POLYLINE and a LWPOLYLINE
        {"a mirrored CIRCLE beside a LINE",
         line(512345.5, 5612345.5, 0, 512346, 5612345.5, 0) +
             "  0\nCIRCLE\n  8\n0\n 10\n-512346.5\n 20\n5612345.5\n 30\n0\n 40\n1\n210\n0\n220\n0\n230\n-1\n",
         kivoVec3d(512346, 5612346, 0)},
        {"mirrored polylines",
         "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n230\n-1\n  0\nVERTEX\n  8\n0\n 10\n-512345.5\n"
         " 20\n5612345.5\n 30\n0\n  0\nSEQEND\n  8\n0\n  0\nLWPOLYLINE\n  8\n0\n 90\n1\n 10\n-512346.5\n"
         " 20\n5612346.5\n210\n0\n220\n0\n230\n-1\n",
         kivoVec3d(512346, 5612346, 0)},
    };
    for (const auto& c : cases) {
        kivoVec3d origin = originOf(c.body);
        EXPECT_EQ(origin, c.origin) << c.what << ": " << origin.x << " " << origin.y << " " << origin.z;
    }
}

TEST(kivoLocalOrigin, MovesThePointsOfEachKindInItsOwnCoordinates)
{
    const kivoVec3d d(-512346, -5612345, 0);
    kivoLine l;
    l.coords[0] = kivoVec3d(512345.678, 5612345.123, 1);
    l.coords[1] = kivoVec3d(512346.678, 5612345.623, 1);
    ASSERT_TRUE(kivoLocalOrigin::move(&l, d));
    EXPECT_EQ(l.coords[0], kivoVec3d(512345.678 - 512346, 5612345.123 - 5612345, 1));
    EXPECT_EQ(l.coords[1], kivoVec3d(512346.678 - 512346, 5612345.623 - 5612345, 1));

    // a circle seen from below: object x runs along world -x
    kivoCircle c;
    c.center = kivoVec3d(-512345.5, 5612345.5, 0);
    c.extrusionDir = kivoVec3d(0, 0, -1);
    c.radius = 0.025;
    ASSERT_TRUE(kivoLocalOrigin::move(&c, d));
    EXPECT_EQ(c.center, kivoVec3d(0.5, 0.5, 0));
    EXPECT_EQ(c.radius, 0.025);

    kivoText t;
    t.origin = t.second = kivoVec3d(512346.5, 5612345.25, 0);
    ASSERT_TRUE(kivoLocalOrigin::move(&t, d));
    EXPECT_EQ(t.origin, kivoVec3d(0.5, 0.25, 0));
    EXPECT_EQ(t.second, kivoVec3d(0.5, 0.25, 0));

    kivoInsert insert;
    insert.insertionPoint = kivoVec3d(512347, 5612346, 7);
    ASSERT_TRUE(kivoLocalOrigin::move(&insert, d));
    EXPECT_EQ(insert.insertionPoint, kivoVec3d(1, 1, 7));
}

TEST(kivoLocalOrigin, MovesLightweightPolylineVerticesAndElevation)
{
    kivoDrawing drawing;
    ASSERT_TRUE(kivotest::readDrawingText(drawing, entities("  0\nLWPOLYLINE\n  8\n0\n 90\n2\n 38\n100.5\n"
                                                            " 10\n512345.5\n 20\n5612345.5\n 10\n512346.5\n"
                                                            " 20\n5612345.75\n")).ok);
    kivoEntity* entity = entitiesOf(drawing)->entityAt(0);
    ASSERT_EQ(entity->classId(), KIVO_LWPOLYLINE_ID);
    kivoLWPolyline* polyline = static_cast<kivoLWPolyline*>(entity);
    ASSERT_TRUE(kivoLocalOrigin::move(polyline, kivoVec3d(-512346, -5612345, -100)));
    EXPECT_EQ(polyline->xCoords[0], -0.5);
    EXPECT_EQ(polyline->yCoords[0], 0.5);
    EXPECT_EQ(polyline->xCoords[1], 0.5);
    EXPECT_EQ(polyline->yCoords[1], 0.75);
    EXPECT_EQ(polyline->elevation, 0.5);
}

TEST(kivoLocalOrigin, MovesAStoredElevationWithThePoints)
{
    kivoDrawing drawing;
    // the conversion puts a stored elevation (38) in place of every z: it
    // moves along z as the points do, in object coordinates for a CIRCLE
    ASSERT_TRUE(kivotest::readDrawingText(drawing, entities("  0\nLINE\n  8\n0\n 38\n5\n 10\n1\n 20\n2\n 30\n0\n"
                                                            " 11\n3\n 21\n4\n 31\n0\n  0\nCIRCLE\n  8\n0\n"
                                                            " 38\n5\n 10\n1\n 20\n2\n 30\n0\n 40\n1\n"
                                                            "210\n0\n220\n0\n230\n-1\n")).ok);
    kivoValue value;
    kivoEntity* line = entitiesOf(drawing)->entityAt(0);
    ASSERT_TRUE(kivoLocalOrigin::move(line, kivoVec3d(-1, -2, -1)));
    EXPECT_EQ(static_cast<kivoLine*>(line)->coords[0], kivoVec3d(0, 0, -1));
    ASSERT_TRUE(line->findRecord(38, value, 0));
    EXPECT_EQ(value.doubleValue, 4);

    // extrusion (0, 0, -1): object x is world -x, object z world -z
    kivoCircle* circle = static_cast<kivoCircle*>(entitiesOf(drawing)->entityAt(1));
    ASSERT_TRUE(kivoLocalOrigin::move(circle, kivoVec3d(-1, -2, -1)));
    EXPECT_EQ(circle->center, kivoVec3d(2, 0, 1));
    ASSERT_TRUE(circle->findRecord(38, value, 0));
    EXPECT_EQ(value.doubleValue, 6);
}

TEST(kivoLocalOrigin, MovesTheStoredPointsOfAHatchAndLeavesItsVectors)
{
    // every real group of a HATCH in order, with what a move by
    // (-512346, -5612345, -2) adds to it: the points of its paths and
    // pattern lines move, the vectors (an ellipse's major axis, tangents,
    // pattern offsets), the radii, angles, knots and the elevation point's
    // x and y stay
    const double X = -512346, Y = -5612345;
    const struct {
        int code;
        double value;
        double moved;
    } groups[] = {
        {10, 0, 0}, {20, 0, 0}, {30, 2, -2}, {210, 0, 0}, {220, 0, 0}, {230, 1, 0},
        // a polyline path
        {92, 2, 0}, {72, 1, 0}, {73, 1, 0}, {93, 2, 0},
        {10, 512345.5, X}, {20, 5612345.5, Y}, {42, 0.5, 0}, {10, 512346.5, X}, {20, 5612345.5, Y}, {42, 0, 0},
        {97, 0, 0},
        // an edge path: a line, a circular arc, an elliptic arc, a spline
        {92, 1, 0}, {93, 4, 0},
        {72, 1, 0}, {10, 512345, X}, {20, 5612345, Y}, {11, 512347, X}, {21, 5612345, Y},
        {72, 2, 0}, {10, 512347, X}, {20, 5612346, Y}, {40, 1, 0}, {50, 270, 0}, {51, 90, 0}, {73, 1, 0},
        {72, 3, 0}, {10, 512346, X}, {20, 5612347, Y}, {11, 1, 0}, {21, 0, 0}, {40, 0.5, 0}, {50, 0, 0},
        {51, 180, 0}, {73, 1, 0},
        {72, 4, 0}, {94, 3, 0}, {73, 0, 0}, {74, 0, 0}, {95, 8, 0}, {96, 4, 0},
        {40, 0, 0}, {40, 0, 0}, {40, 0, 0}, {40, 0, 0}, {40, 1, 0}, {40, 1, 0}, {40, 1, 0}, {40, 1, 0},
        {10, 512345, X}, {20, 5612347, Y}, {10, 512345, X}, {20, 5612346, Y}, {10, 512345.5, X},
        {20, 5612345.5, Y}, {10, 512345, X}, {20, 5612345, Y},
        {97, 2, 0}, {11, 512345, X}, {21, 5612347, Y}, {11, 512345, X}, {21, 5612345, Y},
        {12, 0, 0}, {22, -1, 0}, {13, 0, 0}, {23, -1, 0},
        {97, 0, 0},
        // the style and one pattern line
        {75, 0, 0}, {76, 1, 0}, {52, 0, 0}, {41, 1, 0}, {77, 0, 0}, {78, 1, 0},
        {53, 45, 0}, {43, 512345, X}, {44, 5612345, Y}, {45, -0.1, 0}, {46, 0.1, 0}, {79, 0, 0}, {98, 0, 0},
    };
    std::string body = "  0\nHATCH\n  8\n0\n";
    char text[128];
    for (const auto& g : groups) {
        std::snprintf(text, sizeof text, "%3d\n%.17g\n", g.code, g.value);
        body += text;
    }
    kivoDrawing drawing;
    ASSERT_TRUE(kivotest::readDrawingText(drawing, entities(body)).ok);
    kivoEntity* hatch = entitiesOf(drawing)->entityAt(0);
    ASSERT_EQ(hatch->classId(), KIVO_HATCH_ID);
    ASSERT_EQ(hatch->storedCount, static_cast<int>(sizeof groups / sizeof groups[0]));
    ASSERT_TRUE(kivoLocalOrigin::move(hatch, kivoVec3d(X, Y, -2)));
    for (int i = 0; i < hatch->storedCount; ++i) {
        kivoValue value;
        hatch->records[i]->getValue(value);
        EXPECT_EQ(hatch->records[i]->groupCode, groups[i].code) << i;
        if (hatch->records[i]->classId() == KIVO_DOUBLE) {
            EXPECT_EQ(value.doubleValue, groups[i].value + groups[i].moved) << i << ": " << groups[i].code;
        }
    }
}

TEST(kivoLocalOrigin, MovesTheBasePointOfUnboundedLinesAndATable)
{
    // an XLINE's and a RAY's base point is a world point, an ACAD_TABLE's
    // insertion point an object point (here of extrusion (0, 0, -1)); the
    // directions stay
    kivoDrawing drawing;
    ASSERT_TRUE(kivotest::readDrawingText(
                    drawing, entities("  0\nXLINE\n  8\n0\n 10\n512346.5\n 20\n5612345.25\n 30\n1\n"
                                      " 11\n0.6\n 21\n0.8\n 31\n0\n  0\nRAY\n  8\n0\n 10\n512346.5\n"
                                      " 20\n5612345.25\n 11\n1\n 21\n0\n  0\nACAD_TABLE\n  8\n0\n  2\n*T1\n"
                                      " 10\n-512346.5\n 20\n5612345.25\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n"
                                      "210\n0\n220\n0\n230\n-1\n"))
                    .ok);
    const kivoVec3d d(-512346, -5612345, -1);
    const struct {
        int entity;
        kivoVec3d base;      // 10, 20, 30 after the move
        kivoVec3d direction; // 11, 21, 31, unchanged
    } cases[] = {
        {0, kivoVec3d(0.5, 0.25, 0), kivoVec3d(0.6, 0.8, 0)},
        {1, kivoVec3d(), kivoVec3d()}, // without a 30 it cannot move along z
        {2, kivoVec3d(-0.5, 0.25, 1), kivoVec3d(1, 0, 0)},
    };
    for (const auto& c : cases) {
        kivoEntity* entity = entitiesOf(drawing)->entityAt(c.entity);
        ASSERT_EQ(c.entity == 1, !kivoLocalOrigin::move(entity, d)) << c.entity;
        if (c.entity == 1)
            continue;
        double base[3], direction[3];
        kivoValue value;
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_TRUE(entity->findRecord(10 + 10 * axis, value, 0));
            base[axis] = value.doubleValue;
            ASSERT_TRUE(entity->findRecord(11 + 10 * axis, value, 0));
            direction[axis] = value.doubleValue;
        }
        EXPECT_EQ(kivoVec3d(base[0], base[1], base[2]), c.base) << c.entity;
        EXPECT_EQ(kivoVec3d(direction[0], direction[1], direction[2]), c.direction) << c.entity;
    }
}

TEST(kivoLocalOrigin, MovesADimensionsBlockAsItsFloatPlacementDoes)
{
    // a DIMENSION's block holds world points, placed by its clone offset
    // (12, 22, 32 in object coordinates) less the block's base point: the
    // shift in double is the float placement's translation, plus the move
    const char* text = "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\n*D1\n 70\n1\n 10\n10\n 20\n20\n"
                       " 30\n0\n  3\n*D1\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                       "  0\nDIMENSION\n  8\n0\n  2\n*D1\n 10\n0\n 20\n0\n 30\n0\n 12\n1\n 22\n2\n 32\n3\n"
                       " 70\n0\n210\n0\n220\n0\n230\n-1\n  0\nDIMENSION\n  8\n0\n  2\n*D1\n 10\n0\n 20\n0\n"
                       " 30\n0\n 70\n0\n  0\nENDSEC\n  0\nEOF\n";
    kivoDrawing drawing;
    ASSERT_TRUE(kivotest::readDrawingText(drawing, text).ok);
    kivoBlock* block = drawing.findBlock("*D1");
    ASSERT_NE(block, nullptr);
    const kivoVec3d offset(-512346, -5612345, -1);
    const kivoVec3d expected[] = {kivoVec3d(-1 - 10, 2 - 20, -3), kivoVec3d(-10, -20, 0)}; // object x, z are -x, -z
    for (int i = 0; i < 2; ++i) {
        kivoEntity* dimension = entitiesOf(drawing)->entityAt(i);
        kivoMatrix4 m;
        kivoConversion::blockReferenceMatrix(dimension, block, kivoMatrix4(), false, m);
        kivoVec3 placed;
        m.transformPoint(kivoVec3(0, 0, 0), placed);
        EXPECT_EQ(kivoVec3d(placed), expected[i]) << i;
        kivoVec3d shift = kivoLocalOrigin::dimensionShift(dimension, block->basePoint, offset);
        EXPECT_EQ(shift, kivoVec3d(expected[i].x + offset.x, expected[i].y + offset.y, expected[i].z + offset.z)) << i;
    }
}

TEST(kivoLocalOrigin, RefusesWhatItCannotMove)
{
    // a RAY without a z cannot follow a move along z (it is drawn moved in
    // its float geometry); a kind the library keeps verbatim has no points
    // it knows
    kivoDrawing drawing;
    ASSERT_TRUE(kivotest::readDrawingText(drawing, entities("  0\nRAY\n  8\n0\n 10\n1\n 20\n2\n 11\n1\n 21\n0\n"
                                                            "  0\nWIDGET\n  8\n0\n 10\n1\n 20\n2\n")).ok);
    kivoEntity* ray = entitiesOf(drawing)->entityAt(0);
    EXPECT_FALSE(kivoLocalOrigin::move(ray, kivoVec3d(0, 0, -1)));
    EXPECT_TRUE(kivoLocalOrigin::move(ray, kivoVec3d(-1, -2, 0))); // in its plane it moves
    EXPECT_FALSE(kivoLocalOrigin::move(entitiesOf(drawing)->entityAt(1), kivoVec3d(-1, -2, 0)));
}

TEST(kivoLocalOrigin, MovesTheStoredPointsOfMTextAndOfAnAttribute)
{
    kivoDrawing drawing;
    // an MTEXT's insertion (10) moves, its direction (11) stays; an
    // attribute's insertion and alignment move with its INSERT
    ASSERT_TRUE(kivotest::readDrawingText(
                    drawing, entities("  0\nMTEXT\n  8\n0\n 10\n512346.5\n 20\n5612345.25\n 30\n0\n 11\n1\n 21\n0\n"
                                      " 31\n0\n  1\nlabel\n  0\nINSERT\n  8\n0\n 66\n1\n  2\nB\n 10\n512347\n"
                                      " 20\n5612346\n 30\n0\n  0\nATTRIB\n  8\n0\n 10\n512347.5\n 20\n5612346.5\n"
                                      " 30\n0\n 11\n512348\n 21\n5612347\n 31\n0\n  1\nv\n  2\nT\n 70\n0\n"
                                      "  0\nSEQEND\n  8\n0\n"))
                    .ok);
    const kivoVec3d d(-512346, -5612345, 0);
    kivoEntity* mtext = entitiesOf(drawing)->entityAt(0);
    ASSERT_TRUE(kivoLocalOrigin::move(mtext, d));
    kivoValue value;
    ASSERT_TRUE(mtext->findRecord(10, value, 0));
    EXPECT_EQ(value.doubleValue, 0.5);
    ASSERT_TRUE(mtext->findRecord(20, value, 0));
    EXPECT_EQ(value.doubleValue, 0.25);
    ASSERT_TRUE(mtext->findRecord(11, value, 0));
    EXPECT_EQ(value.doubleValue, 1);

    // the INSERT and its attribute, each handed over (and moved) on its own
    kivoInsert* insert = static_cast<kivoInsert*>(entitiesOf(drawing)->entityAt(1));
    ASSERT_EQ(insert->attributeCount, 1);
    ASSERT_TRUE(kivoLocalOrigin::move(insert, d));
    EXPECT_EQ(insert->insertionPoint, kivoVec3d(1, 1, 0));
    kivoEntity* attribute = insert->attributes[0];
    ASSERT_TRUE(kivoLocalOrigin::move(attribute, d));
    const struct {
        int code;
        double value;
    } moved[] = {{10, 1.5}, {20, 1.5}, {30, 0}, {11, 2}, {21, 2}, {31, 0}};
    for (const auto& m : moved) {
        ASSERT_TRUE(attribute->findRecord(m.code, value, 0)) << m.code;
        EXPECT_EQ(value.doubleValue, m.value) << m.code;
    }
}


TEST(kivoLocalOrigin, MovesThePointsOfAHelixAndOfAMultiline)
{
    kivoDrawing drawing;
    // every 10 and 11 of both moves (a HELIX's control point and axis base,
    // an MLINE's start point and vertex); the directions 12 and 13 stay
    ASSERT_TRUE(kivotest::readDrawingText(
                    drawing, entities("  0\nHELIX\n  8\n0\n100\nAcDbSpline\n 73\n1\n 10\n512347\n 20\n5612346\n"
                                      " 30\n0\n100\nAcDbHelix\n 10\n512346\n 20\n5612345\n 30\n0\n 12\n0\n 22\n0\n"
                                      " 32\n1\n  0\nMLINE\n  8\n0\n 10\n512346.5\n 20\n5612345\n 30\n0\n"
                                      " 11\n512346.5\n 21\n5612345\n 31\n0\n 12\n1\n 22\n0\n 32\n0\n 13\n0\n"
                                      " 23\n1\n 33\n0\n"))
                    .ok);
    const kivoVec3d d(-512346, -5612345, 0);
    const struct {
        int entity;
        int code;
        int index;
        double value;
    } cases[] = {{0, 10, 0, 1}, {0, 20, 0, 1}, {0, 10, 1, 0}, {0, 20, 1, 0}, {0, 32, 0, 1},
                 {1, 10, 0, 0.5}, {1, 20, 0, 0}, {1, 11, 0, 0.5}, {1, 21, 0, 0}, {1, 12, 0, 1}, {1, 23, 0, 1}};
    for (int e = 0; e < 2; ++e)
        ASSERT_TRUE(kivoLocalOrigin::move(entitiesOf(drawing)->entityAt(e), d)) << e;
    for (const auto& c : cases) {
        kivoValue value;
        ASSERT_TRUE(entitiesOf(drawing)->entityAt(c.entity)->findRecord(c.code, value, c.index)) << c.code;
        EXPECT_EQ(value.doubleValue, c.value) << c.entity << " " << c.code << " " << c.index;
    }
}
