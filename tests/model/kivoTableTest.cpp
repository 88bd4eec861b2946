// Tests of the TABLES section, its tables and entries: LAYER entries and the
// layers they register, the entry count written as group 70, entries kept
// verbatim, copies, and the messages of bad tables.
#include <gtest/gtest.h>

#include <string>

#include "base/kivoMemory.h"
#include "entities/kivoEntity.h"
#include "io/kivoRecord.h"
#include "model/kivoDrawing.h"
#include "kivoDrawingReading.h"
#include "model/kivoDrawingWriter.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoLayer.h"
#include "model/kivoTable.h"
#include "model/kivoTableEntry.h"
#include "model/kivoTablesSection.h"

using kivotest::DrawingRead;
using kivotest::readDrawingFixture;
using kivotest::pairCount;
using kivotest::readDrawingText;

namespace {

// The bool parameter says whether the drawing under test is built with an arena. The suite is
// instantiated with both values, so a TEST_P body runs once per storage kind and must not assume
// either one.
class Table : public testing::TestWithParam<bool> {
protected:
    bool withArena() const { return GetParam(); }
};

// Finds a table by its position in the section, counted from 0, and not by its name, so the
// indexes in the tests depend on the table order of the fixture. Gives null when the section is
// absent or the index is past the end; a negative index is not checked for. Callers assert on the
// result before using it.
kivoTable* tableOf(kivoDrawing& drawing, int index)
{
    kivoTablesSection* tables = static_cast<kivoTablesSection*>(drawing.findSection("TABLES"));
    if (!tables || index >= tables->tables.count())
        return nullptr;
    return tables->tables[index];
}

// What a table or an entry writes; the write must succeed.
template <class T>
std::string written(const T& object)
{
    // EXPECT is used here because a gtest ASSERT can only return from a void function. After a
    // failed write the text is still returned, and the test goes on with the failure recorded.
    bool ok = false;
    std::string text = kivotest::writeText(object, &ok);
    EXPECT_TRUE(ok);
    return text;
}

} // namespace

TEST(TableEntryFactory, MakesLayerEntriesOnlyForLayer)
{
    struct Case {
        const char* name;
        int classId;
        const char* tableName;
    };
    // The match is case-sensitive: "LAYER" gives class 46, while "layer" and even the empty name
    // give the general class 44, not null. The table name comes back exactly as passed. The ids
    // are literals, so renumbering the constants makes this test fail.
    const Case cases[] = {{"LAYER", 46, "LAYER"}, {"layer", 44, "layer"}, {"LTYPE", 44, "LTYPE"}, {"", 44, ""}};
    for (const Case& c : cases) {
        kivoTableEntry* entry = createTableEntry(c.name, nullptr);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->classId(), c.classId);
        EXPECT_STREQ(entry->tableName(), c.tableName);
        EXPECT_TRUE(entry->isKindOf(KIVO_TABLE_ENTRY_ID));
        EXPECT_TRUE(entry->isKindOf(KIVO_RECORD_HOLDER_ID));
        EXPECT_TRUE(entry->isKindOf(KIVO_BASE_ID));
        EXPECT_FALSE(entry->isKindOf(KIVO_ENTITY_ID));
        delete entry;
    }
}

TEST_P(Table, LayerEntryKeepsItsSignedColourAndGivesTheLayerItsAbsoluteValue)
{
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingFixture(drawing, "model_full.dxf").ok);
    kivoTable* layers = tableOf(drawing, 1);
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->entries.count(), 2);
    ASSERT_EQ(layers->entries[0]->classId(), KIVO_LAYER_TABLE_ID);
    kivoLayerTable* walls = static_cast<kivoLayerTable*>(layers->entries[0]);
    // The sign lives only in the entry: -5 stays here and is written back as -5, while the
    // registered layer gets 5.
    EXPECT_EQ(walls->colorNumber, -5);
    EXPECT_STREQ(walls->layerName, "WALLS");
    ASSERT_NE(walls->layer, nullptr);
    EXPECT_EQ(walls->layer, drawing.findLayer("WALLS"));
    EXPECT_EQ(walls->layer->colorNumber, 5);
    EXPECT_EQ(walls->layer->layerNumber, 1);
    EXPECT_EQ(written(*walls), "  0\nLAYER\n 70\n     0\n  6\nCONTINUOUS\n  2\nWALLS\n 62\n    -5\n");
    // The count includes the leading 0/LAYER pair: 0, 70, 6, 2 and 62 make five.
    EXPECT_EQ(walls->recordCount(), 5);
    kivoValue value;
    // Lookup has to work for 62 and 2, which the entry also exposes as the fields colorNumber and
    // layerName, just as it does for 6.
    ASSERT_TRUE(walls->findRecord(62, value, 0));
    EXPECT_EQ(value.int16Value, -5);
    ASSERT_TRUE(walls->findRecord(2, value, 0));
    EXPECT_STREQ(value.stringValue, "WALLS");
    ASSERT_TRUE(walls->findRecord(6, value, 0));
    EXPECT_STREQ(value.stringValue, "CONTINUOUS");
    // a later registration of the name changes nothing
    EXPECT_EQ(drawing.addLayer("WALLS", 3, 0), walls->layer);
    EXPECT_EQ(walls->layer->colorNumber, 5);
}

TEST_P(Table, LayerEntryWritesItsNameAndColourWhereTheyWereRead)
{
    // 2 and 62 inside the AcDbLayerTableRecord part, the extended data
    // last; an entry read without 62 writes none (62/0 would be colour 0)
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingFixture(drawing, "model_layer_xdata.dxf").ok);
    kivoTable* layers = tableOf(drawing, 0);
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->entries.count(), 3);
    // The three entries differ in what they lack: the first has name, colour and extended data,
    // the second has no 62, the third neither 2 nor 62. In the first, 2 precedes 70 and 62 follows
    // it, so a writer with one fixed place for both would fail.
    const char* const expected[] = {
        ("  0\nLAYER\n  5\n10\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\nWALLS\n"
         " 70\n     0\n 62\n     3\n  6\nCONTINUOUS\n370\n    -3\n1001\nKIVO_APP\n1000\nkept last\n"),
        "  0\nLAYER\n  2\nPLAIN\n 70\n     0\n  6\nCONTINUOUS\n",
        "  0\nLAYER\n 70\n     0\n1001\nKIVO_APP\n1070\n     7\n",
    };
    for (int i = 0; i < 3; ++i) {
        const kivoTableEntry* entry = layers->entries[i];
        EXPECT_EQ(written(*entry), expected[i]) << i;
        EXPECT_EQ(entry->recordCount(), pairCount(expected[i])) << i;
    }
    // its copy writes the same
    kivoDrawing target(!withArena());
    // The target uses the opposite storage kind, so the copy crosses from arena to heap or back,
    // and the positions of 2 and 62 must survive that.
    kivoTableEntry* copy = layers->entries[0]->clone(&target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(written(*copy), expected[0]);
    // The copy was never put into a table, so without an arena nothing else would free it.
    if (!target.arena())
        delete copy;

    // groups the entry did not read go before the extended data: a colour
    // and a name given by the program to the entry without them
    kivoLayerTable* bare = static_cast<kivoLayerTable*>(layers->entries[2]);
    // Setting the fields directly is enough to make the writer emit the groups; no record has to
    // be added by hand.
    bare->colorNumber = 4;
    // The name is copied with the entry's own arena, so that it is stored the same way as the
    // entry, instead of pointing the field at a literal.
    bare->layerName = kivoCopyString("GIVEN", bare->arena);
    EXPECT_EQ(written(*bare), "  0\nLAYER\n 70\n     0\n  2\nGIVEN\n 62\n     4\n1001\nKIVO_APP\n1070\n     7\n");
}

TEST_P(Table, FirstRegistrationDecidesTheLayerColour)
{
    kivoDrawing drawing(withArena());
    DrawingRead read = readDrawingFixture(drawing, "model_layer_order.dxf");
    ASSERT_TRUE(read.ok) << read.err;

    // named by an entity before its LAYER entry: colour 7 stays
    kivoLayer* early = drawing.findLayer("EARLY");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->colorNumber, 7);
    EXPECT_EQ(early->layerNumber, 1);
    // two entries of one name share the layer of the first
    kivoLayer* walls = drawing.findLayer("Walls");
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls->colorNumber, 5);
    // names are case-sensitive
    kivoLayer* upper = drawing.findLayer("WALLS");
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, walls);
    EXPECT_EQ(upper->colorNumber, 4);
    // The three are EARLY, Walls and WALLS. The second Walls entry, the unnamed entry and the
    // lower-case one add none.
    EXPECT_EQ(drawing.layerCount(), 3);
    // a lower-case entry is kept verbatim and registers nothing
    EXPECT_EQ(drawing.findLayer("lower"), nullptr);

    kivoTable* table = tableOf(drawing, 0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->entries.count(), 6);
    EXPECT_EQ(static_cast<kivoLayerTable*>(table->entries[1])->layer, walls);
    EXPECT_EQ(static_cast<kivoLayerTable*>(table->entries[3])->layer, walls);
    // The second Walls entry keeps its own colour 6 although the layer it shares has 5, so entry
    // and layer colours may differ.
    EXPECT_EQ(static_cast<kivoLayerTable*>(table->entries[3])->colorNumber, 6);
    // an entry without group 2 stays unlinked
    kivoLayerTable* unnamed = static_cast<kivoLayerTable*>(table->entries[4]);
    // A missing name is null, not an empty string, which lets the writer leave group 2 out.
    EXPECT_EQ(unnamed->layerName, nullptr);
    EXPECT_EQ(unnamed->layer, nullptr);
    EXPECT_EQ(unnamed->recordCount(), 3);
    EXPECT_EQ(written(*unnamed), "  0\nLAYER\n 70\n     0\n 62\n     2\n");
    EXPECT_EQ(table->entries[5]->classId(), KIVO_UNKNOWN_TABLE_ID);

    // an entity without group 8 is on the default layer
    kivoEntitiesSection* entities = static_cast<kivoEntitiesSection*>(drawing.findSection("ENTITIES"));
    ASSERT_EQ(entities->entityCount(), 2);
    EXPECT_EQ(entities->entityAt(0)->layer, early);
    EXPECT_EQ(entities->entityAt(1)->layer, defaultLayer());
}

TEST_P(Table, WritesTheEntryCountAsGroup70)
{
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingFixture(drawing, "model_layer_order.dxf").ok);
    kivoTable* table = tableOf(drawing, 0);
    ASSERT_NE(table, nullptr);
    // The file announces 10 entries but holds 6. The announced number is kept as read, yet neither
    // the capacity of the list nor the written group 70 follows it.
    EXPECT_EQ(table->maxEntries, 10);
    EXPECT_EQ(table->entries.capacity(), 6);
    std::string text = written(*table);
    const std::string head = "  0\nTABLE\n  2\nLAYER\n 70\n     6\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The closing pair is 11 characters long: 4 for the group code line and 7 for ENDTAB with its
    // newline.
    EXPECT_EQ(text.substr(text.size() - 11), "  0\nENDTAB\n");
    // The table's count covers its own head, the pairs of its entries and the closing ENDTAB.
    EXPECT_EQ(table->recordCount(), pairCount(text));
}

TEST_P(Table, ReadsAnyNumberOfEntriesWithoutGroup70)
{
    // The STYLE table has no group 70, so the list must grow while reading. Its group 5 stands
    // before the first entry and therefore belongs to the table itself.
    std::string text = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nSTYLE\n  5\n3\n";
    for (int i = 0; i < 40; ++i)
        text += "  0\nSTYLE\n  2\nS" + std::to_string(i) + "\n 40\n0.0\n";
    // The second table announces 0 entries but contains one, which must still be read.
    text += "  0\nENDTAB\n  0\nTABLE\n  2\nVPORT\n 70\n     0\n  0\nVPORT\n  2\n*ACTIVE\n  0\nENDTAB\n";
    text += "  0\nENDSEC\n  0\nEOF\n";
    kivoDrawing drawing(withArena());
    DrawingRead read = readDrawingText(drawing, text);
    ASSERT_TRUE(read.ok) << read.err;
    kivoTable* styles = tableOf(drawing, 0);
    ASSERT_NE(styles, nullptr);
    EXPECT_STREQ(styles->tableName, "STYLE");
    EXPECT_EQ(styles->maxEntries, 0);
    ASSERT_EQ(styles->entries.count(), 40);
    // Group 2 went into tableName, so 5 is the only pair left among the table's records.
    ASSERT_EQ(styles->records.count(), 1);
    EXPECT_EQ(styles->records[0]->groupCode, 5);
    EXPECT_EQ(styles->entries[39]->classId(), KIVO_UNKNOWN_TABLE_ID);
    // The value 0.0 comes back as the same text, and the last entry shows that growing the list
    // lost nothing.
    EXPECT_EQ(written(*styles->entries[39]), "  0\nSTYLE\n  2\nS39\n 40\n0.0\n");
    EXPECT_EQ(tableOf(drawing, 1)->entries.count(), 1);
}

TEST(TableWrite, NamesATableWithoutGroup2)
{
    kivoTable table(nullptr);
    // neither name nor entries: an empty name keeps the pair well formed
    EXPECT_EQ(written(table), "  0\nTABLE\n  2\n\n 70\n     0\n  0\nENDTAB\n");
    // The four pairs are TABLE, the empty name, the count 0 and ENDTAB.
    EXPECT_EQ(table.recordCount(), 4);
    // otherwise the entries name it
    table.entries.append(createTableEntry("LTYPE", nullptr));
    std::string text = written(table);
    // The table's own name is still unset; LTYPE is taken from the entry when writing, and the
    // count becomes 1.
    EXPECT_EQ(text, "  0\nTABLE\n  2\nLTYPE\n 70\n     1\n  0\nLTYPE\n  0\nENDTAB\n");
    EXPECT_EQ(table.recordCount(), pairCount(text));
}

TEST_P(Table, CopiesLayerEntriesIntoTheTargetsLayers)
{
    kivoDrawing source(withArena());
    ASSERT_TRUE(readDrawingFixture(source, "model_full.dxf").ok);
    kivoTable* layers = tableOf(source, 1);
    ASSERT_NE(layers, nullptr);
    // Together with the suite parameter this covers the four combinations of source and target
    // storage.
    for (bool targetArena : {false, true}) {
        kivoDrawing target(targetArena);
        kivoTable* copy = layers->clone(&target);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->arena, target.arena());
        // The announced count is not copied. The written texts can still match, because group 70
        // is made from the actual number of entries.
        EXPECT_EQ(copy->maxEntries, 0);
        EXPECT_EQ(written(*copy), written(*layers));
        kivoLayerTable* walls = static_cast<kivoLayerTable*>(copy->entries[0]);
        // The target starts empty, so cloning itself must register WALLS there. Pointing at the
        // source's layer would tie the copy to the source's lifetime.
        EXPECT_EQ(walls->layer, target.findLayer("WALLS"));
        EXPECT_EQ(walls->layer->colorNumber, 5);
        // Different pointers show that the copy has its own string and does not borrow the
        // source's.
        EXPECT_NE(walls->layerName, static_cast<kivoLayerTable*>(layers->entries[0])->layerName);
        delete copy;
    }
}

// Bad tables: the messages in the order printed, then the drawing's failure.
TEST_P(Table, ReportsBadTables)
{
    struct Case {
        const char* text;
        const char* messages;
    };
    // The cases cover an entry outside a table, a stray group in the section, a count and a colour
    // that are not numbers, and input that ends before ENDTAB or after a group code without its
    // value. The bad colour prints two messages, the record's first and then the table's, while
    // the bad count in the table head prints only the table's.
    const Case cases[] = {
        {"  0\nSECTION\n  2\nTABLES\n  0\nLAYER\n", "unexpected string.\n"},
        {"  0\nSECTION\n  2\nTABLES\n  5\n1F\n", "Error reading groupcode: 5\n"},
        {"  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n 70\nabc\n", "error reading table: TABLE.\n"},
        {"  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n", "error reading table: TABLE.\n"},
        {"  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n 62\nred\n",
         "Unable to read record data for groupcode: 62\nerror reading table: TABLE.\n"},
        {"  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\nA\n",
         "error reading table: TABLE.\n"},
        {"  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n  0\nLTYPE\n  2\nA\n  0\n", "error reading table: TABLE.\n"},
    };
    for (const Case& c : cases) {
        // A fresh drawing per case keeps what a failed read left behind out of the next one.
        kivoDrawing drawing(withArena());
        DrawingRead read = readDrawingText(drawing, c.text);
        EXPECT_FALSE(read.ok) << c.text;
        // The whole output is compared, so an extra or repeated message fails as well as a missing
        // one.
        EXPECT_EQ(read.err, c.messages) << c.text;
    }
}

// Bool() supplies false and true, and arenaName turns the value into the readable suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Storage, Table, testing::Bool(), kivotest::arenaName);
