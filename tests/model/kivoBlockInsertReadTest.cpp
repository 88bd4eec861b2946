// BLOCK and INSERT as read from DXF text and fixture files: registration and
// binding by name, attributes with SEQEND, write orders and round trips,
// copies, the reading-depth bound, failed reads, and whole drawings with
// references read before their blocks, duplicates and cycles.
#include <gtest/gtest.h>

#include <string>

#include "entities/kivoEntityTestSupport.h"
#include "kivoTestSupport.h"
#include "model/kivoBlock.h"
#include "model/kivoBlocksSection.h"
#include "kivoDrawingReading.h"
#include "model/kivoDrawingWriter.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoInsert.h"

using namespace entitytest;

namespace {

// Exercises BLOCK and INSERT at three levels. The first tests feed short pair lists to an entity
// list tied to a drawing, then inspect the entities, the drawing's name lookup and the text
// written back. Later ones read whole drawings and record what a traversal visits, since expansion
// and cutting of references show only there. The last run the converter as a separate process and
// check its exit status and output. Order matters throughout: an INSERT binds to the block
// registered under its name when it is bound, which is either while it is read or when references
// are resolved afterwards.
class BlockRead : public testing::TestWithParam<bool> {
protected:
    // The list is built on the drawing, so the drawing must stay declared before it: members are
    // constructed in declaration order and destroyed in reverse, which lets the list go while its
    // drawing still exists.
    BlockRead() : drawing(GetParam()), entities(drawing) {}
    kivoDrawing drawing;
    EntityList entities;
};

// Runs each test of the fixture twice, passing false and then true to the drawing's constructor,
// so both ways of storing entities must give the same results.
INSTANTIATE_TEST_SUITE_P(Storage, BlockRead, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithArena" : "WithoutArena";
                         });

kivoBlock* asBlock(kivoEntity* entity)
{
    // A wrong class is recorded as a failure but does not stop the cast, so callers check the
    // entity count with ASSERT before they index the list.
    EXPECT_EQ(entity->classId(), KIVO_BLOCK_ID);
    return static_cast<kivoBlock*>(entity);
}

kivoInsert* asInsert(kivoEntity* entity)
{
    EXPECT_EQ(entity->classId(), KIVO_INSERT_ID);
    return static_cast<kivoInsert*>(entity);
}

TEST_P(BlockRead, KeepsEntitiesAndEndBlockAndRegistersTheName)
{
    // The first BLOCK holds one MARK and is closed by an ENDBLK with groups of its own; the second
    // has nothing between its name and its ENDBLK. Only the two BLOCKs land in the outer list.
    ASSERT_TRUE(entities.read(dxf({"0", "BLOCK", "8", "0", "2", "B", "70", "2", "10", "1", "20", "0", "30", "0",
                                   "0", "MARK", "0", "ENDBLK", "5", "1F", "8", "0", "0", "BLOCK", "2", "EMPTY",
                                   "0", "ENDBLK"})));
    ASSERT_EQ(entities.count(), 2);
    kivoBlock* block = asBlock(entities[0]);
    EXPECT_EQ(block->blockFlags, 2);
    EXPECT_EQ(block->basePoint, kivoVec3d(1, 0, 0));
    ASSERT_EQ(block->entities.count(), 1);
    EXPECT_EQ(block->entities.capacity(), 1); // trimmed after the read
    ASSERT_NE(block->endBlock, nullptr);
    EXPECT_STREQ(block->endBlock->entityName(), "ENDBLK");
    EXPECT_EQ(block->endBlock->storedCount, 1);
    // Compares pointers, not characters: the block must hold the drawing's own entry for the name.
    // The later tests rely on this to tell that two entities share a name.
    EXPECT_EQ(block->blockName, drawing.findBlockName("B"));
    EXPECT_EQ(drawing.findBlock("B"), block);
    EXPECT_EQ(block->arena, drawing.arena());

    kivoBlock* empty = asBlock(entities[1]);
    EXPECT_EQ(empty->entities.count(), 0);
    EXPECT_EQ(empty->entities.capacity(), 0); // an empty block costs no list
    EXPECT_EQ(drawing.findBlock("EMPTY"), empty);
}

TEST_P(BlockRead, InsertsBindByNameAtReadOrAfterTheWholeFile)
{
    // The list positions are 0 INSERT LATER, 1 the first BLOCK D, 2 INSERT D, 3 the second BLOCK
    // D, 4 INSERT D, 5 BLOCK LATER and 6 INSERT NOWHERE. The blocks stay in the list beside the
    // INSERTs, so the indexes below depend on this order.
    ASSERT_TRUE(entities.read(dxf({"0", "INSERT", "2", "LATER",   // before its block
                                   "0", "BLOCK", "2", "D", "0", "ENDBLK",
                                   "0", "INSERT", "2", "D",        // the first D
                                   "0", "BLOCK", "2", "D", "0", "ENDBLK",
                                   "0", "INSERT", "2", "D",        // the second D
                                   "0", "BLOCK", "2", "LATER", "0", "ENDBLK",
                                   "0", "INSERT", "2", "NOWHERE"})));
    ASSERT_EQ(entities.count(), 7);
    kivoInsert* later = asInsert(entities[0]);
    kivoInsert* first = asInsert(entities[2]);
    kivoInsert* second = asInsert(entities[4]);
    kivoInsert* nowhere = asInsert(entities[6]);
    // Reading alone does not go back to earlier INSERTs: although LATER has been read by now, its
    // INSERT stays unbound until references are resolved.
    EXPECT_EQ(later->block, nullptr);
    EXPECT_EQ(first->block, entities[1]);
    EXPECT_EQ(second->block, entities[3]);
    EXPECT_EQ(nowhere->block, nullptr);
    // a placeholder: the name is known, the block is not
    EXPECT_EQ(nowhere->blockName, drawing.findBlockName("NOWHERE"));
    EXPECT_EQ(drawing.findBlock("NOWHERE"), nullptr);
    // The INSERT met the name first and the BLOCK came later, yet both hold the same name entry.
    // That shared entry is what allows the late binding.
    EXPECT_EQ(later->blockName, asBlock(entities[5])->blockName);

    testing::internal::CaptureStderr();
    // Resolving starts only when the whole list has been read. The exact match on the captured
    // text also proves that LATER and both INSERTs of D cause no message.
    for (int i = 0; i < entities.count(); ++i)
        entities[i]->resolveReferences(&drawing);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BLOCK NOWHERE not found!\n");
    EXPECT_EQ(later->block, entities[5]);
    EXPECT_EQ(first->block, entities[1]); // bound ones stay bound
    // A second block of the same name replaces the first in the lookup, while INSERTs bound
    // earlier keep the block they have.
    EXPECT_EQ(drawing.findBlock("D"), entities[3]);
}

TEST_P(BlockRead, KeepsAttributesUpToSeqendAndWritesThemBack)
{
    // Group 66 with value 1 announces attributes, so the entities up to SEQEND belong to the
    // INSERT. The MARK after it must end up in the outer list, which makes the count there 2 and
    // not 1.
    const std::string input = dxf({"0", "INSERT", "8", "0", "66", "1", "2", "TAG", "10", "1", "20", "2", "30",
                                   "3", "0", "ATTRIB", "8", "0", "1", "one", "0", "ATTRIB", "8", "0", "1", "two",
                                   "0", "SEQEND", "8", "0", "5", "2A", "0", "MARK"});
    ASSERT_TRUE(entities.read(input));
    ASSERT_EQ(entities.count(), 2);
    kivoInsert* insert = asInsert(entities[0]);
    ASSERT_EQ(insert->attributeCount, 2);
    EXPECT_EQ(insert->attributes[0]->classId(), KIVO_ATTRIB_ID);
    EXPECT_STREQ(insert->attributes[1]->entityName(), "ATTRIB");
    ASSERT_NE(insert->seqEnd, nullptr);
    EXPECT_EQ(insert->arena, drawing.arena());
    EXPECT_STREQ(entities[1]->entityName(), "MARK");

    // The written form differs from the input only in layout: group codes are padded to three
    // columns, the integer to six, and whole-number coordinates get a decimal part.
    const std::string expected =
        dxf({"  0", "INSERT", "  8", "0", " 66", "     1", "  2", "TAG", " 10", "1.0", " 20", "2.0", " 30", "3.0",
             "  0", "ATTRIB", "  8", "0", "  1", "one", "  0", "ATTRIB", "  8", "0", "  1", "two", "  0", "SEQEND",
             "  8", "0", "  5", "2A"});
    bool ok = false;
    EXPECT_EQ(written(*insert, &ok), expected);
    EXPECT_TRUE(ok);
    // The record count covers what the INSERT owns as well as its own groups: 7 pairs for the
    // INSERT, 3 for each of the two ATTRIBs and 3 for the SEQEND, 16 in all.
    EXPECT_EQ(insert->recordCount(), pairCount(expected));
}

TEST_P(BlockRead, InsertWithAttributesFlagButNoneStillWritesItsSeqend)
{
    ASSERT_TRUE(entities.read(dxf({"0", "INSERT", "66", "1", "2", "TAG", "0", "SEQEND", "0", "MARK"})));
    ASSERT_EQ(entities.count(), 2);
    kivoInsert* insert = asInsert(entities[0]);
    EXPECT_EQ(insert->attributeCount, 0);
    EXPECT_EQ(insert->attributes, nullptr);
    // without the SEQEND a reader would take what follows as attributes
    std::string text = written(*insert);
    // Compares just the tail of the text. The SEQEND was read without a layer, yet it is written
    // with layer 0.
    EXPECT_EQ(text.substr(text.size() - std::string("  0\nSEQEND\n  8\n0\n").size()), "  0\nSEQEND\n  8\n0\n");
    EXPECT_EQ(insert->recordCount(), pairCount(text));

    // Reads the written text into a second drawing with a MARK appended. A count of 2 shows that
    // the MARK was kept as an entity of its own and not taken into the INSERT.
    kivoDrawing again(GetParam());
    EntityList reread(again);
    ASSERT_TRUE(reread.read(text + "  0\nMARK\n"));
    EXPECT_EQ(reread.count(), 2);
}

TEST_P(BlockRead, WritesInsertGroupsInTheirOrder)
{
    // a mirrored INSERT with extended data: the extrusion stays in the
    // INSERT's own groups, the extended data comes last
    ASSERT_TRUE(entities.read(dxf({"0", "INSERT", "5", "3C", "8", "WALLS", "62", "3", "2", "B", "10", "1", "20",
                                   "2", "30", "3", "210", "0", "220", "0", "230", "-1", "41", "2", "42", "3",
                                   "43", "4", "50", "45", "70", "3", "71", "2", "44", "10", "45", "5", "1001",
                                   "KIVO_APP", "1000", "kept"})));
    kivoInsert* insert = asInsert(entities[0]);
    EXPECT_EQ(written(*insert),
              dxf({"  0", "INSERT", "  5", "3C", "  8", "WALLS", " 62", "     3", "  2", "B", " 10", "1.0", " 20",
                   "2.0", " 30", "3.0", " 41", "2.0", " 42", "3.0", " 43", "4.0", " 50", "45.0", " 70", "     3",
                   " 71", "     2", " 44", "10.0", " 45", "5.0", "210", "0.0", "220", "0.0", "230", "-1.0",
                   "1001", "KIVO_APP", "1000", "kept"}));
    EXPECT_EQ(insert->recordCount(), pairCount(written(*insert)));
    // The value has a separate member for each kind of data, and the group code decides which one
    // is filled: the 16-bit integer for 70, the string for 2. Reading another member would not
    // give the record's value.
    kivoValue value;
    ASSERT_TRUE(insert->findRecord(70, value, 0));
    EXPECT_EQ(value.int16Value, 3);
    ASSERT_TRUE(insert->findRecord(2, value, 0));
    EXPECT_STREQ(value.stringValue, "B");
}

TEST_P(BlockRead, WritesBlockGroupsEntitiesAndEndBlock)
{
    // This input is already laid out the way the writer does it, with padded codes and decimals,
    // so the output can be compared with it byte for byte.
    const std::string input = dxf({"  0", "BLOCK", "  8", "0", "  2", "B", " 70", "     0", " 10", "1.0", " 20",
                                   "0.0", " 30", "0.0", "  3", "B", "  0", "MARK", "  8", "0", "  0", "ENDBLK",
                                   "  5", "1F", "  8", "0"});
    ASSERT_TRUE(entities.read(input));
    kivoBlock* block = asBlock(entities[0]);
    EXPECT_EQ(written(*block), input);
    EXPECT_EQ(block->recordCount(), pairCount(input));
    kivoValue value;
    ASSERT_TRUE(block->findRecord(10, value, 0));
    EXPECT_EQ(value.doubleValue, 1);

    // without its ENDBLK entity the block writes one
    kivoBlock made(nullptr);
    EXPECT_EQ(written(made), dxf({"  0", "BLOCK", "  8", "0", "  2", "", " 70", "     0", " 10", "0.0", " 20",
                                  "0.0", " 30", "0.0", "  0", "ENDBLK", "  8", "0"}));
}

TEST_P(BlockRead, CopiesRegisterAndBindInTheTargetDrawing)
{
    // The list holds BLOCK B with two MARKs, an INSERT of B with one ATTRIB, and an INSERT whose
    // block does not exist. Between them they cover copying a definition, a bound reference and an
    // unbound one.
    ASSERT_TRUE(entities.read(dxf({"0", "BLOCK", "2", "B", "10", "1", "0", "MARK", "8", "INNER", "0", "MARK",
                                   "0", "ENDBLK", "0", "INSERT", "8", "OUTER", "66", "1", "2", "B", "50", "30",
                                   "0", "ATTRIB", "0", "SEQEND", "0", "INSERT", "2", "UNKNOWN"})));
    // Marks the second MARK as deleted but leaves it in the source block, so the copy has to skip
    // it. The source's written text must skip it too, or the comparison of the two blocks' texts
    // below would fail.
    asBlock(entities[0])->entities[1]->entityFlags |= kivoEntity::DELETED;
    // The target's storage is varied independently of the source's, so together with the test
    // parameter all four combinations of arena and no arena are covered.
    for (bool targetArena : {false, true}) {
        kivoDrawing target(targetArena);
        // The block is copied first, so that B is already registered in the target when the INSERT
        // is copied and can bind to the copy instead of the source's block.
        kivoEntity* block = entities[0]->clone(&target);
        kivoEntity* insert = entities[1]->clone(&target);
        kivoEntity* unknown = entities[2]->clone(&target);
        ASSERT_NE(block, nullptr);
        ASSERT_NE(insert, nullptr);
        ASSERT_NE(unknown, nullptr);
        EXPECT_EQ(target.findBlock("B"), block);
        EXPECT_EQ(asInsert(insert)->block, block);
        EXPECT_EQ(asInsert(insert)->blockName, target.findBlockName("B"));
        EXPECT_EQ(asInsert(unknown)->block, nullptr);
        EXPECT_EQ(asInsert(unknown)->blockName, target.findBlockName("UNKNOWN"));
        EXPECT_EQ(asBlock(block)->entities.count(), 1); // the deleted one is left out
        EXPECT_STREQ(asBlock(block)->entities[0]->layerName(), "INNER");
        EXPECT_EQ(asInsert(insert)->attributeCount, 1);
        EXPECT_EQ(written(*insert), written(*entities[1]));
        EXPECT_EQ(written(*block), written(*entities[0]));
        // No list of the target holds these copies, so the test destroys them itself. This has to
        // happen inside the loop, while the target and its arena still exist.
        for (kivoEntity* copy : {block, insert, unknown})
            destroyEntity(copy, target.arena());
    }
}

// Reading depth: BLOCKs in BLOCKs and attributes that are INSERTs with
// attributes recurse; beyond the reader's bound the read fails.

std::string nestedBlocks(int depth)
{
    // All blocks are opened before any is closed, so each lies inside the one before. A depth of 2
    // gives BLOCK N0, BLOCK N1, ENDBLK, ENDBLK.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "0\nBLOCK\n2\nN" + std::to_string(i) + "\n";
    for (int i = 0; i < depth; ++i)
        text += "0\nENDBLK\n";
    return text;
}

// Each INSERT sets group 66, so the INSERT that follows is read as its attribute. The innermost
// one meets a SEQEND at once and has no attributes; every level needs its own SEQEND.
std::string nestedAttributes(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "0\nINSERT\n66\n1\n2\nN\n";
    for (int i = 0; i < depth; ++i)
        text += "0\nSEQEND\n";
    return text;
}

// True when text is count copies of line.
bool repeats(const std::string& text, const std::string& line, int count)
{
    std::string expected;
    for (int i = 0; i < count; ++i)
        expected += line;
    return text == expected;
}

TEST_P(BlockRead, NestingWithinTheBoundReads)
{
    // Both reads go into the same list and the second adds to it, so the outermost BLOCK is at
    // index 0 and the outermost INSERT at index 1.
    ASSERT_TRUE(entities.read(nestedBlocks(kivoReader::MAX_NESTING)));
    ASSERT_TRUE(entities.read(nestedAttributes(kivoReader::MAX_NESTING)));
    kivoBlock* outer = asBlock(entities[0]);
    ASSERT_EQ(outer->entities.count(), 1);
    EXPECT_EQ(outer->entities[0]->classId(), KIVO_BLOCK_ID);
    EXPECT_EQ(asInsert(entities[1])->attributeCount, 1);
}

TEST_P(BlockRead, NestingBeyondTheBoundFailsWithTheEntityMessages)
{
    struct Case {
        std::string text;
        const char* message;
    };
    // One level too many and thousands too many must give the same output. The number of messages
    // depends on the bound, not on the depth of the text, because reading goes no deeper once the
    // bound is passed.
    const Case cases[] = {
        {nestedBlocks(kivoReader::MAX_NESTING + 1), "error reading entity: BLOCK.\n"},
        {nestedAttributes(kivoReader::MAX_NESTING + 1), "error reading entity: INSERT.\n"},
        // thousands deep: no stack overflow, the same messages
        {nestedBlocks(5000), "error reading entity: BLOCK.\n"},
        {nestedAttributes(5000), "error reading entity: INSERT.\n"},
    };
    // Each case gets its own drawing and list, so that names or entities from one failed read
    // cannot affect the next.
    for (const Case& c : cases) {
        kivoDrawing deep(GetParam());
        EntityList read(deep);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(read.read(c.text));
        // one line for each read that fails: the levels inside the bound and the top
        EXPECT_TRUE(repeats(testing::internal::GetCapturedStderr(), c.message, kivoReader::MAX_NESTING + 1));
        // The nested entity is the only one at the top level, so its failure leaves the list
        // empty.
        EXPECT_EQ(read.count(), 0);
    }
}

TEST_P(BlockRead, FailedBlockReadLeavesNoBlockUnderItsName)
{
    testing::internal::CaptureStderr();
    // Group 62 needs an integer, so "red" fails the LINE inside the still open block. The messages
    // run from the innermost cause outwards: the value, the LINE, then the BLOCK.
    EXPECT_FALSE(entities.read(dxf({"0", "BLOCK", "2", "BROKEN", "0", "MARK", "0", "LINE", "62", "red"})));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to read record data for groupcode: 62\nerror reading entity: LINE.\n"
              "error reading entity: BLOCK.\n");
    // The name entry outlives the failed block, but it must no longer lead to a block, since that
    // would point at an entity that is gone.
    EXPECT_NE(drawing.findBlockName("BROKEN"), nullptr);
    EXPECT_EQ(drawing.findBlock("BROKEN"), nullptr);
}

TEST_P(BlockRead, FailedBlockReadLeavesNoBlockReadInsideItUnderItsName)
{
    // INNER is read whole inside OUTER, whose read then fails: INNER goes
    // with it and must not stay registered
    testing::internal::CaptureStderr();
    EXPECT_FALSE(entities.read(dxf({"0", "BLOCK", "2", "OUTER", "0", "BLOCK", "2", "INNER", "0", "LINE", "0",
                                    "ENDBLK", "0", "LINE", "62", "red"})));
    // The text is dropped because only the lookups matter here, but the capture still has to be
    // ended to restore standard error.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(drawing.findBlock("OUTER"), nullptr);
    EXPECT_EQ(drawing.findBlock("INNER"), nullptr);
}

TEST_P(BlockRead, FailedAttributeReadReportsEachLevelOnce)
{
    testing::internal::CaptureStderr();
    // The bad group 70 sits four levels down: an ATTRIB in BLOCK INNER, which is an attribute of
    // an INSERT, which is an attribute of INSERT TAG. That gives one line for the value and one
    // for each of the four entities.
    EXPECT_FALSE(entities.read(dxf({"0", "MARK", "0", "INSERT", "66", "1", "2", "TAG", "0", "ATTRIB", "0",
                                    "INSERT", "66", "1", "0", "BLOCK", "2", "INNER", "0", "MARK", "0", "ATTRIB",
                                    "70", "x"})));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to read record data for groupcode: 70\nerror reading entity: ATTRIB.\n"
              "error reading entity: BLOCK.\nerror reading entity: INSERT.\nerror reading entity: INSERT.\n");
    // The MARK read before the failing INSERT stays in the list; a failed read does not undo the
    // entities already finished.
    EXPECT_EQ(entities.count(), 1);
    EXPECT_EQ(drawing.findBlock("INNER"), nullptr);
}

TEST_P(BlockRead, FailedSeqendReadFailsTheInsert)
{
    testing::internal::CaptureStderr();
    // The ATTRIB is sound and the SEQEND is not. Unlike a bad attribute, a bad SEQEND gets no line
    // of its own: after the value message comes the INSERT's line directly.
    EXPECT_FALSE(entities.read(dxf({"0", "INSERT", "66", "1", "0", "ATTRIB", "0", "SEQEND", "62", "red"})));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to read record data for groupcode: 62\nerror reading entity: INSERT.\n");
}

// Whole drawings

struct DrawingVisit {
    std::string name;
    kivoEntity* entity;
    kivoVec3 origin; // where the visit's matrix takes (0, 0, 0)
    kivoInsert* currentInsert;
};

// Traversal callback; userData must be the vector of visits. It copies the values out at once,
// because the state describes only the current visit. Returning true lets the walk go on.
bool collect(const kivoTraversalState& state, kivoEntity* entity, void* userData)
{
    kivoVec3 origin;
    state.matrix.transformPoint(kivoVec3(0, 0, 0), origin);
    static_cast<std::vector<DrawingVisit>*>(userData)->push_back(
        DrawingVisit{entity->entityName(), entity, origin, state.currentInsert});
    return true;
}

kivoBlocksSection* blocksOf(kivoDrawing& drawing)
{
    // The cast relies on the section name alone, so the caller must have read a drawing that
    // contains a BLOCKS section.
    return static_cast<kivoBlocksSection*>(drawing.findSection("BLOCKS"));
}

// Fixture for tests that read a complete drawing, with sections, through the reader. Unlike the
// list fixture above, references are already resolved when the read returns, so tests can walk the
// drawing directly.
class BlockDrawing : public testing::TestWithParam<bool> {
protected:
    BlockDrawing() : drawing(GetParam()) {}

    // Collects the visits in the order they are made. The entity pointers in the result belong to
    // the drawing, so the result must not be used after the drawing is gone.
    std::vector<DrawingVisit> walk(bool includeBlocks = false)
    {
        std::vector<DrawingVisit> visits;
        EXPECT_TRUE(drawing.traverseEntities(collect, &visits, includeBlocks, true, false));
        return visits;
    }

    kivoDrawing drawing;
};

INSTANTIATE_TEST_SUITE_P(Storage, BlockDrawing, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithArena" : "WithoutArena";
                         });

TEST_P(BlockDrawing, InsertReadBeforeItsBlockIsBoundAfterTheFile)
{
    kivotest::DrawingRead read = kivotest::readDrawingFixture(drawing, "blocks_insert_before_block.dxf");
    ASSERT_TRUE(read.ok) << read.err;
    // An empty message text matters as much as success here: a name that cannot be resolved is
    // reported on standard error.
    EXPECT_EQ(read.err, "");
    kivoBlock* block = drawing.findBlock("B");
    ASSERT_NE(block, nullptr);
    std::vector<Visit> visits;
    Recorder recorder;
    kivoTraversalState state(false, true);
    kivoEntitiesSection* section = static_cast<kivoEntitiesSection*>(drawing.findSection("ENTITIES"));
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->entities.count(), 1);
    kivoInsert* insert = asInsert(section->entities[0]);
    EXPECT_EQ(insert->block, block);
    // Starts at the INSERT itself rather than at the drawing, so the three visits come only from
    // expanding this one reference.
    ASSERT_TRUE(insert->traverse(state, Recorder::callback, &recorder));
    ASSERT_EQ(recorder.visits.size(), 3u); // BLOCK, POINT, ENDBLK
    EXPECT_EQ(recorder.visits[1].currentInsert, insert);
    // Visit 1 is the POINT inside the block. The matrix recorded for it must carry (2, 0, 0) to
    // (5, 7, 0), which shows that the INSERT's placement was applied; the tolerance allows for
    // rounding.
    kivoVec3 placed = recorder.place(1, kivoVec3(2, 0, 0));
    EXPECT_NEAR(placed.x, 5, 1e-5);
    EXPECT_NEAR(placed.y, 7, 1e-5);
    EXPECT_NEAR(placed.z, 0, 1e-5);
}

TEST_P(BlockDrawing, AttributesEndAtSeqendAndFollowTheirBlock)
{
    kivotest::DrawingRead read = kivotest::readDrawingFixture(drawing, "blocks_attributes.dxf");
    ASSERT_TRUE(read.ok) << read.err;
    std::vector<DrawingVisit> visits = walk();
    // The expected order is the block's content, then the INSERT's attributes, then the next
    // entity of the drawing.
    const char* names[] = {"BLOCK", "LINE", "ENDBLK", "ATTRIB", "ATTRIB", "POINT"};
    ASSERT_EQ(visits.size(), 6u);
    for (size_t i = 0; i < visits.size(); ++i)
        EXPECT_EQ(visits[i].name, names[i]);
    EXPECT_EQ(visits[3].origin, kivoVec3(10, 0, 0));
    // Attributes are visited with their INSERT still current. The POINT after them has none, so
    // the walk must have put its state back on leaving the INSERT.
    EXPECT_NE(visits[3].currentInsert, nullptr);
    EXPECT_EQ(visits[5].currentInsert, nullptr);

    // written back and read again, the drawing writes the same text
    std::string text = writeDrawing(drawing);
    kivoDrawing again(GetParam());
    kivotest::DrawingRead reread = kivotest::readDrawingText(again, text);
    ASSERT_TRUE(reread.ok) << reread.err;
    // Compares two written texts instead of the fixture's bytes, so the way the fixture is laid
    // out has no influence.
    EXPECT_EQ(writeDrawing(again), text);
}

TEST_P(BlockDrawing, InsertsBindToTheBlockRegisteredWhenTheyAreBound)
{
    kivotest::DrawingRead read = kivotest::readDrawingFixture(drawing, "blocks_duplicate_names.dxf");
    ASSERT_TRUE(read.ok) << read.err;
    kivoBlocksSection* blocks = blocksOf(drawing);
    // Guards the indexes below: the two TWINs are at 0 and 2, with USER between them.
    ASSERT_EQ(blocks->blocks.count(), 3);
    kivoBlock* earlier = blocks->blocks[0];
    kivoBlock* later = blocks->blocks[2];
    EXPECT_EQ(drawing.findBlock("TWIN"), later);
    EXPECT_EQ(earlier->blockName, later->blockName);

    // ENTITIES comes after both TWINs and binds to the later; USER's INSERT,
    // read between them, keeps the earlier
    std::vector<DrawingVisit> visits = walk();
    std::vector<std::string> names;
    for (const DrawingVisit& v : visits)
        names.push_back(v.name);
    ASSERT_EQ(names, (std::vector<std::string>{"BLOCK", "POINT", "ENDBLK", "BLOCK", "BLOCK", "POINT", "ENDBLK",
                                               "ENDBLK"}));
    // Visits 0 to 2 come from the INSERT of TWIN in ENTITIES. Visit 3 is USER, whose INSERT opens
    // the other TWIN at 4; the two closing ENDBLKs at 6 and 7 belong to that TWIN and to USER.
    EXPECT_EQ(visits[0].entity, later);
    EXPECT_EQ(visits[4].entity, earlier);
}

TEST_P(BlockDrawing, SelfInsertIsCutOnceAndTheDrawingIsStillWalked)
{
    struct Case {
        const char* fixture;
        const char* message;
        size_t visits;
    };
    const Case cases[] = {
        // BLOCK, LINE, the cut INSERT, ENDBLK, LINE
        {"blocks_self_insert.dxf", "BLOCK SELF inserts itself; reference not expanded\n", 5},
        // BLOCK A, BLOCK B, LINE, the cut INSERT, ENDBLK, ENDBLK, LINE
        {"blocks_cycle.dxf", "BLOCK A inserts itself; reference not expanded\n", 7},
    };
    for (const Case& c : cases) {
        kivoDrawing cyclic(GetParam());
        kivotest::DrawingRead read = kivotest::readDrawingFixture(cyclic, c.fixture);
        ASSERT_TRUE(read.ok) << read.err;
        std::vector<DrawingVisit> visits;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(cyclic.traverseEntities(collect, &visits, false, true, false));
        // The exact match requires a single message per walk. In the cycle it names A, because the
        // reference back to A, found inside B, is the one that is cut.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.fixture;
        ASSERT_EQ(visits.size(), c.visits) << c.fixture;
        // The last LINE stands outside any INSERT. Reaching it with no current INSERT shows that a
        // cut reference neither ends the walk nor leaves its state behind.
        EXPECT_EQ(visits.back().name, "LINE") << c.fixture;
        EXPECT_EQ(visits.back().currentInsert, nullptr) << c.fixture;
    }
}

// Builds a drawing in which each block holds a POINT and an INSERT of the next block. A length of
// 2 gives C0 with a POINT and an INSERT of C1, and C1 with a POINT. ENTITIES comes before BLOCKS
// and each block refers forward, so no INSERT can bind while it is read.
std::string chainDrawing(int length)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nC0\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < length; ++i) {
        text += "0\nBLOCK\n2\nC" + std::to_string(i) + "\n0\nPOINT\n";
        // The last block gets no INSERT; a reference to a block that does not exist would add a
        // message about a missing block.
        if (i + 1 < length)
            text += "0\nINSERT\n2\nC" + std::to_string(i + 1) + "\n";
        text += "0\nENDBLK\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

TEST_P(BlockDrawing, ChainOfThousandsOfBlocksIsCutAtTheDepthBound)
{
    kivotest::DrawingRead read = kivotest::readDrawingText(drawing, chainDrawing(4000));
    // Shows only the start of the messages on failure, since a drawing this long could produce
    // thousands of lines.
    ASSERT_TRUE(read.ok) << read.err.substr(0, 200);
    std::vector<DrawingVisit> visits;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(drawing.traverseEntities(collect, &visits, false, true, false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BLOCK C256 nested too deep; reference not expanded\n");
    // Each expanded block contributes one POINT, so the count is the depth reached. The message
    // names C256 as the first block not expanded, which leaves C0 to C255, or 256 points.
    size_t points = 0;
    for (const DrawingVisit& v : visits)
        points += v.name == "POINT";
    EXPECT_EQ(points, static_cast<size_t>(kivoTraversalState::MAX_DEPTH));
}

TEST_P(BlockDrawing, FailedReadsInsideBlocksAndAttributesLeakNothing)
{
    struct Case {
        const char* fixture;
        const char* messages;
    };
    // The outermost line depends on the section: a failure in BLOCKS ends with "error reading
    // block", one in ENTITIES with a capitalised "Error reading entity". The comparison is exact,
    // so case and order count.
    const Case cases[] = {
        {"blocks_bad_entity_in_block.dxf",
         "Unable to read record data for groupcode: 62\nerror reading entity: LINE.\n"
         "error reading block: BLOCK.\n"},
        {"blocks_bad_attribute.dxf",
         "Unable to read record data for groupcode: 70\nerror reading entity: ATTRIB.\n"
         "error reading entity: INSERT.\nError reading entity: INSERT.\n"},
    };
    for (const Case& c : cases) {
        // The drawing is destroyed at the end of each pass, so the cleanup after a partly finished
        // read is exercised as well.
        kivoDrawing broken(GetParam());
        kivotest::DrawingRead read = kivotest::readDrawingFixture(broken, c.fixture);
        EXPECT_FALSE(read.ok) << c.fixture;
        EXPECT_EQ(read.err, c.messages) << c.fixture;
    }
}

// The converter's run: a cut reference is reported and the conversion succeeds.
TEST(BlockConversion, SelfInsertingBlockConvertsWithOneMessage)
{
    kivotest::RunResult run = kivotest::runKivo2vrml({kivotest::dataPath("blocks_self_insert.dxf")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "BLOCK SELF inserts itself; reference not expanded\n");
    // Looks only for the VRML header, so changes to the geometry output do not affect this test.
    EXPECT_NE(run.out.find("#VRML V1.0 ascii"), std::string::npos);
}

TEST(BlockConversion, DeepChainConvertsWithOneMessage)
{
    std::string path = kivotest::scratchPath("blocks_chain.dxf");
    kivotest::writeFile(path, chainDrawing(3000));
    kivotest::RunResult run = kivotest::runKivo2vrml({path});
    // Removed before the checks, so the scratch file is gone even when one of them fails.
    std::remove(path.c_str());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "BLOCK C256 nested too deep; reference not expanded\n");
}

TEST(BlockConversion, ReadingTooDeepFailsWithTheReadError)
{
    // The drawing goes in on standard input because no file argument is given. The closing lines
    // make the text complete, so depth is the only reason for the read to fail.
    std::string text = "0\nSECTION\n2\nBLOCKS\n" + nestedBlocks(3000) + "0\nENDSEC\n0\nEOF\n";
    kivotest::RunResult run = kivotest::runKivo2vrml({}, text);
    // A process exit status keeps only its low eight bits, so a status of -1 is seen here as 255.
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "");
    // Searches for the two closing messages next to each other, because the nested levels print
    // lines before them. The line number that follows is left unchecked.
    const std::string tail = "error reading block: BLOCK.\nDXF read error in line: ";
    EXPECT_NE(run.err.find(tail), std::string::npos);
}

} // namespace
