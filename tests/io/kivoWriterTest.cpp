// kivoWriter: the text of group codes, integers, reals and strings, and the
// progress rule with its abort.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    int abortAt = -1; // call index that returns zero
};

int recordProgress(float fraction, void* userData)
{
    Progress* progress = static_cast<Progress*>(userData);
    progress->fractions.push_back(fraction);
    return static_cast<int>(progress->fractions.size()) - 1 == progress->abortAt ? 0 : 1;
}

} // namespace

TEST(Writer, WritesGroupCodesAndIntegersRightAligned)
{
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeGroupCode(0); }), "  0\n");
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeGroupCode(1071); }), "1071\n");
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeInt16(-5); }), "    -5\n");
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeInt8(-128); }), "  -128\n");
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeInt32(-2147483647 - 1); }), "-2147483648\n");
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeString("LAYER"); }), "LAYER\n");
    EXPECT_EQ(capture([](kivoWriter& w) { w.writeString(nullptr); }), "\n");
}

TEST(Writer, WritesIntegralRealsWithOneDecimalAndOthersInShortForm)
{
    struct Case {
        float value;
        const char* asFloat;
        const char* asDouble;
    } cases[] = {
        {2.0f, "2.0\n", "2.0\n"},
        {2.5f, "2.5\n", "2.5\n"},
        {-3.0f, "-3.0\n", "-3.0\n"},
        {1000000.0f, "1e+06\n", "1e+06\n"},
        {999999.0f, "999999.0\n", "999999.0\n"},
        {123.4567f, "123.457\n", "123.457\n"},
        {-0.0f, "-0.0\n", "-0.0\n"},
        {NAN, "nan\n", "nan\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capture([&](kivoWriter& w) { w.writeFloat(c.value); }), c.asFloat) << c.value;
        EXPECT_EQ(capture([&](kivoWriter& w) { w.writeDouble(c.value); }), c.asDouble) << c.value;
    }
}

TEST(Writer, CallsProgressEvery256GroupCodes)
{
    Progress progress;
    std::string text = capture([&](kivoWriter& w) {
        w.setProgress(recordProgress, &progress, 1000);
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE(w.writeGroupCode(1));
    });
    ASSERT_EQ(progress.fractions.size(), 4u);
    EXPECT_EQ(progress.fractions[0], 0.0f);
    EXPECT_EQ(progress.fractions[1], 0.256f);
    EXPECT_EQ(progress.fractions[2], 0.512f);
    EXPECT_EQ(progress.fractions[3], 0.768f);
    EXPECT_EQ(text.size(), 4000u);
}

TEST(Writer, ProgressFractionStopsAtOne)
{
    Progress progress;
    capture([&](kivoWriter& w) {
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
    EXPECT_EQ(progress.fractions.size(), 2u);
    EXPECT_EQ(text.size(), 257u * 4);
}

TEST(Writer, WithoutTotalNoProgressIsCalled)
{
    Progress progress;
    capture([&](kivoWriter& w) {
        w.setProgress(recordProgress, &progress, 0);
        w.writeGroupCode(0);
    });
    EXPECT_TRUE(progress.fractions.empty());
}

TEST(Writer, FailsWhenTheStreamFails)
{
    FILE* stream = std::fopen("/dev/full", "w");
    if (stream == nullptr)
        GTEST_SKIP() << "no /dev/full";
    std::setvbuf(stream, nullptr, _IONBF, 0);
    kivoWriter writer(stream);
    EXPECT_FALSE(writer.writeGroupCode(0));
    EXPECT_FALSE(writer.writeString("SECTION"));
    std::fclose(stream);
}
