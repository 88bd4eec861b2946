// LWPOLYLINE: vertices filled by the mask rule, the three diagnostics, width
// arrays decided by the constant width, the write order, record counts that
// match what is written, and memory that follows the vertices actually given
// rather than the declared count (also in copies).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/kivoArena.h"
#include "entities/kivoEntityTestSupport.h"
#include "entities/kivoOutlineTestSupport.h"
#include "entities/kivoLWPolyline.h"

using namespace entitytest;

namespace {

// Fills the 32-bit field, which the tests use for 90; the other integer group, 70, goes through
// int16.
kivoValue int32(int32_t v)
{
    kivoValue value;
    value.int32Value = v;
    return value;
}

// Offers (code, value) pairs to takeRecord, as the read loop would.
void take(kivoLWPolyline& polyline, std::initializer_list<std::pair<int, float>> pairs, kivoArena* arena = nullptr)
{
    for (const auto& p : pairs) {
        // The pairs carry floats, so the two integer codes are converted here. The large counts
        // used below survive that: 2000000000 is a multiple of 128, the float step at that size.
        // Only the other codes must be accepted, and that includes values the polyline reports and
        // drops.
        if (p.first == 90)
            polyline.takeRecord(90, int32(static_cast<int32_t>(p.second)), arena);
        else if (p.first == 70)
            polyline.takeRecord(70, int16(static_cast<int16_t>(p.second)), arena);
        else
            EXPECT_TRUE(polyline.takeRecord(p.first, real(p.second), arena)) << p.first;
    }
}

// Collects what the polyline prints to stderr while the pairs are taken, so the tests can check
// both the wording and the number of messages.
std::string diagnostics(kivoLWPolyline& polyline, std::initializer_list<std::pair<int, float>> pairs)
{
    testing::internal::CaptureStderr();
    take(polyline, pairs);
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(kivoLWPolyline, ClosedPolylineRepeatsItsFirstVertexAtTheElevation)
{
    kivoLWPolyline polyline;
    // 70 = 1 closes the polyline. Three vertices then give four points, the last equal to the
    // first, and 38 becomes the z of them all.
    take(polyline, {{90, 3}, {70, 1}, {38, 2.5f}, {10, 0}, {20, 0}, {10, 1}, {20, 0}, {10, 1}, {20, 1}});
    EXPECT_EQ(polyline.filledVertices(), 3);
    Outline outline(polyline);
    EXPECT_EQ(outline.kind, kivoEntity::GEOMETRY_LINE_STRIP);
    ASSERT_EQ(outline.vertices.count(), 4);
    EXPECT_EQ(outline.vertices[0], kivoVec3(0, 0, 2.5f));
    EXPECT_EQ(outline.vertices[1], kivoVec3(1, 0, 2.5f));
    EXPECT_EQ(outline.vertices[2], kivoVec3(1, 1, 2.5f));
    EXPECT_EQ(outline.vertices[3], outline.vertices[0]);

    kivoLWPolyline open;
    take(open, {{90, 2}, {10, 0}, {20, 0}, {10, 1}, {20, 0}});
    EXPECT_EQ(Outline(open).vertices.count(), 2);
}

// The closing point needs a first vertex. One vertex is handed out twice; with none, although four
// are declared, the outline stays empty.
TEST(kivoLWPolyline, ClosedPolylinesWithOneAndNoVertex)
{
    kivoLWPolyline one;
    take(one, {{90, 1}, {70, 1}, {10, 4}, {20, 5}});
    Outline outline(one);
    ASSERT_EQ(outline.vertices.count(), 2);
    EXPECT_EQ(outline.vertices[1], kivoVec3(4, 5, 0));

    kivoLWPolyline none;
    take(none, {{90, 4}, {70, 1}});
    EXPECT_EQ(Outline(none).vertices.count(), 0);
}

// A code that the current vertex already has starts the next one, whatever the order. Here 20, 10
// and 42 fill vertex 0, the second 20 opens vertex 1 and 10 = 4 joins it, then 10 = 6 repeats and
// opens vertex 2.
TEST(kivoLWPolyline, TheMaskNotTheOrderEndsAVertex)
{
    kivoLWPolyline polyline;
    take(polyline, {{90, 3}, {20, 1}, {10, 2}, {42, 0.5f}, {20, 3}, {10, 4}, {10, 6}});
    // The last vertex counts although it has only its x.
    EXPECT_EQ(polyline.filledVertices(), 3);
    EXPECT_EQ(polyline.xCoords[0], 2.0f);
    EXPECT_EQ(polyline.yCoords[0], 1.0f);
    EXPECT_EQ(polyline.bulges[0], 0.5f);
    EXPECT_EQ(polyline.xCoords[1], 4.0f);
    EXPECT_EQ(polyline.yCoords[1], 3.0f);
    EXPECT_EQ(polyline.bulges[1], 0.0f);
    // a vertex without its 20 has y 0
    EXPECT_EQ(polyline.xCoords[2], 6.0f);
    EXPECT_EQ(polyline.yCoords[2], 0.0f);
}

TEST(kivoLWPolyline, BulgeOnTheSecondVertexOnly)
{
    kivoLWPolyline polyline;
    take(polyline, {{90, 3}, {10, 0}, {20, 0}, {10, 1}, {20, 0}, {42, -1}, {10, 2}, {20, 0}});
    const float expected[] = {0, -1, 0};
    for (int i = 0; i < 3; ++i) {
        kivoValue out;
        // For vertex codes the index picks the vertex. A bulge of 0 is answered here, but left out
        // of the written text below.
        ASSERT_TRUE(polyline.findRecord(42, out, i));
        EXPECT_EQ(out.doubleValue, expected[i]) << i;
    }
    EXPECT_EQ(written(polyline), dxf({"  0", "LWPOLYLINE", "  8", "0", " 90", "     3",
                                      " 10", "0.0", " 20", "0.0", " 10", "1.0", " 20", "0.0", " 42", "-1.0",
                                      " 10", "2.0", " 20", "0.0"}));
}

// Once 43 has come before any vertex value, per-vertex widths are refused: the 40 and the 41 each
// give a message and no width array is made. The refused values do not disturb the mask, so the
// following 10 still opens vertex 1.
TEST(kivoLWPolyline, ConstantWidthBeforeTheVerticesRefusesPerVertexWidths)
{
    kivoLWPolyline polyline;
    EXPECT_EQ(diagnostics(polyline, {{90, 2}, {43, 0.5f}, {10, 0}, {20, 0}, {40, 1}, {41, 2}, {10, 1}, {20, 1}}),
              "illegal data found in LWPOLYLINE.\nillegal data found in LWPOLYLINE.\n");
    EXPECT_EQ(polyline.startWidths, nullptr);
    EXPECT_EQ(polyline.endWidths, nullptr);
    EXPECT_EQ(polyline.filledVertices(), 2);
    kivoValue out;
    EXPECT_FALSE(polyline.findRecord(40, out, 0));
    EXPECT_FALSE(polyline.findRecord(41, out, 0));
    EXPECT_EQ(polyline.storedCount, 0); // dropped values are not stored
}

TEST(kivoLWPolyline, ConstantWidthAfterTheFirstVertexKeepsTheWidths)
{
    kivoLWPolyline polyline;
    // Here 43 arrives when the 10 has already begun vertex 0, so the later widths are accepted: 40
    // goes to vertex 0 and 41 to vertex 1. The text then holds both the constant width and the
    // vertex widths that are not 0.
    take(polyline, {{90, 2}, {10, 0}, {43, 0.5f}, {20, 0}, {40, 1}, {10, 1}, {20, 1}, {41, 3}});
    ASSERT_NE(polyline.startWidths, nullptr);
    EXPECT_EQ(written(polyline), dxf({"  0", "LWPOLYLINE", "  8", "0", " 90", "     2", " 43", "0.5",
                                      " 10", "0.0", " 20", "0.0", " 40", "1.0",
                                      " 10", "1.0", " 20", "1.0", " 41", "3.0"}));
}

// A missing, zero or negative 90 all mean that no vertices are expected. The message comes per
// value, so a 10 and a 20 give two.
TEST(kivoLWPolyline, VertexValuesWithoutADeclaredCountAreReported)
{
    const char* message = "LWPOLYLINE shouldn't have any vertices, but still found one!\n";
    kivoLWPolyline undeclared;
    EXPECT_EQ(diagnostics(undeclared, {{10, 1}, {20, 2}}), std::string(message) + message);
    kivoLWPolyline zero;
    EXPECT_EQ(diagnostics(zero, {{90, 0}, {42, 1}}), message);
    kivoLWPolyline negative;
    EXPECT_EQ(diagnostics(negative, {{90, -5}, {10, 1}}), message);
    // The negative count must not reach an allocation; no array exists afterwards.
    EXPECT_EQ(negative.xCoords, nullptr);
    EXPECT_EQ(negative.filledVertices(), 0);
}

TEST(kivoLWPolyline, AVertexBeyondTheDeclaredCountIsReportedPerValue)
{
    kivoLWPolyline polyline;
    // The third vertex is complete, so the fourth 10 would open a vertex past the declared three.
    // It and its 20 are each reported and dropped.
    EXPECT_EQ(diagnostics(polyline, {{90, 3}, {10, 0}, {20, 0}, {10, 1}, {20, 0}, {10, 1}, {20, 1}, {10, 9}, {20, 9}}),
              "too many vertices in LWPOLYLINE!\ntoo many vertices in LWPOLYLINE!\n");
    EXPECT_EQ(polyline.filledVertices(), 3);
    // The rejected 9 has not overwritten the last valid vertex.
    EXPECT_EQ(polyline.xCoords[2], 1.0f);
    kivoValue out;
    // Index 2 is the last vertex; one past it, far past it and a negative index are refused
    // instead of reading outside the arrays.
    EXPECT_TRUE(polyline.findRecord(10, out, 2));
    EXPECT_FALSE(polyline.findRecord(10, out, 3));
    EXPECT_FALSE(polyline.findRecord(10, out, 5));
    EXPECT_FALSE(polyline.findRecord(20, out, -1));
}

// The 1000 comes before 90 in the input but is written after the extrusion, because stored records
// follow the members. The vertices come last of all.
TEST(kivoLWPolyline, WritesCountsAndExtrusionBeforeStoredRecordsAndVertices)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    ASSERT_TRUE(entities.read(dxf({"0", "LWPOLYLINE", "8", "L1", "1000", "note", "90", "2", "70", "1", "43", "0.5",
                                   "38", "3", "39", "2", "230", "-1", "10", "1", "20", "2", "10", "3", "20", "4"})));
    EXPECT_EQ(written(*entities[0]), dxf({"  0", "LWPOLYLINE", "  8", "L1", " 90", "     2", " 70", "     1",
                                          " 38", "3.0", " 43", "0.5", " 39", "2.0",
                                          "210", "0.0", "220", "0.0", "230", "-1.0", "1000", "note",
                                          " 10", "1.0", " 20", "2.0", " 10", "3.0", " 20", "4.0"}));
    EXPECT_EQ(entities[0]->recordCount(), pairCount(written(*entities[0])));
}

TEST(kivoLWPolyline, RecordCountMatchesWhatIsWritten)
{
    // The mixes cover an empty polyline, a count without vertices, sparse widths and bulges, fewer
    // vertices than declared, widths refused after 43, and a huge count with two vertices.
    const std::initializer_list<std::pair<int, float>> cases[] = {
        {},
        {{90, 3}},
        {{90, 2}, {10, 1}, {20, 1}, {40, 1}, {10, 2}, {20, 2}, {41, 2}, {42, 0.5f}},
        {{90, 5}, {70, 1}, {38, 1}, {10, 1}, {20, 1}},
        {{90, 2}, {43, 1}, {10, 1}, {40, 3}, {20, 1}, {42, 1}},
        {{90, 1000000}, {10, 1}, {20, 1}, {10, 2}, {20, 2}, {39, 1}, {210, 1}},
    };
    for (const auto& pairs : cases) {
        kivoLWPolyline polyline;
        // The refused width in the fifth case prints a message; capturing keeps it out of the test
        // output.
        testing::internal::CaptureStderr();
        take(polyline, pairs);
        testing::internal::GetCapturedStderr();
        // Compares with the pairs actually written, not with fixed numbers, so recordCount has to
        // follow the same omission rules as write.
        EXPECT_EQ(polyline.recordCount(), pairCount(written(polyline))) << written(polyline);
    }
}

// The declared count comes straight from the file and may be far larger than its data. The arrays
// grow with the vertices received, so two billion declared and three given must stay within a
// capacity of 16.
TEST(kivoLWPolyline, DeclaredCountDoesNotDecideMemory)
{
    kivoLWPolyline polyline;
    take(polyline, {{90, 2000000000}, {10, 0}, {20, 0}, {10, 1}, {20, 0}, {42, 1}, {10, 1}, {20, 1}});
    EXPECT_EQ(polyline.numVertices, 2000000000);
    EXPECT_EQ(polyline.filledVertices(), 3);
    EXPECT_LE(polyline.capacity, 16);
    EXPECT_EQ(Outline(polyline).vertices.count(), 3);
    // the declared count is written, then the vertices the file gave
    const std::string text = written(polyline);
    EXPECT_EQ(text, dxf({"  0", "LWPOLYLINE", "  8", "0", " 90", "2000000000",
                         " 10", "0.0", " 20", "0.0", " 10", "1.0", " 20", "0.0", " 42", "1.0",
                         " 10", "1.0", " 20", "1.0"}));
    EXPECT_EQ(polyline.recordCount(), pairCount(text));

    // a copy holds exactly the vertices given
    for (bool useArena : {false, true}) {
        kivoDrawing target(useArena);
        kivoEntity* copy = polyline.clone(&target);
        ASSERT_NE(copy, nullptr);
        kivoLWPolyline* lw = static_cast<kivoLWPolyline*>(copy);
        // The copy is sized to the three filled vertices, not to the original's capacity, while
        // numVertices keeps the declared value so that 90 is written unchanged.
        EXPECT_EQ(lw->capacity, 3);
        EXPECT_EQ(lw->filledVertices(), 3);
        EXPECT_EQ(lw->numVertices, 2000000000);
        EXPECT_EQ(written(*lw), text);
        destroyEntity(copy, target.arena());
    }
}

TEST(kivoLWPolyline, WrittenPolylineWithMissingVerticesReadsBackTheSame)
{
    kivoLWPolyline polyline;
    // Seven declared and two given: 90 is written as 7, not corrected to 2, and that is what makes
    // the second text equal to the first.
    take(polyline, {{90, 7}, {10, 0}, {20, 0}, {10, 1}, {20, 2}, {40, 0.25f}});
    const std::string text = written(polyline);
    kivoDrawing drawing;
    EntityList entities(drawing);
    ASSERT_TRUE(entities.read(text));
    ASSERT_EQ(entities[0]->classId(), KIVO_LWPOLYLINE_ID);
    kivoLWPolyline* back = static_cast<kivoLWPolyline*>(entities[0]);
    EXPECT_EQ(back->numVertices, 7);
    EXPECT_EQ(back->filledVertices(), 2);
    EXPECT_EQ(written(*back), text);
}

TEST(kivoLWPolyline, FortyThousandVerticesPassTheSixteenBitRange)
{
    // Runs once with plain allocation and once with an arena. The same pointer must go to new,
    // takeRecord and destroyEntity.
    for (kivoArena* arena : {static_cast<kivoArena*>(nullptr), new kivoArena()}) {
        kivoLWPolyline* polyline = new (arena) kivoLWPolyline();
        polyline->takeRecord(90, int32(40000), arena);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 40000; ++i) {
            polyline->takeRecord(10, real(static_cast<float>(i)), arena);
            polyline->takeRecord(20, real(static_cast<float>(-i)), arena);
        }
        // No message means that none of the 40000 vertices was taken for one beyond the declared
        // count.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(polyline->filledVertices(), 40000);
        // Growth stops exactly at the declared count instead of overshooting it.
        EXPECT_EQ(polyline->capacity, 40000);
        EXPECT_EQ(polyline->xCoords[39999], 39999.0f);
        // 32768 is one more than a signed 16-bit index can hold, so a narrower index would go
        // wrong from here on.
        EXPECT_EQ(polyline->yCoords[32768], -32768.0f);
        EXPECT_EQ(polyline->xCoords[0], 0.0f);
        kivoValue out;
        ASSERT_TRUE(polyline->findRecord(20, out, 39999));
        EXPECT_EQ(out.doubleValue, -39999.0f);
        Outline outline(*polyline);
        EXPECT_EQ(outline.vertices.count(), 40000);
        // The entity goes before the arena that may hold it. In the first round arena is null and
        // deleting it does nothing.
        destroyEntity(polyline, arena);
        delete arena;
    }
}

TEST(kivoLWPolyline, ClonesArraysWidthsAndMembers)
{
    for (bool useArena : {false, true}) {
        kivoDrawing target(useArena);
        kivoLWPolyline polyline;
        // The widths follow the first 20 and belong to vertex 0; the 42 follows the second and
        // belongs to vertex 1.
        take(polyline, {{90, 2}, {70, 1}, {38, 1}, {10, 1}, {20, 2}, {40, 0.5f}, {41, 0.75f}, {10, 3}, {20, 4},
                        {42, 0.25f}, {39, 3}});
        polyline.takeRecord(62, int16(4), nullptr);
        kivoEntity* copy = polyline.clone(&target);
        ASSERT_NE(copy, nullptr);
        kivoLWPolyline* lw = static_cast<kivoLWPolyline*>(copy);
        ASSERT_NE(lw->startWidths, nullptr);
        EXPECT_EQ(lw->endWidths[0], 0.75f);
        EXPECT_EQ(lw->bulges[1], 0.25f);
        EXPECT_EQ(lw->thickness, 3.0f);
        EXPECT_EQ(lw->colorNumber, 4);
        // The copy starts with a cleared fill state, although the original was in the middle of
        // vertex 1. The text comparison below shows that both vertices are written all the same.
        EXPECT_EQ(lw->fillIndex, 0);
        EXPECT_EQ(lw->fillMask, 0);
        EXPECT_EQ(written(*lw), written(polyline));
        destroyEntity(copy, target.arena());
    }
}

// With nothing filled the copy gets no arrays at all, and writing it must cope with the null
// pointers. The declared 4 and the constant width still come across.
TEST(kivoLWPolyline, CloneOfAPolylineWithoutVerticesHasNoArrays)
{
    kivoDrawing target;
    kivoLWPolyline polyline;
    take(polyline, {{90, 4}, {43, 2}});
    kivoEntity* copy = polyline.clone(&target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<kivoLWPolyline*>(copy)->xCoords, nullptr);
    EXPECT_EQ(static_cast<kivoLWPolyline*>(copy)->constantWidth, 2.0f);
    EXPECT_EQ(written(*copy), written(polyline));
    destroyEntity(copy, nullptr);
}

TEST(kivoLWPolyline, PrintsTheVerticesGiven)
{
    kivoLWPolyline polyline;
    // Five are declared, but only the two vertices given are printed, as x and y without a z.
    take(polyline, {{90, 5}, {10, 1}, {20, 2}, {10, 3}, {20, 4}});
    testing::internal::CaptureStderr();
    polyline.print();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "LWPOLYLINE:\ncoord: 1.000000 2.000000\ncoord: 3.000000 4.000000\n");
}

TEST(kivoLWPolyline, WriteFailsOnAFailingStream)
{
    kivoLWPolyline polyline;
    take(polyline, {{90, 1}, {10, 1}, {20, 2}});
    // On Linux, writing to this device fails as if the disk were full.
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Without buffering the error appears in the write itself; otherwise the short text could sit
    // in the buffer until fclose and write would report success. It has to be set before any
    // output.
    std::setvbuf(full, nullptr, _IONBF, 0);
    kivoWriter writer(full);
    EXPECT_FALSE(polyline.write(writer));
    std::fclose(full);
}

// The flag overrides the content: a polyline with a valid vertex writes nothing, reports success
// and counts 0, so the count still agrees with the output.
TEST(kivoLWPolyline, DeletedPolylineWritesAndCountsNothing)
{
    kivoLWPolyline polyline;
    take(polyline, {{90, 1}, {10, 1}, {20, 2}});
    polyline.entityFlags |= kivoEntity::DELETED;
    bool ok = false;
    EXPECT_EQ(written(polyline, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(polyline.recordCount(), 0);
}
