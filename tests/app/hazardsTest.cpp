// Hostile drawings through the real kivo2vrml: wide integers, overlong
// tokens, unusual binary group codes, not-a-number and infinite values,
// lying counts, deep nesting and block fan-out. Each ends promptly with its
// exact messages and exit status, and a conversion that succeeds writes
// exactly the VRML kept beside its drawing in tests/data/regress/.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kivoDrawingReading.h"
#include "kivoTestSupport.h"
#include "model/kivoBlock.h"
#include "model/kivoBlocksSection.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntitiesSection.h"

namespace {

std::string regressPath(const std::string& name)
{
    return kivotest::dataPath("regress/" + name);
}

struct Hazard {
    const char* drawing; // hazards_<name>.dxf
    int status;          // 0: the VRML of hazards_<name>.wrl; 255: no output
    const char* err;
};

TEST(Hazards, EveryHazardDrawingEndsWithItsMessagesAndStatus)
{
    const Hazard hazards[] = {
        // reading
        {"token_600_digits", 255,
         "Unable to read record data for groupcode: 11\nError reading entity: LINE.\nDXF read error in line: 15\n"},
        // 2^32 + 7 would be colour 7 if the text were wrapped to 32 bits
        {"int16_beyond_32_bits", 255,
         "Unable to read record data for groupcode: 62\nError reading entity: LINE.\nDXF read error in line: 10\n"},
        {"int8_beyond_16_bits", 255, "DXF read error in line: 8\n"},
        {"group_code_beyond_32_bits", 0, ""},
        {"binary_codes_16bit", 0, ""},
        {"binary_codes_escaped", 0, ""},
        {"binary_nan", 0, ""},
        // memory
        {"lwpolyline_count_2g", 0, ""},
        {"spline_negative_counts", 0, ""},
        // geometry
        {"binary_nan_points", 0, ""},
        {"infinite_extent", 0, ""},
        // a layer keeps the magnitude of its colour within 16 bits
        {"colour_minus_32768", 0,
         "Illegal color number 32768. Changed to 7 (white)\nIllegal color number 32767. Changed to 7 (white)\n"},
        {"mesh_counts", 0,
         "Error: Unable to find polymesh dimensions.\nError: Unable to find polymesh dimensions.\n"
         "Error: Unable to find polymesh dimensions.\n"},
    };
    for (const Hazard& h : hazards) {
        std::string name = std::string("hazards_") + h.drawing;
        kivotest::RunResult run = kivotest::runKivo2vrml({regressPath(name + ".dxf")});
        EXPECT_EQ(run.status, h.status) << name;
        EXPECT_EQ(run.err, h.err) << name;
        std::string expected = h.status == 0 ? kivotest::readFile(regressPath(name + ".wrl")) : "";
        EXPECT_TRUE(h.status != 0 || !expected.empty()) << name;
        EXPECT_EQ(run.out, expected) << name;
    }
}

// A few kilobytes that expand to 2^40 entities, nested or arrayed: the
// conversion budget stops the walk and the run fails, at the default limit
// (256 MB of geometry and a few more for the nested drawing's 7 KB) or at
// the one -m sets.
TEST(Hazards, BlockFanOutStopsTheConversion)
{
    const struct {
        std::vector<std::string> options;
        const char* name;
        const char* err;
    } cases[] = {
        {{}, "hazards_fanout_array.dxf", "Conversion stopped: the geometry needs more than 256 MB of memory\n"},
        {{"-m", "16"}, "hazards_fanout_nested.dxf", "Conversion stopped: the geometry needs more than 16 MB of memory\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(regressPath(c.name));
        kivotest::RunResult run = kivotest::runKivo2vrml(args);
        EXPECT_EQ(run.status, 255) << c.name;
        EXPECT_EQ(run.err, std::string(c.err) + "Error during conversion\n") << c.name;
        EXPECT_EQ(run.out, "") << c.name;
    }
}

// A chain of 100000 distinct blocks, each inserting the next: cut at the
// expansion depth bound, converted, and the LINE at its end never reached.
TEST(Hazards, ChainOfAHundredThousandBlocksConvertsWithOneMessage)
{
    const int length = 100000;
    std::string text = "0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < length; ++i)
        text += "0\nBLOCK\n2\nC" + std::to_string(i) + "\n0\nINSERT\n2\nC" + std::to_string(i + 1) + "\n0\nENDBLK\n";
    text += "0\nBLOCK\n2\nC" + std::to_string(length) + "\n0\nLINE\n11\n1\n0\nENDBLK\n0\nENDSEC\n";
    text += "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nC0\n0\nENDSEC\n0\nEOF\n";
    kivotest::RunResult run = kivotest::runKivo2vrml({}, text);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "BLOCK C256 nested too deep; reference not expanded\n");
    EXPECT_EQ(run.out, "#VRML V1.0 ascii\n\n");
}

// INSERTs whose attribute is an INSERT with attributes, thousands deep: the
// reading depth bound fails the read, every level reports, and the run ends
// with the read error.
TEST(Hazards, AttributesNestedThousandsDeepFailTheRead)
{
    const int depth = 5000;
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < depth; ++i)
        text += "0\nINSERT\n2\nB\n66\n1\n";
    for (int i = 0; i < depth; ++i)
        text += "0\nSEQEND\n";
    text += "0\nENDSEC\n0\nEOF\n";
    kivotest::RunResult run = kivotest::runKivo2vrml({}, text);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "");
    // 200 levels report before the depth bound; the copies past the
    // hundredth are counted at the end
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += "error reading entity: INSERT.\n";
    expected += "Error reading entity: INSERT.\nDXF read error in line: 1211\n"
                "100 more copies of this message were left out: error reading entity: INSERT.\n";
    EXPECT_EQ(run.err, expected);
}

// Thousands of empty ENTITIES sections and empty BLOCKs must not keep the
// lists they read into: each holds no storage once read.
TEST(Hazards, EmptySectionsAndBlocksKeepNoListStorage)
{
    const int count = 2000;
    std::string text = "0\nSECTION\n2\nBLOCKS\n";
    for (int i = 0; i < count; ++i)
        text += "0\nBLOCK\n2\nB" + std::to_string(i) + "\n0\nENDBLK\n";
    text += "0\nENDSEC\n";
    for (int i = 0; i < count; ++i)
        text += "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n";
    text += "0\nEOF\n";
    for (bool useArena : {false, true}) {
        kivoDrawing drawing(useArena);
        ASSERT_TRUE(kivotest::readDrawingText(drawing, text).ok);
        ASSERT_EQ(drawing.sectionCount(), count + 1);
        const kivoBlocksSection* blocks = static_cast<const kivoBlocksSection*>(drawing.sectionAt(0));
        ASSERT_EQ(blocks->entityCount(), count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(blocks->entityAt(i)->entities.capacity(), 0) << i;
        for (int i = 1; i <= count; ++i) {
            ASSERT_EQ(drawing.sectionAt(i)->classId(), KIVO_ENTITIES_SECTION_ID);
            ASSERT_EQ(static_cast<const kivoEntitiesSection*>(drawing.sectionAt(i))->entities.capacity(), 0) << i;
        }
    }
}

} // namespace
