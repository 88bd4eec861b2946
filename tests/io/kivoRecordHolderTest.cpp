// kivoRecordHolder: the read loop (offering pairs, storing the rest, putting
// back group 0, its failures), lookups, the filtered write and copies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/kivoArena.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoRecordHolder.h"
#include "io/kivoWriter.h"
#include "kivoIoTestSupport.h"

using kivotest::BinaryDxf;
using kivotest::MemoryReader;

namespace {

// A holder that takes group 62 into a member and leaves group 8 out of its write.
class TestHolder : public kivoRecordHolder {
public:
    int classId() const override { return 99; }
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena*) override
    {
        // A false hands the pair back to the read loop, which stores it as a record; a true means
        // it was consumed, so group 62 never shows up among the stored records, the lookups or the
        // written text.
        if (groupCode != 62)
            return false;
        color = value.int16Value;
        return true;
    }
    // Filters the write and recordCount() only: a group 8 is still stored and counts in
    // storedCount.
    bool writesStoredRecord(int groupCode) const override { return groupCode != 8; }

    int color = 256; // 62
};

std::string written(const kivoRecordHolder& holder)
{
    char* data = nullptr;
    size_t size = 0;
    // open_memstream sets data and size only when the stream is flushed or closed, so the close
    // has to come before the string is built. The buffer is then the caller's to free.
    FILE* stream = open_memstream(&data, &size);
    kivoWriter writer(stream);
    EXPECT_TRUE(holder.write(writer));
    std::fclose(stream);
    std::string text(data, size);
    std::free(data);
    return text;
}

} // namespace

TEST(RecordHolder, EmptyRunLeavesGroupZeroPending)
{
    // The very first code is already the 0 that ends the run. read() succeeds with nothing stored
    // and no array allocated, and the reader must hand out that same 0 again, followed by its
    // value.
    MemoryReader input("  0\nLINE\n");
    TestHolder holder;
    ASSERT_TRUE(holder.read(input.reader));
    EXPECT_EQ(holder.storedCount, 0);
    EXPECT_EQ(holder.records, nullptr);
    int code = -1;
    ASSERT_TRUE(input.reader.readGroupCode(code));
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(input.reader.readString(), "LINE");
}

TEST(RecordHolder, StoresRefusedPairsInFileOrder)
{
    // Six pairs precede the 0. The 62 goes into color, which leaves five stored, and the group 8
    // is held back from the write, which leaves four.
    MemoryReader input("1000\nfirst\n 62\n3\n  8\nWALLS\n1000\nsecond\n 40\n2.5\n1000\nthird\n  0\nEOF\n");
    TestHolder holder;
    ASSERT_TRUE(holder.read(input.reader));
    EXPECT_EQ(holder.color, 3);
    EXPECT_EQ(holder.storedCount, 5);
    // the holder writes no group 8: its count is that of the pairs written
    EXPECT_EQ(holder.recordCount(), 4);
    kivoValue value;
    // The last argument counts matches of the code from zero in file order, so 2 is the third
    // 1000, whatever lies between them.
    ASSERT_TRUE(holder.findRecord(1000, value, 2));
    EXPECT_STREQ(value.stringValue, "third");
    ASSERT_TRUE(holder.findRecord(1000, value, 0));
    EXPECT_STREQ(value.stringValue, "first");
    // A marker value: a lookup that finds nothing must leave the caller's value as it was.
    value.stringValue = "unchanged";
    EXPECT_FALSE(holder.findRecord(1000, value, 3));
    EXPECT_STREQ(value.stringValue, "unchanged");
    EXPECT_FALSE(holder.findRecord(62, value, 0));
    ASSERT_TRUE(holder.findRecord(40, value, 0));
    EXPECT_EQ(value.doubleValue, 2.5f);
    // group 8 is left out of the write
    EXPECT_EQ(written(holder), "1000\nfirst\n1000\nsecond\n 40\n2.5\n1000\nthird\n");
}

TEST(RecordHolder, GrowsPastTheFirstGatheringCapacity)
{
    std::string input;
    for (int i = 0; i < 300; ++i)
        input += " 90\n" + std::to_string(i) + "\n";
    input += "  0\nEOF\n";
    kivoArena arena;
    // Runs once with records in the heap and once in the arena. The arena is declared outside the
    // loop, so it outlives every holder whose records lie in it.
    for (kivoArena* where : {static_cast<kivoArena*>(nullptr), &arena}) {
        MemoryReader source(input);
        source.reader.attachDrawing(nullptr, where);
        TestHolder holder;
        ASSERT_TRUE(holder.read(source.reader));
        ASSERT_EQ(holder.storedCount, 300);
        kivoValue value;
        // The last index giving 299 shows that order and contents survive each growth of the
        // array.
        ASSERT_TRUE(holder.findRecord(90, value, 299));
        EXPECT_EQ(value.int32Value, 299);
    }
}

TEST(RecordHolder, ReportsAValueThatDoesNotParse)
{
    MemoryReader input("  8\nWALLS\n 70\nletters\n  0\nEOF\n");
    TestHolder holder;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(holder.read(input.reader));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to read record data for groupcode: 70\n");
    // The group 8 before the bad value was read correctly, yet a failed read leaves none of its
    // pairs in the holder.
    EXPECT_EQ(holder.storedCount, 0);
}

TEST(RecordHolder, FailsSilentlyWhenTheInputEndsBeforeGroupZero)
{
    // Both pairs are complete, so it is the next group code that is absent. That failure prints
    // nothing, unlike a value that does not parse.
    MemoryReader input("  8\nWALLS\n 10\n1.0\n");
    TestHolder holder;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(holder.read(input.reader));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(RecordHolder, EveryStoredTextIsTheHoldersOwnToWriteThrough)
{
    // a record's public text is the holder's own copy: writing through it
    // changes that record alone, also for the subclass markers that every
    // entity of a kind repeats
    const char* pairs = "100\nAcDbLine\n  5\n1F\n100\nAcDbLine\n  0\nEOF\n";
    kivoArena arena;
    for (kivoArena* where : {static_cast<kivoArena*>(nullptr), &arena}) {
        // In the second round both readers use one arena, so a text shared between equal markers
        // would show up as a change in the other holder.
        MemoryReader firstInput(pairs), secondInput(pairs);
        firstInput.reader.attachDrawing(nullptr, where);
        secondInput.reader.attachDrawing(nullptr, where);
        TestHolder first, second;
        ASSERT_TRUE(first.read(firstInput.reader));
        ASSERT_TRUE(second.read(secondInput.reader));
        ASSERT_EQ(first.storedCount, 3);
        kivoStringRecord* marker = static_cast<kivoStringRecord*>(first.records[0]);
        // Index 4 of AcDbLine is the L, which gives AcDbXine. The equal marker in records[2] has
        // to stay as read.
        marker->text[4] = 'X';
        static_cast<kivoStringRecord*>(first.records[1])->text[0] = '2';
        EXPECT_EQ(written(first), "100\nAcDbXine\n  5\n2F\n100\nAcDbLine\n");
        EXPECT_EQ(written(second), "100\nAcDbLine\n  5\n1F\n100\nAcDbLine\n");
        TestHolder copy;
        // Copies from second into the argument. The change made to the copy afterwards must not
        // reach second.
        ASSERT_TRUE(second.copyRecords(copy, where));
        static_cast<kivoStringRecord*>(copy.records[2])->text[0] = 'a';
        EXPECT_EQ(written(second), "100\nAcDbLine\n  5\n1F\n100\nAcDbLine\n");
    }
}

TEST(RecordHolder, CopiesRecordsIntoAnotherHolder)
{
    MemoryReader input("  5\n1F\n  8\nWALLS\n 40\n2.5\n  0\nEOF\n");
    TestHolder source;
    ASSERT_TRUE(source.read(input.reader));
    kivoArena arena;
    for (kivoArena* where : {static_cast<kivoArena*>(nullptr), &arena}) {
        TestHolder target;
        ASSERT_TRUE(source.copyRecords(target, where));
        ASSERT_EQ(target.storedCount, 3);
        // The text is equal but the record objects differ, so each holder has its own to release.
        EXPECT_NE(target.records[1], source.records[1]);
        EXPECT_EQ(written(target), written(source));
    }
    TestHolder none, target;
    EXPECT_TRUE(none.copyRecords(target, nullptr));
    EXPECT_EQ(target.storedCount, 0);
}

TEST(RecordHolder, ReadsBinaryPairsByTheirBinaryEncoding)
{
    BinaryDxf dxf(true);
    dxf.code(0).str("LINE").code(1010).real(0.5).code(62).int16(4).code(290).int8(1);
    dxf.code(1071).int32(-9).code(0).str("EOF");
    MemoryReader input(dxf.bytes);
    int code = 0;
    // The leading 0 and LINE are taken by hand, because read() would stop at that 0 with nothing
    // stored.
    ASSERT_TRUE(input.reader.readGroupCode(code));
    ASSERT_STREQ(input.reader.readString(), "LINE");
    TestHolder holder;
    ASSERT_TRUE(holder.read(input.reader));
    EXPECT_EQ(holder.color, 4);
    // Group 290 has the string kind, so its binary byte comes out as an unpadded 1, while 1071 is
    // an int32 and is padded to six characters.
    EXPECT_EQ(written(holder), "1010\n0.5\n290\n1\n1071\n    -9\n");
}
