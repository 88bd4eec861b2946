// Tests of kivoDrawing: the top-level read loop, the layer and block
// registries, clear(), the walk over the entities, and writing a drawing back
// and reading it again, each with and without an arena.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "entities/kivoEntity.h"
#include "io/kivoRecord.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "kivoDrawingReading.h"
#include "model/kivoDrawingWriter.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoLayer.h"
#include "model/kivoSection.h"
#include "model/kivoTraversalState.h"

using kivotest::DrawingRead;
using kivotest::readDrawingFixture;
using kivotest::readDrawingText;

namespace {

// Collects the DXF names of the visited entities; stops after stopAfter
// visits when that is not negative.
struct Visits {
    std::vector<std::string> names;
    int stopAfter = -1;
};

bool recordVisit(const kivoTraversalState&, kivoEntity* entity, void* userData)
{
    Visits* visits = static_cast<Visits*>(userData);
    visits->names.push_back(entity->entityName());
    return visits->stopAfter < 0 || static_cast<int>(visits->names.size()) < visits->stopAfter;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

class Drawing : public testing::TestWithParam<bool> {
protected:
    bool withArena() const { return GetParam(); }
};

} // namespace

TEST_P(Drawing, ReadsAnEmptyEntitiesSectionAndVisitsNothing)
{
    kivoDrawing drawing(withArena());
    DrawingRead read = readDrawingFixture(drawing, "model_empty_entities.dxf");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.err, "");
    ASSERT_EQ(drawing.sectionCount(), 1);
    kivoSection* section = drawing.findSection("ENTITIES");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->classId(), KIVO_ENTITIES_SECTION_ID);
    EXPECT_EQ(static_cast<kivoEntitiesSection*>(section)->entityCount(), 0);
    EXPECT_EQ(drawing.arena() != nullptr, withArena());

    Visits visits;
    EXPECT_TRUE(drawing.traverseEntities(recordVisit, &visits, true, true, true));
    EXPECT_TRUE(visits.names.empty());
}

TEST_P(Drawing, RejectsAFileWithoutEof)
{
    kivoDrawing drawing(withArena());
    DrawingRead read = readDrawingFixture(drawing, "model_no_eof.dxf");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.err, "");
    // the complete sections stay in the drawing
    EXPECT_EQ(drawing.sectionCount(), 2);
}

// Top-level faults: the read fails without a message of its own.
TEST_P(Drawing, RejectsMalformedTopLevelPairs)
{
    const char* const cases[] = {
        "",                                          // no pair at all
        "  9\n$ACADVER\n  0\nEOF\n",                 // a header variable at the top
        "  0\nSECTIONS\n  2\nENTITIES\n  0\nEOF\n",  // not "SECTION"
        "  0\nsection\n  2\nENTITIES\n  0\nEOF\n",   // keywords are case-sensitive
        "  0\nSECTION\n  3\nENTITIES\n  0\nEOF\n",   // name not in group 2
        "  0\nSECTION\n  2\n",                       // name missing
        "  0\nEof\n",                                // "EOF" in the wrong case
    };
    for (const char* text : cases) {
        kivoDrawing drawing(withArena());
        DrawingRead read = readDrawingText(drawing, text);
        EXPECT_FALSE(read.ok) << text;
        EXPECT_EQ(read.err, "") << text;
    }
}

TEST_P(Drawing, IgnoresEverythingAfterEof)
{
    kivoDrawing drawing(withArena());
    DrawingRead read = readDrawingText(drawing, "  0\nEOF\n  9\ngarbage\n");
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(drawing.sectionCount(), 0);
}

TEST_P(Drawing, KeepsSectionsOfTheSameNameAndFindsTheFirst)
{
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingFixture(drawing, "model_two_sections.dxf").ok);
    ASSERT_EQ(drawing.sectionCount(), 3);
    EXPECT_EQ(drawing.findSection("CLASSES"), drawing.sectionAt(0));
    EXPECT_NE(drawing.sectionAt(1), drawing.sectionAt(0));
    EXPECT_STREQ(drawing.sectionAt(1)->sectionName(), "CLASSES");
    // "Entities" is not the ENTITIES section
    EXPECT_EQ(drawing.findSection("ENTITIES"), nullptr);
    EXPECT_EQ(drawing.sectionAt(2)->classId(), KIVO_UNKNOWN_SECTION_ID);
    EXPECT_NE(drawing.findSection("Entities"), nullptr);
}

TEST_P(Drawing, KeepsBinaryCommentsBetweenSections)
{
    // binary DXF with 16-bit group codes (told by the zero high byte of the
    // first group code 0): an empty ENTITIES section between comments
    std::string bytes("AutoCAD Binary DXF\r\n\x1a\0", 22);
    auto pair = [&bytes](int code, const char* text) {
        bytes += static_cast<char>(code & 0xff);
        bytes += static_cast<char>(code >> 8);
        bytes.append(text, std::strlen(text) + 1);
    };
    pair(0, "SECTION");
    pair(2, "ENTITIES");
    pair(0, "ENDSEC");
    pair(999, "made by hand");
    pair(999, "second");
    pair(0, "EOF");
    kivoDrawing drawing(withArena());
    DrawingRead read = readDrawingText(drawing, bytes);
    ASSERT_TRUE(read.ok) << read.err;
    ASSERT_EQ(drawing.commentCount(), 2);
    kivoValue value;
    EXPECT_EQ(drawing.commentAt(0)->groupCode, 999);
    drawing.commentAt(0)->getValue(value);
    EXPECT_STREQ(value.stringValue, "made by hand");
    drawing.commentAt(1)->getValue(value);
    EXPECT_STREQ(value.stringValue, "second");
    EXPECT_EQ(drawing.sectionCount(), 1);
}

TEST_P(Drawing, NumbersLayersInOrderOfCreation)
{
    kivoDrawing drawing(withArena());
    kivoLayer* a = drawing.addLayer("A", 3, 0);
    kivoLayer* b = drawing.addLayer("B", 4, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->layerNumber, 1);
    EXPECT_EQ(b->layerNumber, 2);
    // a known name returns its layer unchanged, the last one asked for or another
    EXPECT_EQ(drawing.addLayer("B", 9, 1), b);
    EXPECT_EQ(drawing.addLayer("A", 9, 1), a);
    EXPECT_EQ(a->colorNumber, 3);
    EXPECT_EQ(a->layerFlags, 0);
    EXPECT_EQ(drawing.layerCount(), 2);
    EXPECT_EQ(drawing.findLayer("A"), a);
    // names differ by case
    kivoLayer* lower = drawing.addLayer("a", 5, 0);
    EXPECT_NE(lower, a);
    EXPECT_EQ(lower->layerNumber, 3);
    EXPECT_EQ(drawing.findLayer("b"), nullptr);
    // the layer's name is the registry's copy, not the caller's text
    char name[] = "C";
    kivoLayer* c = drawing.addLayer(name, 7, 0);
    name[0] = 'X';
    EXPECT_STREQ(c->name, "C");
}

TEST_P(Drawing, KeepsTheDefaultLayerApartFromALayerNamedZero)
{
    kivoDrawing drawing(withArena());
    kivoLayer* shared = defaultLayer();
    EXPECT_EQ(shared, defaultLayer());
    EXPECT_STREQ(shared->name, "0");
    EXPECT_EQ(shared->layerNumber, 0);
    EXPECT_EQ(shared->colorNumber, 7);
    EXPECT_EQ(shared->layerFlags, 0);
    kivoLayer* zero = drawing.addLayer("0", 7, 0);
    EXPECT_NE(zero, shared);
    EXPECT_EQ(zero->layerNumber, 1);
    EXPECT_EQ(drawing.findLayer("0"), zero);
}

TEST_P(Drawing, RegistersBlockPlaceholdersAndFillsThem)
{
    kivoDrawing drawing(withArena());
    EXPECT_EQ(drawing.findBlockName("DOOR"), nullptr);
    EXPECT_EQ(drawing.findBlock("DOOR"), nullptr);
    const char* placeholder = drawing.registerBlock("DOOR", nullptr);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_STREQ(placeholder, "DOOR");
    EXPECT_EQ(drawing.findBlockName("DOOR"), placeholder);
    EXPECT_EQ(drawing.findBlock("DOOR"), nullptr);

    kivoBlock block(drawing.arena());
    EXPECT_EQ(drawing.registerBlock("DOOR", &block), placeholder);
    EXPECT_EQ(drawing.findBlock("DOOR"), &block);
    EXPECT_EQ(drawing.findBlockName("DOOR"), placeholder);
    EXPECT_EQ(drawing.findBlock("door"), nullptr);
}

TEST_P(Drawing, ClearDestroysWhatItRemoves)
{
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingFixture(drawing, "model_full.dxf").ok);
    ASSERT_GT(drawing.layerCount(), 0);
    ASSERT_NE(drawing.findBlock("DOOR"), nullptr);
    drawing.clear();
    EXPECT_EQ(drawing.sectionCount(), 0);
    EXPECT_EQ(drawing.layerCount(), 0);
    EXPECT_EQ(drawing.commentCount(), 0);
    EXPECT_EQ(drawing.findBlockName("DOOR"), nullptr);
    EXPECT_EQ(drawing.findLayer("WALLS"), nullptr);
    EXPECT_EQ(drawing.arena() != nullptr, withArena());
    // fresh storage: numbering starts again
    EXPECT_EQ(drawing.addLayer("WALLS", 2, 0)->layerNumber, 1);
    // and a second read of the same drawing starts from scratch
    ASSERT_TRUE(readDrawingFixture(drawing, "model_full.dxf").ok);
    EXPECT_EQ(drawing.findLayer("WALLS")->colorNumber, 5);
    EXPECT_EQ(drawing.sectionCount(), 6);
}

TEST_P(Drawing, ReadsManyDistinctLayers)
{
    // 10^5 LINEs, each on a layer of its own
    const int count = 100000;
    std::string text = "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < count; ++i)
        text += "  0\nLINE\n  8\nL" + std::to_string(i) + "\n";
    text += "  0\nENDSEC\n  0\nEOF\n";
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingText(drawing, text).ok);
    ASSERT_EQ(drawing.layerCount(), count);
    for (int i = 0; i < count; i += 997) {
        std::string name = "L" + std::to_string(i);
        kivoLayer* layer = drawing.findLayer(name.c_str());
        ASSERT_NE(layer, nullptr) << name;
        EXPECT_EQ(layer->layerNumber, i + 1);
        EXPECT_EQ(drawing.layerAt(i), layer);
    }
}

TEST_P(Drawing, BindsInsertsAfterEofAndReportsMissingBlocks)
{
    kivoDrawing drawing(withArena());
    DrawingRead read = readDrawingFixture(drawing, "model_insert_first.dxf");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.err, "BLOCK NOWHERE not found!\n");
    ASSERT_NE(drawing.findBlock("LATER"), nullptr);
    EXPECT_EQ(drawing.findBlock("NOWHERE"), nullptr);
    EXPECT_NE(drawing.findBlockName("NOWHERE"), nullptr);

    Visits visits;
    EXPECT_TRUE(drawing.traverseEntities(recordVisit, &visits, false, true, false));
    // the bound INSERT is replaced by its block; the unbound one is handed over
    EXPECT_EQ(joined(visits.names), "BLOCK POINT ENDBLK INSERT");
}

TEST_P(Drawing, TraversesTheEntitiesSectionWithAndWithoutBlocks)
{
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingFixture(drawing, "model_full.dxf").ok);
    struct Case {
        bool includeBlocks, expand;
        const char* visits;
    };
    const Case cases[] = {
        {false, false, "LINE INSERT ATTRIB MTEXT"},
        // an expanded INSERT hands over its BLOCK, the block's entities and
        // its ENDBLK, then its attributes
        {false, true, "LINE BLOCK LINE ENDBLK ATTRIB MTEXT"},
        {true, false, "BLOCK LINE ENDBLK LINE INSERT ATTRIB MTEXT"},
        {true, true, "BLOCK LINE ENDBLK LINE BLOCK LINE ENDBLK ATTRIB MTEXT"},
    };
    for (const Case& c : cases) {
        Visits visits;
        EXPECT_TRUE(drawing.traverseEntities(recordVisit, &visits, c.includeBlocks, c.expand, false));
        EXPECT_EQ(joined(visits.names), c.visits) << c.includeBlocks << c.expand;
    }
}

TEST_P(Drawing, TraversesBlocksOfADrawingWithoutEntitiesSection)
{
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingFixture(drawing, "model_blocks_only.dxf").ok);
    Visits visits;
    EXPECT_TRUE(drawing.traverseEntities(recordVisit, &visits, false, true, false));
    EXPECT_TRUE(visits.names.empty());
    EXPECT_TRUE(drawing.traverseEntities(recordVisit, &visits, true, true, false));
    EXPECT_EQ(joined(visits.names), "BLOCK LINE ENDBLK");
}

TEST_P(Drawing, StopsTheWalkWhenTheCallbackSaysSo)
{
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingFixture(drawing, "model_full.dxf").ok);
    Visits visits;
    visits.stopAfter = 2;
    EXPECT_FALSE(drawing.traverseEntities(recordVisit, &visits, false, false, false));
    EXPECT_EQ(joined(visits.names), "LINE INSERT");
    Visits inBlocks;
    inBlocks.stopAfter = 2;
    EXPECT_FALSE(drawing.traverseEntities(recordVisit, &inBlocks, true, false, false));
    EXPECT_EQ(joined(inBlocks.names), "BLOCK LINE");
}

// Reading what a drawing writes gives a drawing that writes the same text.
TEST_P(Drawing, WritesWhatItReadsSoThatARereadAgrees)
{
    kivoDrawing first(withArena());
    ASSERT_TRUE(readDrawingFixture(first, "model_full.dxf").ok);
    std::string text = writeDrawing(first);

    kivoDrawing second(!withArena());
    DrawingRead reread = readDrawingText(second, text);
    ASSERT_TRUE(reread.ok) << reread.err << text;
    EXPECT_EQ(reread.err, "");
    EXPECT_EQ(writeDrawing(second), text);
    EXPECT_EQ(second.sectionCount(), first.sectionCount());
    EXPECT_EQ(second.layerCount(), first.layerCount());
    for (int i = 0; i < first.layerCount(); ++i) {
        EXPECT_STREQ(second.layerAt(i)->name, first.layerAt(i)->name);
        EXPECT_EQ(second.layerAt(i)->colorNumber, first.layerAt(i)->colorNumber);
    }
}

// Every prefix of a complete file, cut at a line end, fails to read without
// crashing or leaking (the sanitizer run watches the half-read sections,
// tables, blocks and inserts being destroyed).
TEST_P(Drawing, FailsCleanlyOnEveryTruncation)
{
    std::string full = kivotest::readFile(kivotest::dataPath("model_full.dxf"));
    ASSERT_FALSE(full.empty());
    std::vector<size_t> cuts{0};
    for (size_t i = 0; i + 1 < full.size(); ++i)
        if (full[i] == '\n')
            cuts.push_back(i + 1);
    for (size_t end : cuts) {
        kivoDrawing drawing(withArena());
        DrawingRead read = readDrawingText(drawing, full.substr(0, end));
        EXPECT_FALSE(read.ok) << "cut at byte " << end;
    }
}

// Every line of a complete file replaced in turn by text that is neither a
// group code nor a number: the read succeeds or fails, but never crashes,
// leaks or prints a message twice in a row.
TEST_P(Drawing, SurvivesABadLineAnywhere)
{
    std::string full = kivotest::readFile(kivotest::dataPath("model_full.dxf"));
    ASSERT_FALSE(full.empty());
    for (size_t start = 0; start < full.size(); start = full.find('\n', start) + 1) {
        size_t end = full.find('\n', start);
        std::string text = full.substr(0, start) + "?x" + full.substr(end);
        kivoDrawing drawing(withArena());
        DrawingRead read = readDrawingText(drawing, text);
        size_t first = read.err.find('\n');
        if (first != std::string::npos) {
            std::string line = read.err.substr(0, first + 1);
            EXPECT_NE(read.err.substr(first + 1, line.size()), line) << "bad line at byte " << start;
        }
        if (read.ok) {
            // what was read still writes and rereads to the same text
            std::string written = writeDrawing(drawing);
            kivoDrawing again(withArena());
            ASSERT_TRUE(readDrawingText(again, written).ok) << "bad line at byte " << start;
            EXPECT_EQ(writeDrawing(again), written);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, Drawing, testing::Bool(), kivotest::arenaName);
