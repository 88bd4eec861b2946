// kivoDiagnostics: a program's sink receives every message whole and in
// order, messages longer than the stack buffer included, and a null sink
// brings standard error back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/kivoDiagnostics.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"

namespace {

void collect(const char* text, size_t length, void* userData)
{
    EXPECT_EQ(text[length], '\0');
    static_cast<std::vector<std::string>*>(userData)->push_back(std::string(text, length));
}

// Installs the collecting sink for one test and restores the default after it.
class CapturedDiagnostics : public ::testing::Test {
protected:
    void SetUp() override { kivoDiagnostics::setSink(collect, &messages); }
    void TearDown() override { kivoDiagnostics::setSink(nullptr, nullptr); }
    std::vector<std::string> messages;
};

} // namespace

TEST_F(CapturedDiagnostics, SinkReceivesEachFormattedMessageInOrder)
{
    kivoDiagnostics::print("Illegal color number %d. Changed to 7 (white)\n", 300);
    kivoDiagnostics::print("Error during conversion\n");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Illegal color number 300. Changed to 7 (white)\n");
    EXPECT_EQ(messages[1], "Error during conversion\n");
}

TEST_F(CapturedDiagnostics, LongMessagesArriveWhole)
{
    std::string name(5000, 'B');
    kivoDiagnostics::print("BLOCK %s not found!\n", name.c_str());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "BLOCK " + name + " not found!\n");
}

TEST_F(CapturedDiagnostics, LibraryMessagesGoThroughTheSink)
{
    // an INSERT of a block the drawing lacks is reported while reading
    char dxf[] = "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nNOSUCH\n0\nENDSEC\n0\nEOF\n";
    FILE* stream = fmemopen(dxf, sizeof dxf - 1, "rb");
    ASSERT_NE(stream, nullptr);
    {
        kivoReader reader;
        ASSERT_TRUE(reader.openStream(stream));
        kivoDrawing drawing(false);
        EXPECT_TRUE(drawing.read(reader));
    }
    std::fclose(stream);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "BLOCK NOSUCH not found!\n");
}

TEST(kivoDiagnostics, NullSinkRestoresStandardError)
{
    std::vector<std::string> messages;
    kivoDiagnostics::setSink(collect, &messages);
    kivoDiagnostics::setSink(nullptr, nullptr);
    testing::internal::CaptureStderr();
    kivoDiagnostics::print("rec: %d\n", 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "rec: 10\n");
    EXPECT_TRUE(messages.empty());
}

TEST_F(CapturedDiagnostics, RepeatLimitLeavesOutLaterCopiesAndCountsThem)
{
    kivoDiagnostics::setRepeatLimit(3);
    for (int i = 0; i < 5; ++i)
        kivoDiagnostics::print("A %d\n", 1);
    kivoDiagnostics::print("B\n");
    kivoDiagnostics::print("A %d\n", 2); // another text, counted apart
    kivoDiagnostics::print("B\n");
    kivoDiagnostics::reportLeftOut();
    kivoDiagnostics::setRepeatLimit(0);
    const std::vector<std::string> expected = {
        "A 1\n", "A 1\n", "A 1\n", "B\n", "A 2\n", "B\n", "2 more copies of this message were left out: A 1\n",
    };
    EXPECT_EQ(messages, expected);
    // the counts are gone: nothing more to report, and no limit leaves all copies
    messages.clear();
    kivoDiagnostics::reportLeftOut();
    for (int i = 0; i < 5; ++i)
        kivoDiagnostics::print("A %d\n", 1);
    EXPECT_EQ(messages.size(), 5u);
}

TEST_F(CapturedDiagnostics, PrintOnceRepeatsNothingWithinAWalk)
{
    kivoDiagnostics::startWalk();
    kivoDiagnostics::printOnce("BLOCK %s inserts itself; reference not expanded\n", "A");
    kivoDiagnostics::printOnce("BLOCK %s inserts itself; reference not expanded\n", "B");
    kivoDiagnostics::printOnce("BLOCK %s inserts itself; reference not expanded\n", "A");
    EXPECT_EQ(messages.size(), 2u);
    kivoDiagnostics::startWalk();
    kivoDiagnostics::printOnce("BLOCK %s inserts itself; reference not expanded\n", "A");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], "BLOCK A inserts itself; reference not expanded\n");
}
