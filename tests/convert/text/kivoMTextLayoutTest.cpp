// kivoMTextLayout: MTEXT paragraphs wrapped word by word at a width in
// capital heights, by Arial's advance widths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convert/text/kivoFontMetrics.h"
#include "convert/text/kivoMTextLayout.h"

TEST(kivoMTextLayout, WrapsEachParagraphAtItsWidth)
{
    // "n" is 1139/1409 capital heights wide, a blank 569/1409
    const double n = kivoFontMetrics::width("n", 1), blank = kivoFontMetrics::advance(' ');
    const struct {
        const char* text;
        double width;
        const char* expected;
    } cases[] = {
        // "nn nn" fits exactly; "nn nn nn" does not: the blank before the
        // third word goes, it starts the next line
        {"nn nn nn", 4 * n + blank, "nn nn\nnn"},
        {"nn nn nn", 6 * n + 2 * blank, "nn nn nn"},
        // a word wider than the width stands alone; blanks within a line stay
        {"nnnnnn n  n", 3 * n, "nnnnnn\nn  n"},
        // paragraphs wrap each on its own, an empty one stays
        {"nn nn\n\nnn nn", 2 * n, "nn\nnn\n\nnn\nnn"},
        // leading blanks of a paragraph stay
        {"  nn", 2 * n, "  nn"},
        // no width: as it is
        {"nn nn nn", 0, "nn nn nn"},
        {"nn nn nn", -1, "nn nn nn"},
    };
    for (const auto& c : cases) {
        kivoList<char> lines, scratch;
        for (const char* p = c.text; *p; ++p)
            lines.append(*p);
        kivoMTextLayout::wrap(lines, c.width, scratch);
        EXPECT_EQ(std::string(lines.items(), static_cast<size_t>(lines.count())), c.expected) << c.text;
    }
}

TEST(kivoMTextLayout, MovesTheRunsAndMeasuresEachAtItsHeight)
{
    // "nn nn nn" in runs from bytes 0, 3 (the second word) and 5 (the blank
    // before the third), wrapped in 4 n and a blank: at one height after
    // "nn nn", the third run starting the second line where the third word
    // went; with the second run twice as high, its word measures 4 n and
    // each word takes a line of its own
    const double n = kivoFontMetrics::width("n", 1), blank = kivoFontMetrics::advance(' ');
    const struct {
        double secondHeight;
        const char* expected;
        int starts[3];
    } cases[] = {
        {1, "nn nn\nnn", {0, 3, 6}},
        {2, "nn\nnn\nnn", {0, 3, 6}},
    };
    for (const auto& c : cases) {
        kivoList<char> lines, scratch;
        for (const char* p = "nn nn nn"; *p; ++p)
            lines.append(*p);
        kivoList<kivoTextRun> runs;
        runs.append(kivoTextRun{0, 1, 1});
        runs.append(kivoTextRun{3, 2, c.secondHeight});
        runs.append(kivoTextRun{5, 3, 1});
        kivoMTextLayout::wrap(lines, 4 * n + blank, scratch, &runs, 1);
        EXPECT_EQ(std::string(lines.items(), static_cast<size_t>(lines.count())), c.expected);
        ASSERT_EQ(runs.count(), 3);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(runs[r].start, c.starts[r]) << c.expected << " run " << r;
    }
}
