// kivoLocalOrigin: which drawings get a local origin and where, and the
// moves that bring each kind of entity near it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "convert/walk/kivoLocalOrigin.h"
#include "entities/kivoCircle.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoLine.h"
#include "entities/kivoText.h"
#include "kivoDrawingReading.h"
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

TEST(kivoLocalOrigin, RefusesWhatItCannotMove)
{
    kivoDrawing drawing;
    // a LINE's stored elevation (38) cannot follow a move along z; a HATCH's
    // points are stored records
    ASSERT_TRUE(kivotest::readDrawingText(drawing, entities("  0\nLINE\n  8\n0\n 38\n5\n 10\n1\n 20\n2\n 30\n0\n"
                                                            " 11\n3\n 21\n4\n 31\n0\n  0\nHATCH\n  8\n0\n"
                                                            " 10\n0\n 20\n0\n 30\n0\n")).ok);
    kivoEntity* withElevation = entitiesOf(drawing)->entityAt(0);
    kivoEntity* hatch = entitiesOf(drawing)->entityAt(1);
    EXPECT_FALSE(kivoLocalOrigin::move(withElevation, kivoVec3d(0, 0, -1)));
    EXPECT_EQ(static_cast<kivoLine*>(withElevation)->coords[0], kivoVec3d(1, 2, 0));
    EXPECT_TRUE(kivoLocalOrigin::move(withElevation, kivoVec3d(-1, -2, 0))); // in its plane it moves
    EXPECT_FALSE(kivoLocalOrigin::move(hatch, kivoVec3d(-1, -2, 0)));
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
