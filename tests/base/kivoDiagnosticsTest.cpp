// kivoDiagnostics: a program's sink receives every message whole and in
// order, messages longer than the stack buffer included, and a null sink
// brings standard error back; held messages arrive as if each channel had
// been printed in turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/kivoDiagnostics.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"

namespace {

// Sink for the tests below: userData is the vector that setSink was given, and each call appends
// one message to it. The text is copied into a string of its own, so what a test compares later
// does not depend on the buffer the sink was handed.
void collect(const char* text, size_t length, void* userData)
{
    // The length leaves out the terminator, yet the terminator must be there, so that a sink may
    // also treat the text as a plain C string.
    EXPECT_EQ(text[length], '\0');
    static_cast<std::vector<std::string>*>(userData)->push_back(std::string(text, length));
}

// Installs the collecting sink for one test and restores the default after it.
class CapturedDiagnostics : public ::testing::Test {
protected:
    void SetUp() override { kivoDiagnostics::setSink(collect, &messages); }
    // The sink is set for the whole process and points into this fixture. Left installed, it would
    // write to a destroyed vector as soon as a later test printed something.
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
    // With the name filled in, the message is 6 + 5000 + 12 = 5018 characters long. It must arrive
    // in one sink call, neither cut off nor split into pieces.
    std::string name(5000, 'B');
    kivoDiagnostics::print("BLOCK %s not found!\n", name.c_str());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "BLOCK " + name + " not found!\n");
}

TEST_F(CapturedDiagnostics, LibraryMessagesGoThroughTheSink)
{
    // an INSERT of a block the drawing lacks is reported while reading
    char dxf[] = "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nNOSUCH\n0\nENDSEC\n0\nEOF\n";
    // The size leaves out the array's terminating null, so the reader sees the DXF text and
    // nothing after it.
    FILE* stream = fmemopen(dxf, sizeof dxf - 1, "rb");
    ASSERT_NE(stream, nullptr);
    {
        kivoReader reader;
        ASSERT_TRUE(reader.openStream(stream));
        kivoDrawing drawing(false);
        // The missing block is only reported: the read still succeeds.
        EXPECT_TRUE(drawing.read(reader));
    }
    // The stream is closed here by the test, once the inner scope has destroyed the reader that
    // was reading from it.
    std::fclose(stream);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "BLOCK NOSUCH not found!\n");
}

TEST(kivoDiagnostics, NullSinkRestoresStandardError)
{
    std::vector<std::string> messages;
    // Installed first so that the null sink has something to replace; the vector staying empty
    // shows that the old sink is no longer called.
    kivoDiagnostics::setSink(collect, &messages);
    kivoDiagnostics::setSink(nullptr, nullptr);
    testing::internal::CaptureStderr();
    kivoDiagnostics::print("rec: %d\n", 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "rec: 10\n");
    EXPECT_TRUE(messages.empty());
}

TEST_F(CapturedDiagnostics, RepeatLimitLeavesOutLaterCopiesAndCountsThem)
{
    // Of five copies of A, three arrive and two are counted. B stays below the limit and gets no
    // summary. The summary comes only when reportLeftOut is called, hence after both B messages.
    kivoDiagnostics::setRepeatLimit(3);
    for (int i = 0; i < 5; ++i)
        kivoDiagnostics::print("A %d\n", 1);
    kivoDiagnostics::print("B\n");
    kivoDiagnostics::print("B\n");
    kivoDiagnostics::reportLeftOut();
    kivoDiagnostics::setRepeatLimit(0);
    const std::vector<std::string> expected = {
        "A 1\n", "A 1\n", "A 1\n", "B\n", "B\n", "2 more copies of this message were left out: A 1\n",
    };
    EXPECT_EQ(messages, expected);
    // the counts are gone: nothing more to report, and no limit leaves all copies
    messages.clear();
    kivoDiagnostics::reportLeftOut();
    for (int i = 0; i < 5; ++i)
        kivoDiagnostics::print("A %d\n", 1);
    EXPECT_EQ(messages.size(), 5u);
}

TEST_F(CapturedDiagnostics, RepeatLimitCountsMessagesOfOneFormatTogether)
{
    // each case: the messages printed, as (format, number), and what arrives
    const char* const A = "BLOCK %d not found!\n";
    const char* const B = "Illegal color number %d. Changed to 7 (white)\n";
    struct Printed {
        const char* format;
        int number;
    };
    // The limit counts per format, but the wording of the summary depends on the texts left out.
    // If they are all the same it says "copies of this message", otherwise "messages like this",
    // and it quotes the first one left out. In the last case B is reported before A although A's 4
    // was left out first: B's 300 had already been printed before any A.
    const struct {
        const char* name;
        std::vector<Printed> printed;
        std::vector<std::string> expected;
    } cases[] = {
        {"distinct texts of one format stop at the limit",
         {{A, 1}, {A, 2}, {A, 3}, {A, 4}, {A, 5}},
         {"BLOCK 1 not found!\n", "BLOCK 2 not found!\n", "BLOCK 3 not found!\n",
          "2 more messages like this were left out: BLOCK 4 not found!\n"}},
        {"a copy left out among distinct texts counts as one of them",
         {{A, 1}, {A, 2}, {A, 3}, {A, 1}, {A, 4}},
         {"BLOCK 1 not found!\n", "BLOCK 2 not found!\n", "BLOCK 3 not found!\n",
          "2 more messages like this were left out: BLOCK 1 not found!\n"}},
        {"left-out copies of one text are copies, whatever came before",
         {{A, 1}, {A, 2}, {A, 3}, {A, 9}, {A, 9}},
         {"BLOCK 1 not found!\n", "BLOCK 2 not found!\n", "BLOCK 3 not found!\n",
          "2 more copies of this message were left out: BLOCK 9 not found!\n"}},
        {"each format has its own count, and the reports come in the order their first left-out text came",
         {{B, 300}, {A, 1}, {A, 2}, {B, 300}, {A, 3}, {A, 4}, {B, 300}, {B, 300}, {B, 301}},
         {"Illegal color number 300. Changed to 7 (white)\n", "BLOCK 1 not found!\n", "BLOCK 2 not found!\n",
          "Illegal color number 300. Changed to 7 (white)\n", "BLOCK 3 not found!\n",
          "Illegal color number 300. Changed to 7 (white)\n",
          "2 more messages like this were left out: Illegal color number 300. Changed to 7 (white)\n",
          "1 more copies of this message were left out: BLOCK 4 not found!\n"}},
    };
    for (const auto& c : cases) {
        messages.clear();
        kivoDiagnostics::setRepeatLimit(3);
        for (const Printed& p : c.printed)
            kivoDiagnostics::print(p.format, p.number);
        kivoDiagnostics::reportLeftOut();
        kivoDiagnostics::setRepeatLimit(0);
        EXPECT_EQ(messages, c.expected) << c.name;
    }
}

TEST_F(CapturedDiagnostics, AFloodOfDistinctMessagesArrivesAsTheLimitAndOneCount)
{
    kivoDiagnostics::setRepeatLimit(100);
    for (int i = 0; i < 200000; ++i)
        kivoDiagnostics::print("BLOCK B%d not found!\n", i);
    kivoDiagnostics::reportLeftOut();
    kivoDiagnostics::setRepeatLimit(0);
    // The numbers 0 to 99 pass, 100 to 199999 are left out: 200000 - 100 = 199900, summed up in
    // one line that quotes number 100.
    ASSERT_EQ(messages.size(), 101u);
    EXPECT_EQ(messages[99], "BLOCK B99 not found!\n");
    EXPECT_EQ(messages[100], "199900 more messages like this were left out: BLOCK B100 not found!\n");
}

TEST_F(CapturedDiagnostics, PrintOnceRepeatsNothingWithinAWalk)
{
    // printOnce compares the finished text, not the format: A and B both arrive, the second A does
    // not. Starting another walk forgets what was printed, so A arrives again as the third
    // message.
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

TEST_F(CapturedDiagnostics, HeldChannelsArriveAsIfEachChannelHadBeenPrintedInTurn)
{
    // Messages of three kinds (a few texts each) printed into two channels
    // in a mixed order, then delivered channel 0 first: what arrives, the
    // repeat limit's summary included, is what printing channel 0's
    // messages and then channel 1's gives.
    const char* formats[] = {"A %d\n", "B %d\n", "C %d\n"};
    for (long long limit : {0LL, 1LL, 3LL, 5LL}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            struct Message {
                int channel, kind, number;
            };
            std::vector<Message> sequence;
            unsigned state = seed;
            for (int i = 0; i < 60; ++i) {
                // A fixed generator makes every run repeatable; unsigned overflow simply wraps.
                // The upper bits are used because the low ones of such a generator repeat after a
                // short cycle.
                state = state * 1103515245u + 12345u;
                unsigned r = state >> 16;
                // Splits r into three independent choices. For example, r = 17 gives channel 1,
                // kind 8 % 3 = 2 and number 2 % 3 = 2, which is "C 2" in channel 1.
                sequence.push_back({static_cast<int>(r % 2), static_cast<int>(r / 2 % 3), static_cast<int>(r / 6 % 3)});
            }
            kivoDiagnostics::setRepeatLimit(limit);
            for (int channel = 0; channel < 2; ++channel)
                for (const Message& m : sequence)
                    if (m.channel == channel)
                        kivoDiagnostics::print(formats[m.kind], m.number);
            kivoDiagnostics::reportLeftOut();
            std::vector<std::string> inTurn;
            // Keeps the first run as the expected result and leaves messages empty for the held
            // run.
            inTurn.swap(messages);

            for (const Message& m : sequence) {
                // The channel is chosen anew before each print, since it applies to whatever is
                // printed next.
                kivoDiagnostics::holdMessages(m.channel);
                kivoDiagnostics::print(formats[m.kind], m.number);
            }
            // -1 ends the holding but delivers nothing by itself.
            kivoDiagnostics::holdMessages(-1);
            EXPECT_TRUE(messages.empty());
            // The limit has to count messages in delivery order. Counted while they were being
            // held, the mixed order would decide which ones are left out, and the result would
            // differ from inTurn.
            kivoDiagnostics::deliverHeld(0);
            kivoDiagnostics::deliverHeld(1);
            kivoDiagnostics::dropHeld();
            kivoDiagnostics::reportLeftOut();
            kivoDiagnostics::setRepeatLimit(0);
            EXPECT_EQ(messages, inTurn) << "limit " << limit << ", seed " << seed;
            messages.clear();
        }
    }
}

TEST_F(CapturedDiagnostics, DroppedChannelsAreForgottenAndLaterMessagesComeAtOnce)
{
    kivoDiagnostics::holdMessages(0);
    kivoDiagnostics::print("read\n");
    kivoDiagnostics::holdMessages(2);
    kivoDiagnostics::print("dropped\n");
    kivoDiagnostics::holdMessages(1);
    kivoDiagnostics::print("converted\n");
    kivoDiagnostics::holdMessages(-1);
    // Printed while nothing is being held, so it overtakes "read", which is still waiting in
    // channel 0.
    kivoDiagnostics::print("now\n");
    kivoDiagnostics::deliverHeld(0);
    kivoDiagnostics::dropHeld();
    kivoDiagnostics::print("after\n");
    // Channel 1 was emptied by dropHeld, so delivering it now adds nothing.
    kivoDiagnostics::deliverHeld(1);
    const std::vector<std::string> expected = {"now\n", "read\n", "after\n"};
    EXPECT_EQ(messages, expected);
}
