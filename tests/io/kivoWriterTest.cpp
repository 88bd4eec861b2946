// kivoWriter: the text of group codes, integers, reals and strings, and the
// progress rule with its abort.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "io/kivoWriter.h"

namespace {

// What the writes of body produce.
std::string capture(const std::function<void(kivoWriter&)>& body)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    {
        // The inner scope ends the writer before the stream is closed, so it never holds a closed
        // stream. The text is built after the close, when data and size are final.
        kivoWriter writer(stream);
        body(writer);
    }
    std::fclose(stream);
    std::string text(data, size);
    std::free(data);
    return text;
}

struct Progress {
    std::vector<float> fractions;
    // The default of -1 matches no call, so progress then always asks to go on.
    int abortAt = -1; // call index that returns zero
};

int recordProgress(float fraction, void* userData)
{
    Progress* progress = static_cast<Progress*>(userData);
    progress->fractions.push_back(fraction);
    // The fraction is already stored, so size minus one is the index of this call, counted from
    // zero. Returning zero is what tells the writer to abort.
    return static_cast<int>(progress->fractions.size()) - 1 == progress->abortAt ? 0 : 1;
}

} // namespace

TEST(Writer, WritesGroupCodesAndIntegersRightAligned)
{
    // Codes are padded to three characters and integers to six. These are least widths, so 1071
    // and the smallest int32 come out whole.
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeGroupCode(0); }), "  0\n");
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeGroupCode(1071); }), "1071\n");
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeInt16(-5); }), "    -5\n");
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeInt8(-128); }), "  -128\n");
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is
    // applied only after the literal.
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeInt32(-2147483647 - 1); }), "-2147483648\n");
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeString("LAYER"); }), "LAYER\n");
    // A null string still gives its line end, so the value line exists and the pairs stay in step.
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeString(nullptr); }), "\n");
}

TEST(Writer, WritesIntegralRealsWithOneDecimalAndOthersInTheirShortestExactForm)
{
    // Whole numbers below a million get a .0; from there on the shortest text wins. So 1000000
    // becomes 1e+06, five characters against seven, while 5612345 stays in plain digits because
    // its exponent form would be longer. A negative zero keeps its sign.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2.0\n"},
        {2.5, "2.5\n"},
        {-3.0, "-3.0\n"},
        {-0.0, "-0.0\n"},
        {999999.0, "999999.0\n"},
        {1000000.0, "1e+06\n"},
        {5612345.0, "5612345\n"},
        {16777217.0, "16777217\n"},
        {123.4567, "123.4567\n"}, // "%g" gave 123.457
        {4.2e-5, "4.2e-05\n"},
        {0.1, "0.1\n"},
        {6.2831855, "6.2831855\n"},
        {512345.678, "512345.678\n"},
        {5612345.623, "5612345.623\n"},
        {1053820.4434625837, "1053820.4434625837\n"},
        {2459580.5208333335, "2459580.5208333335\n"}, // a Julian date
        {1.0 / 3.0, "0.3333333333333333\n"},
        {6.283185307179586, "6.283185307179586\n"},
        {0.1 + 0.2, "0.30000000000000004\n"}, // seventeen digits
        {1e300, "1e+300\n"},
        {3.4028235e38, "3.4028235e+38\n"},
        {1.7976931348623157e308, "1.7976931348623157e+308\n"},
        {4.9406564584124654e-324, "5e-324\n"}, // the smallest denormal
        {static_cast<double>(0.1f), "0.10000000149011612\n"}, // a float widened is that double
    };
    for (const Case& c : cases) {
        // writeFloat must not narrow its argument: 0.1 passed through a float would come out as
        // 0.10000000149011612.
        EXPECT_EQ(capture([&](kivoWriter& w) { w.writeFloat(c.value); }), c.text) << c.text;
        EXPECT_EQ(capture([&](kivoWriter& w) { w.writeDouble(c.value); }), c.text) << c.text;
    }
}

TEST(Writer, EveryFloatTextReadsBackAsTheSameDouble)
{
    // a spread of magnitudes and mantissas of floats widened (what the
    // classic conversion hands back to the model), through the reader's
    // own conversion
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps, and the seed is fixed, so every run tries the same values and
        // a failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        // The mask clears the sign and the lowest exponent bit. The exponent field is then at most
        // 254, and never the 255 that marks infinity and NaN.
        uint32_t bits = seed & 0x7F7FFFFFu; // finite, either sign below
        float value;
        // Copying the bytes reinterprets them as a float, where a cast would convert the number.
        std::memcpy(&value, &bits, sizeof value);
        if (i & 1)
            value = -value;
        std::string text = capture([&](kivoWriter& w) { w.writeDouble(value); });
        // strtod stops at the line end, so the text can be passed as written. The comparison is
        // exact, with no tolerance.
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), static_cast<double>(value)) << text;
        ASSERT_LE(text.size(), 25u) << text;
    }
}

TEST(Writer, EveryDoubleTextReadsBackAsTheSameDouble)
{
    uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The same idea for 64 bits: bit 52 is cleared, so the exponent field stays at or below
        // 2046 and never reaches 2047.
        uint64_t bits = seed & 0x7FEFFFFFFFFFFFFFull; // finite, either sign below
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (i & 1)
            value = -value;
        std::string text = capture([&](kivoWriter& w) { w.writeDouble(value); });
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        // 25 is the longest case: a sign, seventeen digits with their point and a five-character
        // exponent, as in -1.7976931348623157e+308, make 24, and the line end is one more.
        ASSERT_LE(text.size(), 25u) << text;
    }
}

TEST(Writer, RefusesNonFiniteRealsNamingTheGroupCodeAndFailsFromThenOn)
{
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        // The flags start at the opposite of what is expected, so they pass only if the body
        // really assigned them.
        bool realWritten = true, later = true, failed = false;
        testing::internal::CaptureStderr();
        std::string text = capture([&](kivoWriter& w) {
            w.writeGroupCode(10);
            realWritten = w.writeDouble(bad);
            // Each call returns false, so the || chain goes on to the next and all three are
            // tried; a single success would make later true.
            later = w.writeGroupCode(20) || w.writeDouble(1.0) || w.writeString("x");
            failed = w.hasFailed();
        });
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(realWritten);
        EXPECT_FALSE(later);
        EXPECT_TRUE(failed);
        // The group code went out before its value was refused, so the output ends with a code
        // that has no value. The caller has to discard it.
        EXPECT_EQ(text, " 10\n");
        // One message only: the writes after the failure are refused without a further word.
        EXPECT_EQ(err, "Cannot write the non-finite value of group code: 10\n");
    }
}

TEST(Writer, RefusesStringsWithALineEndNamingTheGroupCodeAndTheObject)
{
    // ASCII DXF ends a value at its line end: such a string cannot be
    // written so that it reads back
    struct Case {
        const char* text;
        const char* message;
    };
    // Either character is refused wherever it stands, also a lone carriage return at the end.
    const Case cases[] = {
        {"a\nb", "Cannot write a line end in the string of group code: 1 in TEXT\n"},
        {"a\r", "Cannot write a line end in the string of group code: 1 in TEXT\n"},
        {"\r\n", "Cannot write a line end in the string of group code: 1 in TEXT\n"},
    };
    for (const Case& c : cases) {
        bool written = true, later = true;
        testing::internal::CaptureStderr();
        std::string text = capture([&](kivoWriter& w) {
            w.writeGroupCode(0);
            // The string written under group 0 is remembered as the current object, and the
            // message names it after "in".
            w.writeString("TEXT");
            w.writeGroupCode(1);
            written = w.writeString(c.text);
            later = w.writeGroupCode(0) || w.writeString("EOF");
        });
        EXPECT_FALSE(written) << c.text;
        EXPECT_FALSE(later) << c.text;
        EXPECT_EQ(text, "  0\nTEXT\n  1\n") << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.text;
    }
    // a long object name is cut; a counting writer says nothing
    std::string longName(100, 'N');
    testing::internal::CaptureStderr();
    // The name has 100 characters, of which the message keeps the first 63.
    capture([&](kivoWriter& w) {
        w.writeGroupCode(0);
        w.writeString(longName.c_str());
        w.writeGroupCode(3);
        w.writeString("x\ny");
    });
    // Still inside the capture begun above: a counting writer accepts the same string, so the
    // stderr text must hold the first writer's message and no other.
    kivoWriter counter(nullptr);
    EXPECT_TRUE(counter.writeGroupCode(1) && counter.writeString("x\ny"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot write a line end in the string of group code: 3 in " + std::string(63, 'N') + "\n");
}

TEST(Writer, WithoutAStreamCountsThePairsAndPrintsNothing)
{
    kivoWriter counter(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(counter.writeGroupCode(0) && counter.writeString("LINE"));
    // Even a NaN is accepted without a stream, because nothing has to be put into text. The pair
    // still counts.
    EXPECT_TRUE(counter.writeGroupCode(10) && counter.writeDouble(NAN));
    EXPECT_TRUE(counter.writeGroupCode(70) && counter.writeInt16(1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(counter.pairCount(), 3);
    EXPECT_FALSE(counter.hasFailed());
}

TEST(Writer, CallsProgressEvery256GroupCodes)
{
    Progress progress;
    std::string text = capture([&](kivoWriter& w) {
        // The fraction is the number of codes already written over the total. Calls come before
        // codes 1, 257, 513 and 769, giving 0, 0.256, 0.512 and 0.768; the next would need 1024
        // codes.
        w.setProgress(recordProgress, &progress, 1000);
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE(w.writeGroupCode(1));
    });
    ASSERT_EQ(progress.fractions.size(), 4u);
    EXPECT_EQ(progress.fractions[0], 0.0f);
    EXPECT_EQ(progress.fractions[1], 0.256f);
    EXPECT_EQ(progress.fractions[2], 0.512f);
    EXPECT_EQ(progress.fractions[3], 0.768f);
    // Each code is two blanks, a digit and a line end: 1000 times four bytes.
    EXPECT_EQ(text.size(), 4000u);
}

TEST(Writer, ProgressFractionStopsAtOne)
{
    Progress progress;
    capture([&](kivoWriter& w) {
        // The total is too low for 300 codes. The second call comes after 256 of them, and 25.6
        // has to be cut to 1.
        w.setProgress(recordProgress, &progress, 10);
        for (int i = 0; i < 300; ++i)
            w.writeGroupCode(1);
    });
    ASSERT_EQ(progress.fractions.size(), 2u);
    EXPECT_EQ(progress.fractions[1], 1.0f);
}

TEST(Writer, AbortStopsEveryLaterGroupCode)
{
    Progress progress;
    // Index 1 is the second call, which comes with the 257th code.
    progress.abortAt = 1;
    bool aborted = false;
    std::string text = capture([&](kivoWriter& w) {
        w.setProgress(recordProgress, &progress, 1000);
        int accepted = 0;
        for (int i = 0; i < 600; ++i)
            accepted += w.writeGroupCode(5) ? 1 : 0;
        // the aborting call's group code is still written
        EXPECT_EQ(accepted, 257);
        aborted = w.isAborted();
    });
    EXPECT_TRUE(aborted);
    // The 600 attempts would have passed 512, where a third call falls due; after an abort
    // progress is no longer asked.
    EXPECT_EQ(progress.fractions.size(), 2u);
    EXPECT_EQ(text.size(), 257u * 4);
}

TEST(Writer, WithoutTotalNoProgressIsCalled)
{
    Progress progress;
    capture([&](kivoWriter& w) {
        // A total of zero leaves nothing to divide by, so even the call that normally comes with
        // the first code is left out.
        w.setProgress(recordProgress, &progress, 0);
        w.writeGroupCode(0);
    });
    EXPECT_TRUE(progress.fractions.empty());
}

TEST(Writer, FailsWhenTheStreamFails)
{
    // On Linux every write to this device fails for lack of space. Systems without it skip the
    // test.
    FILE* stream = std::fopen("/dev/full", "w");
    if (stream == nullptr)
        GTEST_SKIP() << "no /dev/full";
    // Without a buffer the error appears in the write itself. With one, the few bytes would wait
    // in memory and the first call could succeed. setvbuf has to come before any other use of the
    // stream.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    kivoWriter writer(stream);
    EXPECT_FALSE(writer.writeGroupCode(0));
    EXPECT_FALSE(writer.writeString("SECTION"));
    std::fclose(stream);
}

TEST(Writer, IntoAStringWritesTheStreamsBytesAndFailsAlike)
{
    // One body serves both targets, so any difference in the bytes comes from the writer and not
    // from the calls.
    auto body = [](kivoWriter& w) {
        w.writeGroupCode(0);
        w.writeString("LINE");
        w.writeGroupCode(10);
        w.writeDouble(1053820.4434625837);
        w.writeGroupCode(20);
        w.writeDouble(-3);
        w.writeGroupCode(70);
        w.writeInt16(-32768);
        w.writeGroupCode(1);
        w.writeString("");
    };
    std::string text;
    {
        kivoWriter writer(text);
        body(writer);
        EXPECT_FALSE(writer.hasFailed());
        EXPECT_EQ(writer.pairCount(), 5);
    }
    EXPECT_EQ(text, capture(body));

    // what the stream refuses the string refuses, keeping what came before
    std::string refused = "kept\n";
    // The writer appends to what the string already holds, so the earlier line stays in front of
    // the new code.
    kivoWriter writer(refused);
    testing::internal::CaptureStderr();
    writer.writeGroupCode(40);
    EXPECT_FALSE(writer.writeDouble(NAN));
    EXPECT_FALSE(writer.writeGroupCode(0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot write the non-finite value of group code: 40\n");
    EXPECT_EQ(refused, "kept\n 40\n");
}
