// kivoRecordCursor: stepping through stored records, values taken only at
// their own group code, numbers of every kind, points with and without a z,
// and the first point found group by group.
#include <gtest/gtest.h>

#include "io/kivoRecordCursor.h"
#include "io/kivoRecordHolder.h"
#include "kivoIoTestSupport.h"

using kivotest::MemoryReader;

namespace {

class StoringHolder : public kivoRecordHolder {
public:
    int classId() const override { return 99; }
};

// Reads the pairs of text (ended by a group 0) into holder.
void readInto(StoringHolder& holder, const char* text)
{
    MemoryReader input(text);
    ASSERT_TRUE(holder.read(input.reader));
}

} // namespace

TEST(RecordCursor, TakesAValueOnlyAtItsOwnGroupCode)
{
    StoringHolder holder;
    readInto(holder, " 70\n     3\n 40\n2.5\n  0\nEND\n");
    kivoRecordCursor cursor(holder);
    EXPECT_EQ(cursor.take(40, -1), -1); // the 70 is next: nothing taken
    EXPECT_TRUE(cursor.at(70));
    EXPECT_TRUE(cursor.followedBy(40));
    EXPECT_EQ(cursor.takeInt(70, 0), 3);
    EXPECT_EQ(cursor.take(40, 0), 2.5);
    EXPECT_TRUE(cursor.done());
    EXPECT_FALSE(cursor.at(40));
    EXPECT_EQ(cursor.takeInt(40, 7), 7);
}

TEST(RecordCursor, ReadsNumbersOfEveryKindAndTextsAsTheNumberTheySpell)
{
    // int8 (280), int16 (70), int32 (90), double (40), and true colours (421)
    // held as texts: one that spells a number, one that spells none
    StoringHolder holder;
    readInto(holder, "280\n-4\n 70\n12\n 90\n70000\n 40\n0.25\n421\n16711680\n421\nred\n  0\nEND\n");
    kivoRecordCursor cursor(holder);
    const double expected[] = {-4, 12, 70000, 0.25, 16711680, 0};
    for (double value : expected)
        EXPECT_EQ(cursor.number(), value);
    EXPECT_TRUE(cursor.done());
}

TEST(RecordCursor, TakeIntFallsBackOutsideTheIntRange)
{
    StoringHolder holder;
    readInto(holder, " 40\n1e12\n 40\n-7.9\n  0\nEND\n");
    kivoRecordCursor cursor(holder);
    EXPECT_EQ(cursor.takeInt(40, 5), 5);
    EXPECT_EQ(cursor.takeInt(40, 5), -7); // towards zero
}

TEST(RecordCursor, TakesPointsWithAndWithoutZAndRefusesOneWithoutItsY)
{
    StoringHolder holder;
    readInto(holder, " 10\n1\n 20\n2\n 30\n3\n 10\n4\n 20\n5\n 10\n6\n 40\n1\n  0\nEND\n");
    kivoRecordCursor cursor(holder);
    kivoVec3 p;
    ASSERT_TRUE(cursor.takePoint(p));
    EXPECT_EQ(p, kivoVec3(1, 2, 3));
    ASSERT_TRUE(cursor.takePoint(p));
    EXPECT_EQ(p, kivoVec3(4, 5, 0));
    EXPECT_FALSE(cursor.takePoint(p)); // a 10 followed by a 40
    EXPECT_EQ(p, kivoVec3(4, 5, 0));
    EXPECT_TRUE(cursor.at(10));
}

TEST(RecordCursor, FirstPointFindsEachGroupOnItsOwn)
{
    StoringHolder holder;
    readInto(holder, " 20\n2\n 11\n9\n 10\n1\n 10\n7\n 21\n8\n  0\nEND\n");
    kivoVec3 p(5, 5, 5);
    ASSERT_TRUE(kivoRecordCursor::firstPoint(holder, 10, p));
    EXPECT_EQ(p, kivoVec3(1, 2, 0));
    ASSERT_TRUE(kivoRecordCursor::firstPoint(holder, 11, p));
    EXPECT_EQ(p, kivoVec3(9, 8, 0));
    p = kivoVec3(5, 5, 5);
    EXPECT_FALSE(kivoRecordCursor::firstPoint(holder, 12, p));
    EXPECT_EQ(p, kivoVec3(5, 5, 5));
}
