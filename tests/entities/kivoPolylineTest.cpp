// POLYLINE and VERTEX: reading the vertex sequence up to SEQEND (and what a
// failed read leaves behind), the vertex kinds, write orders and counts,
// copies, relayering, traversal, and the outlines of 2D/3D polylines,
// polygon meshes and polyface meshes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/kivoEntityTestSupport.h"
#include "entities/kivoOutlineTestSupport.h"
#include "entities/kivoPolyline.h"
#include "kivoTestSupport.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoEntityFactory.h"
#include "model/kivoLayer.h"

using namespace entitytest;

namespace {

// The entities of a fixture's ENTITIES section, read with the whole drawing.
class Fixture {
public:
    // A file that cannot be opened is not read, but the section is looked up either way. Tests
    // must check ok before they use section or polyline.
    explicit Fixture(const char* name, bool useArena = false) : drawing(useArena)
    {
        ok = reader.openFile(kivotest::dataPath(name).c_str()) && drawing.read(reader);
        section = static_cast<kivoEntitiesSection*>(drawing.findSection("ENTITIES"));
    }
    kivoPolyline* polyline(int index) const
    {
        // The index must be one the section holds, as the entity is used without a test for null.
        // An entity of another class gives a null pointer instead of a wrong cast.
        kivoEntity* entity = section->entityAt(index);
        return entity->classId() == KIVO_POLYLINE_ID ? static_cast<kivoPolyline*>(entity) : nullptr;
    }

    kivoReader reader;
    kivoDrawing drawing;
    kivoEntitiesSection* section = nullptr;
    bool ok = false;
};

// DXF text of a POLYLINE with the given groups, then VERTEX entities at
// (x, y) with flags, then a SEQEND.
std::string polylineText(const std::string& groups, const std::vector<std::vector<int>>& vertices)
{
    // Group 66 with value 1 goes in first, so the vertices that follow are read as the polyline's
    // own. The groups argument must be whole code and value lines, each ended by a newline, or the
    // pairs after it shift.
    std::string out = "0\nPOLYLINE\n66\n1\n" + groups;
    for (const std::vector<int>& v : vertices) {
        // Each entry needs at least x and y; a third number becomes the vertex flags in group 70,
        // and without it no group 70 is written.
        out += "0\nVERTEX\n10\n" + std::to_string(v[0]) + "\n20\n" + std::to_string(v[1]) + "\n";
        if (v.size() > 2)
            out += "70\n" + std::to_string(v[2]) + "\n";
    }
    return out + "0\nSEQEND\n";
}

// Vertices run row by row with x as the row, y as the column and flags 64: grid(2, 3) gives (0,0),
// (0,1), (0,2), (1,0), (1,1), (1,2). With one column it is simply a way to get that many vertices.
std::vector<std::vector<int>> grid(int rows, int columns)
{
    std::vector<std::vector<int>> out;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            out.push_back({i, j, 64});
    return out;
}

// A polyline built by program code: heap vertices at the given points.
void addVertices(kivoPolyline& polyline, std::initializer_list<kivoVec3> points)
{
    // Meant for a polyline that holds no vertices yet: the count and the array are replaced
    // without releasing what was there. The polyline owns the new array and vertices and destroys
    // them, going by this count.
    polyline.numCoordVertices = static_cast<int32_t>(points.size());
    // The null arena puts the array on the heap, matching the vertices made with new below and a
    // polyline that is a local variable.
    polyline.coordVertices = static_cast<kivoVertex**>(kivoAllocArray(sizeof(kivoVertex*) * points.size(), nullptr));
    int i = 0;
    for (const kivoVec3& p : points) {
        kivoVertex* vertex = new kivoVertex();
        vertex->coords = kivoVec3d(p);
        polyline.coordVertices[i++] = vertex;
    }
}

} // namespace

// ---- VERTEX

TEST(kivoVertex, FaceIndicesCountForFaceRecordsOnly)
{
    // A vertex is a face record when bit 128 is set and bit 64 is not: 128, 384 (256 + 128), 144
    // and -128 (bits FF80) qualify, while 192 (128 + 64) and 0 do not. Counting stops at the first
    // zero index, so {1, 2, 0, 4} gives 2 and {0, 1, 2, 3} gives 0. Negative indices count like
    // positive ones.
    const struct {
        int16_t flags;
        int16_t indices[4];
        int count;
    } cases[] = {
        {128, {1, 2, -3, 0}, 3},  {128, {1, 2, 3, 4}, 4}, {128, {1, 2, 0, 4}, 2}, {128, {0, 1, 2, 3}, 0},
        {192, {1, 2, 3, 4}, 0},   {0, {1, 2, 3, 4}, 0},   {384, {5, 6, 7, 0}, 3}, {-128, {1, -32768, 2, 0}, 3},
        {16 + 128, {1, 2, 3, 0}, 3},
    };
    for (const auto& c : cases) {
        kivoVertex vertex;
        vertex.takeRecord(70, int16(c.flags), nullptr);
        for (int i = 0; i < 4; ++i)
            vertex.takeRecord(71 + i, int16(c.indices[i]), nullptr);
        EXPECT_EQ(vertex.numIndices(), c.count) << c.flags << " " << c.indices[0];
        // every index given is written back, whether the face uses it or not
        int given = 0;
        for (int16_t index : c.indices)
            given += index != 0;
        // The six are name, layer, flags and three coordinates. For {1, 2, 0, 4} three indices are
        // given, so nine records are counted although the face uses only two of them.
        EXPECT_EQ(vertex.recordCount(), 6 + given);
    }
    kivoVertex vertex;
    // -32768 is the one 16-bit value whose negation does not fit in 16 bits; faceIndex must hand
    // it back unchanged. The flags are 0 here, so the index is read whether or not the vertex is a
    // face record.
    vertex.indices[1] = -32768;
    EXPECT_EQ(vertex.faceIndex(1), -32768);
}

TEST(kivoVertex, WritesFlagsCoordinatesThenTheIndicesHeld)
{
    kivoVertex vertex;
    // The groups are taken out of order on purpose; the text must still have the flags, then the
    // coordinates, then the indices from 71 upwards.
    vertex.takeRecord(72, int16(-2), nullptr);
    vertex.takeRecord(70, int16(128), nullptr);
    vertex.takeRecord(71, int16(1), nullptr);
    vertex.takeRecord(73, int16(3), nullptr);
    vertex.takeRecord(20, real(0.5f), nullptr);
    EXPECT_EQ(written(vertex), dxf({"  0", "VERTEX", "  8", "0", " 70", "   128", " 10", "0.0", " 20", "0.5",
                                    " 30", "0.0", " 71", "     1", " 72", "    -2", " 73", "     3"}));
    // Group 74 was not taken and is missing from the text above, yet the lookup finds it with
    // value 0: a zero index is left out when writing but is still a member that can be asked for.
    const struct {
        int code;
        int value;
    } cases[] = {{70, 128}, {71, 1}, {72, -2}, {73, 3}, {74, 0}};
    for (const auto& c : cases) {
        kivoValue out;
        ASSERT_TRUE(vertex.findRecord(c.code, out, 0));
        EXPECT_EQ(out.int16Value, c.value) << c.code;
    }
    kivoValue out;
    ASSERT_TRUE(vertex.findRecord(20, out, 0));
    EXPECT_EQ(out.doubleValue, 0.5f);

    vertex.entityFlags |= kivoEntity::DELETED;
    bool ok = false;
    EXPECT_EQ(written(vertex, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(vertex.recordCount(), 0);
}

TEST(kivoVertex, KeepsWidthsAndBulgeAsStoredRecords)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    // A VERTEX outside a polyline is read as an entity of its own. Group 10 goes to a member,
    // while 40, 41 and 42 have none and make up the three stored records counted below.
    ASSERT_TRUE(entities.read(dxf({"0", "VERTEX", "10", "1", "40", "0.5", "41", "0.25", "42", "1"})));
    kivoValue out;
    ASSERT_TRUE(entities[0]->findRecord(42, out, 0));
    EXPECT_EQ(out.doubleValue, 1.0f);
    ASSERT_TRUE(entities[0]->findRecord(41, out, 0));
    EXPECT_EQ(out.doubleValue, 0.25f);
    EXPECT_EQ(entities[0]->storedCount, 3);
}

// ---- reading

TEST(kivoPolyline, ReadsItsVerticesUpToSeqendAndSortsThem)
{
    for (bool useArena : {false, true}) {
        Fixture file("entities_mesh_3x4.dxf", useArena);
        ASSERT_TRUE(file.ok);
        ASSERT_EQ(file.section->entityCount(), 1);
        kivoPolyline* mesh = file.polyline(0);
        ASSERT_NE(mesh, nullptr);
        // The thirteen vertices are split by kind while reading: twelve grid points go to one list
        // and the frame vertex to another, so the frame cannot shift the grid's numbering.
        EXPECT_EQ(mesh->numCoordVertices, 12);
        EXPECT_EQ(mesh->numFrameVertices, 1);
        EXPECT_EQ(mesh->numFaceRecords, 0);
        EXPECT_EQ(mesh->frameVertices[0]->coords, kivoVec3d(9, 9, 9));
        // With four vertices to a row, index 5 is row 1, column 1 (1 * 4 + 1), which shows that
        // the reading order is kept.
        EXPECT_EQ(mesh->coordVertices[5]->coords, kivoVec3d(1, 1, 0));
        ASSERT_NE(mesh->seqend, nullptr);
        EXPECT_STREQ(mesh->seqend->entityName(), "SEQEND");
        // A vertex keeps the layer it was read with and does not take over the polyline's GRID.
        EXPECT_STREQ(mesh->coordVertices[0]->layerName(), "0");
        EXPECT_STREQ(mesh->layerName(), "GRID");
        kivoValue out;
        ASSERT_TRUE(mesh->findRecord(66, out, 0));
        EXPECT_EQ(out.int16Value, 1);
    }
}

TEST(kivoPolyline, WithoutGroup66TheVerticesBelongToTheSection)
{
    Fixture file("entities_polyline_no66.dxf");
    ASSERT_TRUE(file.ok);
    // Without group 66 the polyline ends at the next group 0, so the section holds four entities:
    // the polyline, two vertices and the SEQEND.
    ASSERT_EQ(file.section->entityCount(), 4);
    kivoPolyline* polyline = file.polyline(0);
    ASSERT_NE(polyline, nullptr);
    EXPECT_EQ(polyline->numCoordVertices, 0);
    EXPECT_EQ(polyline->seqend, nullptr);
    EXPECT_EQ(file.section->entityAt(1)->classId(), KIVO_VERTEX_ID);
    EXPECT_EQ(file.section->entityAt(2)->classId(), KIVO_VERTEX_ID);
    EXPECT_STREQ(file.section->entityAt(3)->entityName(), "SEQEND");
    kivoValue out;
    ASSERT_TRUE(polyline->findRecord(66, out, 0));
    EXPECT_EQ(out.int16Value, 0);
}

TEST(kivoPolyline, SeqendRightAfterTheHeaderGivesAnEmptyPolyline)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    ASSERT_TRUE(entities.read(polylineText("8\nP\n70\n1\n", {})));
    ASSERT_EQ(entities.count(), 1);
    kivoPolyline* polyline = static_cast<kivoPolyline*>(entities[0]);
    EXPECT_NE(polyline->seqend, nullptr);
    EXPECT_EQ(polyline->numCoordVertices + polyline->numFaceRecords + polyline->numFrameVertices, 0);
    // the 66 it was read with comes back with its SEQEND, so that the SEQEND
    // is read as the polyline's again
    EXPECT_EQ(written(*polyline), dxf({"  0", "POLYLINE", "  8", "P", " 66", "     1", " 10", "0.0", " 20", "0.0",
                                       " 30", "0.0", " 70", "     1", "  0", "SEQEND", "  8", "0"}));
    // Seven records for the polyline (name, layer, 66, three coordinates, 70) and two for its
    // SEQEND (name, layer).
    EXPECT_EQ(polyline->recordCount(), 9);
}

TEST(kivoPolyline, FailedReadsReportAndKeepNoVertex)
{
    // Each text starts after the POLYLINE name, where read takes over. All but the last fail after
    // at least one vertex was read, so there is something to release; the last fails in the
    // polyline's own groups. Messages are compared exactly: a foreign entity in the sequence fails
    // silently, while an unreadable vertex gives both the record message and the vertex message.
    const struct {
        const char* name;
        std::string text;
        std::string messages;
    } cases[] = {
        {"another entity in the sequence",
         "66\n1\n0\nVERTEX\n10\n1\n0\nVERTEX\n10\n2\n0\nLINE\n10\n0\n0\nSEQEND\n", ""},
        {"a vertex that cannot be read",
         "66\n1\n0\nVERTEX\n10\n1\n0\nVERTEX\n70\nabc\n0\nSEQEND\n",
         "Unable to read record data for groupcode: 70\nerror reading vertex.\n"},
        {"input ending inside a vertex", "66\n1\n0\nVERTEX\n10\n1\n0\nVERTEX\n10\n2\n",
         "error reading vertex.\n"},
        {"input ending after a group code 0", "66\n1\n0\nVERTEX\n10\n1\n0\n",
         "Unable to read record data for groupcode: 0\n"},
        {"a SEQEND that cannot be read", "66\n1\n0\nVERTEX\n10\n1\n0\nSEQEND\n62\nx\n",
         "Unable to read record data for groupcode: 62\n"},
        {"a polyline whose own groups cannot be read", "66\n1\n71\nx\n0\nVERTEX\n0\nSEQEND\n",
         "Unable to read record data for groupcode: 71\n"},
    };
    for (const auto& c : cases) {
        for (bool useArena : {false, true}) {
            kivoDrawing drawing(useArena);
            kivoEntity* entity = createEntity("POLYLINE", drawing.arena());
            ASSERT_NE(entity, nullptr);
            kivoPolyline* polyline = static_cast<kivoPolyline*>(entity);
            {
                // The inner block ends the reader's life before the polyline is destroyed. The
                // capture starts after the input is built, so it holds only what read prints.
                TextReader input(c.text, drawing);
                testing::internal::CaptureStderr();
                EXPECT_FALSE(polyline->read(input.reader)) << c.name;
                EXPECT_EQ(testing::internal::GetCapturedStderr(), c.messages) << c.name;
            }
            // A failed read must reset the count and the array pointer together; a count left
            // above zero would send the destruction below over vertices already released.
            EXPECT_EQ(polyline->numCoordVertices, 0) << c.name;
            EXPECT_EQ(polyline->coordVertices, nullptr) << c.name;
            // the sanitizer build sees any vertex left behind or destroyed twice
            destroyEntity(polyline, drawing.arena());
        }
    }
}

// ---- writing and counting

TEST(kivoPolyline, WritesItselfItsVerticesAndTheSeqendInOrder)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    // Group 40 comes before 39 in the input but after it in the output, because 39 is a member and
    // 40 a stored record. The vertices have no group 70 here and are still written with flags 0.
    ASSERT_TRUE(entities.read("0\nPOLYLINE\n8\nP\n66\n1\n70\n1\n40\n0.5\n39\n2\n0\nVERTEX\n8\nP\n10\n1\n20\n2\n"
                              "42\n1\n0\nVERTEX\n8\nP\n10\n3\n20\n4\n0\nSEQEND\n8\nP\n"));
    const std::string text = written(*entities[0]);
    EXPECT_EQ(text, dxf({"  0", "POLYLINE", "  8", "P", " 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0",
                         " 70", "     1", " 39", "2.0", " 40", "0.5",
                         "  0", "VERTEX", "  8", "P", " 70", "     0", " 10", "1.0", " 20", "2.0", " 30", "0.0",
                         " 42", "1.0",
                         "  0", "VERTEX", "  8", "P", " 70", "     0", " 10", "3.0", " 20", "4.0", " 30", "0.0",
                         "  0", "SEQEND", "  8", "P"}));
    // The count covers the whole sequence, vertices and SEQEND included, so it must equal the
    // number of pairs in the text.
    EXPECT_EQ(entities[0]->recordCount(), pairCount(written(*entities[0])));
}

TEST(kivoPolyline, WritesMeshCountsThatAreNotZero)
{
    kivoPolyline polyline;
    polyline.takeRecord(70, int16(16), nullptr);
    polyline.takeRecord(71, int16(3), nullptr);
    polyline.takeRecord(73, int16(-2), nullptr);
    polyline.takeRecord(75, int16(6), nullptr);
    EXPECT_EQ(written(polyline), dxf({"  0", "POLYLINE", "  8", "0", " 10", "0.0", " 20", "0.0", " 30", "0.0",
                                      " 70", "    16", " 71", "     3", " 73", "    -2", " 75", "     6"}));
    // Name, layer, three coordinates and the four groups 70, 71, 73 and 75 make nine. The zero
    // counts 72 and 74 are neither written nor counted, but the lookups below still find them as
    // 0. With no vertices and no SEQEND read, no 66 and no closing SEQEND appear.
    EXPECT_EQ(polyline.recordCount(), 9);
    const int codes[] = {70, 71, 72, 73, 74, 75};
    const int values[] = {16, 3, 0, -2, 0, 6};
    for (int i = 0; i < 6; ++i) {
        kivoValue out;
        ASSERT_TRUE(polyline.findRecord(codes[i], out, 0));
        EXPECT_EQ(out.int16Value, values[i]) << codes[i];
    }
}

TEST(kivoPolyline, PolyfaceWritesTheCountsItHolds)
{
    Fixture file("entities_polyface.dxf");
    ASSERT_TRUE(file.ok);
    kivoPolyline* mesh = file.polyline(0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->numCoordVertices, 5); // the face record with a first index 0 counts as a vertex
    EXPECT_EQ(mesh->numFaceRecords, 5);
    // Deleting one of the five face records must lower the written group 72 to 4, so the counts
    // come from what is written and not from the list length. Group 71 stays at 5.
    mesh->faceRecords[1]->entityFlags |= kivoEntity::DELETED;
    const std::string text = written(*mesh);
    EXPECT_NE(text.find(" 70\n    64\n 71\n     5\n 72\n     4\n"), std::string::npos) << text;
    EXPECT_EQ(mesh->recordCount(), pairCount(text));
}

TEST(kivoPolyline, WithoutSeqendWritesItsOwnOnItsLayer)
{
    // Declared before the polyline so that it is destroyed after it; the polyline points to a
    // layer this drawing owns.
    kivoDrawing drawing;
    kivoPolyline polyline;
    polyline.setLayer(drawing.addLayer("ROADS", 3, 0));
    addVertices(polyline, {kivoVec3(1, 0, 0)});
    const std::string text = written(polyline);
    // Only the end of the text is compared. The polyline was built by code and has no SEQEND
    // entity, so the write supplies one on the polyline's layer, and the record count below has to
    // include it.
    EXPECT_EQ(text.substr(text.size() - std::string("  0\nSEQEND\n  8\nROADS\n").size()), "  0\nSEQEND\n  8\nROADS\n");
    EXPECT_EQ(polyline.recordCount(), pairCount(text));
}

TEST(kivoPolyline, DeletedPolylineWritesAndCountsNothing)
{
    kivoPolyline polyline;
    // The vertices are not deleted themselves; the flag on the polyline alone must keep them and
    // the SEQEND out of the text and the count.
    addVertices(polyline, {kivoVec3(1, 0, 0), kivoVec3(2, 0, 0)});
    polyline.entityFlags |= kivoEntity::DELETED;
    bool ok = false;
    EXPECT_EQ(written(polyline, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(polyline.recordCount(), 0);
}

// ---- copies, layers, traversal

TEST(kivoPolyline, ClonesVerticesWithoutTheDeletedOnes)
{
    for (bool useArena : {false, true}) {
        Fixture file("entities_polyface.dxf", useArena);
        ASSERT_TRUE(file.ok);
        kivoPolyline* mesh = file.polyline(0);
        // One vertex of either list is deleted, so each list of five must arrive in the copy with
        // four.
        mesh->coordVertices[4]->entityFlags |= kivoEntity::DELETED;
        mesh->faceRecords[0]->entityFlags |= kivoEntity::DELETED;
        kivoDrawing target(useArena);
        kivoEntity* copy = mesh->clone(&target);
        ASSERT_NE(copy, nullptr);
        kivoPolyline* polyline = static_cast<kivoPolyline*>(copy);
        EXPECT_EQ(polyline->numCoordVertices, 4);
        EXPECT_EQ(polyline->numFaceRecords, 4);
        EXPECT_NE(polyline->seqend, nullptr);
        EXPECT_NE(polyline->seqend, mesh->seqend);
        // With face record 0 left out, the later ones move down by one, so the copy's record 1
        // comes from the source's record 2 and must be a separate object.
        EXPECT_NE(polyline->faceRecords[1], mesh->faceRecords[2]);
        // Face indices are copied as they are, not renumbered or checked: 9 stays 9 although the
        // mesh has only five coordinate vertices.
        EXPECT_EQ(polyline->faceRecords[1]->indices[2], 9);
        EXPECT_EQ(polyline->layer, target.findLayer("MESH"));
        // The source skips its deleted vertices when writing and counts only the rest, so both
        // texts agree although the source still holds more.
        EXPECT_EQ(written(*polyline), written(*mesh));
        destroyEntity(copy, target.arena());
    }
}

TEST(kivoPolyline, SetLayerMovesTheVerticesButNotTheSeqend)
{
    Fixture file("entities_mesh_3x4.dxf");
    ASSERT_TRUE(file.ok);
    kivoPolyline* mesh = file.polyline(0);
    kivoLayer* layer = file.drawing.addLayer("OTHER", 2, 0);
    mesh->setLayer(layer);
    EXPECT_EQ(mesh->layer, layer);
    EXPECT_EQ(mesh->frameVertices[0]->layer, layer);
    EXPECT_EQ(mesh->coordVertices[11]->layer, layer);
    // The SEQEND keeps its own layer, so it is written with the layer it was read with even after
    // the polyline has moved.
    EXPECT_NE(mesh->seqend->layer, layer);
}

TEST(kivoPolyline, TraversalVisitsTheVerticesOnlyWhenAsked)
{
    Fixture file("entities_polyface.dxf");
    ASSERT_TRUE(file.ok);
    kivoPolyline* mesh = file.polyline(0);
    {
        // The first argument decides whether vertices are visited; with false the polyline itself
        // is the only visit.
        kivoTraversalState state(false, false);
        Recorder recorder;
        EXPECT_TRUE(mesh->traverse(state, Recorder::callback, &recorder));
        ASSERT_EQ(recorder.visits.size(), 1u);
    }
    {
        // the polyline's own answer does not stop the walk
        kivoTraversalState state(true, false);
        Recorder recorder;
        recorder.refuse.push_back(mesh);
        EXPECT_TRUE(mesh->traverse(state, Recorder::callback, &recorder));
        // Eleven visits are the polyline, five coordinate vertices (1 to 5) and five face records
        // (6 to 10).
        ASSERT_EQ(recorder.visits.size(), 11u);
        EXPECT_EQ(recorder.visits[1].entity, mesh->coordVertices[0]);
        EXPECT_EQ(recorder.visits[6].entity, mesh->faceRecords[0]);
    }
    {
        kivoTraversalState state(true, false);
        Recorder recorder;
        // Unlike the polyline's, a vertex's refusal ends the walk and makes traverse return false.
        // The three visits are the polyline, vertex 0 and the refusing vertex 1.
        recorder.refuse.push_back(mesh->coordVertices[1]);
        EXPECT_FALSE(mesh->traverse(state, Recorder::callback, &recorder));
        EXPECT_EQ(recorder.visits.size(), 3u);
    }
    {
        kivoTraversalState state(true, false);
        Recorder recorder;
        mesh->entityFlags |= kivoEntity::DELETED;
        // A deleted polyline is passed over without a callback, but the result stays true, so a
        // caller does not take it for a stop.
        EXPECT_TRUE(mesh->traverse(state, Recorder::callback, &recorder));
        EXPECT_EQ(recorder.visits.size(), 0u);
    }
}

// ---- geometry

TEST(kivoPolyline, PolylinesAreLineStripsClosedByTheFirstVertex)
{
    // Bit 1 repeats the first vertex at the end: four vertices give five points. A single vertex
    // gives nothing even when closed, as it makes no line. Flags 24 hold both 8 and 16 and still
    // come out as an open strip of three, so bit 8 decides over the mesh bit.
    const struct {
        int flags;
        int count;
        int points;
        int kind;
    } cases[] = {
        {1, 4, 5, kivoEntity::GEOMETRY_LINE_STRIP},      {0, 4, 4, kivoEntity::GEOMETRY_LINE_STRIP},
        {8 + 1, 3, 4, kivoEntity::GEOMETRY_LINE_STRIP},  {8 + 16, 3, 3, kivoEntity::GEOMETRY_LINE_STRIP},
        {1, 1, 0, kivoEntity::GEOMETRY_NONE},            {0, 0, 0, kivoEntity::GEOMETRY_NONE},
        {128, 2, 2, kivoEntity::GEOMETRY_LINE_STRIP},
    };
    for (const auto& c : cases) {
        kivoPolyline polyline;
        polyline.flags = static_cast<int16_t>(c.flags);
        polyline.thickness = 0.5f;
        addVertices(polyline, {kivoVec3(0, 0, 1), kivoVec3(1, 0, 1), kivoVec3(1, 1, 1), kivoVec3(0, 1, 1)});
        // The array holds four vertices; lowering the count lets the outline see only the first
        // ones. It must be raised again before the polyline goes out of scope, or the remaining
        // vertices would be leaked.
        polyline.numCoordVertices = c.count;
        Outline outline(polyline);
        polyline.numCoordVertices = 4; // all four are destroyed
        EXPECT_EQ(outline.kind, c.kind) << c.flags << " " << c.count;
        ASSERT_EQ(outline.vertices.count(), c.points) << c.flags << " " << c.count;
        if (c.points > c.count) {
            EXPECT_EQ(outline.vertices[c.points - 1], kivoVec3(0, 0, 1));
        }
        EXPECT_EQ(outline.thickness, 0.5f);
        EXPECT_EQ(outline.messages, "");
    }
}

TEST(kivoPolyline, MeshGridsFollowTheClosingBits)
{
    // A 3 by 4 grid has (3 - 1) * (4 - 1) = 6 quads. Bit 1 joins the last row to the first, giving
    // 3 * 3 = 9; bit 32 joins the last column to the first, giving 2 * 4 = 8; both give 3 * 4 =
    // 12.
    const struct {
        int flags;
        int quads;
    } cases[] = {{16, 6}, {16 + 1, 9}, {16 + 32, 8}, {16 + 1 + 32, 12}};
    for (const auto& c : cases) {
        Fixture file("entities_mesh_3x4.dxf");
        ASSERT_TRUE(file.ok);
        kivoPolyline* mesh = file.polyline(0);
        mesh->flags = static_cast<int16_t>(c.flags);
        Outline outline(*mesh);
        EXPECT_EQ(outline.kind, kivoEntity::GEOMETRY_FACES);
        EXPECT_EQ(outline.vertices.count(), 12); // the frame vertex is not used
        std::vector<std::vector<int>> faces = outline.faces();
        ASSERT_EQ(static_cast<int>(faces.size()), c.quads) << c.flags;
        // A quad goes around its cell: two neighbours in one row, then the two below them in
        // reverse, so the first is 0, 1, 5, 4 with four vertices to a row.
        EXPECT_EQ(faces[0], (std::vector<int>{0, 1, 5, 4}));
        if (c.flags & 1) {
            // The closing row of quads comes last and is four quads long when the columns wrap,
            // otherwise three. Its first quad joins 8 and 9 of row 2 to 1 and 0 of row 0.
            EXPECT_EQ(faces[faces.size() - ((c.flags & 32) ? 4 : 3)], (std::vector<int>{8, 9, 1, 0}));
        }
        if (c.flags & 32) {
            // The wrapping quad stands at the end of its own row, so it is the fourth face: column
            // 3 joined back to column 0.
            EXPECT_EQ(faces[3], (std::vector<int>{3, 0, 4, 7}));
        }
    }
}

TEST(kivoPolyline, MeshSizesAreFittedToTheVerticesHeld)
{
    // Twelve vertices for a stated 4 by 4 make three full rows, giving 2 * 3 = 6 quads. Smooth
    // counts are used only with a surface type in 75, and a 2 by 3 smooth grid fits six vertices
    // alone although 5 by 5 is stated for the control grid. Negative counts are refused even where
    // the product matches, as -2 * -3 = 6 does.
    const struct {
        const char* name;
        std::string groups;
        int rows, columns;
        int quads;
        std::string messages;
    } cases[] = {
        {"one row short", "70\n16\n71\n4\n72\n4\n", 3, 4, 6, ""},
        {"control and smooth grids", "70\n16\n71\n2\n72\n2\n73\n2\n74\n2\n75\n6\n", 4, 2, 2, ""},
        {"smooth counts without a surface type", "70\n16\n71\n3\n72\n2\n73\n5\n74\n5\n", 3, 2, 2, ""},
        {"smooth grid alone", "70\n16\n71\n5\n72\n5\n73\n2\n74\n3\n75\n5\n", 2, 3, 2, ""},
        {"too few vertices", "70\n16\n71\n3\n72\n3\n", 7, 1, 0,
         "vertices and faces do no add up: 3 * 3 + 0 * 0 != 7.\npolyline: 16 0\n"},
        {"negative counts", "70\n16\n71\n-2\n72\n-3\n", 6, 1, 0,
         "vertices and faces do no add up: -2 * -3 + 0 * 0 != 6.\npolyline: 16 0\n"},
        {"negative smooth counts", "70\n16\n71\n0\n72\n3\n73\n-2\n74\n-2\n75\n8\n", 2, 2, 0,
         "vertices and faces do no add up: 0 * 3 + -2 * -2 != 4.\npolyline: 16 8\n"},
        {"counts past 32 bits", "70\n17\n71\n32767\n72\n32767\n73\n32767\n74\n32767\n75\n6\n", 2, 1, 0,
         "vertices and faces do no add up: 32767 * 32767 + 32767 * 32767 != 2.\npolyline: 17 6\n"},
    };
    for (const auto& c : cases) {
        kivoDrawing drawing;
        EntityList entities(drawing);
        // Only the number of vertices matters to the fitting; rows and columns here just produce
        // that many, whatever the stated counts say.
        ASSERT_TRUE(entities.read(polylineText(c.groups, grid(c.rows, c.columns)))) << c.name;
        Outline outline(*entities[0]);
        EXPECT_EQ(outline.messages, c.messages) << c.name;
        EXPECT_EQ(static_cast<int>(outline.faces().size()), c.quads) << c.name;
        EXPECT_EQ(outline.kind, c.quads ? kivoEntity::GEOMETRY_FACES : kivoEntity::GEOMETRY_NONE) << c.name;
        if (c.quads == 0) {
            EXPECT_EQ(outline.vertices.count(), 0) << c.name;
        }
        // No index may reach past the vertices handed out; the -1 that ends a face passes this
        // test too.
        for (int i = 0; i < outline.indices.count(); ++i) {
            EXPECT_LT(outline.indices[i], outline.vertices.count()) << c.name;
        }
    }
}

TEST(kivoPolyline, SmoothGridComesAfterTheControlGridAtOffsetZero)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    // Both grids are 2 by 2, so the eight vertices are split four and four and only the offsets
    // tell the quads apart: the one over vertices 4 to 7 is handed out first, the one over 0 to 3
    // second.
    ASSERT_TRUE(entities.read(polylineText("70\n16\n71\n2\n72\n2\n73\n2\n74\n2\n75\n6\n", grid(4, 2))));
    Outline outline(*entities[0]);
    EXPECT_EQ(outline.faces(), (std::vector<std::vector<int>>{{4, 5, 7, 6}, {0, 1, 3, 2}}));
}

TEST(kivoPolyline, PolyfaceFacesIndexTheCoordinateVertices)
{
    for (bool useArena : {false, true}) {
        Fixture file("entities_polyface.dxf", useArena);
        ASSERT_TRUE(file.ok);
        kivoPolyline* mesh = file.polyline(0);
        mesh->faceRecords[3]->entityFlags |= kivoEntity::DELETED;
        Outline outline(*mesh);
        EXPECT_EQ(outline.kind, kivoEntity::GEOMETRY_FACES);
        EXPECT_EQ(outline.messages, "");
        // All five coordinate vertices are handed out even though the faces below use fewer, so a
        // face index needs no remapping beyond going from 1-based to 0-based.
        ASSERT_EQ(outline.vertices.count(), 5);
        EXPECT_EQ(outline.vertices[4], kivoVec3(5, 5, 5));
        // the face with two indices, the one naming vertex 9, the deleted square
        // and the one naming vertex 32768 are left out
        EXPECT_EQ(outline.faces(), (std::vector<std::vector<int>>{{0, 1, 2}}));

        // The complement is computed as int and cast back to the width of the flags; only the
        // DELETED bit is cleared.
        mesh->faceRecords[3]->entityFlags &= static_cast<uint16_t>(~kivoEntity::DELETED);
        // An Outline is a snapshot taken when it is constructed, so the changed flag needs a new
        // one. The square then follows the triangle, in the order of the face records.
        Outline withSquare(*mesh);
        EXPECT_EQ(withSquare.faces(), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 1, 2, 3}}));
    }
}

TEST(kivoPolyline, PolyfaceWithoutAUsableFaceHasNoGeometry)
{
    Fixture file("entities_polyface.dxf");
    ASSERT_TRUE(file.ok);
    kivoPolyline* mesh = file.polyline(0);
    // Records 0 and 3 are the only ones that gave faces in the test above. With both deleted, the
    // vertices must be withheld as well, not handed out without faces.
    mesh->faceRecords[0]->entityFlags |= kivoEntity::DELETED;
    mesh->faceRecords[3]->entityFlags |= kivoEntity::DELETED;
    Outline outline(*mesh);
    EXPECT_EQ(outline.kind, kivoEntity::GEOMETRY_NONE);
    EXPECT_EQ(outline.vertices.count(), 0);
    EXPECT_EQ(outline.indices.count(), 0);

    // no face records at all
    kivoPolyline empty;
    // The polyface bit is set by hand on a polyline that has three vertices but no face records;
    // it must not fall back to a line strip.
    empty.flags = 64;
    addVertices(empty, {kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), kivoVec3(1, 1, 0)});
    Outline none(empty);
    EXPECT_EQ(none.kind, kivoEntity::GEOMETRY_NONE);
    EXPECT_EQ(none.vertices.count(), 0);
}

TEST(kivoPolyline, EveryTruncationOfAPolylineFailsCleanly)
{
    // The groups after 0/POLYLINE, cut at every length: the input ends in the
    // polyline, a vertex, a face record or the SEQEND (which needs a following
    // group 0 to end). The sanitizer build sees any vertex leaked or destroyed twice.
    const std::string body = "66\n1\n8\nP\n70\n64\n71\n3\n72\n1\n"
                             "0\nVERTEX\n10\n0\n20\n0\n70\n192\n0\nVERTEX\n10\n1\n20\n0\n70\n192\n"
                             "0\nVERTEX\n10\n1\n20\n1\n70\n192\n"
                             "0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n-3\n0\nSEQEND\n8\nP\n";
    for (bool useArena : {false, true}) {
        // The limit is inclusive, so the uncut body is tried too and must also fail, because no
        // group 0 follows its SEQEND.
        for (size_t length = 0; length <= body.size(); ++length) {
            kivoDrawing drawing(useArena);
            kivoEntity* entity = createEntity("POLYLINE", drawing.arena());
            ASSERT_NE(entity, nullptr);
            {
                TextReader input(body.substr(0, length), drawing);
                // Captured only to keep the test output quiet; the messages differ with the place
                // of the cut and are dropped.
                testing::internal::CaptureStderr();
                EXPECT_FALSE(entity->read(input.reader)) << length;
                testing::internal::GetCapturedStderr();
            }
            // The cut may come after several complete vertices, and those must be given up as
            // well, not kept as a shorter polyline.
            EXPECT_EQ(static_cast<kivoPolyline*>(entity)->numCoordVertices, 0) << length;
            destroyEntity(entity, drawing.arena());
        }
    }
}
