// The entity base: the factory's names, the common groups as read, kept and
// written back in their order, the layer-name rules, readEntities' messages,
// and the copy helpers with and without an arena.
#include <gtest/gtest.h>

#include <string>

#include "entities/kivoEntityTestSupport.h"
#include "model/kivoEntityFactory.h"
#include "model/kivoLayer.h"

using namespace entitytest;

namespace {

// Most tests read DXF text into a drawing through EntityList or readEntities and then inspect
// flags, layers, stored records and the text that written() gives back; others build a single
// entity by hand to see how it behaves outside a read. The drawing is declared before the
// EntityList, so the list's destructor can still ask it for its arena. Whatever createEntity,
// clone, a read or a copy helper produces goes back through destroyEntity with the arena it came
// from, or nullptr. Error messages are compared word for word from captured stderr.
struct FactoryCase {
    const char* name;
    int classId;
};

// Shared by the factory test and the clone test without a target, so a name added here is covered
// by both.
const FactoryCase factoryCases[] = {
    {"3DFACE", KIVO_3DFACE_ID},
    {"VERTEX", KIVO_VERTEX_ID},
    {"POLYLINE", KIVO_POLYLINE_ID},
    {"LINE", KIVO_LINE_ID},
    {"TEXT", KIVO_TEXT_ID},
    {"INSERT", KIVO_INSERT_ID},
    {"BLOCK", KIVO_BLOCK_ID},
    {"SOLID", KIVO_SOLID_ID},
    {"TRACE", KIVO_TRACE_ID},
    {"POINT", KIVO_POINT_ID},
    {"CIRCLE", KIVO_CIRCLE_ID},
    {"LWPOLYLINE", KIVO_LWPOLYLINE_ID},
    {"SPLINE", KIVO_SPLINE_ID},
    {"ELLIPSE", KIVO_ELLIPSE_ID},
    {"ARC", KIVO_ARC_ID},
    {"XLINE", KIVO_XLINE_ID},
    {"RAY", KIVO_RAY_ID},
    {"DIMENSION", KIVO_DIMENSION_ID},
    {"ARC_DIMENSION", KIVO_ARC_DIMENSION_ID},
    {"ACAD_TABLE", KIVO_ACAD_TABLE_ID},
    {"ATTRIB", KIVO_ATTRIB_ID},
    {"MTEXT", KIVO_MTEXT_ID},
    {"LEADER", KIVO_LEADER_ID},
    {"MESH", KIVO_MESH_ID},
    {"HATCH", KIVO_HATCH_ID},
    {"LARGE_RADIAL_DIMENSION", KIVO_LARGE_RADIAL_DIMENSION_ID},
    {"HELIX", KIVO_HELIX_ID},
    {"ATTDEF", KIVO_ATTDEF_ID},
    {"MLINE", KIVO_MLINE_ID},
    {"MULTILEADER", KIVO_MULTILEADER_ID},
    // everything else, including other letter cases, is kept verbatim
    {"Line", KIVO_UNKNOWN_ENTITY_ID},
    {"line", KIVO_UNKNOWN_ENTITY_ID},
    {"ENDBLK", KIVO_UNKNOWN_ENTITY_ID},
    {"SEQEND", KIVO_UNKNOWN_ENTITY_ID},
    {"IMAGE", KIVO_UNKNOWN_ENTITY_ID},
    {"Mtext", KIVO_UNKNOWN_ENTITY_ID},
    {"", KIVO_UNKNOWN_ENTITY_ID},
};

TEST(EntityFactory, MakesTheClassOfEachNameExactlyWithAndWithoutArena)
{
    for (bool useArena : {false, true}) {
        kivoDrawing drawing(useArena);
        for (const FactoryCase& c : factoryCases) {
            kivoEntity* entity = createEntity(c.name, drawing.arena());
            ASSERT_NE(entity, nullptr) << c.name;
            // classId must be the exact class, while isKindOf below also has to accept its base
            // classes.
            EXPECT_EQ(entity->classId(), c.classId) << c.name;
            EXPECT_TRUE(entity->isKindOf(KIVO_ENTITY_ID)) << c.name;
            EXPECT_TRUE(entity->isKindOf(KIVO_RECORD_HOLDER_ID)) << c.name;
            EXPECT_TRUE(entity->isKindOf(KIVO_BASE_ID)) << c.name;
            // Holds for unknown names too, the empty one included, which is what lets such
            // entities be written back under their own name.
            EXPECT_STREQ(entity->entityName(), c.name);
            EXPECT_EQ(entity->layer, defaultLayer());
            // 256 is DXF's colour by layer. It is there from the start without COLOR_SET, which
            // marks that a group 62 was read.
            EXPECT_EQ(entity->colorNumber, 256);
            EXPECT_EQ(entity->entityFlags, 0);
            destroyEntity(entity, drawing.arena());
        }
    }
}

TEST(EntityFactory, UnknownEntityKeepsItsOwnCopyOfTheName)
{
    // An array rather than a pointer to a literal, so that it can be changed afterwards. An entity
    // that kept only the pointer would then answer XMAGE.
    char name[] = "IMAGE";
    kivoEntity* entity = createEntity(name, nullptr);
    name[0] = 'X';
    EXPECT_STREQ(entity->entityName(), "IMAGE");
    // Unknown entities do not come from the class that holds extrusion and thickness.
    EXPECT_FALSE(entity->isKindOf(KIVO_EXTRUSION_ENTITY_ID));
    destroyEntity(entity, nullptr);
}

TEST(EntityBase, WritesTheCommonGroupsBackAsTheyWereRead)
{
    // an R2000 entity: handle, two reactors, an extension dictionary, the
    // owner outside any group, model space, then two subclasses with data
    // between their markers
    const std::string text = dxf({"  0", "ATTRIB", "  5", "1A", "102", "{ACAD_REACTORS", "330", "1F", "330", "2F",
                                  "102", "}", "102", "{ACAD_XDICTIONARY", "360", "3E", "102", "}", "330", "1B",
                                  "100", "AcDbEntity", " 67", "     0", "  8", "WALLS", " 62", "     5", "  6",
                                  "DASHED", "370", "25", "100", "AcDbText", " 10", "1.5", "  1", "  two blanks",
                                  "100", "AcDbAttribute", "  2", "TAG"});
    kivoDrawing drawing;
    EntityList entities(drawing);
    ASSERT_TRUE(entities.read(text));
    ASSERT_EQ(entities.count(), 1);
    kivoEntity* entity = entities[0];
    // Each flag traces back to a pair: 5 to the handle, the two 102 groups to reactors and
    // dictionary, 67 with 0 to model space, 62 to the colour, 6 to the linetype, and AcDbEntity to
    // the marker.
    EXPECT_EQ(entity->entityFlags, kivoEntity::COLOR_SET | kivoEntity::SUBCLASS_MARKER | kivoEntity::HAS_HANDLE |
                                       kivoEntity::HAS_REACTORS | kivoEntity::HAS_XDICTIONARY |
                                       kivoEntity::MODEL_SPACE | kivoEntity::HAS_LINETYPE);
    EXPECT_EQ(written(*entity), text);
    EXPECT_EQ(entity->recordCount(), pairCount(text));
    // 21 pairs in the text, so 16 are stored; the other five live in members and flags.
    EXPECT_EQ(entity->storedCount, pairCount(text) - 5); // all but 0, 100/AcDbEntity, 67, 8, 62

    kivoValue value;
    // The index counts from 0 over all stored 330 records, inside and outside the 102 groups: 1F,
    // 2F, then 1B.
    ASSERT_TRUE(entity->findRecord(330, value, 2));
    EXPECT_STREQ(value.stringValue, "1B");
    ASSERT_TRUE(entity->findRecord(8, value, 0));
    EXPECT_STREQ(value.stringValue, "WALLS");
    ASSERT_TRUE(entity->findRecord(62, value, 0));
    EXPECT_EQ(value.int16Value, 5);
    // AcDbText is index 0 among the stored markers, so index 1 is AcDbAttribute.
    ASSERT_TRUE(entity->findRecord(100, value, 1));
    EXPECT_STREQ(value.stringValue, "AcDbAttribute"); // "AcDbEntity" is not stored
}

TEST(EntityBase, KeepsTheSpaceAsRead)
{
    const struct {
        const char* value;
        uint16_t flag;
        const char* written;
    } cases[] = {{"0", kivoEntity::MODEL_SPACE, "     0"},
                 {"1", kivoEntity::PAPER_SPACE, "     1"},
                 {"2", 0, "     2"}};
    for (const auto& c : cases) {
        kivoDrawing drawing;
        EntityList entities(drawing);
        ASSERT_TRUE(entities.read(dxf({"0", "POINT", "67", c.value, "8", "A"})));
        EXPECT_EQ(entities[0]->entityFlags & (kivoEntity::MODEL_SPACE | kivoEntity::PAPER_SPACE), c.flag) << c.value;
        EXPECT_NE(written(*entities[0]).find(std::string(" 67\n") + c.written + "\n"), std::string::npos)
            << c.value;
    }
}

TEST(EntityBase, ReadWithoutADrawingKeepsNoLayerAndSaysSo)
{
    const std::string text = dxf({"0", "LINE", "8", "WALLS", "10", "1", "0", "CIRCLE", "40", "2", "0", "EOF"});
    std::string bytes = text;
    FILE* stream = fmemopen(&bytes[0], bytes.size(), "rb");
    // Opened by hand, since TextReader would attach a drawing. The stream works directly on the
    // bytes string, which must stay unchanged until the stream is closed.
    kivoReader reader;
    ASSERT_TRUE(reader.openStream(stream));
    kivoList<kivoEntity*> list;
    testing::internal::CaptureStderr();
    // The read stops at the LINE: the CIRCLE after it is not reached, and the failed entity does
    // not enter the list. The cause is reported first, then the entity.
    EXPECT_FALSE(readEntities(reader, list, "EOF"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot keep the layer of an entity read without a drawing: WALLS\nerror reading entity: LINE.\n");
    EXPECT_EQ(list.count(), 0);
    std::fclose(stream);

    // without a group 8 there is no layer to lose
    bytes = dxf({"0", "CIRCLE", "40", "2", "0", "EOF"});
    stream = fmemopen(&bytes[0], bytes.size(), "rb");
    ASSERT_TRUE(reader.openStream(stream));
    EXPECT_TRUE(readEntities(reader, list, "EOF"));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list[0]->layer, defaultLayer());
    // No EntityList owns this list, so the entity is released by hand, without an arena.
    destroyEntity(list[0], nullptr);
    std::fclose(stream);
}

TEST(EntityBase, CloneWithoutATargetDrawingGivesNull)
{
    kivoDrawing drawing;
    for (const FactoryCase& c : factoryCases) {
        kivoEntity* entity = createEntity(c.name, nullptr);
        // Checked for each class in the table, and null must come back.
        EXPECT_EQ(entity->clone(nullptr), nullptr) << c.name;
        destroyEntity(entity, nullptr);
    }
}

TEST(EntityBase, WritesOnlyTheLayerForAPlainEntity)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    // 62/256 is read (and flagged) but never written
    ASSERT_TRUE(entities.read(dxf({"0", "ATTRIB", "62", "256"})));
    EXPECT_EQ(entities[0]->entityFlags, kivoEntity::COLOR_SET);
    // No AcDbEntity was read, so none is written. Group 8 appears although it was not in the
    // input, with the name of the default layer.
    EXPECT_EQ(written(*entities[0]), dxf({"  0", "ATTRIB", "  8", "0"}));
    EXPECT_EQ(entities[0]->recordCount(), 2);
}

TEST(EntityBase, ResolvesTheLayerNameAtTheEndOfTheRead)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    // Longer than the 1023 characters kept, so the cut is exercised.
    std::string longName(1500, 'L');
    ASSERT_TRUE(entities.read(dxf({"0", "MTEXT", "0", "MTEXT", "8", "0", "0", "MTEXT", "8", "FIRST", "8", "LAST",
                                   "0", "MTEXT", "8", longName.c_str(), "0", "MTEXT", "8", "walls", "0", "MTEXT",
                                   "8", "WALLS"})));
    ASSERT_EQ(entities.count(), 6);
    // no group 8: the shared default layer, distinct from a drawing's "0"
    EXPECT_EQ(entities[0]->layer, defaultLayer());
    // The shared default layer has number 0; the layers of a drawing count from 1, so the "0" that
    // was read becomes number 1.
    EXPECT_EQ(entities[0]->layer->layerNumber, 0);
    EXPECT_NE(entities[1]->layer, defaultLayer());
    EXPECT_STREQ(entities[1]->layerName(), "0");
    EXPECT_EQ(entities[1]->layer->layerNumber, 1);
    EXPECT_EQ(entities[1]->layer->colorNumber, 7);
    // the last group 8 wins
    EXPECT_STREQ(entities[2]->layerName(), "LAST");
    // The name is looked up only when the entity is complete. Making a layer at each group 8 would
    // leave an unused FIRST in the drawing.
    EXPECT_EQ(drawing.findLayer("FIRST"), nullptr);
    // cut to 1023 characters
    EXPECT_EQ(std::string(entities[3]->layerName()), longName.substr(0, 1023));
    // letter case matters
    EXPECT_NE(entities[4]->layer, entities[5]->layer);
    // The layers are 0, LAST, the shortened name, walls and WALLS.
    EXPECT_EQ(drawing.layerCount(), 5);
}

TEST(EntityBase, GroupEightOutsideAReadIsDropped)
{
    kivoUnknownEntity entity("MTEXT", nullptr);
    // The record counts as consumed although there is no read that could resolve the name, so the
    // layer stays as it was.
    EXPECT_TRUE(entity.takeRecord(8, text("ELSEWHERE"), nullptr));
    EXPECT_EQ(entity.layer, defaultLayer());
    // False leaves the marker to the caller. AcDbEntity is taken instead and leaves only a flag
    // behind.
    EXPECT_FALSE(entity.takeRecord(100, text("AcDbText"), nullptr));
    EXPECT_TRUE(entity.takeRecord(100, text("AcDbEntity"), nullptr));
    EXPECT_EQ(entity.entityFlags, kivoEntity::SUBCLASS_MARKER);
}

TEST(EntityBase, BaseDeliversNoGeometry)
{
    kivoUnknownEntity entity("MTEXT", nullptr);
    kivoList<kivoVec3> vertices;
    kivoList<int> indices;
    vertices.append(kivoVec3(1, 2, 3));
    indices.append(4);
    // All four outputs start with values other than the expected ones, so each must really be set
    // by the call.
    kivoVec3 extrusion(5, 5, 5);
    float thickness = 9;
    EXPECT_EQ(entity.collectGeometry(vertices, indices, extrusion, thickness), kivoEntity::GEOMETRY_NONE);
    EXPECT_EQ(vertices.count(), 0);
    EXPECT_EQ(indices.count(), 0);
    EXPECT_EQ(extrusion, kivoVec3(0, 0, 1));
    EXPECT_EQ(thickness, 0);
}

TEST(EntityBase, DeletedEntityIsNotVisitedWrittenOrCounted)
{
    kivoUnknownEntity entity("MTEXT", nullptr);
    kivoTraversalState state(false, true);
    Recorder recorder;
    EXPECT_TRUE(entity.traverse(state, Recorder::callback, &recorder));
    EXPECT_EQ(recorder.visits.size(), 1u);
    entity.entityFlags |= kivoEntity::DELETED;
    // Passing over a deleted entity gives the same true as a visit; only the number of recorded
    // visits shows that the callback was not called.
    EXPECT_TRUE(entity.traverse(state, Recorder::callback, &recorder));
    EXPECT_EQ(recorder.visits.size(), 1u);
    EXPECT_EQ(written(entity), "");
    EXPECT_EQ(entity.recordCount(), 0);
}

// The messages are the complete stderr text, so an extra or repeated line fails too. entitiesKept
// counts the entities finished before the failure.
struct BadInputCase {
    const char* label;
    std::string input;
    std::string messages;
    int entitiesKept;
};

TEST(ReadEntities, ReportsEachFailureOnceAndKeepsWhatWasRead)
{
    const BadInputCase cases[] = {
        {"bad value", dxf({"0", "MTEXT", "0", "LINE", "62", "red"}),
         "Unable to read record data for groupcode: 62\nerror reading entity: LINE.\n", 1},
        {"name missing", dxf({"0", "MTEXT", "8", "A", "8", "B", "0"}),
         "Unable to read record data for groupcode: 0\n", 1},
        {"value missing", dxf({"0", "MTEXT", "0", "MTEXT", "8"}),
         "Unable to read record data for groupcode: 8\nerror reading entity: MTEXT.\n", 1},
    };
    for (bool useArena : {false, true}) {
        for (const BadInputCase& c : cases) {
            kivoDrawing drawing(useArena);
            EntityList entities(drawing);
            // Not through readAll, which appends 0 and EOF: in the last case group 8 would then
            // take that 0 as its layer name and the value would no longer be missing.
            TextReader input(c.input, drawing);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(readEntities(input.reader, entities.list, "EOF")) << c.label;
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(err, c.messages) << c.label;
            EXPECT_EQ(entities.count(), c.entitiesKept) << c.label;
        }
    }
}

TEST(ReadEntities, ReportsAGroupCodeOtherThanZero)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    // An entity has to begin with group 0. Here the very first code is 8, so nothing is created.
    TextReader input(dxf({"8", "A"}), drawing);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readEntities(input.reader, entities.list, "EOF"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error reading groupcode: 8\n");
}

TEST(ReadEntities, StopsAtTheEndNameAndConsumesIt)
{
    kivoDrawing drawing;
    EntityList entities(drawing);
    // Without the end name, ENDBLK would become an unknown entity, as the factory table shows.
    TextReader input(dxf({"0", "MTEXT", "0", "ENDBLK", "8", "A", "0", "EOF"}), drawing);
    ASSERT_TRUE(readEntities(input.reader, entities.list, "ENDBLK"));
    EXPECT_EQ(entities.count(), 1);
    int code = -1;
    ASSERT_TRUE(input.reader.readGroupCode(code));
    // Only the name was consumed. The records that follow ENDBLK are left in the reader for the
    // caller.
    EXPECT_EQ(code, 8);
}

TEST(EntityCopies, LeaveOutDeletedEntitiesAndMapLayersByName)
{
    for (bool sourceArena : {false, true}) {
        for (bool targetArena : {false, true}) {
            kivoDrawing source(sourceArena);
            EntityList entities(source);
            ASSERT_TRUE(entities.read(dxf({"0", "MTEXT", "8", "WALLS", "62", "3", "1", "one", "0", "ATTRIB", "0",
                                           "MTEXT", "8", "DOORS"})));
            // The middle entity is deleted, so the copies close the gap: source index 2 becomes
            // index 1.
            entities[1]->entityFlags |= kivoEntity::DELETED;

            kivoDrawing target(targetArena);
            // Takes number 1 in the target, so WALLS, number 1 in the source, must become 2. A
            // copy that carried the number or the pointer over would be noticed.
            target.addLayer("FIRST", 1, 0);
            kivoList<kivoEntity*> copies;
            ASSERT_TRUE(copyEntityList(entities.list.items(), entities.count(), &target, copies));
            ASSERT_EQ(copies.count(), 2);
            // Room for exactly the two that are copied, not for all three in the source.
            EXPECT_EQ(copies.capacity(), 2);
            EXPECT_EQ(written(*copies[0]), written(*entities[0]));
            EXPECT_EQ(copies[0]->layer, target.findLayer("WALLS"));
            EXPECT_EQ(copies[0]->layer->layerNumber, 2);
            EXPECT_EQ(copies[0]->entityFlags, entities[0]->entityFlags);
            EXPECT_STREQ(copies[1]->layerName(), "DOORS");

            kivoEntity** array = nullptr;
            int32_t count = -1;
            // The second copy runs into the same target, where WALLS and DOORS now exist.
            ASSERT_TRUE(copyEntityArray(entities.list.items(), entities.count(), &target, array, count));
            ASSERT_NE(array, nullptr);
            EXPECT_EQ(count, 2);
            EXPECT_EQ(written(*array[1]), written(*entities[2]));

            for (int i = 0; i < copies.count(); ++i)
                destroyEntity(copies[i], target.arena());
            for (int i = 0; i < count; ++i)
                destroyEntity(array[i], target.arena());
            // The array is a separate allocation from the same arena and goes last, after the
            // entities it points to.
            kivoFreeArray(array, target.arena());
        }
    }
}

TEST(EntityCopies, EntityOnTheDefaultLayerStaysThere)
{
    kivoUnknownEntity entity("MTEXT", nullptr);
    kivoDrawing target;
    kivoEntity* copy = entity.clone(&target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->layer, defaultLayer());
    // The default layer is shared between drawings, so the target must not gain a layer "0" of its
    // own.
    EXPECT_EQ(target.layerCount(), 0);
    destroyEntity(copy, nullptr);
}

TEST(EntityCopies, NothingToCopyGivesAnEmptyResult)
{
    kivoUnknownEntity deleted("MTEXT", nullptr);
    deleted.entityFlags |= kivoEntity::DELETED;
    kivoEntity* entities[] = {&deleted};
    kivoDrawing target;
    kivoList<kivoEntity*> copies;
    // A leftover entry, like the preset array and count further down: an empty result has to
    // overwrite what was there.
    copies.append(nullptr);
    EXPECT_TRUE(copyEntityList(entities, 1, &target, copies));
    EXPECT_EQ(copies.count(), 0);
    kivoEntity** array = entities;
    int32_t count = 1;
    // Having nothing to copy is a success. The array comes back null rather than as an allocation
    // of length zero, so there is nothing to free.
    EXPECT_TRUE(copyEntityArray(entities, 1, &target, array, count));
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(count, 0);
}

} // namespace
