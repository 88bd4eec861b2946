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

TEST(kivoMTextLayout, MovesTheRunsWithTheirText)
{
    // "nn nn nn" in runs from bytes 0, 3 (the second word) and 5 (the
    // blank before the third): wrapped after "nn nn", the third run starts
    // the second line, where the third word went
    const double n = kivoFontMetrics::width("n", 1), blank = kivoFontMetrics::advance(' ');
    kivoList<char> lines, scratch;
    for (const char* p = "nn nn nn"; *p; ++p)
        lines.append(*p);
    kivoList<kivoTextRun> runs;
    for (int start : {0, 3, 5})
        runs.append(kivoTextRun{start, start, 1});
    kivoMTextLayout::wrap(lines, 4 * n + blank, scratch, &runs);
    EXPECT_EQ(std::string(lines.items(), static_cast<size_t>(lines.count())), "nn nn\nnn");
    ASSERT_EQ(runs.count(), 3);
    EXPECT_EQ(runs[0].start, 0);
    EXPECT_EQ(runs[1].start, 3);
    EXPECT_EQ(runs[2].start, 6);
}
