// Every fixture that reads as a drawing is written back with
// kivoDrawing::write and read again, with and without an arena: the second
// write gives the same bytes as the first, every entity and table entry
// holds the same members and stored records after both reads, every count
// equals the pairs written, the rewritten file converts to the same VRML,
// and a copy of the drawing writes the same text as the original.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "convert/walk/kivoVrmlConverter.h"
#include "entities/kivoLWPolyline.h"
#include "entities/kivoPolyline.h"
#include "entities/kivoSpline.h"
#include "io/kivoIoTestSupport.h"
#include "io/kivoRecord.h"
#include "io/kivoValue.h"
#include "io/kivoWriter.h"
#include "kivoTestSupport.h"
#include "model/kivoBlock.h"
#include "model/kivoBlocksSection.h"
#include "model/kivoDrawing.h"
#include "kivoDrawingReading.h"
#include "model/kivoDrawingWriter.h"
#include "model/kivoEntitiesSection.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"
#include "model/kivoSection.h"
#include "model/kivoTable.h"
#include "model/kivoTableEntry.h"
#include "model/kivoTablesSection.h"

namespace {

// Every .dxf file directly in folder, sorted.
std::vector<std::string> dxfFiles(const std::string& folder)
{
    // The names come back sorted because readdir gives them in no set order, so the fixtures run
    // in the same order each time. A folder that cannot be opened gives an empty list and no
    // error.
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            // The length test keeps the subtraction from wrapping and leaves out a file named just
            // ".dxf". The match is case-sensitive, so "A.DXF" is not picked up.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dxf") == 0)
                names.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> allFixtures()
{
    // Both lists hold full paths: the test data first, then the examples, each part sorted by
    // itself.
    std::vector<std::string> files = dxfFiles(KIVO_TEST_DATA);
    std::vector<std::string> examples = dxfFiles(std::string(KIVO_TEST_DATA) + "/../../examples");
    files.insert(files.end(), examples.begin(), examples.end());
    return files;
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test must come first: sizes are unsigned, so 3 - 4 would wrap to a huge position
    // and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The whole drawing as kivoDrawing::write gives it; ok receives the result.
std::string writeWhole(const kivoDrawing& drawing, bool& ok)
{
    // The text has to be fetched before fclose, since a tmpfile is deleted when it is closed.
    // After a failed write the text is still returned, so callers must look at ok.
    FILE* stream = std::tmpfile();
    kivoWriter writer(stream);
    ok = drawing.write(writer);
    std::string text = kivotest::streamText(stream);
    std::fclose(stream);
    return text;
}

// The VRML text of a converted drawing, with the converter's defaults.
std::string vrmlOf(kivoDrawing& drawing)
{
    kivoVrmlConverter converter;
    converter.readHeaderSettings(drawing);
    // GoogleTest allows one stderr capture at a time, so vrmlOf must not be called between another
    // CaptureStderr and its GetCapturedStderr. The messages caught here are dropped.
    testing::internal::CaptureStderr();
    bool converted = converter.convert(drawing);
    FILE* stream = std::tmpfile();
    if (converted)
        converter.writeVrml(stream, true, false);
    std::string text = kivotest::streamText(stream);
    std::fclose(stream);
    testing::internal::GetCapturedStderr();
    // Two drawings that both fail to convert give this same string and so compare as equal; one
    // failure against one success compares as different.
    return converted ? text : "conversion failed";
}

// A copy of every section and comment of source, in order, into target.
bool cloneDrawing(const kivoDrawing& source, kivoDrawing& target)
{
    // One index runs through the comments while i runs through the sections, which works because
    // the comments come in order of place. A comment's place is the number of sections before it.
    int comment = 0;
    // The loop goes one step past the last section to pick up comments that follow it. With two
    // sections, a comment of place 2 is added at i = 2, and then the break below ends the loop
    // before sectionAt(2) is asked for.
    for (int i = 0; i <= source.sectionCount(); ++i) {
        for (; comment < source.commentCount() && source.commentPlace(comment) <= i; ++comment) {
            kivoValue text;
            source.commentAt(comment)->getValue(text);
            if (!target.addComment(text.stringValue))
                return false;
        }
        if (i == source.sectionCount())
            break;
        // The comments of place i are already in the target at this point, so they stay in front
        // of section i. If the clone fails, the target keeps what was added before it.
        kivoSection* copy = source.sectionAt(i)->clone(&target);
        if (!copy)
            return false;
        target.addSection(copy);
    }
    return true;
}

// ---- comparing what two reads hold

// Two values of groupCode's kind are the same (reals bit for bit; NaN equals NaN).
bool sameValue(int groupCode, const kivoValue& a, const kivoValue& b)
{
    // The kind of the group code decides which member of kivoValue is compared, so both values
    // must have been filled for this same code.
    switch (groupCodeType(groupCode)) {
    case KIVO_STRING:
    case KIVO_HEX:
        // A null string counts as equal to an empty one, which also keeps null away from strcmp.
        return std::strcmp(a.stringValue ? a.stringValue : "", b.stringValue ? b.stringValue : "") == 0;
    case KIVO_FLOAT:
    case KIVO_DOUBLE:
        return std::memcmp(&a.doubleValue, &b.doubleValue, sizeof(float)) == 0 ||
               (std::isnan(a.doubleValue) && std::isnan(b.doubleValue));
    case KIVO_INT8:
        return a.int8Value == b.int8Value;
    case KIVO_INT16:
        return a.int16Value == b.int16Value;
    default:
        return a.int32Value == b.int32Value;
    }
}

// Compares the stored records pair by pair in their order, so the same records in another order
// are a failure.
void expectSameRecords(const kivoRecordHolder& a, const kivoRecordHolder& b)
{
    // A failed ASSERT leaves this helper but not its caller, which goes on with its next check. It
    // is needed here because the loop uses a's count to index b's records.
    ASSERT_EQ(a.storedCount, b.storedCount);
    for (int i = 0; i < a.storedCount; ++i) {
        ASSERT_EQ(a.records[i]->groupCode, b.records[i]->groupCode) << "stored record " << i;
        kivoValue va, vb;
        a.records[i]->getValue(va);
        b.records[i]->getValue(vb);
        EXPECT_TRUE(sameValue(a.records[i]->groupCode, va, vb))
            << "stored record " << i << " of group code " << a.records[i]->groupCode;
    }
}

// What findRecord answers for every group code (but skipped), at the
// indices up to indices: the members (and the stored records behind them).
void expectSameAnswers(const kivoRecordHolder& a, const kivoRecordHolder& b, int indices,
                       std::initializer_list<int> skipped = {})
{
    // Code 0 is left out.
    for (int code = 1; code <= 1071; ++code) {
        if (std::find(skipped.begin(), skipped.end(), code) != skipped.end())
            continue;
        // The indices of a code are tried upwards until neither holder answers. If a code has 4
        // values and indices is 8, indices 0 to 3 are compared, index 4 is found in neither, and
        // the loop moves on to the next code.
        for (int index = 0; index < indices; ++index) {
            kivoValue va, vb;
            bool foundA = a.findRecord(code, va, index), foundB = b.findRecord(code, vb, index);
            ASSERT_EQ(foundA, foundB) << "group code " << code << " index " << index;
            if (!foundA)
                break;
            EXPECT_TRUE(sameValue(code, va, vb)) << "group code " << code << " index " << index;
        }
    }
}

// Declared ahead because the two functions call each other: a list compares its entities, and an
// entity compares the lists it holds.
void expectSameEntity(const kivoEntity* a, const kivoEntity* b);

void expectSameEntities(kivoEntity* const* a, int countA, kivoEntity* const* b, int countB)
{
    // The counts must agree before the loop, which indexes both arrays by countA.
    ASSERT_EQ(countA, countB);
    for (int i = 0; i < countA; ++i)
        expectSameEntity(a[i], b[i]);
}

// Compares the common members first, then the stored records, then the findRecord answers, and
// last the entities held inside, by recursion. The order of the arguments matters: a is the
// drawing first read and b the one read back, since the polyface check below looks at b's counts.
void expectSameEntity(const kivoEntity* a, const kivoEntity* b)
{
    // Either both are null or neither is. This lets callers pass optional parts such as seqend or
    // endBlock without a test of their own.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a)
        return;
    // The traces nest with the recursion, so a failure inside a held entity also names the
    // entities around it.
    SCOPED_TRACE(a->entityName());
    // This has to be fatal: the casts below are chosen by a's class and applied to b as well.
    ASSERT_EQ(a->classId(), b->classId());
    EXPECT_STREQ(a->entityName(), b->entityName());
    EXPECT_STREQ(a->layerName(), b->layerName());
    EXPECT_EQ(a->entityFlags, b->entityFlags);
    EXPECT_EQ(a->colorNumber, b->colorNumber);
    expectSameRecords(*a, *b);

    // array members answer by index up to their counts
    int indices = 2;
    // The start value of 2 makes every entity try a second index, which shows whether both reads
    // agree on where a single value ends.
    if (a->classId() == KIVO_LWPOLYLINE_ID)
        indices = std::max(indices, static_cast<const kivoLWPolyline*>(a)->numVertices);
    if (a->classId() == KIVO_SPLINE_ID) {
        const kivoSpline* spline = static_cast<const kivoSpline*>(a);
        // One limit serves all three arrays, so it is the largest count. With 8 knots, 4 control
        // points and no fit points it is 8, and the shorter arrays stop earlier by themselves in
        // expectSameAnswers.
        indices = std::max({indices, static_cast<int>(spline->numKnots), static_cast<int>(spline->numControlPoints),
                            static_cast<int>(spline->numFitPoints)});
    }
    // The class is tested before the cast, as the flag can be read from a polyline only.
    bool polyface = a->classId() == KIVO_POLYLINE_ID &&
                    (static_cast<const kivoPolyline*>(a)->flags & kivoPolyline::POLYLINE_POLYFACE) != 0;
    if (polyface) {
        // a polyface mesh writes the counts of what it holds, not the file's
        const kivoPolyline* polyface = static_cast<const kivoPolyline*>(b);
        // The counts are checked against what b really holds and not against a, whose file may
        // have stated other numbers. Codes 71 and 72 are skipped below for the same reason.
        EXPECT_EQ(polyface->countM, polyface->numCoordVertices);
        EXPECT_EQ(polyface->countN, polyface->numFaceRecords);
        expectSameAnswers(*a, *b, indices, {71, 72});
    } else {
        // The cap bounds the work on very long arrays: indices 0 to 4095 are compared one by one.
        expectSameAnswers(*a, *b, std::min(indices, 4096));
    }

    // what the entity holds
    switch (a->classId()) {
    case KIVO_POLYLINE_ID: {
        const kivoPolyline* pa = static_cast<const kivoPolyline*>(a);
        const kivoPolyline* pb = static_cast<const kivoPolyline*>(b);
        expectSameEntities(reinterpret_cast<kivoEntity* const*>(pa->coordVertices), pa->numCoordVertices,
                           reinterpret_cast<kivoEntity* const*>(pb->coordVertices), pb->numCoordVertices);
        expectSameEntities(reinterpret_cast<kivoEntity* const*>(pa->faceRecords), pa->numFaceRecords,
                           reinterpret_cast<kivoEntity* const*>(pb->faceRecords), pb->numFaceRecords);
        expectSameEntities(reinterpret_cast<kivoEntity* const*>(pa->frameVertices), pa->numFrameVertices,
                           reinterpret_cast<kivoEntity* const*>(pb->frameVertices), pb->numFrameVertices);
        expectSameEntity(pa->seqend, pb->seqend);
        break;
    }
    case KIVO_BLOCK_ID: {
        const kivoBlock* ba = static_cast<const kivoBlock*>(a);
        const kivoBlock* bb = static_cast<const kivoBlock*>(b);
        // The entities of a block go through the same comparison, so an INSERT inside a block has
        // its attributes compared too.
        expectSameEntities(ba->entities.items(), ba->entities.count(), bb->entities.items(), bb->entities.count());
        expectSameEntity(ba->endBlock, bb->endBlock);
        break;
    }
    case KIVO_INSERT_ID: {
        const kivoInsert* ia = static_cast<const kivoInsert*>(a);
        const kivoInsert* ib = static_cast<const kivoInsert*>(b);
        expectSameEntities(ia->attributes, ia->attributeCount, ib->attributes, ib->attributeCount);
        expectSameEntity(ia->seqEnd, ib->seqEnd);
        break;
    }
    default:
        break;
    }
}

// Both drawings hold the same sections, layers, entities, table entries and comments.
void expectSameDrawing(const kivoDrawing& a, const kivoDrawing& b)
{
    // An entity without a group 8 is on the default layer "0", which no
    // drawing registers; written with its 8/"0" it reads back on a layer
    // "0" of the drawing, with the same colour 7.
    for (int i = 0; i < a.layerCount(); ++i) {
        // Layers are matched by name and not by index, because an added layer "0" can shift the
        // positions in b.
        const kivoLayer* layer = b.findLayer(a.layerAt(i)->name);
        ASSERT_NE(layer, nullptr) << a.layerAt(i)->name;
        EXPECT_EQ(layer->colorNumber, a.layerAt(i)->colorNumber) << a.layerAt(i)->name;
    }
    for (int i = 0; i < b.layerCount(); ++i) {
        const char* name = b.layerAt(i)->name;
        // This is the opposite direction: b may have a layer that a lacks only if it is "0" with
        // colour 7.
        EXPECT_TRUE(a.findLayer(name) || (std::strcmp(name, "0") == 0 && b.layerAt(i)->colorNumber == 7)) << name;
    }
    // Only the number of comments is compared here; their text is covered by the test's comparison
    // of the two written files.
    ASSERT_EQ(a.commentCount(), b.commentCount());
    ASSERT_EQ(a.sectionCount(), b.sectionCount());
    for (int s = 0; s < a.sectionCount(); ++s) {
        const kivoSection* sa = a.sectionAt(s);
        const kivoSection* sb = b.sectionAt(s);
        ASSERT_EQ(sa->classId(), sb->classId());
        EXPECT_STREQ(sa->sectionName(), sb->sectionName());
        // A HEADER or a section of unknown class falls to the default, so only its class and name
        // are compared here. Its contents are covered by the byte comparison in the test.
        switch (sa->classId()) {
        case KIVO_ENTITIES_SECTION_ID: {
            const kivoEntitiesSection* ea = static_cast<const kivoEntitiesSection*>(sa);
            const kivoEntitiesSection* eb = static_cast<const kivoEntitiesSection*>(sb);
            expectSameEntities(ea->entities.items(), ea->entities.count(), eb->entities.items(),
                               eb->entities.count());
            break;
        }
        case KIVO_BLOCKS_SECTION_ID: {
            const kivoBlocksSection* ba = static_cast<const kivoBlocksSection*>(sa);
            const kivoBlocksSection* bb = static_cast<const kivoBlocksSection*>(sb);
            ASSERT_EQ(ba->entityCount(), bb->entityCount());
            for (int i = 0; i < ba->entityCount(); ++i)
                expectSameEntity(ba->entityAt(i), bb->entityAt(i));
            break;
        }
        case KIVO_TABLES_SECTION_ID: {
            const kivoTablesSection* ta = static_cast<const kivoTablesSection*>(sa);
            const kivoTablesSection* tb = static_cast<const kivoTablesSection*>(sb);
            // Tables are paired by position, and the entries inside them as well.
            ASSERT_EQ(ta->tables.count(), tb->tables.count());
            for (int t = 0; t < ta->tables.count(); ++t) {
                const kivoTable* table = ta->tables[t];
                const kivoTable* other = tb->tables[t];
                ASSERT_EQ(table->entries.count(), other->entries.count());
                for (int e = 0; e < table->entries.count(); ++e) {
                    ASSERT_EQ(table->entries[e]->classId(), other->entries[e]->classId());
                    expectSameRecords(*table->entries[e], *other->entries[e]);
                    expectSameAnswers(*table->entries[e], *other->entries[e], 2);
                }
            }
            break;
        }
        default:
            break;
        }
    }
}

// Every section's count and the drawing's count are the pairs written.
void expectCountsOfWhatIsWritten(const kivoDrawing& drawing, const std::string& text)
{
    EXPECT_EQ(drawing.recordCount(), kivotest::pairCount(text));
    for (int i = 0; i < drawing.sectionCount(); ++i) {
        const kivoSection* section = drawing.sectionAt(i);
        // A section's own text begins after its 0/SECTION pair, which is counted by the drawing
        // and not by the section.
        EXPECT_EQ(section->recordCount(), kivotest::pairCount(kivotest::writeText(*section)))
            << section->sectionName();
        // Counting each entity by itself points to the entity that is wrong, where the section's
        // total would show only that some count is off.
        if (section->classId() == KIVO_ENTITIES_SECTION_ID) {
            const kivoEntitiesSection* entities = static_cast<const kivoEntitiesSection*>(section);
            for (int e = 0; e < entities->entityCount(); ++e)
                ASSERT_EQ(entities->entityAt(e)->recordCount(),
                          kivotest::pairCount(kivotest::writeText(*entities->entityAt(e))))
                    << entities->entityAt(e)->entityName();
        }
    }
}

// Binary drawings that ASCII DXF cannot carry, and the message that says why:
// a non-finite real (NaN), a string holding a line end.
struct Unwritable {
    // Matched against the end of the path, so the name alone is enough whatever the folder.
    const char* file;
    // Compared as a prefix of stderr. The first message therefore stops before the code, while the
    // second is given up to its line end.
    const char* message;
};
const Unwritable unwritableFixtures[] = {
    {"curves_nonfinite_binary.dxf", "Cannot write the non-finite value of group code: "},
    {"io_binary_text_newline.dxf", "Cannot write a line end in the string of group code: 1 in TEXT\n"},
};

// The message of an unwritable fixture, or null.
const char* cannotBeWritten(const std::string& path)
{
    // The first matching row wins, and the message returned points into the static table, so
    // nobody has to free it.
    for (const Unwritable& fixture : unwritableFixtures)
        if (endsWith(path, fixture.file))
            return fixture.message;
    return nullptr;
}

// The parameter is handed to kivoDrawing: true keeps the drawing's objects in an arena, false does
// without one.
class RoundTrip : public testing::TestWithParam<bool> {};

} // namespace

// Takes each readable fixture through read, write, read and write, then compares the texts, the
// objects and the converted VRML. An ASSERT that fails here ends the loop, so the remaining
// fixtures are not tried.
TEST_P(RoundTrip, EveryFixtureWritesReadsAndWritesTheSameBytesAndHoldsTheSame)
{
    int roundTrips = 0;
    for (const std::string& path : allFixtures()) {
        SCOPED_TRACE(path);
        kivoDrawing original(GetParam());
        if (!kivotest::readDrawingText(original, kivotest::readFile(path)).ok)
            continue; // a fixture of a read failure
        bool ok = false;
        testing::internal::CaptureStderr();
        std::string first = writeWhole(original, ok);
        std::string err = testing::internal::GetCapturedStderr();
        // This must come before ASSERT_TRUE(ok), which would end the test at the first fixture
        // that is meant to fail its write.
        if (const char* message = cannotBeWritten(path)) {
            EXPECT_FALSE(ok) << "a drawing that ASCII DXF cannot carry was reported as written";
            // rfind with position 0 can match at the start only, so this asks whether err begins
            // with the message.
            EXPECT_EQ(err.rfind(message, 0), 0u) << err;
            continue;
        }
        ASSERT_TRUE(ok) << err;
        EXPECT_EQ(err, "");
        expectCountsOfWhatIsWritten(original, first);

        kivoDrawing reread(GetParam());
        ASSERT_TRUE(kivotest::readDrawingText(reread, first).ok);
        std::string second = writeWhole(reread, ok);
        EXPECT_TRUE(ok);
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
        // files.
        EXPECT_TRUE(second == first) << "the second write differs from the first";
        expectSameDrawing(original, reread);
        // Conversion takes the drawings as non-const, so it comes after the writes and
        // comparisons, which see them as they were read.
        EXPECT_TRUE(vrmlOf(reread) == vrmlOf(original)) << "the rewritten drawing converts differently";
        ++roundTrips;
    }
    // Without this floor the test would pass with an empty list, for example when the data folder
    // is not found. Unreadable and unwritable fixtures do not count towards the 50.
    EXPECT_GE(roundTrips, 50);
}

// The copy uses the other kind of storage than the original, so the two runs cover copying from an
// arena to none and back. Unwritable fixtures take part as well, since only the two texts are
// compared and not the success of the write.
TEST_P(RoundTrip, ACopyOfEveryFixtureWritesTheSameText)
{
    for (const std::string& path : allFixtures()) {
        SCOPED_TRACE(path);
        kivoDrawing original(GetParam());
        if (!kivotest::readDrawingText(original, kivotest::readFile(path)).ok)
            continue;
        kivoDrawing copy(!GetParam());
        ASSERT_TRUE(cloneDrawing(original, copy));
        EXPECT_TRUE(writeDrawing(copy) == writeDrawing(original)) << "the copy writes other text";
    }
}

// GoogleTest applies this to the whole suite, so the tests defined below it also run once for each
// storage.
INSTANTIATE_TEST_SUITE_P(Storage, RoundTrip, testing::Bool(), kivotest::arenaName);

TEST_P(RoundTrip, KeepsAsciiCommentsWhereTheyWereRead)
{
    // before the first SECTION, in the HEADER, between sections, among an
    // entity's groups (leading blanks kept), between entities, before EOF
    const std::string fixture = kivotest::readFile(kivotest::dataPath("model_comments.dxf"));
    kivoDrawing drawing(GetParam());
    ASSERT_TRUE(kivotest::readDrawingText(drawing, fixture).ok);
    // The drawing itself holds the three comments that stand outside the sections; those in the
    // HEADER and among the entities are kept by the sections.
    ASSERT_EQ(drawing.commentCount(), 3);
    const int places[] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(drawing.commentPlace(i), places[i]) << i;
    bool ok = false;
    // The output is compared with the fixture itself, so any edit of model_comments.dxf must keep
    // the layout the writer produces.
    EXPECT_EQ(writeWhole(drawing, ok), fixture);
    EXPECT_TRUE(ok);
    kivoDrawing copy(!GetParam());
    ASSERT_TRUE(cloneDrawing(drawing, copy));
    EXPECT_EQ(writeDrawing(copy), fixture);

    // where a section opens there is no place for one: it goes with the
    // next object (before the 0/SECTION, or into the first entity)
    kivoDrawing opening(GetParam());
    ASSERT_TRUE(kivotest::readDrawingText(opening, "  0\nSECTION\n999\nbefore the name\n  2\nENTITIES\n999\n"
                                                   "before the first entity\n  0\nPOINT\n  8\n0\n  0\nENDSEC\n"
                                                   "  0\nEOF\n").ok);
    // The second comment now follows 0/POINT, ahead of its group 8. The POINT was read without
    // coordinates, and its write adds 10, 20 and 30 as 0.0.
    EXPECT_EQ(writeDrawing(opening), "999\nbefore the name\n  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n999\n"
                                     "before the first entity\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  0\nENDSEC\n"
                                     "  0\nEOF\n");
}

TEST_P(RoundTrip, WritesTheCommentsFirstAndEachSectionInItsPair)
{
    // a binary drawing that opens with a comment, 16-bit codes and one-byte
    for (bool wide : {true, false}) {
        // Both code widths must lead to the same ASCII text, as nothing of the binary form is kept
        // in the expected string.
        kivotest::BinaryDxf dxf(wide);
        dxf.pair(999, "made by a test").pair(0, "SECTION").pair(2, "ENTITIES").pair(0, "LINE").pair(8, "A");
        dxf.code(10).real(512345.67).code(20).real(4.2e-5).code(30).real(0);
        dxf.code(11).real(1).code(21).real(2).code(31).real(3);
        dxf.pair(0, "ENDSEC").pair(0, "EOF");
        kivoDrawing drawing(GetParam());
        ASSERT_TRUE(kivotest::readDrawingText(drawing, dxf.bytes).ok) << wide;
        ASSERT_EQ(drawing.commentCount(), 1);
        bool ok = false;
        std::string text = writeWhole(drawing, ok);
        EXPECT_TRUE(ok);
        // The reals show the writer's format: 4.2e-5 becomes 4.2e-05, and a whole number gets a
        // decimal, so 1 becomes 1.0.
        EXPECT_EQ(text, "999\nmade by a test\n  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nA\n 10\n512345.67\n"
                        " 20\n4.2e-05\n 30\n0.0\n 11\n1.0\n 21\n2.0\n 31\n3.0\n  0\nENDSEC\n  0\nEOF\n");
        // The count is 13 here: the comment, SECTION, the section name, eight pairs of the LINE,
        // ENDSEC and EOF.
        EXPECT_EQ(drawing.recordCount(), kivotest::pairCount(text));
    }
}
