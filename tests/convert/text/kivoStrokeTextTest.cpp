// The text strokes of the formats without a text node: measure gives
// exactly the counts and bounds of what add lays out, for every
// justification, multi-line, stretched, turned, flattened and non-ASCII
// text, one text at a time and many into one extent; the glyphs' strokes
// join their points and leave a lone pen position out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "convert/text/kivoStrokeText.h"
#include "convert/text/kivoTextGroup.h"

namespace {

kivoTextPlacement placement(double turn, double size)
{
    kivoTextPlacement p;
    const double c = std::cos(turn), s = std::sin(turn);
    const double rows[3][4] = {{c * 0.8, -s, 0, 512345.25}, {s * 0.8, c, 0, -17.5}, {0.3, 0.1, 1, 4}};
    std::memcpy(p.matrix, rows, sizeof rows);
    p.size = size;
    return p;
}

// The bounds of the points, as an extent gives them.
kivoStrokeExtent boundsOf(const kivoList<kivoVec3>& points)
{
    kivoStrokeExtent bounds;
    for (int k = 0; k < points.count(); ++k)
        bounds.take(points[k]);
    return bounds;
}

TEST(kivoStrokeText, MeasureGivesWhatAddLaysOut)
{
    struct Case {
        const char* text;
        kivoTextPlacement::Major major;
        kivoTextPlacement::Minor minor;
        double length; // stretched to, or 0
        double spacing;
        bool flatten2d;
    } cases[] = {
        {"Hello", kivoTextPlacement::BEGIN, kivoTextPlacement::BASELINE, 0, 1, false},
        {"two\nlines", kivoTextPlacement::MIDDLE, kivoTextPlacement::CENTER, 0, 5.0 / 3, false},
        {"Fit me", kivoTextPlacement::END, kivoTextPlacement::TOP, 40, 1, false},
        {"\xC3\xA9t\xC3\xA9 \xE2\x8C\x80 12 \xCE\xB1", kivoTextPlacement::BEGIN, kivoTextPlacement::BOTTOM, 0, 1,
         true},
        {"a\n\nb c", kivoTextPlacement::END, kivoTextPlacement::BASELINE, 0, 2, true},
        {" ", kivoTextPlacement::BEGIN, kivoTextPlacement::BASELINE, 0, 1, false},
    };
    kivoTextGroup texts;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        kivoTextPlacement p = placement(0.3 * static_cast<double>(i), 2.5);
        p.major = cases[i].major;
        p.minor = cases[i].minor;
        p.length = cases[i].length;
        p.spacing = cases[i].spacing;
        texts.add(p, 1 + static_cast<int>(i), cases[i].text, std::strlen(cases[i].text));
    }
    kivoStrokeExtent all;
    kivoList<kivoVec3> allPoints;
    kivoList<int> allSegments;
    for (int i = 0; i < texts.count(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        kivoList<kivoVec3> points;
        kivoList<int> segments;
        kivoStrokeText::add(texts, texts.node(i), c.flatten2d, points, segments);
        kivoStrokeText::add(texts, texts.node(i), c.flatten2d, allPoints, allSegments);
        kivoStrokeExtent extent;
        kivoStrokeText::measure(texts, texts.node(i), c.flatten2d, extent);
        kivoStrokeText::measure(texts, texts.node(i), c.flatten2d, all);
        EXPECT_EQ(extent.points, points.count());
        EXPECT_EQ(extent.indices, segments.count());
        kivoStrokeExtent bounds = boundsOf(points);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(extent.min[r], bounds.min[r]) << r;
            EXPECT_EQ(extent.max[r], bounds.max[r]) << r;
        }
        if (c.flatten2d && points.count() > 0) {
            EXPECT_EQ(extent.min[2], 0.0f);
            EXPECT_EQ(extent.max[2], 0.0f);
        }
        // a blank draws nothing; every other text something
        EXPECT_EQ(points.count() == 0, std::strcmp(c.text, " ") == 0);
        // every segment joins two different points of the text, and every
        // point is the end of a segment
        std::vector<int> uses(static_cast<size_t>(points.count()), 0);
        for (int k = 0; k < segments.count(); k += 2) {
            ASSERT_LT(segments[k + 1], points.count());
            EXPECT_LT(segments[k], segments[k + 1]);
            ++uses[static_cast<size_t>(segments[k])];
            ++uses[static_cast<size_t>(segments[k + 1])];
        }
        for (int use : uses)
            EXPECT_GT(use, 0);
    }
    // one extent over all texts: the sums and the bounds of the union
    EXPECT_EQ(all.points, allPoints.count());
    EXPECT_EQ(all.indices, allSegments.count());
    kivoStrokeExtent bounds = boundsOf(allPoints);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(all.min[r], bounds.min[r]);
        EXPECT_EQ(all.max[r], bounds.max[r]);
    }
    // texts appended after others index their own points
    for (int k = 0; k < allSegments.count(); ++k)
        EXPECT_LT(allSegments[k], allPoints.count());
}

} // namespace
