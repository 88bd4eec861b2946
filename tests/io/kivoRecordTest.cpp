// The group-code table, record classes and their creation, copies in the
// heap and the arena, section and file ends, and records read and written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/kivoArena.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoWriter.h"
#include "kivoIoTestSupport.h"

using kivotest::MemoryReader;

namespace {

// What a record writes, as text.
std::string written(const kivoRecord& record)
{
    char* data = nullptr;
    size_t size = 0;
    // The stream's buffer and length are valid only once it is closed, hence the string is made
    // after fclose and the buffer freed last.
    FILE* stream = open_memstream(&data, &size);
    kivoWriter writer(stream);
    EXPECT_TRUE(record.write(writer));
    std::fclose(stream);
    std::string text(data, size);
    std::free(data);
    return text;
}

} // namespace

TEST(GroupCodeTable, GivesTheKindOfEveryCode)
{
    // The cases sit on both sides of the edges where the kind changes, such as 147 (double) and
    // 148 (string), or 1070 (int16) and 1071 (int32). Negative codes and the int limits must give
    // the string kind too, so a lookup may not index a table with an unchecked code.
    struct Case {
        int code;
        kivoValueType kind;
    } cases[] = {
        {-1, KIVO_STRING}, {0, KIVO_STRING}, {9, KIVO_STRING}, {10, KIVO_DOUBLE}, {59, KIVO_DOUBLE},
        {60, KIVO_INT16}, {79, KIVO_INT16}, {80, KIVO_STRING}, {90, KIVO_INT32}, {99, KIVO_INT32},
        {100, KIVO_STRING}, {139, KIVO_STRING}, {140, KIVO_DOUBLE}, {147, KIVO_DOUBLE}, {148, KIVO_STRING},
        {169, KIVO_STRING}, {170, KIVO_INT16}, {178, KIVO_INT16}, {179, KIVO_STRING}, {210, KIVO_DOUBLE},
        {211, KIVO_STRING}, {219, KIVO_STRING}, {220, KIVO_DOUBLE}, {229, KIVO_STRING}, {230, KIVO_DOUBLE},
        {231, KIVO_STRING}, {269, KIVO_STRING}, {270, KIVO_INT8}, {275, KIVO_INT8}, {276, KIVO_STRING},
        {279, KIVO_STRING}, {280, KIVO_INT8}, {289, KIVO_INT8}, {290, KIVO_STRING}, {309, KIVO_STRING},
        {310, KIVO_HEX}, {369, KIVO_HEX}, {370, KIVO_STRING}, {999, KIVO_STRING}, {1000, KIVO_STRING},
        {1059, KIVO_STRING}, {1060, KIVO_INT16}, {1070, KIVO_INT16}, {1071, KIVO_INT32},
        {1072, KIVO_STRING}, {65535, KIVO_STRING}, {-32768, KIVO_STRING}, {INT32_MIN, KIVO_STRING},
        {INT32_MAX, KIVO_STRING},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupCodeType(c.code), c.kind) << c.code;
}

TEST(Record, CreatesTheClassOfTheGroupCodeWithAZeroValue)
{
    struct Case {
        int code;
        int classId;
    } cases[] = {{0, KIVO_STRING}, {5, KIVO_STRING}, {10, KIVO_DOUBLE}, {70, KIVO_INT16},
                 {90, KIVO_INT32}, {280, KIVO_INT8}, {330, KIVO_HEX}, {1071, KIVO_INT32}};
    kivoArena arena;
    for (const Case& c : cases) {
        // Each code is created in the heap and in the arena. The same pointer goes to
        // destroyRecord, which has to know where the record came from.
        for (kivoArena* where : {static_cast<kivoArena*>(nullptr), &arena}) {
            kivoRecord* record = createRecord(c.code, where);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->classId(), c.classId) << c.code;
            EXPECT_EQ(record->groupCode, c.code);
            EXPECT_TRUE(record->isKindOf(c.classId));
            EXPECT_TRUE(record->isKindOf(KIVO_BASE_ID));
            kivoValue value;
            // Starting from -1 makes the zero found below proof that getValue wrote the member,
            // and not a leftover.
            value.int32Value = -1;
            record->getValue(value);
            // String and hex records start without a text, so a reader of a new record has to
            // expect a null pointer and not an empty string.
            if (c.classId == KIVO_STRING || c.classId == KIVO_HEX) {
                EXPECT_EQ(value.stringValue, nullptr);
            } else if (c.classId == KIVO_INT32) {
                EXPECT_EQ(value.int32Value, 0);
            }
            destroyRecord(record, where);
        }
    }
    // a hex record is not a kind of string record, and no record a kind of kivoRecord
    kivoRecord* hex = createRecord(310, nullptr);
    EXPECT_FALSE(hex->isKindOf(KIVO_STRING));
    EXPECT_FALSE(hex->isKindOf(KIVO_RECORD_HOLDER_ID));
    destroyRecord(hex, nullptr);
}

TEST(Record, EndOfSectionAndFileNeedGroupZeroAndTheExactText)
{
    // The comparison is exact: a trailing blank, lower case or an extra character makes the text
    // an ordinary value, and so does the right text under a code other than 0.
    struct Case {
        int code;
        const char* text;
        bool section, file;
    } cases[] = {
        {0, "ENDSEC", true, false}, {0, "ENDSEC ", false, false}, {0, "endsec", false, false},
        {2, "ENDSEC", false, false}, {0, "EOF", false, true}, {0, "EOF2", false, false},
        {9, "EOF", false, false},
    };
    for (const Case& c : cases) {
        kivoValue value;
        value.stringValue = c.text;
        kivoRecord* record = createRecord(c.code, value, nullptr);
        EXPECT_EQ(record->isEndOfSection(), c.section) << c.code << c.text;
        EXPECT_EQ(record->isEndOfFile(), c.file) << c.code << c.text;
        destroyRecord(record, nullptr);
    }
    // createRecord makes a string record for group 0, so a double record with that code is built
    // directly. It has no text to compare and must answer false.
    kivoDoubleRecord number(0);
    EXPECT_FALSE(number.isEndOfSection());
    // Group 0 with no text set yet: the null text must give false and not be dereferenced.
    kivoStringRecord empty(0);
    EXPECT_FALSE(empty.isEndOfFile());
}

TEST(Record, CopiesAreIndependentOfTheirSource)
{
    kivoValue value;
    value.stringValue = "WALLS";
    kivoRecord* source = createRecord(8, value, nullptr);
    kivoRecord* heapCopy = source->copy(nullptr);
    kivoArena arena;
    kivoRecord* arenaCopy = source->copy(&arena);
    // The source goes before either copy is looked at, so a copy that merely pointed at its text
    // would now read freed memory.
    destroyRecord(source, nullptr);
    kivoValue out;
    heapCopy->getValue(out);
    EXPECT_STREQ(out.stringValue, "WALLS");
    arenaCopy->getValue(out);
    EXPECT_STREQ(out.stringValue, "WALLS");
    // Only the heap copy needs destroying by hand; the arena copy lives as long as the arena does.
    destroyRecord(heapCopy, nullptr);

    kivoValue handle;
    handle.stringValue = "1A2B";
    kivoRecord* hex = createRecord(330, handle, nullptr);
    // The copy has to keep the hex class and not become a plain string record, although both hold
    // a text.
    kivoRecord* hexCopy = hex->copy(nullptr);
    EXPECT_EQ(hexCopy->classId(), KIVO_HEX);
    EXPECT_EQ(written(*hexCopy), "330\n1A2B\n");
    destroyRecord(hex, nullptr);
    destroyRecord(hexCopy, nullptr);

    kivoInt16Record flags(70);
    flags.value = -4;
    // copy() returns the base type but makes an object of the source's own class, which is what
    // allows the cast below. The source may sit on the stack.
    kivoRecord* flagsCopy = flags.copy(&arena);
    EXPECT_EQ(static_cast<kivoInt16Record*>(flagsCopy)->value, -4);
    EXPECT_EQ(flagsCopy->groupCode, 70);
}

TEST(Record, SettingAValueTwiceKeepsOnlyTheNewText)
{
    // Declared before the record, so it is destroyed after it and the record never outlives memory
    // it may point to.
    kivoArena arena;
    kivoStringRecord record(1);
    kivoValue value;
    value.stringValue = "first";
    record.setValue(value, nullptr);
    value.stringValue = "second";
    record.setValue(value, &arena); // the heap text goes, the arena one stays
    EXPECT_STREQ(record.text, "second");
    value.stringValue = "third";
    // Back to the heap: the text being replaced now lies in the arena and must not be freed as a
    // heap text.
    record.setValue(value, nullptr);
    EXPECT_STREQ(record.text, "third");
}

TEST(Record, WritesItsGroupCodeAndValue)
{
    // Each value line is read and written back in the writer's form. Codes are padded to three
    // characters and integers to six, so -5 gains four blanks while 123456789 is already wider. A
    // whole real gains a decimal, 3 becoming 3.0, and texts stay as they are.
    struct Case {
        int code;
        const char* line;
        const char* text;
    } cases[] = {
        {0, "LINE", "  0\nLINE\n"},      {10, "2.5", " 10\n2.5\n"},       {40, "3", " 40\n3.0\n"},
        {70, "-5", " 70\n    -5\n"},     {90, "123456789", " 90\n123456789\n"},
        {280, "1", "280\n     1\n"},     {1071, "7", "1071\n     7\n"}, {330, "FF", "330\nFF\n"},
    };
    for (const Case& c : cases) {
        // Only the value line is supplied: the code was fixed when the record was created, and
        // read() takes the value alone.
        MemoryReader input(std::string(c.line) + "\n");
        kivoRecord* record = createRecord(c.code, nullptr);
        ASSERT_TRUE(record->read(input.reader)) << c.code;
        EXPECT_EQ(written(*record), c.text) << c.code;
        destroyRecord(record, nullptr);
    }
    // The table gives group 40 the double kind, so a float record is built directly to cover its
    // write.
    kivoFloatRecord real(40);
    real.value = 2.5f;
    EXPECT_EQ(written(real), " 40\n2.5\n");
}

TEST(Record, StringValuesKeepTheirLeadingBlanksAsReadValueDoes)
{
    // a record written back with its blanks reads back the same (a DIMPOST
    // of " mm"); numbers and the hexadecimal ids (330) are read with blanks
    // around them
    const std::string input = "  1\n  two blanks\n  1\n  two blanks\n  3\n mm\n330\n  1F\n 70\n   7\n";
    // The same blank-led pair comes twice, so that readRecord and readValue are tried on identical
    // input and must agree.
    MemoryReader source(input);
    kivoReader& reader = source.reader;
    kivoRecord* record = reader.readRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(static_cast<kivoStringRecord*>(record)->text, "  two blanks");
    destroyRecord(record, nullptr);
    int code = 0;
    kivoValue value;
    // The code has to be read first, since readValue parses by it; the && keeps that order and
    // stops if the code fails.
    ASSERT_TRUE(reader.readGroupCode(code) && reader.readValue(code, value));
    EXPECT_STREQ(value.stringValue, "  two blanks");
    ASSERT_TRUE(reader.readGroupCode(code) && reader.readValue(code, value));
    EXPECT_STREQ(value.stringValue, " mm");
    ASSERT_TRUE(reader.readGroupCode(code) && reader.readValue(code, value));
    // Group 330 has the hex kind, so the two blanks before the id are dropped, unlike those of the
    // string groups above.
    EXPECT_STREQ(value.stringValue, "1F");
    ASSERT_TRUE(reader.readGroupCode(code) && reader.readValue(code, value));
    EXPECT_EQ(value.int16Value, 7);
}

TEST(Record, ReadRecordFailsOnABadValueOrAMissingCode)
{
    // The code is good but its value is not a number: the result is null and not a half-filled
    // record.
    MemoryReader badValue(" 70\nletters\n");
    EXPECT_EQ(badValue.reader.readRecord(), nullptr);
    MemoryReader nothing("");
    EXPECT_EQ(nothing.reader.readRecord(), nullptr);

    kivoArena arena;
    MemoryReader withArena(" 62\n5\n");
    // With an arena attached, readRecord places the record there, so nothing is destroyed at the
    // end of this test.
    withArena.reader.attachDrawing(nullptr, &arena);
    kivoRecord* record = withArena.reader.readRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(static_cast<kivoInt16Record*>(record)->value, 5);
}

TEST(Record, PrintNamesTheGroupCode)
{
    kivoInt32Record record(1071);
    // print() writes to stderr, so the capture must be running before the call. The line holds the
    // code and not the value.
    testing::internal::CaptureStderr();
    record.print();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "rec: 1071\n");
}
