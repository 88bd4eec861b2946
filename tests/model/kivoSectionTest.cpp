// Tests of the sections: the factory, HEADER variables, the trimmed lists,
// byte-exact writing of the sections kept record by record, the pair counts,
// copies into another drawing, and the messages of bad section bodies.
#include <gtest/gtest.h>

#include <string>

#include "base/kivoMemory.h"
#include "entities/kivoEntity.h"
#include "io/kivoRecord.h"
#include "model/kivoBlock.h"
#include "model/kivoBlocksSection.h"
#include "model/kivoDrawing.h"
#include "kivoDrawingReading.h"
#include "model/kivoDrawingWriter.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoHeaderSection.h"
#include "model/kivoLayer.h"
#include "model/kivoSection.h"
#include "model/kivoUnknownSection.h"

using kivotest::DrawingRead;
using kivotest::readDrawingFixture;
using kivotest::pairCount;
using kivotest::readDrawingText;
using kivotest::writeText;

namespace {

class Section : public testing::TestWithParam<bool> {
protected:
    bool withArena() const { return GetParam(); }
};

// The text of each section of a file, as its write produces it: what follows
// each 0/"SECTION" pair, up to the next one (or the final 0/"EOF").
std::vector<std::string> sectionTexts(const std::string& file)
{
    const std::string opening = "  0\nSECTION\n";
    const std::string closing = "  0\nEOF\n";
    std::vector<std::string> texts;
    size_t start = file.find(opening);
    while (start != std::string::npos) {
        start += opening.size();
        size_t next = file.find(opening, start);
        size_t end = next != std::string::npos ? next : file.rfind(closing);
        texts.push_back(file.substr(start, end - start));
        start = next;
    }
    return texts;
}

// The sum of the recordCount() of the elements of ENTITIES or BLOCKS.
int elementCounts(const kivoSection& section)
{
    int total = 0;
    if (section.classId() == KIVO_ENTITIES_SECTION_ID) {
        const kivoEntitiesSection& entities = static_cast<const kivoEntitiesSection&>(section);
        for (int i = 0; i < entities.entityCount(); ++i)
            total += entities.entityAt(i)->recordCount();
    } else {
        const kivoBlocksSection& blocks = static_cast<const kivoBlocksSection&>(section);
        for (int i = 0; i < blocks.entityCount(); ++i)
            total += blocks.entityAt(i)->recordCount();
    }
    return total;
}

kivoHeaderSection* headerOf(kivoDrawing& drawing)
{
    kivoSection* section = drawing.findSection("HEADER");
    return section ? static_cast<kivoHeaderSection*>(section) : nullptr;
}

} // namespace

TEST(SectionFactory, PicksTheClassByExactName)
{
    struct Case {
        const char* name;
        int classId;
    };
    const Case cases[] = {
        {"HEADER", KIVO_HEADER_SECTION_ID},       {"TABLES", KIVO_TABLES_SECTION_ID},
        {"BLOCKS", KIVO_BLOCKS_SECTION_ID},       {"ENTITIES", KIVO_ENTITIES_SECTION_ID},
        {"Entities", KIVO_UNKNOWN_SECTION_ID},    {"ENTITIES ", KIVO_UNKNOWN_SECTION_ID},
        {"CLASSES", KIVO_UNKNOWN_SECTION_ID},     {"", KIVO_UNKNOWN_SECTION_ID},
    };
    for (const Case& c : cases) {
        kivoSection* section = createSection(c.name, nullptr);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->classId(), c.classId) << c.name;
        EXPECT_STREQ(section->sectionName(), c.name);
        EXPECT_TRUE(section->isKindOf(KIVO_SECTION_ID));
        EXPECT_TRUE(section->isKindOf(KIVO_BASE_ID));
        EXPECT_TRUE(section->isKindOf(c.classId));
        EXPECT_FALSE(section->isKindOf(c.classId == 35 ? 36 : 35));
        delete section;
    }
}

TEST(SectionFactory, UnknownSectionKeepsItsOwnCopyOfTheName)
{
    char name[] = "CLASSES";
    kivoSection* section = createSection(name, nullptr);
    name[0] = 'X';
    EXPECT_STREQ(section->sectionName(), "CLASSES");
    EXPECT_EQ(section->recordCount(), 1);
    delete section;
}

TEST_P(Section, AnswersHeaderVariables)
{
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingFixture(drawing, "model_full.dxf").ok);
    kivoHeaderSection* header = headerOf(drawing);
    ASSERT_NE(header, nullptr);
    // the closing ENDSEC is not kept, and the list is trimmed
    EXPECT_EQ(header->records.count(), 11);
    EXPECT_EQ(header->records.capacity(), 11);
    EXPECT_EQ(header->recordCount(), 13);

    struct Case {
        const char* name;
        int maxCount;
        int result;
        int firstCode;
    };
    const Case cases[] = {
        {"$NOTHERE", 4, -1, -1},
        {"$fillmode", 4, -1, -1}, // names are case-sensitive
        {"$FILLMODE", 1, 1, 70},  // the first of two wins
        {"$FILLMODE", 8, 1, 70},  // stops at the next group 9
        {"$EXTMIN", 2, 2, 10},    // never more than maxCount
        {"$EXTMIN", 3, 3, 10},
        {"$EXTMIN", 0, 0, -1},
        {"$LASTVAR", 4, 0, -1},   // its name record is the last record
    };
    for (const Case& c : cases) {
        int codes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        kivoValue values[8];
        EXPECT_EQ(header->getVariable(c.name, codes, values, c.maxCount), c.result) << c.name << c.maxCount;
        EXPECT_EQ(codes[0], c.firstCode) << c.name << c.maxCount;
        if (c.result > 0) {
            EXPECT_EQ(codes[c.result], -1) << "wrote past the count";
        }
    }
    int codes[3];
    kivoValue values[3];
    ASSERT_EQ(header->getVariable("$FILLMODE", codes, values, 3), 1);
    EXPECT_EQ(values[0].int16Value, 1);
    ASSERT_EQ(header->getVariable("$EXTMIN", codes, values, 3), 3);
    EXPECT_EQ(codes[1], 20);
    EXPECT_EQ(values[1].doubleValue, -1.5f);
    EXPECT_EQ(header->findVariable("$ACADVER"), 0);
    EXPECT_EQ(header->findVariable("$FILLMODE"), 6);
}

TEST_P(Section, TrimsTheListsOfEmptySections)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n";
    text += "  0\nEOF\n";
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingText(drawing, text).ok);
    ASSERT_EQ(drawing.sectionCount(), 200);
    for (int i = 0; i < drawing.sectionCount(); ++i) {
        kivoEntitiesSection* section = static_cast<kivoEntitiesSection*>(drawing.sectionAt(i));
        EXPECT_EQ(section->entities.capacity(), 0);
    }
}

TEST_P(Section, KeepsTheGroupsOfEntitiesItStoresAsRecords)
{
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingFixture(drawing, "model_full.dxf").ok);
    kivoEntitiesSection* entities = static_cast<kivoEntitiesSection*>(drawing.findSection("ENTITIES"));
    ASSERT_EQ(entities->entityCount(), 3);
    EXPECT_EQ(entities->entities.capacity(), 3);
    kivoEntity* mtext = entities->entityAt(2);
    EXPECT_EQ(mtext->classId(), KIVO_MTEXT_ID);
    EXPECT_STREQ(mtext->entityName(), "MTEXT");
    kivoValue value;
    ASSERT_TRUE(mtext->findRecord(1, value, 0));
    EXPECT_STREQ(value.stringValue, "hello");
    kivoBlocksSection* blocks = static_cast<kivoBlocksSection*>(drawing.findSection("BLOCKS"));
    ASSERT_EQ(blocks->entityCount(), 1);
    EXPECT_EQ(drawing.findBlock("DOOR"), blocks->entityAt(0));
}

// HEADER, TABLES and the sections kept record by record are written back
// exactly as the fixture holds them (it is laid out the way the writer
// formats values), and count the pairs they write; BLOCKS and ENTITIES count
// their elements' pairs and their own two.
TEST_P(Section, WritesSectionsBackAsRead)
{
    std::string file = kivotest::readFile(kivotest::dataPath("model_full.dxf"));
    kivoDrawing drawing(withArena());
    ASSERT_TRUE(readDrawingText(drawing, file).ok);
    std::vector<std::string> expected = sectionTexts(file);
    ASSERT_EQ(static_cast<int>(expected.size()), drawing.sectionCount());
    for (int i = 0; i < drawing.sectionCount(); ++i) {
        const kivoSection* section = drawing.sectionAt(i);
        bool ok = false;
        std::string written = writeText(*section, &ok);
        EXPECT_TRUE(ok) << section->sectionName();
        int id = section->classId();
        if (id == KIVO_UNKNOWN_SECTION_ID || id == KIVO_TABLES_SECTION_ID || id == KIVO_HEADER_SECTION_ID) {
            EXPECT_EQ(written, expected[i]) << section->sectionName();
            EXPECT_EQ(section->recordCount(), pairCount(written)) << section->sectionName();
        } else {
            EXPECT_EQ(section->recordCount(), 2 + elementCounts(*section)) << section->sectionName();
        }
    }
}

TEST_P(Section, CopiesEverySectionIntoAnotherDrawing)
{
    kivoDrawing source(withArena());
    ASSERT_TRUE(readDrawingFixture(source, "model_full.dxf").ok);
    for (bool targetArena : {false, true}) {
        kivoDrawing target(targetArena);
        for (int i = 0; i < source.sectionCount(); ++i) {
            kivoSection* copy = source.sectionAt(i)->clone(&target);
            ASSERT_NE(copy, nullptr) << source.sectionAt(i)->sectionName();
            EXPECT_EQ(copy->arena, target.arena());
            target.addSection(copy);
        }
        EXPECT_EQ(writeDrawing(target), writeDrawing(source));
        // the copies belong to the target: its own layers and blocks
        kivoLayer* walls = target.findLayer("WALLS");
        ASSERT_NE(walls, nullptr);
        EXPECT_NE(walls, source.findLayer("WALLS"));
        EXPECT_EQ(walls->colorNumber, 5);
        ASSERT_NE(target.findBlock("DOOR"), nullptr);
        EXPECT_NE(target.findBlock("DOOR"), source.findBlock("DOOR"));
    }
}

TEST_P(Section, UnknownSectionWithoutRecordsCopiesToAnEmptyOne)
{
    kivoDrawing target(withArena());
    kivoUnknownSection empty("THUMBNAILIMAGE", nullptr);
    kivoSection* copy = empty.clone(&target);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->classId(), KIVO_UNKNOWN_SECTION_ID);
    EXPECT_EQ(writeText(*copy), "  2\nTHUMBNAILIMAGE\n");
    delete copy;
}

namespace {

// A record that cannot be copied, as when the target's arena is exhausted.
class UncopyableRecord : public kivoInt16Record {
public:
    UncopyableRecord() : kivoInt16Record(70) {}
    kivoRecord* copy(kivoArena*) const override { return nullptr; }
};

} // namespace

TEST_P(Section, UnknownSectionCopyFailsWholeWhenARecordCannotBeCopied)
{
    kivoDrawing target(withArena());
    kivoUnknownSection source("OBJECTS", nullptr);
    source.records = static_cast<kivoRecord**>(kivoAllocArray(3 * sizeof(kivoRecord*), nullptr));
    source.records[0] = createRecord(70, nullptr);
    source.records[1] = new UncopyableRecord();
    source.records[2] = createRecord(70, nullptr);
    source.count = 3;
    // null, not the first record alone; without an arena the sanitizer
    // build sees that the record copied before the failure is released
    EXPECT_EQ(source.clone(&target), nullptr);
}

// Bad section bodies: the messages of each level, in the order printed, and
// the failed read of the whole drawing.
TEST_P(Section, ReportsBadSectionBodies)
{
    struct Case {
        const char* text;
        const char* messages;
    };
    const Case cases[] = {
        {"  0\nSECTION\n  2\nENTITIES\n  8\nWALLS\n", "Error reading groupcode: 8.\n"},
        {"  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nabc\n",
         "Unable to read record data for groupcode: 10\nError reading entity: LINE.\n"},
        {"  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n", ""}, // no EOF
        {"  0\nSECTION\n  2\nBLOCKS\n  0\nLINE\n", "Unexpected string.\n"},
        {"  0\nSECTION\n  2\nBLOCKS\n  5\n1F\n", "Error reading groupcode: 5\n"},
        {"  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nB\n  0\nLINE\n 10\nabc\n",
         "Unable to read record data for groupcode: 10\nerror reading entity: LINE.\n"
         "error reading block: BLOCK.\n"},
        {"  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n 70\nabc\n",
         "Unable to read record data for groupcode: 70\nerror reading block: BLOCK.\n"},
        {"  0\nSECTION\n  2\nHEADER\n  9\n$FILLMODE\n 70\nabc\n", ""},
        {"  0\nSECTION\n  2\nHEADER\n  9\n$FILLMODE\n", ""},
        {"  0\nSECTION\n  2\nCLASSES\n  0\nCLASS\n 90\nabc\n",
         "could not create/read record (kivoUnknownSection)line: 7\n"},
        {"  0\nSECTION\n  2\nCLASSES\n  0\nCLASS\n", "could not create/read record (kivoUnknownSection)line: 6\n"},
    };
    for (const Case& c : cases) {
        kivoDrawing drawing(withArena());
        DrawingRead read = readDrawingText(drawing, c.text);
        EXPECT_FALSE(read.ok) << c.text;
        EXPECT_EQ(read.err, c.messages) << c.text;
    }
}

TEST_P(Section, KeepsWhatAFailedSectionReadSoFar)
{
    // the second block fails half-way: the first stays registered and owned
    const char* text =
        "  0\nSECTION\n  2\nBLOCKS\n"
        "  0\nBLOCK\n  2\nFIRST\n  0\nENDBLK\n"
        "  0\nBLOCK\n  2\nSECOND\n  0\nPOINT\n 10\n";
    kivoDrawing drawing(withArena());
    DrawingRead read = readDrawingText(drawing, text);
    EXPECT_FALSE(read.ok);
    ASSERT_EQ(drawing.sectionCount(), 1);
    kivoBlocksSection* blocks = static_cast<kivoBlocksSection*>(drawing.sectionAt(0));
    ASSERT_EQ(blocks->entityCount(), 2);
    EXPECT_EQ(drawing.findBlock("FIRST"), blocks->entityAt(0));
    // the registry is never left pointing at anything but a live block
    kivoBlock* second = drawing.findBlock("SECOND");
    EXPECT_TRUE(second == nullptr || second == blocks->entityAt(1));
}

INSTANTIATE_TEST_SUITE_P(Storage, Section, testing::Bool(), kivotest::arenaName);
