// The converter's walk, classic and -a side by side: what each leaves out,
// what layer 0 and BYBLOCK mean inside a reference, how a MINSERT's array
// offsets run, and that a cut reference is reported once per block,
// whatever references it. Each drawing's scene is summed up as the box of
// every colour group that holds geometry, in colour order.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/kivoBounds.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/walk/kivoConversion.h"
#include "model/kivoDrawing.h"
#include "kivoDrawingReading.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

struct Walked {
    std::string groups; // "colour:[minx,miny..maxx,maxy]" of each group with geometry
    std::string err;
};

// x to six places, so that a turn by 90 degrees leaves no 1e-16 behind
double rounded(float x)
{
    return std::round(x * 1e6) / 1e6 + 0.0;
}

Walked walk(kivoDrawing& drawing, bool shown)
{
    kivoConversion conversion;
    conversion.drawShown = shown;
    CaptureStderr();
    EXPECT_TRUE(conversion.convert(drawing));
    Walked walked{"", GetCapturedStderr()};
    for (int n = 1; n <= kivoScene::COLORS; ++n) {
        const kivoColorBucket* group = conversion.scene.group(n);
        if (!group || group->collectedCount() == 0)
            continue;
        kivoBounds box;
        group->extendBounds(box, FLT_MAX);
        char text[128];
        std::snprintf(text, sizeof text, "%s%d:[%g,%g..%g,%g]", walked.groups.empty() ? "" : " ", n,
                      rounded(box.min.x), rounded(box.min.y), rounded(box.max.x), rounded(box.max.y));
        walked.groups += text;
    }
    return walked;
}

std::string line(const char* layer, int color, float y, const char* extra = "")
{
    std::string text = "0\nLINE\n8\n" + std::string(layer) + "\n";
    if (color != 256)
        text += "62\n" + std::to_string(color) + "\n";
    text += extra;
    std::string at = std::to_string(y);
    return text + "10\n0\n20\n" + at + "\n11\n1\n21\n" + at + "\n";
}

std::string insert(const char* block, const char* layer, int color, const char* extra = "")
{
    std::string text = "0\nINSERT\n8\n" + std::string(layer) + "\n2\n" + block + "\n";
    if (color != 256)
        text += "62\n" + std::to_string(color) + "\n";
    return text + extra + "10\n0\n20\n0\n";
}

std::string block(const char* name, const std::string& entities)
{
    return "0\nBLOCK\n8\n0\n2\n" + std::string(name) + "\n70\n0\n10\n0\n20\n0\n" + entities + "0\nENDBLK\n8\n0\n";
}

// layer F frozen (colour 3), OFF switched off (colour -4), L of colour 2
const std::string LAYERS = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
                           "0\nLAYER\n2\nF\n70\n1\n62\n3\n"
                           "0\nLAYER\n2\nOFF\n70\n0\n62\n-4\n"
                           "0\nLAYER\n2\nL\n70\n0\n62\n2\n"
                           "0\nENDTAB\n0\nENDSEC\n";

std::string drawingOf(const std::string& blocks, const std::string& entities)
{
    return LAYERS + "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
           "0\nENDSEC\n0\nEOF\n";
}

} // namespace

TEST(kivoDrawingWalk, ClassicAndShownDecideSideBySide)
{
    const struct {
        const char* what;
        std::string dxf;
        Walked classic, shown;
    } cases[] = {
        {"frozen, off, invisible (60) and paper-space (67) entities: all drawn classic, none under -a",
         drawingOf("", line("F", 256, 0) + line("OFF", 256, 2) + line("0", 256, 4, "60\n1\n") +
                           line("0", 256, 6, "67\n1\n")),
         {"3:[0,0..1,0] 4:[0,2..1,2] 7:[0,4..1,6]", ""},
         {"", ""}},
        {"a frozen INSERT hides its block under -a; one switched off only its members on layer 0",
         drawingOf(block("B", line("0", 256, 0) + line("L", 256, 1)), insert("B", "F", 256) + insert("B", "OFF", 256)),
         {"2:[0,1..1,1] 7:[0,0..1,0]", ""},
         {"2:[0,1..1,1]", ""}},
        {"inside an INSERT of colour 5 on layer L: BYBLOCK is 5 in both; BYLAYER on layer 0 is layer 0's 7 "
         "classic and L's 2 under -a",
         drawingOf(block("B", line("0", 0, 0) + line("0", 256, 1)), insert("B", "L", 5)),
         {"5:[0,0..1,0] 7:[0,1..1,1]", ""},
         {"2:[0,1..1,1] 5:[0,0..1,0]", ""}},
        {"a BYBLOCK INSERT in an INSERT of colour 6: classic takes the innermost colour 0 as it stands, -a "
         "resolves it to 6",
         drawingOf(block("INNER", line("0", 0, 0)) + block("OUTER", insert("INNER", "0", 0)), insert("OUTER", "0", 6)),
         {"7:[0,0..1,0]", "Illegal color number 0. Changed to 7 (white)\n"},
         {"6:[0,0..1,0]", ""}},
        {"a 2-column MINSERT turned 90 degrees, columns 10 apart: classic offsets along x, -a along the turned "
         "x axis",
         drawingOf(block("B", line("0", 256, 0)), insert("B", "0", 256, "50\n90\n70\n2\n44\n10\n")),
         {"7:[0,0..10,1]", ""},
         {"7:[0,0..0,11]", ""}},
    };
    for (const auto& c : cases) {
        kivoDrawing drawing;
        ASSERT_TRUE(kivotest::readDrawingText(drawing, c.dxf).ok) << c.what;
        Walked classic = walk(drawing, false), shown = walk(drawing, true);
        EXPECT_EQ(classic.groups, c.classic.groups) << c.what;
        EXPECT_EQ(classic.err, c.classic.err) << c.what;
        EXPECT_EQ(shown.groups, c.shown.groups) << c.what;
        EXPECT_EQ(shown.err, c.shown.err) << c.what;
    }
}

TEST(kivoDrawingWalk, ReportsACutReferenceOncePerBlockAndWalk)
{
    // three DIMENSIONs of *D1, which holds a DIMENSION of itself, and three
    // INSERTs of SELF, which holds an INSERT of itself
    kivoDrawing drawing;
    ASSERT_TRUE(kivotest::readDrawingFixture(drawing, "walk_self_references.dxf").ok);
    Walked classic = walk(drawing, false);
    EXPECT_EQ(classic.err, "BLOCK SELF inserts itself; reference not expanded\n");
    EXPECT_EQ(classic.groups, "7:[0,1..3,1]");
    Walked shown = walk(drawing, true);
    EXPECT_EQ(shown.err, "BLOCK *D1 inserts itself; reference not expanded\n"
                         "BLOCK SELF inserts itself; reference not expanded\n");
    EXPECT_EQ(shown.groups, "7:[0,0..3,1]");
    // a second walk reports again
    EXPECT_EQ(walk(drawing, true).err, shown.err);
}
