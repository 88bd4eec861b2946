// BLOCK and INSERT expansion on blocks built in code: the INSERT transform,
// arrays, nesting and currentInsert, attributes, the callback's answers, and
// the cuts of self-references and of chains nested too deep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/kivoEntityTestSupport.h"
#include "model/kivoBlock.h"
#include "model/kivoInsert.h"

using namespace entitytest;

namespace {

// Blocks and inserts made in code, on the heap; blocks own their entities.
kivoBlock* makeBlock(const char* name, kivoVec3 base = kivoVec3())
{
    kivoBlock* block = new kivoBlock(nullptr);
    block->blockName = name;
    block->basePoint = kivoVec3d(base);
    return block;
}

// With name left null, the insert takes its name from block, so a null block needs an explicit
// name. The "missing block" case passes nullptr with "B" for this reason.
kivoInsert* makeInsert(kivoBlock* block, const char* name = nullptr)
{
    kivoInsert* insert = new kivoInsert();
    insert->block = block;
    insert->blockName = name ? name : block->blockName;
    return insert;
}

// The name given here is what visitsOf later compares against, so a test can plant several marks
// under different names and tell their visits apart.
kivoEntity* mark(const char* name = "MARK")
{
    return new kivoUnknownEntity(name, nullptr);
}

// The visits of entities named name, in order.
std::vector<Visit> visitsOf(const Recorder& recorder, const char* name)
{
    // The result holds copies of the visits in walk order, so an index into it counts visits of
    // that name, not positions in recorder.visits. Their entity pointers are still the originals
    // and must be used before the test deletes the entities.
    std::vector<Visit> out;
    for (const Visit& v : recorder.visits)
        if (std::strcmp(v.entity->entityName(), name) == 0)
            out.push_back(v);
    return out;
}

// Applies the matrix recorded at the visit to a point in block coordinates. This checks the whole
// accumulated transform through where a point lands, without fixing how the matrix was composed.
kivoVec3 place(const Visit& visit, const kivoVec3& p)
{
    kivoVec3 out;
    visit.matrix.transformPoint(p, out);
    return out;
}

void expectNear(const kivoVec3& got, const kivoVec3& want)
{
    // A tolerance is needed because the cosine of 90 degrees does not come out as exactly zero in
    // floating point, so rotated points miss their whole-number targets slightly.
    EXPECT_NEAR(got.x, want.x, 1e-5);
    EXPECT_NEAR(got.y, want.y, 1e-5);
    EXPECT_NEAR(got.z, want.z, 1e-5);
}

// Pins the order of the steps: subtract the base point, scale, rotate, then add the insertion
// point. Here (2,0,0) less base (1,0,0) is (1,0,0), scaled by 2 in x is (2,0,0), turned 90 degrees
// is (0,2,0), and moved by (5,5,0) is (5,7,0). Scaling after the rotation would leave y at 6.
TEST(InsertExpansion, MapsBlockPointsThroughScaleRotationAndInsertionPoint)
{
    kivoBlock* block = makeBlock("B", kivoVec3(1, 0, 0));
    block->entities.append(mark());
    kivoInsert* insert = makeInsert(block);
    insert->insertionPoint = kivoVec3d(5, 5, 0);
    insert->scale = kivoVec3d(2, 1, 1);
    insert->rotation = 90;

    kivoTraversalState state(false, true);
    Recorder recorder;
    ASSERT_TRUE(insert->traverse(state, Recorder::callback, &recorder));
    std::vector<Visit> marks = visitsOf(recorder, "MARK");
    ASSERT_EQ(marks.size(), 1u);
    expectNear(place(marks[0], kivoVec3(2, 0, 0)), kivoVec3(5, 7, 0));
    EXPECT_EQ(marks[0].currentInsert, insert);
    // the caller's state is untouched
    EXPECT_TRUE(state.matrix.isIdentity());
    // The insert has to work on a state of its own: had it written to the caller's, the next
    // entity walked with that state would inherit this insert's matrix and currentInsert.
    EXPECT_EQ(state.currentInsert, nullptr);
    delete insert;
    delete block;
}

TEST(InsertExpansion, CarriesObjectCoordinatesByTheExtrusion)
{
    kivoBlock* block = makeBlock("B");
    block->entities.append(mark());
    kivoInsert* insert = makeInsert(block);
    // By the DXF arbitrary axis rule an extrusion of (0,0,-1) gives the x axis (-1,0,0) and the y
    // axis (0,1,0). The point (1,2,0) plus the insertion point (3,0,0) is (4,2,0) in object
    // coordinates, which becomes (-4,2,0). Adding the insertion point after the mirroring would
    // give (2,2,0).
    insert->extrusionDir = kivoVec3d(0, 0, -1);
    insert->insertionPoint = kivoVec3d(3, 0, 0);

    kivoTraversalState state(false, true);
    Recorder recorder;
    ASSERT_TRUE(insert->traverse(state, Recorder::callback, &recorder));
    std::vector<Visit> marks = visitsOf(recorder, "MARK");
    ASSERT_EQ(marks.size(), 1u);
    // object x is mirrored: the insertion point is taken in object coordinates
    expectNear(place(marks[0], kivoVec3(1, 2, 0)), kivoVec3(-4, 2, 0));
    delete insert;
    delete block;
}

TEST(InsertExpansion, VisitsEachArrayCellRowByRowWithUnrotatedOffsets)
{
    // Columns run fastest: the cell at index i is column i % 3 of row i / 3, so index 4 is column
    // 1 of row 1 at (10,5,0).
    const kivoVec3 offsets[] = {kivoVec3(0, 0, 0),  kivoVec3(10, 0, 0), kivoVec3(20, 0, 0),
                                kivoVec3(0, 5, 0), kivoVec3(10, 5, 0), kivoVec3(20, 5, 0)};
    // The same offsets are expected at both angles. If the rotation also turned the spacing, the
    // second cell at 90 degrees would land at (0,10,0) instead of (10,0,0).
    for (float rotation : {0.0f, 90.0f}) {
        SCOPED_TRACE(rotation);
        kivoBlock* block = makeBlock("B");
        block->entities.append(mark());
        kivoInsert* insert = makeInsert(block);
        insert->columnCount = 3;
        insert->rowCount = 2;
        insert->columnSpacing = 10;
        insert->rowSpacing = 5;
        insert->rotation = rotation;

        kivoTraversalState state(false, true);
        Recorder recorder;
        ASSERT_TRUE(insert->traverse(state, Recorder::callback, &recorder));
        std::vector<Visit> marks = visitsOf(recorder, "MARK");
        ASSERT_EQ(marks.size(), 6u);
        // The BLOCK itself is handed over again for each of the 3 x 2 cells, while the expanded
        // INSERT is not handed over at all.
        EXPECT_EQ(visitsOf(recorder, "BLOCK").size(), 6u);
        EXPECT_EQ(visitsOf(recorder, "INSERT").size(), 0u);
        for (int i = 0; i < 6; ++i)
            expectNear(place(marks[i], kivoVec3(0, 0, 0)), offsets[i]);
        delete insert;
        delete block;
    }
}

TEST(InsertExpansion, EmptyArrayVisitsNothingOfTheBlockButTheAttributes)
{
    // A zero and a negative count both mean no cells. The negative one must not be turned into a
    // positive count or reach a size calculation as it stands.
    for (int16_t columns : {0, -2}) {
        kivoBlock* block = makeBlock("B");
        block->entities.append(mark());
        kivoInsert* insert = makeInsert(block);
        insert->columnCount = columns;
        // The array and the entity in it are handed to the insert; the test deletes the insert and
        // releases neither of them itself.
        insert->attributes = static_cast<kivoEntity**>(kivoAllocArray(sizeof(kivoEntity*), nullptr));
        insert->attributes[0] = mark("ATTRIB");
        insert->attributeCount = 1;

        kivoTraversalState state(false, true);
        Recorder recorder;
        ASSERT_TRUE(insert->traverse(state, Recorder::callback, &recorder));
        // One visit in total shows that not even the BLOCK entity is handed over when there are no
        // cells, and that the attributes do not depend on the cell loop.
        ASSERT_EQ(recorder.visits.size(), 1u);
        EXPECT_STREQ(recorder.visits[0].entity->entityName(), "ATTRIB");
        delete insert;
        delete block;
    }
}

TEST(InsertExpansion, UnexpandedInsertIsHandedOverOnce)
{
    struct Case {
        const char* label;
        bool bound;
        bool explode;
    };
    // Either condition alone prevents expansion: the first case has the flag but no block, the
    // second a block but no flag. The 3 x 2 array set below must not multiply the handover, and
    // the insertion point must not leak into the recorded matrix.
    const Case cases[] = {{"missing block", false, true}, {"no EXPLODE_INSERTS", true, false}};
    for (const Case& c : cases) {
        kivoBlock* block = makeBlock("B");
        block->entities.append(mark());
        kivoInsert* insert = makeInsert(c.bound ? block : nullptr, "B");
        insert->columnCount = 3;
        insert->rowCount = 2;
        insert->insertionPoint = kivoVec3d(1, 2, 3);

        kivoTraversalState state(false, c.explode);
        Recorder recorder;
        ASSERT_TRUE(insert->traverse(state, Recorder::callback, &recorder)) << c.label;
        ASSERT_EQ(recorder.visits.size(), 1u) << c.label;
        EXPECT_EQ(recorder.visits[0].entity, insert) << c.label;
        // handed over with the caller's state
        EXPECT_EQ(recorder.visits[0].currentInsert, nullptr) << c.label;
        EXPECT_TRUE(recorder.visits[0].matrix.isIdentity()) << c.label;
        delete insert;
        delete block;
    }
}

// Checks that currentInsert is replaced at each level while the matrices accumulate. The point
// (1,1,0) moves by the inner (0,10,0) to (1,11,0), then by the outer (100,0,0) to (101,11,0).
TEST(InsertExpansion, NestedEntitiesSeeTheInnermostInsert)
{
    kivoBlock* inner = makeBlock("INNER");
    inner->entities.append(mark("DEEP"));
    kivoBlock* outer = makeBlock("OUTER");
    kivoInsert* innerInsert = makeInsert(inner);
    innerInsert->insertionPoint = kivoVec3d(0, 10, 0);
    outer->entities.append(mark("NEAR"));
    outer->entities.append(innerInsert);
    kivoInsert* outerInsert = makeInsert(outer);
    outerInsert->insertionPoint = kivoVec3d(100, 0, 0);
    kivoEntity* top = mark("TOP");

    kivoTraversalState state(false, true);
    Recorder recorder;
    // TOP is walked first with the same state object, giving the case of an entity outside any
    // insert, where currentInsert stays null.
    ASSERT_TRUE(top->traverse(state, Recorder::callback, &recorder));
    ASSERT_TRUE(outerInsert->traverse(state, Recorder::callback, &recorder));
    EXPECT_EQ(visitsOf(recorder, "TOP")[0].currentInsert, nullptr);
    EXPECT_EQ(visitsOf(recorder, "NEAR")[0].currentInsert, outerInsert);
    ASSERT_EQ(visitsOf(recorder, "DEEP").size(), 1u);
    Visit deep = visitsOf(recorder, "DEEP")[0];
    EXPECT_EQ(deep.currentInsert, innerInsert);
    expectNear(place(deep, kivoVec3(1, 1, 0)), kivoVec3(101, 11, 0));
    delete top;
    // innerInsert is not deleted by hand, because it was appended to outer, which owns its
    // entities; a second delete would free it twice.
    delete outerInsert;
    delete outer;
    delete inner;
}

// Attributes get the block's transform, base point included, but no cell offset: (1,1,0) less base
// (1,1,0) plus (10,0,0) is (10,0,0). If the offset of the last cell were still applied, x would be
// 60.
TEST(InsertExpansion, AttributesFollowTheBlockWithoutTheArrayOffset)
{
    kivoBlock* block = makeBlock("B", kivoVec3(1, 1, 0));
    block->entities.append(mark());
    kivoInsert* insert = makeInsert(block);
    insert->insertionPoint = kivoVec3d(10, 0, 0);
    insert->columnCount = 2;
    insert->columnSpacing = 50;
    insert->attributes = static_cast<kivoEntity**>(kivoAllocArray(2 * sizeof(kivoEntity*), nullptr));
    insert->attributes[0] = mark("ATTRIB");
    insert->attributes[1] = mark("ATTRIB");
    insert->attributeCount = 2;

    kivoTraversalState state(false, true);
    Recorder recorder;
    ASSERT_TRUE(insert->traverse(state, Recorder::callback, &recorder));
    ASSERT_EQ(recorder.visits.size(), 6u); // two cells of BLOCK and MARK, then the attributes
    EXPECT_STREQ(recorder.visits[3].entity->entityName(), "MARK");
    for (size_t i = 4; i < 6; ++i) {
        EXPECT_EQ(recorder.visits[i].entity, insert->attributes[i - 4]);
        EXPECT_EQ(recorder.visits[i].currentInsert, insert);
        expectNear(place(recorder.visits[i], kivoVec3(1, 1, 0)), kivoVec3(10, 0, 0));
    }
    delete insert;
    delete block;
}

TEST(InsertExpansion, DeletedInsertVisitsNothing)
{
    kivoBlock* block = makeBlock("B");
    block->entities.append(mark());
    kivoInsert* insert = makeInsert(block);
    insert->entityFlags |= kivoEntity::DELETED;
    // The deleted flag has to win on both paths, expansion and plain handover. The result is still
    // true, since a skipped entity must not stop the surrounding walk.
    for (bool explode : {false, true}) {
        kivoTraversalState state(false, explode);
        Recorder recorder;
        EXPECT_TRUE(insert->traverse(state, Recorder::callback, &recorder));
        EXPECT_TRUE(recorder.visits.empty());
    }
    delete insert;
    delete block;
}

TEST(BlockTraversal, HandsOverTheBlockItsEntitiesAndItsEndBlock)
{
    kivoBlock* empty = makeBlock("EMPTY");
    empty->endBlock = mark("ENDBLK");
    kivoTraversalState state(false, true);
    Recorder recorder;
    ASSERT_TRUE(empty->traverse(state, Recorder::callback, &recorder));
    ASSERT_EQ(recorder.visits.size(), 2u);
    EXPECT_EQ(recorder.visits[0].entity, empty);
    EXPECT_EQ(recorder.visits[1].entity, empty->endBlock);
    delete empty;
}

// A refusal means different things by entity: for the BLOCK it skips the contents and the walk
// goes on with a true result, while for an entity inside the block it ends the walk with false.
TEST(BlockTraversal, RefusedBlockSkipsItsEntitiesButNotItsEndBlock)
{
    kivoBlock* block = makeBlock("B");
    block->entities.append(mark());
    block->endBlock = mark("ENDBLK");
    kivoTraversalState state(false, true);
    Recorder recorder;
    recorder.refuse.push_back(block);
    EXPECT_TRUE(block->traverse(state, Recorder::callback, &recorder));
    ASSERT_EQ(recorder.visits.size(), 2u);
    EXPECT_STREQ(recorder.visits[1].entity->entityName(), "ENDBLK");

    // a refused entity stops the walk through every enclosing traverse
    Recorder stopping;
    stopping.refuse.push_back(block->entities[0]);
    kivoInsert* insert = makeInsert(block);
    insert->columnCount = 2;
    EXPECT_FALSE(insert->traverse(state, Recorder::callback, &stopping));
    // The two visits are the BLOCK and the refused mark. Neither the ENDBLK nor the second cell of
    // the array follows, so the false result has to leave the cell loop as well.
    EXPECT_EQ(stopping.visits.size(), 2u);
    delete insert;
    delete block;
}

TEST(TraversalState, StartsAtTheIdentityAndCopiesIndependently)
{
    kivoTraversalState state(false, true);
    EXPECT_TRUE(state.matrix.isIdentity());
    // Comparing the whole flags value also shows that TRAVERSE_VERTICES is clear, so this and the
    // check on the swapped arguments below pin which constructor argument sets which flag.
    EXPECT_EQ(state.flags, kivoTraversalState::EXPLODE_INSERTS);
    EXPECT_EQ(state.currentInsert, nullptr);
    EXPECT_EQ(state.parent, nullptr);
    EXPECT_EQ(state.depth, 0);
    EXPECT_EQ(kivoTraversalState(true, false).flags, kivoTraversalState::TRAVERSE_VERTICES);

    kivoTraversalState copy = state;
    kivoMatrix4 moved;
    moved.setTranslation(kivoVec3(1, 2, 3));
    copy.setMatrix(moved);
    kivoMatrix4 out;
    state.getMatrix(out);
    EXPECT_TRUE(out.isIdentity());
    copy.getMatrix(out);
    // The translation sits in the last column, so m[1][3] is the y offset, here 2 from (1,2,3).
    EXPECT_EQ(out.m[1][3], 2);
}

// Self-references and depth

TEST(InsertCycles, SelfInsertIsCutOnceAndTheRestIsVisited)
{
    kivoBlock* self = makeBlock("SELF");
    kivoInsert* inner = makeInsert(self);
    inner->columnCount = 2; // one message per reference, not per cell
    inner->rowCount = 2;
    self->entities.append(mark());
    self->entities.append(inner);
    kivoInsert* top = makeInsert(self);
    kivoEntity* after = mark("AFTER");

    kivoTraversalState state(false, true);
    Recorder recorder;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(top->traverse(state, Recorder::callback, &recorder));
    // Walking another entity with the same state shows that the cut is not treated as a stop and
    // leaves nothing behind in the caller's state.
    EXPECT_TRUE(after->traverse(state, Recorder::callback, &recorder));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BLOCK SELF inserts itself; reference not expanded\n");
    // the block once, its mark, the cut INSERT handed over as it is
    ASSERT_EQ(recorder.visits.size(), 4u);
    EXPECT_EQ(recorder.visits[2].entity, inner);
    EXPECT_EQ(recorder.visits[2].currentInsert, top);
    EXPECT_STREQ(recorder.visits[3].entity->entityName(), "AFTER");
    delete after;
    delete top;
    delete self;
}

// The walk enters A, then B, visits the mark, and meets the insert of A while A is still open. The
// cut falls there, so the message names A, the block that would be entered again, and not B, which
// holds the reference.
TEST(InsertCycles, CycleThroughTwoBlocksIsCutWhereItCloses)
{
    kivoBlock* a = makeBlock("A");
    kivoBlock* b = makeBlock("B");
    a->entities.append(makeInsert(b));
    b->entities.append(mark());
    b->entities.append(makeInsert(a));
    kivoInsert* top = makeInsert(a);

    kivoTraversalState state(false, true);
    Recorder recorder;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(top->traverse(state, Recorder::callback, &recorder));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BLOCK A inserts itself; reference not expanded\n");
    EXPECT_EQ(visitsOf(recorder, "MARK").size(), 1u);
    EXPECT_EQ(visitsOf(recorder, "BLOCK").size(), 2u);
    delete top;
    delete a;
    delete b;
}

// No insert leads into SELF here, so the block's own traverse must put it on the chain of open
// blocks. Otherwise SELF would be expanded once more before the cut, giving more than the two
// visits of BLOCK and INSERT.
TEST(InsertCycles, WalkStartingAtTheBlockCutsItsOwnInsert)
{
    kivoBlock* self = makeBlock("SELF");
    self->entities.append(makeInsert(self));
    kivoTraversalState state(false, true);
    Recorder recorder;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(self->traverse(state, Recorder::callback, &recorder));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BLOCK SELF inserts itself; reference not expanded\n");
    EXPECT_EQ(recorder.visits.size(), 2u);
    delete self;
}

// A cycle is a block met inside itself, not merely one met before. LEAF is closed again before its
// second insert, and PAIR is closed before the attributes are walked. PAIR is thus drawn twice
// with two leaves each, which makes the four marks.
TEST(InsertCycles, SameBlockTwiceSideBySideIsNoCycle)
{
    kivoBlock* leaf = makeBlock("LEAF");
    leaf->entities.append(mark());
    kivoBlock* pair = makeBlock("PAIR");
    pair->entities.append(makeInsert(leaf));
    pair->entities.append(makeInsert(leaf));
    kivoInsert* top = makeInsert(pair);
    // an attribute naming the same block is drawn, not cut
    top->attributes = static_cast<kivoEntity**>(kivoAllocArray(sizeof(kivoEntity*), nullptr));
    top->attributes[0] = makeInsert(pair);
    top->attributeCount = 1;

    kivoTraversalState state(false, true);
    Recorder recorder;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(top->traverse(state, Recorder::callback, &recorder));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(visitsOf(recorder, "MARK").size(), 4u);
    delete top;
    delete pair;
    delete leaf;
}

TEST(InsertDepth, LongChainIsCutAtTheBoundWithOneMessage)
{
    // The blocks are all different, so the cycle check never applies and the depth bound alone
    // ends the walk. The length is far above the bound, so recursion that ignored it would go much
    // deeper.
    const int length = 3000;
    std::vector<std::string> names;
    for (int i = 0; i < length; ++i)
        names.push_back("C" + std::to_string(i));
    // All names are stored before the first c_str() is taken, because growing the vector can move
    // short strings and leave earlier pointers dangling.
    std::vector<kivoBlock*> blocks;
    for (int i = 0; i < length; ++i)
        blocks.push_back(makeBlock(names[i].c_str()));
    for (int i = 0; i < length; ++i) {
        blocks[i]->entities.append(mark());
        if (i + 1 < length)
            blocks[i]->entities.append(makeInsert(blocks[i + 1]));
    }
    kivoInsert* top = makeInsert(blocks[0]);

    kivoTraversalState state(false, true);
    Recorder recorder;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(top->traverse(state, Recorder::callback, &recorder));
    // Blocks C0 to C255 are expanded and the reference to C256 is the first one refused. The
    // literal name ties this test to a MAX_DEPTH of 256, so changing the bound means changing this
    // text too. Nothing below the cut is reached, hence the single message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "BLOCK C256 nested too deep; reference not expanded\n");
    EXPECT_EQ(visitsOf(recorder, "BLOCK").size(), static_cast<size_t>(kivoTraversalState::MAX_DEPTH));
    EXPECT_EQ(visitsOf(recorder, "MARK").size(), static_cast<size_t>(kivoTraversalState::MAX_DEPTH));
    delete top;
    for (kivoBlock* block : blocks)
        delete block;
}

} // namespace
